#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/planplacement.h"

#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/axes/axes.h"
#include "grlib/tests/glyphs/glyphcanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

// The canvas draws 25 pixels a centimetre both ways, so that 0.04 cm is a pixel; the anchors lie a
// quarter pixel into a pixel so that 1-pixel lines on whole centimetre hundredths are plain.

namespace {

constexpr std::uint32_t INK = 0x000000;
constexpr std::uint32_t GREY = 0xC0C0C0;
constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t RED = 0xFF0000;

using VPlanPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&);
using VLengthPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&, double);

VGlyphPaint WithLength(VLengthPainter painter, double length)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return painter(cr, axes, length); };
}

void ExpectBox(const VGlyphBox& actual, const VGlyphBox& expected)
{
    constexpr double TOLERANCE = 0.01;
    EXPECT_NEAR(actual.x1, expected.x1, TOLERANCE);
    EXPECT_NEAR(actual.y1, expected.y1, TOLERANCE);
    EXPECT_NEAR(actual.x2, expected.x2, TOLERANCE);
    EXPECT_NEAR(actual.y2, expected.y2, TOLERANCE);
}

} // namespace

// The box is the extents of the outline path in pixels around the anchor, without line width; a
// turned symbol gives it in the caller's user space.
TEST(PlanPaintersTest, BoxesSpanTheOutlinePath)
{
    struct VCase
    {
        const char* name;
        VGlyphPaint paint;
        VGlyphBox box;
    };
    const std::vector<VCase> cases = {
        {"bridge 1", DrawBridge1Plan, {-2.5, -7.5, 2.5, 7.5}},
        {"hump 1", DrawHump1Plan, {-12.5, -6.25, 12.5, 0}},
        {"dead end 3", DrawDeadEnd3Plan, {0, -3.75, 13.75, 3.75}},
        {"switch 8", DrawSwitch8Plan, {-25, -12.5, 0, 0}},
        {"switch left below", DrawSwitchPlanLeftBelow, {-25, 0, 0, 3.75}},
        {"switch right above", DrawSwitchPlanRightAbove, {0, -3.75, 25, 0}},
        {"kicker left above", DrawKickerPlanLeftAbove, {-25, -6.25, 0, 0}},
        {"kicker right below", DrawKickerPlanRightBelow, {0, 0, 25, 6.25}},
        {"izostyk 1", DrawIzostyk1Plan, {-2.5, -3.75, 2.5, 3.75}},
        {"izostyk 2", DrawIzostyk2Plan, {-5, -5, 5, 5}},
        {"sign 1", DrawSign1Plan, {-2.5, -11.25, 2.5, 0}},
        {"sign 5", DrawSign5Plan, {-2.5, -36.25, 2.5, 0}},
        {"guide 2", DrawGuide2Plan, {-3.75, -18.75, 3.75, 0}},
        {"weight bridge 1", DrawWeightBridge1Plan, {-12.5, -12.5, 12.5, 0}},
        {"building of length 0", WithLength(DrawBuildingPlan, 0), {-3.75, -3.75, 3.75, 3.75}},
        {"building of 2 cm", WithLength(DrawBuildingPlan, 2), {-25, -3.75, 25, 3.75}},
        {"station of length 0", WithLength(DrawStationPlan, 0), {-7.5, -3.75, 7.5, 3.75}},
        {"station of 0.5 cm", WithLength(DrawStationPlan, 0.5), {-7.5, -3.75, 7.5, 3.75}},
        {"station of 2 cm", WithLength(DrawStationPlan, 2), {-25, -3.75, 25, 3.75}},
        {"viaduct of 1 cm", WithLength(DrawViaductPlan, 1), {0, -5, 25, 5}},
        // Hatches at -1, -0.7, -0.4 and -0.1 cm, each 0.15 cm either side.
        {"platform of -1 cm", WithLength(DrawPlatform1Plan, -1), {-28.75, -3.75, 1.25, 3.75}},
        {"crane way of 2 cm", WithLength(DrawCraneWayPlan, 2), {0, -15, 50, 15}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(120, 120);
        ExpectBox(canvas.Paint(60.5, 60.25, c.paint), c.box);
    }
}

// Crane ways, viaducts and platforms of length 0 leave no mark and return the empty box; so does
// the default glyph.
TEST(PlanPaintersTest, LengthZeroSymbolsLeaveNoMark)
{
    const std::vector<VGlyphPaint> paints = {
        WithLength(DrawCraneWayPlan, 0), WithLength(DrawViaductPlan, 0),   WithLength(DrawPlatform1Plan, 0),
        WithLength(DrawPlatform2Plan, 0), DrawEmptyGlyph,
    };
    for (std::size_t i = 0; i < paints.size(); ++i) {
        SCOPED_TRACE(i);
        VGlyphCanvas canvas(80, 80);
        EXPECT_EQ(canvas.Paint(40.5, 40.25, paints[i]), VGlyphBox{});
        EXPECT_TRUE(FindInk(canvas.Picture()).IsEmpty());
    }
}

// The empty glyph leaves a path the caller built as it was and returns its extents.
TEST(PlanPaintersTest, EmptyGlyphReturnsTheCurrentPath)
{
    VGlyphCanvas canvas(80, 80);
    cairo_t* cr = canvas.get();
    cairo_rectangle(cr, 10, 20, 30, 5);
    EXPECT_EQ(DrawEmptyGlyph(cr, canvas.scene.axes), (VGlyphBox{10, 20, 40, 25}));
    EXPECT_TRUE(cairo_has_current_point(cr));
    EXPECT_TRUE(FindInk(canvas.Picture()).IsEmpty());
}

// A viaduct's ticks stand at 0.1, 0.3, 0.5 ... cm up to its length, out of both long sides; one
// shorter than 0.1 cm has its box only.
TEST(PlanPaintersTest, ViaductTicksEveryTwoMillimetresUpToItsLength)
{
    struct VCase
    {
        double length;
        std::vector<int> columns;
    };
    // Anchor column 20 at x 20.25: a tick at 0.1 cm (2.5 pixels) covers column 22.
    const std::vector<VCase> cases = {
        {0.05, {}},
        {0.1, {22}},
        {0.5, {22, 27, 32}},
        {1.0, {22, 27, 32, 37, 42}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.length);
        VGlyphCanvas canvas(80, 40);
        canvas.Paint(20.25, 20.25, WithLength(DrawViaductPlan, c.length));
        const VTestPicture picture = canvas.Picture();
        // 0.15 cm above and below the axis: inside the ticks, outside the box.
        EXPECT_EQ(InkedColumns(picture, 16, 16), c.columns);
        EXPECT_EQ(InkedColumns(picture, 24, 24), c.columns);
        EXPECT_FALSE(FindInk(picture).IsEmpty());
    }
}

// Buildings and the concourse are light grey outlined in black whatever the caller's colour; the
// overpass covers what lay under its strip in white and strokes its uprights in the caller's
// colour; the crane way's middle box is white with a black outline, its lines in the caller's.
TEST(PlanPaintersTest, SymbolsWithColoursOfTheirOwn)
{
    struct VProbe
    {
        int dx;
        int dy;
        std::uint32_t rgb;
    };
    struct VCase
    {
        const char* name;
        VGlyphPaint paint;
        std::vector<VProbe> probes;
    };
    const std::vector<VCase> cases = {
        // 0.3 cm square: the edge 3.75 pixels from the anchor.
        {"building", WithLength(DrawBuildingPlan, 0), {{0, 0, GREY}, {2, -2, GREY}, {-4, 0, INK}, {0, 3, INK}}},
        // The bars are 0.1 cm thick from 0.375 cm.
        // The upper bar spans 0.35 cm either side, 0.375 to 0.275 cm up.
        {"concourse", DrawConcoursePlan, {{5, -8, GREY}, {0, 0, GREY}, {-9, -8, INK}}},
        // The strip spans 0.1 cm either side.
        {"overpass", DrawOverpassPlan, {{0, 0, WHITE}, {1, 5, WHITE}, {2, 0, RED}, {-3, 0, RED}}},
        // The box of 1 cm length spans 0.5 .. 0.7 cm; the lines 0.4 cm off the axis.
        {"crane way", WithLength(DrawCraneWayPlan, 1), {{15, -5, WHITE}, {12, -7, INK}, {5, -10, RED}}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(80, 80);
        cairo_t* cr = canvas.get();
        // A blue band under the symbol, so that white and grey must be painted.
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 0, 30, 80, 20);
        cairo_fill(cr);
        canvas.Paint(40.25, 40.25, [&](cairo_t* context, const std::shared_ptr<VAxes>& axes) {
            cairo_set_source_rgb(context, 1, 0, 0);
            return c.paint(context, axes);
        });
        const VTestPicture picture = canvas.Picture();
        for (const VProbe& probe : c.probes) {
            SCOPED_TRACE(std::to_string(probe.dx) + "," + std::to_string(probe.dy));
            EXPECT_EQ(picture.At(40 + probe.dx, 40 + probe.dy), probe.rgb);
        }
    }
}

// Whatever a painter sets for itself (colours, dashes, fonts, turns) ends with it: after a dashed
// platform the next symbol is solid, after a building the caller's colour holds.
TEST(PlanPaintersTest, PaintersLeaveTheContextAsTheyFoundIt)
{
    const std::vector<std::pair<const char*, VGlyphPaint>> cases = {
        {"building", WithLength(DrawBuildingPlan, 1)},   {"station", WithLength(DrawStationPlan, 1)},
        {"crane way", WithLength(DrawCraneWayPlan, 1)},  {"platform 2", WithLength(DrawPlatform2Plan, 1)},
        {"concourse", DrawConcoursePlan},                {"overpass", DrawOverpassPlan},
        {"border 2", DrawBorder2Plan},                   {"power line", [](cairo_t* cr, const auto& axes) {
                                                              return DrawPowerLinePlan(cr, axes, 1);
                                                          }},
        {"izostyk 1", DrawIzostyk1Plan},
    };
    for (const auto& [name, paint] : cases) {
        SCOPED_TRACE(name);
        VGlyphCanvas canvas(80, 80);
        cairo_t* cr = canvas.get();
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_font_face_t* font = cairo_get_font_face(cr);
        paint(cr, canvas.scene.axes);
        double r = 0;
        double g = 0;
        double b = 0;
        double a = 0;
        ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(g, 0);
        EXPECT_EQ(b, 1);
        EXPECT_EQ(cairo_get_dash_count(cr), 0);
        EXPECT_EQ(cairo_get_font_face(cr), font);
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        EXPECT_EQ(matrix.xx, 1);
        EXPECT_EQ(matrix.yx, 0);
        EXPECT_EQ(matrix.x0, 0);
        EXPECT_FALSE(cairo_has_current_point(cr));
    }
}

// "ГПП" stands centred above the border's tick, "ПЗ" centred inside the station's rectangle; the
// texts come back from a PDF page. Anchor (50.5, 50.25): the tick covers column 50 and reaches up
// to row 46; the station's 2 cm rectangle has its long sides on rows 46 and 54.
TEST(PlanPaintersTest, BorderAndStationWriteTheirTexts)
{
    struct VCase
    {
        const char* name;
        VGlyphPaint paint;
        std::wstring text;
        // The rows searched for the text's ink (bottom excluded), clear of the outline.
        int searchTop;
        int searchBottom;
        // One past the text's last row at most; the middle of its rows (0: not checked).
        int maxBottom;
        double middle;
    };
    const std::vector<VCase> cases = {
        {"border 2", DrawBorder2Plan, L"ГПП", 0, 100, 46, 0},
        {"station", WithLength(DrawStationPlan, 2), L"ПЗ", 47, 54, 54, 50.5},
    };
    const VScratchFolder folder;
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(100, 100);
        canvas.Paint(50.5, 50.25, c.paint);
        const VTestPicture picture = canvas.Picture();
        const VInkBox left = FindInk(picture, 30, c.searchTop, 50, c.searchBottom);
        const VInkBox right = FindInk(picture, 51, c.searchTop, 70, c.searchBottom);
        ASSERT_FALSE(left.IsEmpty());
        ASSERT_FALSE(right.IsEmpty());
        const int top = std::min(left.top, right.top);
        const int bottom = std::max(left.bottom, right.bottom);
        EXPECT_LE(bottom, c.maxBottom);
        if (c.middle != 0)
            EXPECT_NEAR((top + bottom) / 2.0, c.middle, 1);
        // Centred: as far out on either side, within a pixel.
        EXPECT_NEAR(50 - left.left, right.right - 51, 1.5);

        VGlyphPdf pdf(folder / (std::string(c.name) + ".pdf"), 100, 100);
        pdf.Paint(50.5, 50.25, c.paint);
        EXPECT_EQ(Words(pdf.Text()), std::vector<std::wstring>{c.text});
    }
}

