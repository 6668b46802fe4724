/*
 * Checks how a rectangular area keeps its place in whole pixels, converts between drawing and
 * local coordinates, follows the mouse and clips a cairo context. MakeArea supplies the area at
 * (10, 20) of 100 x 50 from which the expected numbers follow. The clipping tests paint nothing:
 * they ask cairo for its clip extents and origin after the call.
 */
#include "grlib/drawing/area.h"

#include "grlib/drawing/event.h"
#include "grlib/tests/drawing/imagecontext.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// 10, 20 with size 100 x 50 once stored as whole pixels.
VArea MakeArea()
{
    VArea area;
    area.SetPosition(10.7, 20.2);
    area.SetSize(100.9, 50.5);
    return area;
}

} // namespace

TEST(AreaTest, NewAreaIsEmptyAndInactive)
{
    VArea area;
    EXPECT_FALSE(area.IsActive());
    EXPECT_EQ(area.GetLeft(), 0);
    EXPECT_EQ(area.GetTop(), 0);
    EXPECT_EQ(area.GetWidth(), 0);
    EXPECT_EQ(area.GetHeight(), 0);
}

TEST(AreaTest, WholePixelsAndConversions)
{
    const VArea area = MakeArea();
    EXPECT_EQ(area.GetLeft(), 10);
    EXPECT_EQ(area.GetTop(), 20);
    EXPECT_EQ(area.GetWidth(), 100);
    EXPECT_EQ(area.GetHeight(), 50);
    // Conversions start from the stored corner 10, not the 10.7 passed in, and keep the argument's
    // fraction: 15.5 - 10 = 5.5.
    EXPECT_EQ(area.ToLocalX(15.5), 5.5);
    EXPECT_EQ(area.ToLocalY(21), 1);
    EXPECT_EQ(area.ToDrawingX(5.5), 15.5);

    VArea negative;
    // Positions round down, not towards zero: a plain cast to int would give 0 and -1 here.
    negative.SetPosition(-0.5, -1.5);
    EXPECT_EQ(negative.GetLeft(), -1);
    EXPECT_EQ(negative.GetTop(), -2);
}

TEST(AreaTest, ActiveOnlyStrictlyInsideAndAlwaysAsksForARepaint)
{
    struct Case
    {
        double x;
        double y;
        bool inside;
    };
    const Case cases[] = {
        {10, 40, false},     {10.001, 40, true}, {110, 40, false}, {109.999, 40, true},
        {50, 20, false},     {50, 70, false},    {50, 20.5, true}, {50, 69.5, true},
        {0, 0, false},       {60, 45, true},     {-60, 45, false}, {60, 1e9, false},
    };
    // One area serves the whole loop, so each case starts with the flag the case before left, and
    // the table switches it both on and off.
    VArea area = MakeArea();
    for (const auto& c : cases)
    {
        EXPECT_EQ(area.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
        VMouseEvent move(EVENT_MOUSE_MOVE, c.x, c.y);
        EXPECT_TRUE(area.ProcessEvent(move));
        EXPECT_EQ(area.IsActive(), c.inside) << c.x << ", " << c.y;
        EXPECT_FALSE(move.IsHandled());
    }

    // Other events leave the active flag as it is.
    VMouseEvent inside(EVENT_MOUSE_MOVE, 60, 45);
    // The last case, y = 1e9, left the flag off; this move sets it again, so that the events below
    // have something to lose.
    area.ProcessEvent(inside);
    for (int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_RIGHT_DOWN, EVENT_RIGHT_UP})
    {
        VMouseEvent outside(type, 0, 0);
        EXPECT_TRUE(area.ProcessEvent(outside)) << type;
        EXPECT_TRUE(area.IsActive()) << type;
    }
    VKeyEvent key(EVENT_KEY_DOWN, VHotKey(83, false, false, false));
    EXPECT_TRUE(area.ProcessEvent(key));
    EXPECT_TRUE(area.IsActive());
}

TEST(AreaTest, ClipAndTranslate)
{
    struct Case
    {
        int flags;
        bool narrowed;    // an earlier clip to x 0..200, y 30..100
        double clip[4];   // clip extents afterwards, in the area's user space
    };
    // The whole 200 x 100 image seen from the corner (10, 20) spans -10..190 and -20..80; a side
    // without its flag keeps that limit. With CLIP_WIDTH alone the 100 pixels count from the
    // image's left edge, so the clip ends at 100 - 10 = 90, not at 100.
    const Case cases[] = {
        {15, false, {0, 0, 100, 50}},
        {12, false, {0, -20, 100, 80}},
        {0, false, {-10, -20, 190, 80}},
        {CLIP_TOP | CLIP_HEIGHT, false, {-10, 0, 190, 50}},
        {CLIP_LEFT, false, {0, -20, 190, 80}},
        {CLIP_WIDTH, false, {-10, -20, 90, 80}},
        {12, true, {0, 10, 100, 80}},
        {0, true, {-10, 10, 190, 80}},
        {15, true, {0, 10, 100, 50}},
    };
    const VArea area = MakeArea();
    for (const auto& c : cases)
    {
        // Clips on a cairo context can only shrink, so each case needs a new one.
        VImageContext context(200, 100);
        cairo_t* cr = context.get();
        if (c.narrowed)
        {
            cairo_rectangle(cr, 0, 30, 200, 70);
            cairo_clip(cr);
        }
        area.ClipAndTranslate(cr, c.flags);

        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, c.clip[0]) << c.flags << (c.narrowed ? " narrowed" : "");
        EXPECT_EQ(y1, c.clip[1]) << c.flags << (c.narrowed ? " narrowed" : "");
        EXPECT_EQ(x2, c.clip[2]) << c.flags << (c.narrowed ? " narrowed" : "");
        EXPECT_EQ(y2, c.clip[3]) << c.flags << (c.narrowed ? " narrowed" : "");
        double ox = 0, oy = 0;
        // The origin moves to the area's corner whatever the flags, even with 0.
        cairo_user_to_device(cr, &ox, &oy);
        EXPECT_EQ(ox, 10) << c.flags;
        EXPECT_EQ(oy, 20) << c.flags;

        // The element's PostPaint gives back the state of before.
        cairo_restore(cr);
        // The restore above needs a cairo_save left open by ClipAndTranslate; without one it would
        // put the context into an error state.
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        EXPECT_EQ(y1, c.narrowed ? 30 : 0) << c.flags;
        EXPECT_EQ(x2, 200) << c.flags;
        ox = oy = 0;
        cairo_user_to_device(cr, &ox, &oy);
        EXPECT_EQ(ox, 0) << c.flags;
    }
}

TEST(AreaTest, ClipAndTranslateRaisesCairosError)
{
    VImageContext context(200, 100);
    // A zero scale leaves the context in a lasting error state, which ClipAndTranslate has to turn
    // into an exception.
    cairo_scale(context.get(), 0, 0);
    try
    {
        MakeArea().ClipAndTranslate(context.get(), 15);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("invalid matrix (not invertible) [", 0), 0u) << e.what();
    }
}
