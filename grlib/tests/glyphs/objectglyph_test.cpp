#include "grlib/glyphs/objectglyph.h"

#include "calclib/tests/fixtures/childprocesshome.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/profilebridgepainters.h"
#include "grlib/glyphs/profilelinepainters.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/glyphs/profilesignalpainters.h"
#include "grlib/glyphs/profilestationpainters.h"
#include "grlib/glyphs/profileswitchpainters.h"
#include "grlib/tests/glyphs/glyphcanvas.h"
#include "grlib/tests/glyphs/objectglyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double PI = std::numbers::pi;
constexpr std::uint32_t INK = 0x000000;

// The glyph's canvas: room for the tallest profile symbol above the anchor and for the plan
// symbols moved or turned around it. The anchor lies a quarter pixel below a pixel's edge, so that
// one-pixel lines fall on whole pixels.
constexpr int CANVAS = 240;
constexpr double ANCHOR_X = 120.5;
constexpr double ANCHOR_Y = 150.25;

struct VPainted
{
    VTestPicture picture;
    VGlyphBox box;
    bool operator==(const VPainted&) const = default;
};

// A half turn either way gives the same symbol, its box only to rounding.
void ExpectBoxNear(const VGlyphBox& actual, const VGlyphBox& expected)
{
    EXPECT_NEAR(actual.x1, expected.x1, 1e-9);
    EXPECT_NEAR(actual.y1, expected.y1, 1e-9);
    EXPECT_NEAR(actual.x2, expected.x2, 1e-9);
    EXPECT_NEAR(actual.y2, expected.y2, 1e-9);
}

VPainted Paint(const VGlyphPaint& paint)
{
    VGlyphCanvas canvas(CANVAS, CANVAS);
    const VGlyphBox box = canvas.Paint(ANCHOR_X, ANCHOR_Y, paint);
    return {canvas.Picture(), box};
}

VPainted Profile(const VObjectGlyph& glyph)
{
    return Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return glyph.DrawOnProfile(cr, axes); });
}

VPainted Plan(const VObjectGlyph& glyph)
{
    return Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return glyph.DrawOnPlan(cr, axes); });
}

// The painter drawn with the origin moved down by `downCm` and turned by `angle`, as the glyph
// tables describe the plan symbols.
VPainted Moved(double downCm, double angle, const VGlyphPaint& painter)
{
    return Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
        cairo_translate(cr, 0, axes->CmToPixelsY(downCm));
        cairo_rotate(cr, angle);
        return painter(cr, axes);
    });
}

VGlyphPaint WithSide(VGlyphBox (*painter)(cairo_t*, const std::shared_ptr<VAxes>&, int), int side)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return painter(cr, axes, side); };
}

VGlyphPaint WithLength(VGlyphBox (*painter)(cairo_t*, const std::shared_ptr<VAxes>&, double), double length)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return painter(cr, axes, length); };
}

// 1.6 units are 1.6 cm at the canvas's scale.
constexpr double LENGTH_UNITS = 1.6;

struct VPlanCase
{
    const char* name;
    std::uint32_t code;
    int side;
    double downCm;
    double angle;
    VGlyphPaint painter;
};

} // namespace