// The placement moves (vertical centimetres) and turns the user space as the class stands to the
// axis, and gives the state back when it goes.
TEST(PlanPlacementTest, MovesAndTurnsByKindAndSide)
{
    struct VCase
    {
        VPlanPlacementKind kind;
        int side;
        bool variant;
        double down;
        // cos and sin of the turn.
        double xx;
        double yx;
    };
    const std::vector<VCase> cases = {
        {VPlanPlacementKind::Building, -1, false, -7.5, 1, 0},
        {VPlanPlacementKind::Building, 0, false, 7.5, 1, 0},
        {VPlanPlacementKind::Building, 1, false, 7.5, 1, 0},
        {VPlanPlacementKind::Building, 5, false, 7.5, 1, 0},
        {VPlanPlacementKind::Station, -1, false, -17.5, 1, 0},
        {VPlanPlacementKind::Station, 0, false, 17.5, 1, 0},
        {VPlanPlacementKind::Station5, -1, false, -35, 1, 0},
        {VPlanPlacementKind::Station5, 0, false, 35, 1, 0},
        {VPlanPlacementKind::WeightBridge, -1, false, -5, 1, 0},
        {VPlanPlacementKind::WeightBridge, 1, false, -5, 1, 0},
        {VPlanPlacementKind::Pier, -1, false, -5, 1, 0},
        {VPlanPlacementKind::Pier, 1, false, 5, 1, 0},
        {VPlanPlacementKind::Pier, 0, false, 0, 1, 0},
        {VPlanPlacementKind::Guide1, -1, false, -5, -1, 0},
        {VPlanPlacementKind::Guide1, 1, false, 5, 1, 0},
        {VPlanPlacementKind::Guide1, 0, false, 0, 1, 0},
        {VPlanPlacementKind::Guide2, -1, false, -5, 0, -1},
        {VPlanPlacementKind::Guide2, 1, false, 5, 0, 1},
        {VPlanPlacementKind::Guide2, 2, false, 0, 1, 0},
        {VPlanPlacementKind::Sign, -1, false, -7.5, 0, -1},
        {VPlanPlacementKind::Sign, -1, true, -7.5, 0, 1},
        {VPlanPlacementKind::Sign, 1, false, 7.5, 0, 1},
        {VPlanPlacementKind::Sign, 1, true, 7.5, 0, -1},
        {VPlanPlacementKind::Sign, 0, false, 0, 1, 0},
        {VPlanPlacementKind::Sign, 0, true, 0, 1, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const VCase& c = cases[i];
        SCOPED_TRACE(i);
        VGlyphCanvas canvas(20, 20);
        cairo_t* cr = canvas.get();
        cairo_matrix_t matrix;
        {
            const VPlanPlacement placement(cr, *canvas.scene.axes, c.kind, c.side, c.variant);
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_get_matrix(cr, &matrix);
        }
        EXPECT_NEAR(matrix.x0, 0, 1e-9);
        EXPECT_NEAR(matrix.y0, c.down, 1e-9);
        EXPECT_NEAR(matrix.xx, c.xx, 1e-9);
        EXPECT_NEAR(matrix.yx, c.yx, 1e-9);
        EXPECT_NEAR(matrix.xy, -c.yx, 1e-9);
        EXPECT_NEAR(matrix.yy, c.xx, 1e-9);
        cairo_matrix_t after;
        cairo_get_matrix(cr, &after);
        EXPECT_EQ(after.xx, 1);
        EXPECT_EQ(after.y0, 0);
    }
}

// A sign of the right side lies below the axis with its heads to the right, the variant sign's to
// the left; with side 0 it stands upright on the axis. The first sign reaches 0.45 cm (11.25
// pixels) from its anchor and is 0.2 cm (5 pixels) wide.
TEST(PlanPlacementTest, SignsLieAlongTheTrack)
{
    struct VCase
    {
        int side;
        bool variant;
        VInkBox ink;
    };
    // Anchor (40.25, 40.25); the placement's 0.3 cm are 7.5 pixels.
    const std::vector<VCase> cases = {
        {1, false, {40, 45, 52, 51}},
        {1, true, {28, 45, 41, 51}},
        {-1, false, {28, 30, 41, 36}},
        {-1, true, {40, 30, 52, 36}},
        {0, false, {37, 28, 43, 41}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + (c.variant ? " variant" : ""));
        VGlyphCanvas canvas(80, 80);
        canvas.Paint(40.25, 40.25, [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Sign, c.side, c.variant);
            return DrawSign1Plan(cr, axes);
        });
        const VInkBox ink = FindInk(canvas.Picture());
        EXPECT_NEAR(ink.left, c.ink.left, 1);
        EXPECT_NEAR(ink.top, c.ink.top, 1);
        EXPECT_NEAR(ink.right, c.ink.right, 1);
        EXPECT_NEAR(ink.bottom, c.ink.bottom, 1);
    }
}

