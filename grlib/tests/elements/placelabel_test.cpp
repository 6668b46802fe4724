/*
 * Checks where PlaceLabel puts a text around a point or at the edges of an area. One test paints a
 * sheet of labels and compares it with a stored picture. The others draw a label on an in-memory
 * canvas and look at the pixels it left, at the pen or at the context's matrix. Expected positions
 * come from Cairo's text extents, taken on the same canvas and with the same font that then draws
 * the label.
 */
#include "grlib/elements/placelabel.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/layer.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A text without descenders, so that its ink ends on the base line.
const std::wstring TEXT = L"EH";
// Canvas pixels; Ink() subtracts left and top, so a pixel at 45, 67 counts as 5, 7 in the area.
constexpr double AREA_LEFT = 40;
constexpr double AREA_TOP = 60;
constexpr double AREA_HEIGHT = 100;

// Bounds of the drawn pixels: left and top belong to the ink, right and bottom lie just past it.
struct VInk
{
    // The bounds start inside out, so that the first drawn pixel replaces all four; an empty
    // canvas keeps left greater than right.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};

// A white picture with an area at 40, 60 of 200 x 100 pixels in the middle; the context's origin
// is moved to the area, without a clip, so that labels outside the area show too.
class VLabelCanvas
{
public:
    VLabelCanvas() : context(320, 240)
    {
        auto area = std::make_shared<VArea>();
        area->SetPosition(AREA_LEFT, AREA_TOP);
        area->SetSize(200, AREA_HEIGHT);
        axes = std::make_shared<VAxes>(area, std::make_shared<VDrawingDevice>());
        cairo_t* cr = context.get();
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // The font has to be set before a test measures TEXT, as the extents depend on it.
        SetFont(cr, GetArialFont().get(), 20);
        area->ClipAndTranslate(cr, 0);
    }

    cairo_t* get() const { return context.get(); }

    // The pixels drawn, relative to the area.
    VInk Ink() const
    {
        // Cairo may still hold back drawing operations; they must reach the surface before its
        // memory is read directly.
        cairo_surface_flush(context.surface.get());
        const unsigned char* data = cairo_image_surface_get_data(context.surface.get());
        const int stride = cairo_image_surface_get_stride(context.surface.get());
        VInk ink;
        for (int y = 0; y < 240; ++y)
        {
            // The stride counts bytes and may exceed 320 * 4, so the row is found by byte offset
            // before the cast to 32-bit pixels.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < 320; ++x)
            {
                // The mask drops the top byte and leaves the colour. Anything short of pure white
                // counts as ink, even the faint edges left by antialiasing, so the bounds can lie
                // up to a pixel outside the computed ones.
                if ((row[x] & 0xffffff) == 0xffffff)
                    continue;
                ink.left = std::min(ink.left, x - AREA_LEFT);
                // A pixel covers x to x + 1: a single dark one in column 40 gives left 0 and right
                // 1.
                ink.right = std::max(ink.right, x + 1 - AREA_LEFT);
                ink.top = std::min(ink.top, y - AREA_TOP);
                ink.bottom = std::max(ink.bottom, y + 1 - AREA_TOP);
            }
        }
        return ink;
    }

    std::shared_ptr<VAxes> axes;

private:
    VImageContext context;
};

// The sixteen labels of one area: red points with the labels of placements 0 to 3 around them,
// blue ticks on the area's edges with those of placements 4 to 7; horizontal labels start with
// "H", vertical ones with "V". The area is framed in grey.
class VLabelSheet : public VElement
{
public:
    explicit VLabelSheet(std::shared_ptr<VAxes> axes) : axes(std::move(axes)) {}

    void Paint(cairo_t* cr) override
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const auto& area = axes->GetArea();
        area->ClipAndTranslate(cr, 0);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        // The half pixel centres the one pixel wide line on whole pixels just outside the area, -1
        // to 0 at the left and top, instead of spreading it over two.
        cairo_rectangle(cr, -0.5, -0.5, area->GetWidth() + 1, area->GetHeight() + 1);
        cairo_stroke(cr);
        SetFont(cr, GetArialFont().get(), axes->GetFontSize());