// The moves and turns of the plan symbols by the object's side; the box is the painter's own, in
// the moved space.
TEST(ObjectGlyphPlanTest, SymbolsMoveAndTurnAsTheirSideSays)
{
    const VGlyphPaint station = WithLength(DrawStationPlan, LENGTH_UNITS);
    const VGlyphPaint building = WithLength(DrawBuildingPlan, LENGTH_UNITS);
    const std::vector<VPlanCase> cases = {
        {"VStation0", 1, -1, -0.7, 0, station},
        {"VStation0", 1, 0, 0.7, 0, station},
        {"VStation0", 1, 1, 0.7, 0, station},
        {"VStation0", 1, 2, 0.7, 0, station},
        {"VStation2", 3, 0, 0.7, 0, station},
        {"VStation5", 6, -1, -1.4, 0, station},
        {"VStation5", 6, 0, 1.4, 0, station},
        {"VStation7", 8, 1, 0.7, 0, station},
        {"VSign3", 19, 1, 0.3, PI / 2, DrawSign3Plan},
        {"VSign3", 19, -1, -0.3, -PI / 2, DrawSign3Plan},
        {"VSign3", 19, 0, 0, 0, DrawSign3Plan},
        {"VSign3 reversed", 1019, 1, 0.3, -PI / 2, DrawSign3Plan},
        {"VSign3 reversed", 1019, -1, -0.3, PI / 2, DrawSign3Plan},
        {"VSign3 reversed", 1019, 0, 0, 0, DrawSign3Plan},
        {"VSign1", 17, 2, 0, 0, DrawSign1Plan},
        {"VSign5 reversed", 1021, 1, 0.3, -PI / 2, DrawSign5Plan},
        {"VBuilding1", 22, -1, -0.3, 0, building},
        {"VBuilding3", 24, 0, 0.3, 0, building},
        {"VBuilding4", 25, 1, 0.3, 0, building},
        {"VStolbik1", 28, -1, -0.3, 0, DrawStolbik1Plan},
        {"VStolbik1", 28, 0, 0.3, 0, DrawStolbik1Plan},
        {"VStolbik2", 29, 1, 0.3, 0, DrawStolbik2Plan},
        {"VPlatform1", 56, -1, -0.3, 0, WithLength(DrawPlatform1Plan, LENGTH_UNITS)},
        {"VPlatform2", 57, 0, 0.3, 0, WithLength(DrawPlatform2Plan, LENGTH_UNITS)},
        {"VWeightBridge1", 64, -1, -0.2, 0, DrawWeightBridge1Plan},
        {"VWeightBridge1", 64, 0, -0.2, 0, DrawWeightBridge1Plan},
        {"VWeightBridge1", 64, 1, -0.2, 0, DrawWeightBridge1Plan},
        {"VWeightBridge2", 65, 1, -0.2, 0, DrawWeightBridge2Plan},
        {"VInstrumentColumn", 67, -1, -0.2, -PI, DrawInstrumentColumnPlan},
        {"VInstrumentColumn", 67, 1, 0.2, 0, DrawInstrumentColumnPlan},
        {"VInstrumentColumn", 67, 0, 0, 0, DrawInstrumentColumnPlan},
        {"VGuide1", 68, -1, -0.2, -PI, DrawGuide1Plan},
        {"VGuide1", 68, 1, 0.2, 0, DrawGuide1Plan},
        {"VGuide2", 70, -1, -0.2, -PI / 2, DrawGuide2Plan},
        {"VGuide2", 70, 1, 0.2, PI / 2, DrawGuide2Plan},
        {"VGuide2", 70, 0, 0, 0, DrawGuide2Plan},
        {"VPier1", 72, -1, -0.2, 0, DrawPier1Plan},
        {"VPier2", 73, 1, 0.2, 0, DrawPier2Plan},
        {"VPier3", 74, 0, 0, 0, DrawPier3Plan},
        {"VPowerLine", 52, -1, 0, 0, WithSide(DrawPowerLinePlan, -1)},
        {"VPowerLine", 52, 1, 0, 0, WithSide(DrawPowerLinePlan, 1)},
    };
    for (const VPlanCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.name << " side " << c.side);
        const VPainted glyph = Plan(*MakeObjectGlyph(c.code, c.side, LENGTH_UNITS));
        const VPainted expected = Moved(c.downCm, c.angle, c.painter);
        EXPECT_TRUE(glyph.picture == expected.picture);
        ExpectBoxNear(glyph.box, expected.box);
        EXPECT_FALSE(FindInk(glyph.picture).IsEmpty());
        if (c.downCm != 0)
        {
            EXPECT_FALSE(glyph.picture == Moved(0, c.angle, c.painter).picture);
        }
    }
}

