/*
 * Moves a graph's vertical origin by key presses in a scene with a top and a bottom area, then
 * builds the action directly to see when it is enabled. Both tests depend on where the scene's
 * pointer was last put.
 */
#include "grlib/actions/moveoriginy.h"

#include "grlib/actions/keycodes.h"
#include "grlib/tests/actions/viewscene.h"

#include <gtest/gtest.h>

#include <memory>

// One per cent of the area's height per press, and no bounds: the graph may leave its area.
TEST(MoveOriginYTest, MovesTheOriginByItsStepWithoutBounds)
{
    struct Case
    {
        const char* name;
        int key;
        int presses;
        double origin;
    };
    // The origin starts at 50 and a press moves it by 1, so 70 presses up give 50 + 70 = 120 and
    // 80 down give 50 - 80 = -30.
    const Case cases[] = {
        {"up once", UP_KEY, 1, 51},
        {"down once", DOWN_KEY, 1, 49},
        {"up past the bottom edge", UP_KEY, 70, 120},
        {"down past the top edge", DOWN_KEY, 80, -30},
    };
    for (const auto& c : cases)
    {
        VViewScene scene;
        scene.AddViewKeyActions();
        scene.PointAtBottom();
        for (int i = 0; i < c.presses; ++i)
            scene.Press(Key(c.key));
        EXPECT_EQ(scene.bottom->GetOriginY(), c.origin) << c.name;
        EXPECT_EQ(scene.top->GetOriginY(), 50) << c.name;
        EXPECT_EQ(scene.bottom->GetScaleY(), 10) << c.name;
    }
}

TEST(MoveOriginYTest, IsDisabledAwayFromItsAreaAndWithoutItsAxes)
{
    VViewScene scene;
    VMoveOriginY up(scene.top, 1.0, L"Сдвинуть график вверх");
    EXPECT_EQ(up.GetName(), L"Сдвинуть график вверх");
    scene.PointAtBottom();
    EXPECT_FALSE(up.IsEnabled());
    scene.PointAtTop();
    EXPECT_TRUE(up.IsEnabled());

    auto gone = std::make_shared<VAxes>(scene.topArea, scene.drawing.GetDevice());
    VMoveOriginY down(gone, -1.0, L"Сдвинуть график вниз");
    ASSERT_TRUE(down.IsEnabled());
    // The action does not keep the axes alive: once their last owner lets go it is disabled, and
    // Execute must still return quietly.
    gone.reset();
    EXPECT_FALSE(down.IsEnabled());
    down.Execute();
}
