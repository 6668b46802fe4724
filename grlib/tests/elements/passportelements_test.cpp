#include "grlib/elements/passportelements.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/curvessource.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/curvestrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int LEFT = 10;
constexpr int TOP = 10;
constexpr int WIDTH = 640;
constexpr int HEIGHT = 160;
constexpr std::uint32_t RED_PIXEL = 0xff0000;
constexpr std::uint32_t BLACK_PIXEL = 0x000000;
// 0.1 cm at 96 dpi.
constexpr double GAP = 0.1 * 96 / 2.54;
// 20 m a centimetre from 1190 m at the area's left edge: pixel floor((x - 1190) * 96 / 2.54 / 20).
constexpr double PIXELS_PER_METRE = 96 / 2.54 / 20;

int Pixel(double x) { return static_cast<int>(std::floor((x - 1190) * PIXELS_PER_METRE)); }

// The curve trip on an area of 640 x 160 pixels at 10, 10 (Y 0 in its middle). The fixture curve
// (R 600 m, 100 mm) lies 1200-1520 m: 60 m transitions around 200 m of circular part.
class PassportTest : public VCurvesTripTest, protected VElementScene
{
protected:
    PassportTest() : VElementScene(LEFT + WIDTH + 10, TOP + HEIGHT + 10, LEFT, TOP, WIDTH, HEIGHT)
    {
        axes->SetScaleX(20);
        axes->SetOriginValueX(1190);
    }

    void SetUp() override { Open(CurveSpec(false)); }

    // The fixture curve on the side of the sign, with the speeds.
    static VCurve Fixture(const VSpeeds& speeds, double sign = 1)
    {
        VCurve curve = OneRadiusCurve(800, 200, sign * 600, sign * 100);
        curve.speeds = speeds;
        return curve;
    }

    std::shared_ptr<VCurvesSource> Source(std::vector<VCurve> curves)
    {
        SetCurves(MODEL_CURVES, std::move(curves));
        return std::make_shared<VCurvesSource>(dataSet, true);
    }

    // The height of the text in the elements' font.
    double TextHeight(const std::wstring& text) const
    {
        VImageContext measure(10, 10);
        SetFont(measure.get(), GetArialFont().get(), drawing.GetDevice()->GetFontSize());
        return MeasureText(measure.get(), text).height;
    }
};

using Lines = std::vector<VPassportLine>;

} // namespace

// A line in a failure message.
void PrintTo(const VPassportLine& line, std::ostream* out)
{
    *out << '"' << WStringToUtf8(line.text) << '"' << (line.red ? " red" : "");
}