namespace {

// The columns left .. left + width of the picture.
VTestPicture Crop(const VTestPicture& picture, int left, int width)
{
    VTestPicture crop(width, picture.GetHeight());
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < width; ++x)
            crop.Set(x, y, picture.At(left + x, y));
    return crop;
}

} // namespace

// A long symbol builds only what lies within the clip, so that a damaged length (1e9 m) or a fine
// scale cannot make its hatch or tick loops run away, and its picture inside the clip is the one
// the uncut symbol gives: a short symbol and a damaged one, clipped to the area on a canvas wide
// enough to hold the short one whole, against each other and against the short one unclipped. The lengths
// are whole hatch and dash periods (0.3 and 0.75 cm), so that hatches from the far end and a dashed
// outline's phase on its way back are the same for all of them. The box stays near the clip.
TEST(PlanPaintersTest, LongSymbolsDrawOnlyTheirVisiblePart)
{
    struct VCase
    {
        const char* name;
        VLengthPainter painter;
        // Units of X, 1 unit a centimetre; the damaged one at the scale given.
        double length;
        double damaged;
        double scale;
        // Pixels from the area's left edge.
        double anchorX;
    };
    const std::vector<VCase> cases = {
        {"platform 1", DrawPlatform1Plan, 19.5, 1.5e8, 1, 20.25},
        {"platform 2", DrawPlatform2Plan, 19.5, 1.5e8, 1, 20.25},
        {"platform 2, fine scale", DrawPlatform2Plan, 19.5, 15, 1e-7, 20.25},
        {"platform 1 to the left", DrawPlatform1Plan, -19.5, -1.5e8, 1, 180.25},
        {"platform 2 to the left", DrawPlatform2Plan, -19.5, -1.5e8, 1, 180.25},
        {"platform 2 from the left", DrawPlatform2Plan, 19.5, 1.5e8, 1, -100.25},
        {"viaduct", DrawViaductPlan, 19.5, 1.5e8, 1, 20.25},
        {"viaduct, fine scale", DrawViaductPlan, 19.5, 15, 1e-7, 20.25},
        {"crane way", DrawCraneWayPlan, 19.5, 1.5e8, 1, 20.25},
        {"building", DrawBuildingPlan, 39, 3e8, 1, 100.25},
        {"station", DrawStationPlan, 39, 3e8, 1, 100.25},
    };
    // The area lies in the middle of the canvas; 19.5 cm are 487.5 pixels.
    constexpr int AREA_LEFT = 600;
    constexpr int AREA_WIDTH = 200;
    constexpr int WIDTH = 1400;
    constexpr int HEIGHT = 40;
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double anchorX = AREA_LEFT + c.anchorX;
        VGlyphCanvas whole(WIDTH, HEIGHT);
        whole.Paint(anchorX, 20.25, WithLength(c.painter, c.length));
        VGlyphCanvas cut(WIDTH, HEIGHT);
        cut.PaintClipped(anchorX, 20.25, AREA_LEFT, 0, AREA_LEFT + AREA_WIDTH, HEIGHT, WithLength(c.painter, c.length));
        VGlyphCanvas damaged(WIDTH, HEIGHT);
        damaged.scene.axes->SetScaleX(c.scale);
        const VGlyphBox box = damaged.PaintClipped(anchorX, 20.25, AREA_LEFT, 0, AREA_LEFT + AREA_WIDTH, HEIGHT,
                                                   WithLength(c.painter, c.damaged));

        const VTestPicture expected = Crop(whole.Picture(), AREA_LEFT, AREA_WIDTH);
        EXPECT_FALSE(FindInk(expected).IsEmpty());
        // Cairo rasterises a hatch line that crosses two clips' edges by a pixel differently at the
        // area's edge columns, cut or not: the columns inside them.
        EXPECT_TRUE(Crop(cut.Picture(), AREA_LEFT + 1, AREA_WIDTH - 2) == Crop(expected, 1, AREA_WIDTH - 2));
        EXPECT_TRUE(Crop(damaged.Picture(), AREA_LEFT, AREA_WIDTH) == Crop(cut.Picture(), AREA_LEFT, AREA_WIDTH));
        // Within the area widened by a few centimetres of margin.
        EXPECT_GT(box.x1, -c.anchorX - 100);
        EXPECT_LT(box.x2, AREA_WIDTH - c.anchorX + 100);
    }
}

