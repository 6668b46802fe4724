/*
 * Checks the recorder and the path comparison against hand-worked coordinates. The first test
 * sends a fixed series of cairo calls through Paint and reads the log back in order; the second
 * checks what must stay out of the log, then that PathsNear and BoxNear can fail as well as pass.
 */
#include "grlib/tests/glyphs/pathrecorder.h"

#include "grlib/axes/axes.h"

#include <gtest/gtest.h>

// The recorder is the measure of every painter check: a wrong log would pass wrong drawings.
TEST(PathRecorder, LogsEachDrawingCallWithItsPathInDevicePixels)
{
    VPathRecorder recorder;
    recorder.Paint([](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
        EXPECT_DOUBLE_EQ(axes->CmToPixelsX(1), RECORDER_PIXELS_PER_CM_X);
        EXPECT_DOUBLE_EQ(axes->CmToPixelsY(1), RECORDER_PIXELS_PER_CM_Y);
        // Shifts user space away from device space, so a path logged without conversion would fail
        // below.
        cairo_translate(cr, 10, 20);
        cairo_rectangle(cr, 0, 0, 5, 6);
        // Keeps the rectangle for the stroke, which is why records 0 and 1 expect the same path.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 0, 0, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, 1, 2);
        cairo_line_to(cr, 3, 4);
        cairo_clip(cr);
        cairo_reset_clip(cr);
        cairo_move_to(cr, 7, 8);
        cairo_show_text(cr, "ab");
        return VGlyphBox{};
    });

    const auto& records = recorder.Records();
    ASSERT_EQ(records.size(), 5u);
    // The 5 by 6 rectangle at the origin, moved by (10, 20).
    const VRecordedPath box = VPathSketch().Rectangle(10, 15, 20, 26).Path();
    EXPECT_EQ(records[0].operation, VPaintOperation::FILL);
    EXPECT_TRUE(records[0].kept);
    EXPECT_TRUE(PathsNear(records[0].path, box));
    // Black is what Paint sets beforehand; the red set after the fill must appear only in the
    // stroke's record.
    EXPECT_DOUBLE_EQ(records[0].red, 0);
    EXPECT_EQ(records[1].operation, VPaintOperation::STROKE);
    EXPECT_FALSE(records[1].kept);
    EXPECT_TRUE(PathsNear(records[1].path, box));
    EXPECT_DOUBLE_EQ(records[1].red, 1);
    EXPECT_EQ(records[2].operation, VPaintOperation::CLIP);
    EXPECT_TRUE(PathsNear(records[2].path, VPathSketch().Segment(11, 22, 13, 24).Path()));
    EXPECT_EQ(records[3].operation, VPaintOperation::RESET_CLIP);
    EXPECT_EQ(records[4].operation, VPaintOperation::SHOW_TEXT);
    EXPECT_EQ(records[4].text, "ab");
    // The text starts at (7, 8), which the translation moves to (17, 28).
    EXPECT_DOUBLE_EQ(records[4].currentPoint.x, 17);
    EXPECT_DOUBLE_EQ(records[4].currentPoint.y, 28);
    EXPECT_DOUBLE_EQ(records[4].matrix.x0, 10);
}

TEST(PathRecorder, IgnoresOtherContextsAndComparesPathsElementByElement)
{
    VPathRecorder recorder;
    recorder.Paint([](cairo_t*, const std::shared_ptr<VAxes>&) { return VGlyphBox{}; });
    // Building and dropping a path on the recorder's own context draws nothing, so it must leave
    // no record.
    cairo_rectangle(recorder.get(), 0, 0, 1, 1);
    cairo_new_path(recorder.get());
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    VCairoContext context;
    AttachCairoContext(context, cairo_create(surface.get()));
    cairo_rectangle(context.get(), 0, 0, 1, 1);
    cairo_stroke(context.get());
    EXPECT_TRUE(recorder.Records().empty());

    const VRecordedPath circle = VPathSketch().Circle(0, 0, 10).Path();
    EXPECT_TRUE(PathsNear(circle, VPathSketch().Circle(0, 0, 10).Path()));
    // The radii differ by 0.01, ten times the tolerance.
    EXPECT_FALSE(PathsNear(circle, VPathSketch().Circle(0, 0, 10.01).Path(), 1e-3));
    EXPECT_FALSE(PathsNear(VPathSketch().Segment(0, 0, 1, 1).Path(), VPathSketch().MoveTo(0, 0).Path()));
    EXPECT_EQ(VPathSketch().Segment(0, 0, 1, 1).Segment(2, 2, 3, 3).Path().SubPaths().size(), 2u);
    EXPECT_TRUE(BoxNear(VPathSketch().Segment(-1, 2, 3, -4).Path().Extents(), VGlyphBox{-1, -4, 3, 2}));
    // Looser than the default because cairo approximates a circle with Bézier curves.
    EXPECT_TRUE(BoxNear(circle.Extents(), VGlyphBox{-10, -10, 10, 10}, 0.01));
}