// Each switch and kicker picks the branch of its plan symbol by its side; the third and fifth
// switches differ only for sides other than 1 and -1.
TEST(ObjectGlyphPlanTest, SwitchesAndKickersPickTheirBranchBySide)
{
    struct VCase
    {
        const char* name;
        std::uint32_t code;
        int side;
        VGlyphPaint painter;
    };
    const std::vector<VCase> cases = {
        {"VSwitch3", 11, 1, DrawSwitchPlanLeftAbove},     {"VSwitch3", 11, -1, DrawSwitchPlanLeftBelow},
        {"VSwitch3", 11, 0, DrawSwitchPlanLeftBelow},     {"VSwitch3", 11, 2, DrawSwitchPlanLeftBelow},
        {"VSwitch4", 12, 1, DrawSwitchPlanRightBelow},    {"VSwitch4", 12, -1, DrawSwitchPlanRightAbove},
        {"VSwitch4", 12, 0, DrawSwitchPlanRightAbove},    {"VSwitch5", 13, -1, DrawSwitchPlanLeftBelow},
        {"VSwitch5", 13, 1, DrawSwitchPlanLeftAbove},     {"VSwitch5", 13, 0, DrawSwitchPlanLeftAbove},
        {"VSwitch5", 13, 2, DrawSwitchPlanLeftAbove},     {"VSwitch6", 14, -1, DrawSwitchPlanRightAbove},
        {"VSwitch6", 14, 1, DrawSwitchPlanRightBelow},    {"VSwitch6", 14, 0, DrawSwitchPlanRightBelow},
        {"VKicker1", 1011, 1, DrawKickerPlanLeftAbove},   {"VKicker1", 1011, 0, DrawKickerPlanLeftBelow},
        {"VKicker2", 1012, 1, DrawKickerPlanRightBelow},  {"VKicker2", 1012, -1, DrawKickerPlanRightAbove},
        {"VKicker3", 1013, -1, DrawKickerPlanLeftBelow},  {"VKicker3", 1013, 0, DrawKickerPlanLeftAbove},
        {"VKicker4", 1014, -1, DrawKickerPlanRightAbove}, {"VKicker4", 1014, 1, DrawKickerPlanRightBelow},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.name << " side " << c.side);
        EXPECT_EQ(Plan(*MakeObjectGlyph(c.code, c.side)), Paint(c.painter));
    }
    for (const int side : {-1, 0, 1, 2})
    {
        SCOPED_TRACE(side);
        const bool alike = Plan(*MakeObjectGlyph(11, side)) == Plan(*MakeObjectGlyph(13, side));
        EXPECT_EQ(alike, side == 1 || side == -1);
    }
}

// The moves happen between a save and a restore: whatever the class and side, the caller's
// transformation and current point come back as they were.
TEST(ObjectGlyphPlanTest, CallersTransformationIsKept)
{
    VGlyphCanvas canvas(CANVAS, CANVAS);
    cairo_t* cr = canvas.get();
    cairo_translate(cr, ANCHOR_X, ANCHOR_Y);
    cairo_matrix_t before;
    cairo_get_matrix(cr, &before);
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code <= 74; ++code)
        codes.push_back(code);
    for (std::uint32_t code = 1011; code <= 1021; ++code)
        codes.push_back(code);
    for (const std::uint32_t code : codes)
        for (const int side : {-1, 0, 1})
        {
            SCOPED_TRACE(::testing::Message() << "code " << code << " side " << side);
            MakeObjectGlyph(code, side, LENGTH_UNITS)->DrawOnPlan(cr, canvas.scene.axes);
            cairo_matrix_t after;
            cairo_get_matrix(cr, &after);
            EXPECT_EQ(std::vector<double>({after.xx, after.yx, after.xy, after.yy, after.x0, after.y0}),
                      std::vector<double>({before.xx, before.yx, before.xy, before.yy, before.x0, before.y0}));
        }
}