// Lengths beyond any double's precision, infinite or not a number still end in a bounded drawing
// near the area, with the context in good order; no number draws nothing (buildings and stations
// their smallest box).
TEST(PlanPaintersTest, ExtremeLengthsStayBounded)
{
    const std::vector<std::pair<const char*, VLengthPainter>> painters = {
        {"platform 1", DrawPlatform1Plan}, {"platform 2", DrawPlatform2Plan}, {"viaduct", DrawViaductPlan},
        {"crane way", DrawCraneWayPlan},   {"building", DrawBuildingPlan},    {"station", DrawStationPlan},
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<double> lengths = {1e30, -1e30, 1e300, -1e300, infinity, -infinity};
    for (const auto& [name, painter] : painters) {
        for (double length : lengths) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(length));
            VGlyphCanvas canvas(200, 40);
            const VGlyphBox box = canvas.Paint(100.25, 20.25, WithLength(painter, length));
            EXPECT_EQ(cairo_status(canvas.get()), CAIRO_STATUS_SUCCESS);
            EXPECT_FALSE(FindInk(canvas.Picture()).IsEmpty());
            EXPECT_GT(box.x1, -200);
            EXPECT_LT(box.x2, 200);
        }
        SCOPED_TRACE(std::string(name) + " NaN");
        VGlyphCanvas canvas(200, 40);
        canvas.Paint(100.25, 20.25, WithLength(painter, std::numeric_limits<double>::quiet_NaN()));
        const bool centred = painter == DrawBuildingPlan || painter == DrawStationPlan;
        EXPECT_EQ(FindInk(canvas.Picture()).IsEmpty(), !centred);
    }
}