        struct Label
        {
            int orientation;
            int placement;
            double x, y;
        };
        const double H = area->GetHeight();
        // For placements 4 to 7 the y given here only positions the tick, at H for the bottom edge
        // and 0 for the top one; PlaceLabel finds the edge through the axes.
        const Label labels[] = {
            {LABEL_HORIZONTAL, 0, 40, 60},  {LABEL_HORIZONTAL, 1, 110, 60},  {LABEL_HORIZONTAL, 2, 180, 60},
            {LABEL_HORIZONTAL, 3, 250, 60}, {LABEL_VERTICAL, 0, 40, 140},    {LABEL_VERTICAL, 1, 110, 140},
            {LABEL_VERTICAL, 2, 180, 140},  {LABEL_VERTICAL, 3, 250, 140},   {LABEL_HORIZONTAL, 4, 40, H},
            {LABEL_HORIZONTAL, 5, 110, H},  {LABEL_VERTICAL, 4, 180, H},     {LABEL_VERTICAL, 5, 250, H},
            {LABEL_HORIZONTAL, 6, 180, 0},  {LABEL_HORIZONTAL, 7, 250, 0},   {LABEL_VERTICAL, 6, 40, 0},
            {LABEL_VERTICAL, 7, 110, 0},
        };
        for (const auto& label : labels)
        {
            // The placements from LABEL_BOTTOM_INSIDE on refer to an edge, so their tick crosses
            // it, from 4 pixels above to 5 below.
            if (label.placement < LABEL_BOTTOM_INSIDE)
            {
                cairo_set_source_rgb(cr, 1, 0, 0);
                cairo_rectangle(cr, label.x - 1, label.y - 1, 3, 3);
            }
            else
            {
                cairo_set_source_rgb(cr, 0, 0, 1);
                cairo_rectangle(cr, label.x, label.y - 4, 1, 9);
            }
            cairo_fill(cr);
            // PlaceLabel leaves the context turned after a vertical label; without the save and
            // restore the next marker and label would be drawn in turned coordinates.
            cairo_save(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            const std::wstring text =
                (label.orientation == LABEL_VERTICAL ? L"V" : L"H") + std::to_wstring(label.placement);
            // The offset is in centimetres: 0.1 is about 3.8 pixels at 96 pixels per inch.
            PlaceLabel(cr, axes, label.x, label.y, text, label.orientation, label.placement, 0.1);
            cairo_restore(cr);
        }
    }

private:
    std::shared_ptr<VAxes> axes;
};

} // namespace

// The area leaves 50 pixels free on each side, room for the labels that stand outside its top and
// bottom edges.
TEST(PlaceLabelTest, GoldenOfAllPlacements)
{
    VDrawing drawing;
    drawing.SetSize(400, 300);
    auto area = std::make_shared<VArea>();
    area->SetPosition(50, 50);
    area->SetSize(300, 200);
    drawing.AddLayer(L"Graph");
    drawing.GetLayer(L"Graph")->AddElement(std::make_shared<VLabelSheet>(std::make_shared<VAxes>(area, drawing.GetDevice())));
    EXPECT_TRUE(MatchesGolden(drawing, "placelabel.png", TEXT_PICTURE));
}

TEST(PlaceLabelTest, EightPlacementsInBothOrientations)
{
    const double x = 100, y = 50, offset = 0.2;
    // Centimetres to pixels at 96 per inch: 0.2 gives about 7.56.
    const double d = offset * 96 / 2.54;
    const double H = AREA_HEIGHT;
    for (int orientation : {LABEL_HORIZONTAL, LABEL_VERTICAL})
    {
        for (int placement = 0; placement < 8; ++placement)
        {
            // A new canvas for each case, since Ink() takes in everything drawn so far and a
            // vertical label leaves the context turned.
            VLabelCanvas canvas;
            cairo_text_extents_t e;
            CairoTextExtents(canvas.get(), TEXT, e);
            // Width and height swap roles for a vertical text. If w were 26 and h 14, placement 0
            // would start at 87, 42.4 when horizontal and at 107, 42.4 when vertical.
            const double w = e.width, h = e.height;
            // The start of the base line.
            const double pens[2][8][2] = {
                {{x - w / 2, y - d}, {x - w / 2, y + h + d}, {x - w - d, y + h / 2}, {x + d, y + h / 2},
                 {x - w / 2, H - d}, {x - w / 2, H + d + h}, {x - w / 2, -d}, {x - w / 2, d + h}},
                {{x + h / 2, y - d}, {x + h / 2, y + d + w}, {x - d, y + w / 2}, {x + d + h, y + w / 2},
                 {x + h / 2, H - d}, {x + h / 2, H + d + w}, {x + h / 2, -d}, {x + h / 2, d + w}},
            };
            // The orientation is the row index, so LABEL_HORIZONTAL must be 0 and LABEL_VERTICAL 1
            // for the rows to fit.
            const double px = pens[orientation][placement][0];
            const double py = pens[orientation][placement][1];
            VInk expected;
            // The bearings lead from the pen to the ink's top left corner. Under the turn, a glyph
            // point u along and v below the base line lands at px + v, py - u, so x_bearing and w
            // count upwards from py.
            if (orientation == LABEL_HORIZONTAL)
                expected = {px + e.x_bearing, py + e.y_bearing, px + e.x_bearing + w, py + e.y_bearing + h};
            else // turned by -90 degrees: the base line runs upwards, the glyphs' tops point left
                expected = {px + e.y_bearing, py - e.x_bearing - w, px + e.y_bearing + h, py - e.x_bearing};

            PlaceLabel(canvas.get(), canvas.axes, x, y, TEXT, orientation, placement, offset);
            const VInk ink = canvas.Ink();
            const std::string name = "orientation " + std::to_string(orientation) + ", placement " +
                                     std::to_string(placement);
            EXPECT_NEAR(ink.left, expected.left, 1) << name;
            EXPECT_NEAR(ink.top, expected.top, 1) << name;
            EXPECT_NEAR(ink.right, expected.right, 1) << name;
            EXPECT_NEAR(ink.bottom, expected.bottom, 1) << name;
        }
    }
}