// The default glyph draws the bare 2.3 cm stem (57.5 pixels) on the profile and nothing on the plan.
TEST(ObjectGlyphProfileTest, DefaultGlyphIsTheBareStem)
{
    for (const std::uint32_t code : {0u, 75u, 1010u, 1015u, 1016u, 1022u})
    {
        SCOPED_TRACE(code);
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(code, 1);
        const VPainted profile = Profile(*glyph);
        EXPECT_EQ(profile, Paint(DrawStemUp));
        EXPECT_EQ(profile.box, (VGlyphBox{-0.5, -57.5, 0.5, 0}));
        EXPECT_TRUE(FindInk(Plan(*glyph).picture).IsEmpty());
    }
}

// The classes whose profile symbol depends on the side draw the upward stem for side 0 and hand
// any other side code to their painter.
TEST(ObjectGlyphProfileTest, SideZeroDrawsTheUpwardStem)
{
    struct VCase
    {
        const char* name;
        std::uint32_t code;
        VGlyphBox (*painter)(cairo_t*, const std::shared_ptr<VAxes>&, int);
    };
    const std::vector<VCase> cases = {
        {"VStation0", 1, DrawStation0Profile},    {"VStation1", 2, DrawStation1Profile},
        {"VStation3", 4, DrawStation3Profile},    {"VStation4", 5, DrawStation4Profile},
        {"VStation5", 6, DrawStation5Profile},    {"VStation6", 7, DrawStation6Profile},
        {"VBuilding1", 22, DrawBuilding1Profile}, {"VBuilding2", 23, DrawBuilding2Profile},
        {"VBuilding3", 24, DrawBuilding3Profile}, {"VBuilding4", 25, DrawBuilding4Profile},
        {"VCrossing2", 39, DrawCrossing2Profile}, {"VCrossing4", 41, DrawCrossing4Profile},
    };
    const VPainted stem = Paint(DrawStemUp);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Profile(*MakeObjectGlyph(c.code, 0)), stem);
        for (const int side : {-1, 1, 5})
        {
            SCOPED_TRACE(side);
            const VPainted glyph = Profile(*MakeObjectGlyph(c.code, side));
            EXPECT_EQ(glyph, Paint(WithSide(c.painter, side)));
            EXPECT_FALSE(glyph.picture == stem.picture);
        }
    }
}

// The third building's frame spans -0.5 .. 0.5 cm and 2.3 .. 2.0 cm above the anchor; side 1
// fills its upper-right triangle, -1 and any other side the lower-left one. Probes 0.3 cm either
// side of the middle, 0.07 cm inside the frame's lower and upper edges.
TEST(ObjectGlyphProfileTest, ThirdBuildingFillsTheTriangleOfItsSide)
{
    struct VCase
    {
        int side;
        bool lowerLeft;
    };
    for (const VCase& c : std::vector<VCase>{{-1, true}, {5, true}, {1, false}})
    {
        SCOPED_TRACE(c.side);
        const VTestPicture picture = Profile(*MakeObjectGlyph(24, c.side)).picture;
        const int left = static_cast<int>(ANCHOR_X - 0.3 * GLYPH_PIXELS_PER_CM);
        const int right = static_cast<int>(ANCHOR_X + 0.3 * GLYPH_PIXELS_PER_CM);
        const int lower = static_cast<int>(ANCHOR_Y - 2.07 * GLYPH_PIXELS_PER_CM);
        const int upper = static_cast<int>(ANCHOR_Y - 2.23 * GLYPH_PIXELS_PER_CM);
        EXPECT_EQ(picture.At(left, lower) == INK, c.lowerLeft);
        EXPECT_EQ(picture.At(right, upper) == INK, !c.lowerLeft);
    }
}

// Downward stems and bridges end 2.3 cm (57.5 pixels) below the anchor, where the label starts.
TEST(ObjectGlyphProfileTest, DownwardSymbolsEndBelowTheAnchor)
{
    const std::vector<std::uint32_t> codes = {29, 30, 31, 32, 33, 34, 35, 36, 37, 45, 54, 55, 58,
                                              59, 60, 61, 64, 65, 66, 67, 68, 71, 72, 73, 74};
    for (const std::uint32_t code : codes)
        for (const int side : {-1, 0, 1})
        {
            SCOPED_TRACE(::testing::Message() << "code " << code << " side " << side);
            EXPECT_EQ(Profile(*MakeObjectGlyph(code, side, LENGTH_UNITS)).box.y2, 57.5);
        }
}