// The first guide spans 0.5 cm below its anchor and 0.1 cm either side: placed on the right it
// hangs 0.2 cm below the axis, with side 0 from the axis itself, and on the left it is turned to
// stand above, 0.2 cm clear of the axis. Anchor (40.25, 40.25).
TEST(PlanPlacementTest, FirstGuideHangsOrStandsBySide)
{
    struct VCase
    {
        int side;
        int top;
        int bottom;
    };
    const std::vector<VCase> cases = {{1, 45, 58}, {0, 40, 53}, {5, 40, 53}, {-1, 22, 36}};
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.side);
        VGlyphCanvas canvas(80, 80);
        canvas.Paint(40.25, 40.25, [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Guide1, c.side);
            return DrawGuide1Plan(cr, axes);
        });
        const VInkBox ink = FindInk(canvas.Picture());
        EXPECT_EQ(ink.left, 37);
        EXPECT_EQ(ink.right, 43);
        EXPECT_EQ(ink.top, c.top);
        EXPECT_EQ(ink.bottom, c.bottom);
    }
}

// The power line, 1.5 cm long, leans to the upper right for side +1 (turned by +45 degrees) and to
// the upper left for side -1; any other side stands upright. Probes 0.4 cm (10 pixels) out along
// either diagonal and straight up.
TEST(PlanPaintersTest, PowerLineLeansBySide)
{
    struct VCase
    {
        int side;
        bool upperRight;
        bool upperLeft;
        bool up;
    };
    const std::vector<VCase> cases = {{1, true, false, false}, {-1, false, true, false}, {0, false, false, true}};
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.side);
        VGlyphCanvas canvas(80, 80);
        canvas.Paint(40.25, 40.25, [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            return DrawPowerLinePlan(cr, axes, c.side);
        });
        const VTestPicture picture = canvas.Picture();
        auto inked = [&](int x, int y) { return !FindInk(picture, x - 2, y - 2, x + 3, y + 3).IsEmpty(); };
        EXPECT_EQ(inked(50, 30), c.upperRight);
        EXPECT_EQ(inked(30, 50), c.upperRight);
        EXPECT_EQ(inked(30, 30), c.upperLeft);
        EXPECT_EQ(inked(50, 50), c.upperLeft);
        EXPECT_EQ(inked(40, 26), c.up);
    }
}