// The y of 50 has no influence here: with offset 0 the base line lies at the area's height, 100.
TEST(PlaceLabelTest, AtTheBottomEdgeTheBaseLineLiesOnTheEdge)
{
    VLabelCanvas horizontal;
    PlaceLabel(horizontal.get(), horizontal.axes, 100, 50, TEXT, LABEL_HORIZONTAL, LABEL_BOTTOM_INSIDE, 0);
    // An exact comparison works because the ink of TEXT ends on the base line, which falls on a
    // whole pixel.
    EXPECT_EQ(horizontal.Ink().bottom, AREA_HEIGHT);

    VLabelCanvas vertical;
    PlaceLabel(vertical.get(), vertical.axes, 100, 50, TEXT, LABEL_VERTICAL, LABEL_BOTTOM_INSIDE, 0);
    const VInk ink = vertical.Ink();
    EXPECT_LE(ink.bottom, AREA_HEIGHT);
    // Ink taller than it is wide shows that the text runs upwards.
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    // The turn stays for the caller to undo.
    cairo_matrix_t matrix;
    cairo_get_matrix(vertical.get(), &matrix);
    // A turn by -90 degrees has sine -1, found in yx, and cosine 0, found in xx; moving the origin
    // changes neither.
    EXPECT_NEAR(matrix.yx, -1, 1e-12);
    EXPECT_NEAR(matrix.xx, 0, 1e-12);
}

// Valid placements run from 0 to 7, so -1 and 8 are the nearest values outside. The text is still
// drawn, from wherever the current point was.
TEST(PlaceLabelTest, AnUnknownPlacementLeavesThePen)
{
    for (int placement : {-1, 8, 100})
    {
        VLabelCanvas canvas;
        cairo_text_extents_t e;
        CairoTextExtents(canvas.get(), TEXT, e);
        // Far from the label's 100, 50, so that ink found here can only come from the kept pen
        // position.
        cairo_move_to(canvas.get(), 5, 7);
        PlaceLabel(canvas.get(), canvas.axes, 100, 50, TEXT, LABEL_HORIZONTAL, placement, 0.2);
        double cx = 0, cy = 0;
        cairo_get_current_point(canvas.get(), &cx, &cy);
        // Showing a text moves the current point on by its advance, which is wider than the ink
        // alone and leaves y as it was.
        EXPECT_NEAR(cx, 5 + e.x_advance, 1e-9) << placement;
        EXPECT_NEAR(cy, 7, 1e-9) << placement;
        const VInk ink = canvas.Ink();
        EXPECT_NEAR(ink.bottom, 7, 1) << placement;
        EXPECT_NEAR(ink.left, 5 + e.x_bearing, 1) << placement;
    }
}

TEST(PlaceLabelTest, RefusesMissingAxes)
{
    VLabelCanvas canvas;
    EXPECT_THROW(PlaceLabel(canvas.get(), nullptr, 1, 1, TEXT, LABEL_HORIZONTAL, LABEL_ABOVE, 0), std::runtime_error);
}
