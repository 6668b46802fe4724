/*
 * Sends events to the provider that holds the last pointer position, both through a drawing and
 * directly. It offers that position as its single point, starting at the origin. Only a motion
 * event that carries coordinates may change it and count as handled; for the others ProcessEvent
 * returns false.
 */
#include "grlib/providers/mousepositiondata.h"

#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// With one point, the lower and upper bounds on each axis must equal the point itself.
void ExpectPosition(const VMousePositionData& data, double x, double y)
{
    ASSERT_EQ(data.GetCount(), 1u);
    EXPECT_EQ(data.GetX(0), x);
    EXPECT_EQ(data.GetMinX(), x);
    EXPECT_EQ(data.GetMaxX(), x);
    EXPECT_EQ(data.GetY(0), y);
    EXPECT_EQ(data.GetMinY(), y);
    EXPECT_EQ(data.GetMaxY(), y);
}
} // namespace

TEST(MousePositionDataTest, StartsAtTheOrigin)
{
    VMousePositionData data;
    ExpectPosition(data, 0, 0);
}

// Registered for every type the window sends, it still takes the position of pointer motion only.
TEST(MousePositionDataTest, StoresThePositionOfPointerMotionOnly)
{
    VDrawing drawing;
    drawing.SetSize(20, 20);
    auto data = std::make_shared<VMousePositionData>();
    for (int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_RIGHT_DOWN, EVENT_RIGHT_UP, EVENT_MOUSE_MOVE,
                     EVENT_KEY_DOWN, EVENT_KEY_UP})
        drawing.AddEventHandler(type, data);

    VMouseEvent move(EVENT_MOUSE_MOVE, 120.5, 40);
    EXPECT_TRUE(drawing.ProcessEvent(move));
    ExpectPosition(*data, 120.5, 40);
    drawing.RenderToBuffer();

    for (int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_RIGHT_DOWN, EVENT_RIGHT_UP})
    {
        // The coordinates differ from the stored ones, so a button event that was stored by
        // mistake would show in the check after the loops.
        VMouseEvent button(type, 7, 9);
        EXPECT_FALSE(drawing.ProcessEvent(button)) << type;
    }
    for (int type : {EVENT_KEY_DOWN, EVENT_KEY_UP})
    {
        VKeyEvent key(type, VHotKey('A', false, true, false));
        EXPECT_FALSE(drawing.ProcessEvent(key)) << type;
    }
    ExpectPosition(*data, 120.5, 40);

    VMouseEvent next(EVENT_MOUSE_MOVE, 3, 250.25);
    // Calls the provider without the drawing, so the result is its own.
    EXPECT_TRUE(data->ProcessEvent(next));
    ExpectPosition(*data, 3, 250.25);
}

// A motion event that carries no position has nothing to store.
TEST(MousePositionDataTest, MotionWithoutAPositionChangesNothing)
{
    VMousePositionData data;
    // Has the motion type but is a plain VEvent, so the type code alone must not lead to reading
    // coordinates.
    VEvent bare(EVENT_MOUSE_MOVE);
    EXPECT_FALSE(data.ProcessEvent(bare));
    ExpectPosition(data, 0, 0);
}