namespace {

VSpeeds Speeds(std::int32_t passenger, std::int32_t freight, VSpeedCategory special = SPEED_CATEGORY_COUNT,
               std::int32_t specialSpeed = NoSpeed)
{
    VSpeeds speeds(passenger, freight);
    if (special != SPEED_CATEGORY_COUNT)
        speeds.SetSpeed(special, specialSpeed);
    return speeds;
}

TEST_F(PassportTest, LevelPassportLinesAndTheirColours)
{
    // The fixture: Vpr 95 (1.67 mm/m), Viz 115 over the transitions, Vkr 100 (0.7 up to 100 km/h),
    // 200 for the velton kind (1.2). Freight is not in the set.
    const struct
    {
        VSpeeds speeds;
        Lines transition;
        Lines circle;
    } cases[] = {
        {Speeds(120, 80),
         {{L"L=60.0"}, {L"Vпр пасс=95", true}, {L"Vиз пасс=115", true}, {L"Отв.=1.67 dОтв.=0/0"}, {L"dAнп.пасс=0/0"}},
         {{L"L=200.0 H=100"}, {L"Vкр пасс=100", true}}},
        // A permitted speed equal to the set one is black.
        {Speeds(95, 80),
         {{L"L=60.0"}, {L"Vпр пасс=95"}, {L"Vиз пасс=115"}, {L"Отв.=1.67 dОтв.=0/0"}, {L"dAнп.пасс=0/0"}},
         {{L"L=200.0 H=100"}, {L"Vкр пасс=100"}}},
        {Speeds(100, 80),
         {{L"L=60.0"}, {L"Vпр пасс=95", true}, {L"Vиз пасс=115"}, {L"Отв.=1.67 dОтв.=0/0"}, {L"dAнп.пасс=0/0"}},
         {{L"L=200.0 H=100"}, {L"Vкр пасс=100"}}},
        // No category of the set: the first line, and the ramp line of a transition.
        {Speeds(NoSpeed, 80), {{L"L=60.0"}, {L"Отв.=1.67 dОтв.=0/0"}}, {{L"L=200.0 H=100"}}},
        // Viz is one number for every category; each category in the set's order.
        {Speeds(120, 80, SPEED_VELTON, 200),
         {{L"L=60.0"},
          {L"Vпр пасс=95", true},
          {L"Vпр вельтон=95", true},
          {L"Vиз пасс=115", true},
          {L"Vиз вельтон=115", true},
          {L"Отв.=1.67 dОтв.=0/0"},
          {L"dAнп.пасс=0/0"},
          {L"dAнп.вельтон=0/0"}},
         {{L"L=200.0 H=100"}, {L"Vкр пасс=100", true}, {L"Vкр вельтон=115", true}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speeds.GetSpeed(SPEED_PASSENGER));
        const auto source = Source({Fixture(c.speeds)});
        EXPECT_EQ(GetLevelPassportLines(*source, 0, 0), c.transition);
        EXPECT_EQ(GetLevelPassportLines(*source, 0, 1), c.circle);
        EXPECT_EQ(GetLevelPassportLines(*source, 0, 2), c.transition);
    }
}

TEST_F(PassportTest, LevelPassportSearchFailingToZeroIsRed)
{
    // R 50000 m under 150 mm: |V²/650000 - 0.915| stays above 0.7 at every speed.
    VCurve flat = OneRadiusCurve(800, 200, 50000, 150);
    const auto source = Source({flat});
    EXPECT_EQ(GetLevelPassportLines(*source, 0, 1), (Lines{{L"L=200.0 H=150"}, {L"Vкр пасс=0", true}}));
}

TEST_F(PassportTest, LevelPassportOffsetsOfMarksApart)
{
    // The level mark of the entry's start lies 5 m after the plan mark: 100 mm over 55 m, and at
    // 1205 m the curvature 6.94 gives anp 0.15 at 120 and 0.21 at 140 km/h against 0 at the plan
    // mark.
    VCurve curve = OneRadiusCurve(800, 200, 600, 100);
    VCurve shifted;
    for (std::size_t k = 0; k < 4; ++k)
    {
        shifted.AddPlanMark(curve.GetPlanMark(k).index, curve.GetPlanMark(k).value);
        shifted.AddLevelMark(curve.GetLevelMark(k).index + (k == 0 ? 20 : 0), curve.GetLevelMark(k).value);
    }
    shifted.isModel = true;
    shifted.speeds = Speeds(120, 80, SPEED_TARVEL, 140);
    const auto source = Source({shifted});
    const Lines lines = GetLevelPassportLines(*source, 0, 0);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front(), (VPassportLine{L"L=55.0"}));
    EXPECT_EQ(lines[5], (VPassportLine{L"Отв.=1.82 dОтв.=5/0"}));
    EXPECT_EQ(lines[6], (VPassportLine{L"dAнп.пасс=0.15/0"}));
    EXPECT_EQ(lines[7], (VPassportLine{L"dAнп.тарвел=0.21/0"}));
}

TEST_F(PassportTest, AnpPassportLinesAndTheirColours)
{
    // The fixture's circular part: V²/7800 - 0.61; its entry reaches that over 60 m.
    const struct
    {
        VSpeeds speeds;
        double level;
        Lines transition;
        Lines circle;
    } cases[] = {
        // 1.24 at 120 beyond 0.7, 0.21 at 80 within; psi 0.69 and 0.08.
        {Speeds(120, 80), 100, {{L"Пси пасс=0.69", true}, {L"Пси груз=0.08"}},
         {{L"Aнп мод. пасс=1.24", true}, {L"Aнп мод. груз=0.21"}}},
        // 1.28 - 0.0061 * 95.4 = 0.70 at 100 km/h: at the norm, black; 0.71 under 94 mm red.
        {Speeds(100, NoSpeed), 95.4, {{L"Пси пасс=0.32"}}, {{L"Aнп мод. пасс=0.7"}}},
        {Speeds(100, NoSpeed), 94, {{L"Пси пасс=0.33"}}, {{L"Aнп мод. пасс=0.71", true}}},
        // psi 115 / 3.6 * 1.127 / 60 = 0.600 under 93.2 mm at the limit, black; 0.61 under 90 mm.
        {Speeds(115, NoSpeed), 93.2, {{L"Пси пасс=0.6"}}, {{L"Aнп мод. пасс=1.13", true}}},
        {Speeds(115, NoSpeed), 90, {{L"Пси пасс=0.61", true}}, {{L"Aнп мод. пасс=1.15", true}}},
        // The velton kind's norm is 1.2: 1.24 is red for it too.
        {Speeds(NoSpeed, NoSpeed, SPEED_VELTON, 120), 100, {{L"Пси вельтон=0.69", true}},
         {{L"Aнп мод. вельтон=1.24", true}}},
        // Empty freight is not in the set: empty cells.
        {VSpeeds(NoSpeed, NoSpeed, 60), 100, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        VCurve curve = OneRadiusCurve(800, 200, 600, c.level);
        curve.speeds = c.speeds;
        const auto source = Source({curve});
        EXPECT_EQ(GetAnpPassportLines(*source, 0, 0), c.transition);
        EXPECT_EQ(GetAnpPassportLines(*source, 0, 1), c.circle);
    }
}

TEST_F(PassportTest, TextsKeepTheLatinVAndA)
{
    const auto source = Source({Fixture(Speeds(120, 80))});
    const Lines transition = GetLevelPassportLines(*source, 0, 0);
    const Lines circle = GetLevelPassportLines(*source, 0, 1);
    const Lines anp = GetAnpPassportLines(*source, 0, 1);
    ASSERT_EQ(transition.size(), 5u);
    ASSERT_EQ(circle.size(), 2u);
    ASSERT_FALSE(anp.empty());
    // "Vпр", "Vиз", "Vкр", "dAнп." and "Aнп мод." begin with U+0056 and U+0041, not the Cyrillic
    // letters that look alike.
    EXPECT_EQ(transition[1].text.substr(0, 3), std::wstring(L"\u0056\u043f\u0440"));
    EXPECT_EQ(transition[2].text.substr(0, 3), std::wstring(L"\u0056\u0438\u0437"));
    EXPECT_EQ(circle[1].text.substr(0, 3), std::wstring(L"\u0056\u043a\u0440"));
    EXPECT_EQ(transition[4].text.substr(0, 5), std::wstring(L"d\u0041\u043d\u043f."));
    EXPECT_EQ(anp[0].text.substr(0, 3), std::wstring(L"\u0041\u043d\u043f"));
}

TEST_F(PassportTest, NullSourceOrAxesIsRefused)
{
    const auto source = Source({Fixture(Speeds(120, 80))});
    for (const bool level : {true, false})
        for (const bool nullSource : {true, false})
        {
            const auto s = nullSource ? nullptr : source;
            const auto a = nullSource ? axes : nullptr;
            try
            {
                if (level)
                    VLevelPassportElement(s, a);
                else
                    VAnpPassportElement(s, a);
                ADD_FAILURE() << "no error";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_EQ(std::string(e.what()).rfind("Null pointer [passportelements.cpp:", 0), 0u) << e.what();
            }
        }
}

TEST_F(PassportTest, CellsCutTheLevelExtentEquallyOverTheWholeHeight)
{
    Add(std::make_shared<VLevelPassportElement>(Source({Fixture(Speeds(120, 80))}), axes));
    const VTestPicture picture = Render();
    // The 60, 200 and 60 m elements get one width each, the frame standing from the area's top
    // to its bottom.
    const int bs = Pixel(1200);
    const int be = Pixel(1520);
    const double cell = (be - bs) / 3.0;
    for (const int row : {TOP + 2, TOP + HEIGHT - 3})
    {
        SCOPED_TRACE(row);
        const std::vector<int> columns = InkedColumns(picture, row, row);
        ASSERT_EQ(columns.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(columns[k], LEFT + bs + k * cell, 1) << k;
    }
}

TEST_F(PassportTest, LevelTextsStartAtTheZeroLineOrAtTheTopForDirectionMinusOne)
{
    for (const double sign : {1.0, -1.0})
    {
        SCOPED_TRACE(sign);
        VElementScene scene(LEFT + WIDTH + 10, TOP + HEIGHT + 10, LEFT, TOP, WIDTH, HEIGHT);
        scene.axes->SetScaleX(20);
        scene.axes->SetOriginValueX(1190);
        scene.Add(std::make_shared<VLevelPassportElement>(Source({Fixture(Speeds(95, 80), sign)}), scene.axes));
        const VTestPicture picture = scene.Render();
        // The first line of the first cell, "L=60.0", with its base line a pitch below the start.
        const double h = TextHeight(L"L=60.0");
        const double start = sign > 0 ? TOP + HEIGHT / 2 : TOP;
        const int left = LEFT + Pixel(1200) + 2;
        const VInkBox first = FindInk(picture, left, TOP + 1, left + 30, TOP + HEIGHT - 1);
        ASSERT_FALSE(first.IsEmpty());
        EXPECT_NEAR(first.left, left - 2 + GAP, 1.5);
        EXPECT_NEAR(first.top, start + GAP, 1.5);
        // The five lines of the transition, one pitch apart: the last base line 5 pitches down.
        EXPECT_NEAR(first.bottom, start + 5 * (GAP + h), 2.5);
    }
}

TEST_F(PassportTest, RedOnlyWhereASpeedFallsBelowTheSetOne)
{
    const double h = TextHeight(L"L=60.0");
    const double start = TOP + HEIGHT / 2;
    const int left = LEFT + Pixel(1200) + 2;
    const int right = LEFT + Pixel(1260) - 1;
    // The rows of line n of a cell from its base line up to the height of the first line.
    const auto lineRows = [&](int n) {
        const double base = start + n * (GAP + h);
        return std::pair<int, int>{static_cast<int>(std::ceil(base - h)), static_cast<int>(std::floor(base))};
    };
    const struct
    {
        std::int32_t passenger;
        bool redVpr;
        bool redViz;
    } cases[] = {{120, true, true}, {100, true, false}, {95, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.passenger);
        VElementScene scene(LEFT + WIDTH + 10, TOP + HEIGHT + 10, LEFT, TOP, WIDTH, HEIGHT);
        scene.axes->SetScaleX(20);
        scene.axes->SetOriginValueX(1190);
        scene.Add(std::make_shared<VLevelPassportElement>(Source({Fixture(Speeds(c.passenger, 80))}), scene.axes));
        const VTestPicture picture = scene.Render();
        const bool red[] = {false, c.redVpr, c.redViz, false, false};
        for (int n = 1; n <= 5; ++n)
        {
            const auto [top, bottom] = lineRows(n);
            const int reds = CountColor(picture, RED_PIXEL, left, top, right, bottom);
            const int blacks = CountColor(picture, BLACK_PIXEL, left, top, right, bottom);
            EXPECT_EQ(reds > 0, red[n - 1]) << n;
            EXPECT_EQ(blacks > 0, !red[n - 1]) << n;
        }
    }
}

TEST_F(PassportTest, AnpTextsStartAtTheTopWhateverTheDirection)
{
    for (const double sign : {1.0, -1.0})
    {
        SCOPED_TRACE(sign);
        VElementScene scene(LEFT + WIDTH + 10, TOP + HEIGHT + 10, LEFT, TOP, WIDTH, HEIGHT);
        scene.axes->SetScaleX(20);
        scene.axes->SetOriginValueX(1190);
        scene.Add(std::make_shared<VAnpPassportElement>(Source({Fixture(Speeds(120, 80), sign)}), scene.axes));
        const VTestPicture picture = scene.Render();
        // "Пси пасс=0.69" in red, then "Пси груз=0.08" in black, each a pitch of its own height.
        const int left = LEFT + Pixel(1200) + 2;
        const int right = LEFT + Pixel(1260) - 1;
        const VInkBox red = FindColor(picture, RED_PIXEL);
        ASSERT_FALSE(red.IsEmpty());
        EXPECT_NEAR(red.top, TOP + GAP, 1.5);
        EXPECT_NEAR(red.left, left - 2 + GAP, 1.5);
        const double second = 2 * (GAP + TextHeight(L"Пси груз=0.08"));
        const VInkBox black = FindInk(picture, left, static_cast<int>(TOP + second) - 3, right,
                                      static_cast<int>(TOP + second) + 1);
        EXPECT_FALSE(black.IsEmpty());
        EXPECT_EQ(CountColor(picture, RED_PIXEL, left, static_cast<int>(TOP + second) - 3, right,
                             static_cast<int>(TOP + second) + 1),
                  0);
    }
}

TEST_F(PassportTest, PdfHoldsTheTextsOfEveryCell)
{
    Add(std::make_shared<VLevelPassportElement>(Source({Fixture(Speeds(120, 80))}), axes));
    std::vector<std::wstring> expected;
    for (int k = 0; k < 2; ++k)
        for (const wchar_t* word : {L"L=60.0", L"Vпр", L"пасс=95", L"Vиз", L"пасс=115", L"Отв.=1.67", L"dОтв.=0/0",
                                    L"dAнп.пасс=0/0"})
            expected.push_back(word);
    for (const wchar_t* word : {L"L=200.0", L"H=100", L"Vкр", L"пасс=100"})
        expected.push_back(word);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedWords(PdfText()), expected);
}

TEST_F(PassportTest, PassportsOfCurvesOfEitherDirection)
{
    // Two curves of R 600 m with 100 mm and 50 m transitions: of direction +1 over 1195-1360 m
    // around 65 m, of direction -1 over 1365-1525 m around 60 m; the elevation passport below the
    // zero line for the first, from the top for the second, the acceleration passport from the top
    // for both.
    VCurve left = MakeCurve({780, 980, 1240, 1440}, {0, 600, 600, 0}, {0, 100, 100, 0});
    VCurve right = MakeCurve({1460, 1660, 1900, 2100}, {0, -600, -600, 0}, {0, -100, -100, 0});
    right.speeds = Speeds(90, 80);
    const auto source = Source({left, right});
    Add(std::make_shared<VLevelPassportElement>(source, axes));
    EXPECT_TRUE(MatchesGolden(Render(), "passport_level.png", TEXT_PICTURE));

    VElementScene anp(LEFT + WIDTH + 10, TOP + HEIGHT + 10, LEFT, TOP, WIDTH, HEIGHT);
    anp.axes->SetScaleX(20);
    anp.axes->SetOriginValueX(1190);
    anp.Add(std::make_shared<VAnpPassportElement>(source, anp.axes));
    EXPECT_TRUE(MatchesGolden(anp.Render(), "passport_anp.png", TEXT_PICTURE));
}

TEST_F(PassportTest, InvalidCurvesAndCurvesOutsideTheAreaAreSkipped)
{
    VCurve fewerLevel = Fixture(Speeds(120, 80));
    fewerLevel.DeleteLevelMark(3);
    // 1000-1175 m and 1650-1775 m lie left and right of the area.
    const auto source = Source({OneRadiusCurve(0, 55, 600, 100), fewerLevel, OneRadiusCurve(2600, 5, 600, 100)});
    Add(std::make_shared<VLevelPassportElement>(source, axes));
    Add(std::make_shared<VAnpPassportElement>(source, axes));
    EXPECT_TRUE(FindInk(Render()).IsEmpty());
}

TEST_F(PassportTest, WithXReversedACurveAcrossTheEdgeIsDrawnWithItsTextsInItsCells)
{
    // X runs right to left: 1190 m at the right edge. The curve 1185-1505 m starts 5 m beyond it.
    axes->SetReverseX(true);
    VCurve curve = OneRadiusCurve(740, 200, 600, 100);
    curve.speeds = Speeds(120, 80);
    Add(std::make_shared<VLevelPassportElement>(Source({curve}), axes));
    const VTestPicture picture = Render();
    const auto pixel = [](double x) { return static_cast<int>(std::floor(WIDTH - (x - 1190) * PIXELS_PER_METRE)); };
    const int bs = pixel(1185);
    const int be = pixel(1505);
    ASSERT_GT(bs, WIDTH);
    const double cell = (bs - be) / 3.0;
    // The cells' edges inside the area.
    const std::vector<int> columns = InkedColumns(picture, TOP + HEIGHT - 3, TOP + HEIGHT - 3);
    ASSERT_EQ(columns.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(columns[k], LEFT + be + k * cell, 1) << k;
    // The entry's cell, at the right, holds its red speeds from 0.1 cm right of its left edge.
    const int entryLeft = LEFT + static_cast<int>(std::lround(be + 2 * cell));
    const VInkBox red = FindColor(picture, RED_PIXEL);
    ASSERT_FALSE(red.IsEmpty());
    EXPECT_NEAR(FindInk(picture, entryLeft + 2, TOP + HEIGHT / 2, LEFT + WIDTH, TOP + HEIGHT - 5).left,
                entryLeft + GAP, 1.5);
    EXPECT_GT(CountColor(picture, RED_PIXEL, entryLeft, TOP, LEFT + WIDTH, TOP + HEIGHT), 0);
}

} // namespace