// The first bridge rounds its drawn length to steps of 0.3 cm, at least one: 0 and 0.44 cm draw
// 0.3 cm (7.5 pixels), 0.46 cm draws 0.6 cm.
TEST(ObjectGlyphProfileTest, BridgeDrawsItsLengthInSteps)
{
    struct VCase
    {
        double length;
        double halfWidth;
    };
    for (const VCase& c : std::vector<VCase>{{0, 3.75}, {0.44, 3.75}, {0.46, 7.5}})
    {
        SCOPED_TRACE(c.length);
        const VPainted bridge = Profile(*MakeObjectGlyph(33, 0, c.length));
        EXPECT_EQ(bridge.box, (VGlyphBox{-c.halfWidth, 0, c.halfWidth, 57.5}));
        const VInkBox ink = FindInk(bridge.picture);
        EXPECT_GE(ink.right - ink.left, 2 * c.halfWidth);
        EXPECT_LE(ink.right - ink.left, 2 * c.halfWidth + 2);
    }
}

// The second station has no side variant: side 0 draws its symbol, not the stem.
TEST(ObjectGlyphProfileTest, StationsWithoutSideVariantIgnoreTheSide)
{
    for (const int side : {-1, 0, 1})
    {
        SCOPED_TRACE(side);
        EXPECT_EQ(Profile(*MakeObjectGlyph(3, side)), Paint(DrawStation2Profile));
        EXPECT_EQ(Profile(*MakeObjectGlyph(8, side)), Paint(DrawStation7Profile));
    }
}

namespace {

// Whether the first kicker looks like the second on the profile, for each of the others.
std::vector<bool> KickersLikeTheSecond()
{
    const VPainted second = Profile(*MakeObjectGlyph(1012, 1));
    std::vector<bool> alike;
    for (const std::uint32_t code : {1011u, 1013u, 1014u})
        alike.push_back(Profile(*MakeObjectGlyph(code, 1)) == second);
    return alike;
}

} // namespace

