/*
 * Checks two actions that rewrite the values of one parameter: a shift by a fixed step, tied to
 * the graph of given axes, and a reversal of the order. The level is filled with values that
 * depend on the frame, so the results at chosen frames show what was done. Keys reach the shift
 * through the scene once the pointer is placed, and the changed marks tell whether anything was
 * written.
 */
#include "grlib/actions/shiftparameteraction.h"

#include "grlib/actions/keycodes.h"
#include "grlib/actions/reverseparameteraction.h"
#include "grlib/tests/actions/parametertrip.h"
#include "grlib/tests/actions/viewscene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using VShiftParameterActionTest = VParameterActionTest;

// Ctrl+Up and Ctrl+Down of the level's graph in the top area, as the trip chart binds them with
// the view's own keys: only the graph under the pointer steps, and only by its own keys.
TEST_F(VShiftParameterActionTest, StepsTheParameterOfTheGraphUnderThePointer)
{
    struct Case
    {
        const char* name;
        void (VViewScene::*point)();
        VHotKey key;
        double change;
    };
    const Case cases[] = {
        {"up on the graph", &VViewScene::PointAtTop, CtrlKey(UP_KEY), 2.5},
        {"down on the graph", &VViewScene::PointAtTop, CtrlKey(DOWN_KEY), -2.5},
        {"up on the other graph", &VViewScene::PointAtBottom, CtrlKey(UP_KEY), 0},
        {"up beside both graphs", &VViewScene::PointOutside, CtrlKey(UP_KEY), 0},
        {"the origin's key", &VViewScene::PointAtTop, Key(UP_KEY), 0},
        {"with Shift too", &VViewScene::PointAtTop, VHotKey(UP_KEY, false, true, true), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one data set, so the values and the changed mark of the last one must go
        // before Fill writes new ones.
        dataSet->Unload(LEVEL);
        dataSet->ClearChanged(LEVEL);
        // Frame 0 holds 0 and frame 1199 holds 1199 % 7 = 2, so a step up must leave 2.5 and 4.5,
        // a step down -2.5 and -0.5.
        VParameter& level = Fill(LEVEL, [](std::size_t i) { return i % 7; });
        VViewScene scene;
        scene.AddViewKeyActions();
        scene.AddKeyAction(std::make_shared<VShiftParameterAction>(scene.top, dataSet, LEVEL, 2.5, L"Сдвинуть вверх"),
                           {CtrlKey(UP_KEY)});
        scene.AddKeyAction(std::make_shared<VShiftParameterAction>(scene.top, dataSet, LEVEL, -2.5, L"Сдвинуть вниз"),
                           {CtrlKey(DOWN_KEY)});
        (scene.*c.point)();
        scene.Press(c.key);
        EXPECT_FLOAT_EQ(level.GetItem(0), 0 + c.change);
        EXPECT_FLOAT_EQ(level.GetItem(1199), 1199 % 7 + c.change);
        EXPECT_EQ(dataSet->IsChanged(LEVEL), c.change != 0);
        EXPECT_FALSE(dataSet->IsChanged(HISTORY));
    }
}

TEST_F(VShiftParameterActionTest, IsOfferedWhileItsAxesLivesAndIsActive)
{
    VViewScene scene;
    // Axes of the test's own instead of scene.top, because the test must be able to drop the last
    // owning pointer.
    auto axes = std::make_shared<VAxes>(scene.topArea, scene.drawing.GetDevice());
    VShiftParameterAction up(axes, dataSet, LEVEL, 1, L"Сдвинуть вверх");
    EXPECT_FALSE(up.IsEnabled()) << "the level is not loaded";
    ASSERT_TRUE(dataSet->Load(LEVEL));
    scene.PointAtTop();
    EXPECT_TRUE(up.IsEnabled());
    // The action must not own the axes: if it did, they would outlive this reset and it would stay
    // enabled.
    axes.reset();
    EXPECT_FALSE(up.IsEnabled());
}

// The order of the values turns, the flags stay at their frames.
TEST_F(VShiftParameterActionTest, ReversesTheValuesAndLeavesTheFlags)
{
    VReverseParameterAction reverse(dataSet, LEVEL, L"Развернуть порядок измерений параметра 'Возвышение'");
    EXPECT_FALSE(reverse.IsEnabled());
    const VParameter& level = Fill(LEVEL, [](std::size_t i) { return double(i); });
    ASSERT_TRUE(reverse.IsEnabled());
    reverse.Execute();
    EXPECT_EQ(level.GetItem(0), 1199);
    EXPECT_EQ(level.GetItem(1199), 0);
    EXPECT_EQ(level.GetItem(CORRUPT_LEVEL_FIRST), 1199 - CORRUPT_LEVEL_FIRST);
    EXPECT_TRUE(level.IsCorrupt(CORRUPT_LEVEL_FIRST));
    // The mirror frame of the first flagged one: a flag here would mean that the flags had turned
    // with the values.
    EXPECT_FALSE(level.IsCorrupt(1199 - CORRUPT_LEVEL_FIRST));
    EXPECT_TRUE(dataSet->IsChanged(LEVEL));
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT));
    EXPECT_FALSE(dataSet->IsChanged(HISTORY));
}