// The kickers' own profile symbols, unless the debug settings ask for the common one.
TEST(ObjectGlyphProfileTest, KickersUseTheCommonSymbolOnlyWhenAsked)
{
    if (!VChildProcessHome::IsChild("GRLIB_KICKER_GLYPH_HOME"))
    {
        EXPECT_EQ(Profile(*MakeObjectGlyph(1012, 1)), Paint(DrawSwitch8Profile));
        EXPECT_EQ(KickersLikeTheSecond(), std::vector<bool>({false, false, false}));
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_KICKER_GLYPH_HOME", {{".debug", "DRAW_KICKER_GLYPH_DEFAULT = 1\n"}});
    const auto allAlike = [] {
        const std::vector<bool> alike = KickersLikeTheSecond();
        std::cerr << "alike " << alike[0] << alike[1] << alike[2] << "\n";
        return alike == std::vector<bool>({true, true, true});
    };
    EXPECT_EXIT(std::exit(allAlike() ? 0 : 1), ::testing::ExitedWithCode(0), "alike 111");
}

namespace {

// A glyph on the profile with its label below its box, as the profile element writes it.
VGlyphPaint WithLabel(const VObjectGlyph& glyph, const std::wstring& label)
{
    return [&glyph, label](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
        const VGlyphBox box = glyph.DrawOnProfile(cr, axes);
        cairo_translate(cr, 0, box.y2);
        DrawProfileLabel(cr, axes, label, glyph.ShowNameOnProfile(), glyph.ShowCoordinateOnProfile());
        return box;
    };
}

} // namespace

// Which parts of its label a glyph shows: the name before the first ";" left of the glyph, the
// coordinate after the last ";" right of it, a label without ";" on both sides.
TEST(ObjectGlyphLabelTest, ProfileLabelShowsThePartsItsGlyphAllows)
{
    struct VCase
    {
        const char* name;
        std::uint32_t code;
        const wchar_t* option;
        std::wstring label;
        std::vector<std::wstring> words;
        bool left;
        bool right;
    };
    const std::vector<VCase> cases = {
        {"VSwitch1", 9, L"Нет", L"С5;МЕЖДУ;120", {L"120", L"С5"}, true, true},
        {"VDeadEnd1", 30, L"Нет", L"ТУПИК", {L"ТУПИК", L"ТУПИК"}, true, true},
        {"VStolbik1", 28, L"Нет", L"ПС1;200", {L"200"}, false, true},
        {"VStolbik1", 28, L"Да", L"ПС1;200", {L"200", L"ПС1"}, true, true},
        {"VStolbik2", 29, L"Нет", L"ПС2;210", {L"210"}, false, true},
        {"VIzostyk1", 26, L"Нет", L"ИС;220", {L"220"}, false, true},
        {"VIzostyk2", 27, L"Да", L"ИС;230", {L"230", L"ИС"}, true, true},
        {"VGuide2", 70, L"Да", L"НАПР;240", {L"240"}, false, true},
    };
    const VScratchFolder folder;
    int index = 0;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.name << " " << (std::wstring(c.option) == L"Да"));
        const VScopedCalcOption izostyk(L"STATION_PROFILE_SHOW_IZOSTYK_NAME", c.option);
        const VScopedCalcOption stolbik(L"STATION_PROFILE_SHOW_STOLBIK_NAME", c.option);
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(c.code, 1);
        VGlyphPdf pdf(folder / ("label" + std::to_string(index++) + ".pdf"), CANVAS, CANVAS);
        pdf.Paint(ANCHOR_X, ANCHOR_Y, WithLabel(*glyph, c.label));
        EXPECT_EQ(SortedWords(pdf.Text()), c.words);

        // The label's own pixels: those that differ from the glyph drawn alone.
        const VTestPicture labelled = Paint(WithLabel(*glyph, c.label)).picture;
        const VTestPicture bare = Profile(*glyph).picture;
        bool left = false;
        bool right = false;
        for (int y = 0; y < CANVAS; ++y)
            for (int x = 0; x < CANVAS; ++x)
                if (labelled.At(x, y) != bare.At(x, y))
                    (x < ANCHOR_X ? left : right) = true;
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

// A damaged length (a thousand million metres) reaches the painters of the long symbols, which
// build only what lies in the clip: the glyph paints at once and fills the clipped canvas from the
// symbol's start (the anchor for the plan's platforms and viaduct, the left edge for centred ones).
TEST(ObjectGlyphDrawingTest, DamagedLengthPaintsOnlyTheClip)
{
    struct VCase
    {
        const char* name;
        std::uint32_t code;
        bool profile;
        int left;
    };
    const std::vector<VCase> cases = {
        {"VBridge3", 35, true, 0},    {"VBridge4", 36, true, 0},      {"VBuilding1", 22, false, 0},
        {"VViaduct", 51, false, 120}, {"VPlatform1", 56, false, 120}, {"VPlatform2", 57, false, 120},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(c.code, 1, 1e9);
        VGlyphCanvas canvas(CANVAS, CANVAS);
        canvas.PaintClipped(ANCHOR_X, ANCHOR_Y, 0, 0, CANVAS, CANVAS,
                            [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
                                return c.profile ? glyph->DrawOnProfile(cr, axes) : glyph->DrawOnPlan(cr, axes);
                            });
        const VInkBox ink = FindInk(canvas.Picture());
        EXPECT_EQ(ink.left, c.left);
        EXPECT_EQ(ink.right, CANVAS);
    }
}

namespace {

// A class, by one of its type codes, and the painter its table row names for one view.
struct VPainterRow
{
    const char* name;
    std::uint32_t code;
    VGlyphPaint painter;
};

VGlyphPaint Bridge(VGlyphBox (*painter)(cairo_t*, const std::shared_ptr<VAxes>&, double))
{
    return WithLength(painter, LENGTH_UNITS);
}

} // namespace

// The profile symbol of every class that neither depends on the side nor follows the kicker
// setting, for every side code.
TEST(ObjectGlyphProfileTest, EveryClassDrawsThePainterOfItsRow)
{
    const std::vector<VPainterRow> rows = {
        {"VDefaultGlyph", 0, DrawStemUp},
        {"VStation2", 3, DrawStation2Profile},
        {"VStation7", 8, DrawStation7Profile},
        {"VSwitch1", 9, DrawSwitch1Profile},
        {"VSwitch2", 10, DrawSwitch2Profile},
        {"VSwitch3", 11, DrawSwitch3Profile},
        {"VSwitch4", 12, DrawSwitch4Profile},
        {"VSwitch5", 13, DrawSwitch5Profile},
        {"VSwitch6", 14, DrawSwitch6Profile},
        {"VSwitch7", 15, DrawSwitch7Profile},
        {"VSwitch8", 16, DrawSwitch8Profile},
        {"VSign1", 17, DrawSign1Profile},
        {"VSign2", 18, DrawSign2Profile},
        {"VSign3", 19, DrawSign3Profile},
        {"VSign4", 20, DrawSign4Profile},
        {"VSign5", 21, DrawSign5Profile},
        {"VIzostyk1", 26, DrawIzostyk1Profile},
        {"VIzostyk2", 27, DrawIzostyk2Profile},
        {"VStolbik1", 28, DrawStolbik1Profile},
        {"VStolbik2", 29, DrawStemDown},
        {"VDeadEnd1", 30, DrawStemDown},
        {"VDeadEnd2", 31, DrawStemDown},
        {"VDeadEnd3", 32, DrawStemDown},
        {"VBridge1", 33, Bridge(DrawBridge1Profile)},
        {"VBridge2", 34, Bridge(DrawBridge2Profile)},
        {"VBridge3", 35, Bridge(DrawBridge3Profile)},
        {"VBridge4", 36, Bridge(DrawBridge4Profile)},
        {"VBrake", 37, DrawStemDown},
        {"VCrossing1", 38, DrawCrossing1Profile},
        {"VCrossing3", 40, DrawCrossing3Profile},
        {"VTubing", 42, DrawTubingProfile},
        {"VFootBridge", 43, DrawFootBridgeProfile},
        {"VOverpass", 44, DrawOverpassProfile},
        {"VUnderpass", 45, DrawStemDown},
        {"VTube1", 46, DrawTubingProfile},
        {"VTube2", 47, DrawTubingProfile},
        {"VTube3", 48, DrawTube3Profile},
        {"VTube4", 49, DrawTube4Profile},
        {"VCraneWay", 50, DrawStemUp},
        {"VViaduct", 51, DrawStemUp},
        {"VPowerLine", 52, DrawPowerLineProfile},
        {"VCommunicationLine", 53, DrawCommunicationLineProfile},
        {"VConcourse", 54, DrawStemDown},
        {"VGallery", 55, DrawStemDown},
        {"VPlatform1", 56, DrawStemUp},
        {"VPlatform2", 57, DrawStemUp},
        {"VStopBlock1", 58, DrawStemDown},
        {"VStopBlock2", 59, DrawStemDown},
        {"VHump1", 60, DrawStemDown},
        {"VHump2", 61, DrawStemDown},
        {"VGate", 62, DrawGateProfile},
        {"VBorder1", 63, DrawStemUp},
        {"VWeightBridge1", 64, DrawStemDown},
        {"VWeightBridge2", 65, DrawStemDown},
        {"VRailBrake", 66, DrawStemDown},
        {"VInstrumentColumn", 67, DrawStemDown},
        {"VGuide1", 68, DrawStemDown},
        {"VBorder2", 69, DrawStemUp},
        {"VGuide2", 70, DrawGuide2Profile},
        {"VWheelCounter", 71, DrawStemDown},
        {"VPier1", 72, DrawStemDown},
        {"VPier2", 73, DrawStemDown},
        {"VPier3", 74, DrawStemDown},
        {"VKicker2", 1012, DrawSwitch8Profile},
        {"VSign1 reversed", 1017, DrawSign1Profile},
        {"VSign5 reversed", 1021, DrawSign5Profile},
    };
    for (const VPainterRow& row : rows)
        for (const int side : {-1, 0, 1})
        {
            SCOPED_TRACE(::testing::Message() << row.name << " side " << side);
            EXPECT_EQ(Profile(*MakeObjectGlyph(row.code, side, LENGTH_UNITS)), Paint(row.painter));
        }
}

// The plan symbol of every class that is neither moved nor turned by its side.
TEST(ObjectGlyphPlanTest, EveryUnmovedClassDrawsThePainterOfItsRow)
{
    const std::vector<VPainterRow> rows = {
        {"VDefaultGlyph", 0, DrawEmptyGlyph},
        {"VSwitch1", 9, DrawSwitch1Plan},
        {"VSwitch2", 10, DrawSwitch2Plan},
        {"VSwitch7", 15, DrawSwitch7Plan},
        {"VSwitch8", 16, DrawSwitch8Plan},
        {"VIzostyk1", 26, DrawIzostyk1Plan},
        {"VIzostyk2", 27, DrawIzostyk2Plan},
        {"VDeadEnd1", 30, DrawDeadEnd1Plan},
        {"VDeadEnd2", 31, DrawDeadEnd2Plan},
        {"VDeadEnd3", 32, DrawDeadEnd3Plan},
        {"VBridge1", 33, DrawBridge1Plan},
        {"VBridge2", 34, DrawBridge2Plan},
        {"VBridge3", 35, DrawBridge3Plan},
        {"VBridge4", 36, DrawBridge3Plan},
        {"VBrake", 37, DrawBrakePlan},
        {"VCrossing1", 38, DrawCrossing1Plan},
        {"VCrossing2", 39, DrawCrossing2Plan},
        {"VCrossing3", 40, DrawCrossing1Plan},
        {"VCrossing4", 41, DrawCrossing2Plan},
        {"VTubing", 42, DrawTubingPlan},
        {"VFootBridge", 43, DrawFootBridgePlan},
        {"VOverpass", 44, DrawOverpassPlan},
        {"VUnderpass", 45, DrawUnderpassPlan},
        {"VTube1", 46, DrawTubePlan},
        {"VTube2", 47, DrawTubePlan},
        {"VTube3", 48, DrawTubePlan},
        {"VTube4", 49, DrawTubePlan},
        {"VCraneWay", 50, WithLength(DrawCraneWayPlan, LENGTH_UNITS)},
        {"VViaduct", 51, WithLength(DrawViaductPlan, LENGTH_UNITS)},
        {"VCommunicationLine", 53, DrawCommunicationLinePlan},
        {"VConcourse", 54, DrawConcoursePlan},
        {"VGallery", 55, DrawGalleryPlan},
        {"VStopBlock1", 58, DrawStopBlock1Plan},
        {"VStopBlock2", 59, DrawStopBlock2Plan},
        {"VHump1", 60, DrawHump1Plan},
        {"VHump2", 61, DrawHump2Plan},
        {"VGate", 62, DrawGatePlan},
        {"VBorder1", 63, DrawBorder1Plan},
        {"VRailBrake", 66, DrawRailBrakePlan},
        {"VBorder2", 69, DrawBorder2Plan},
        {"VWheelCounter", 71, DrawWheelCounterPlan},
    };
    for (const VPainterRow& row : rows)
        for (const int side : {-1, 0, 1})
        {
            SCOPED_TRACE(::testing::Message() << row.name << " side " << side);
            EXPECT_EQ(Plan(*MakeObjectGlyph(row.code, side, LENGTH_UNITS)), Paint(row.painter));
        }
}
