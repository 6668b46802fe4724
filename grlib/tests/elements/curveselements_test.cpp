#include "grlib/elements/curveselements.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/curvessource.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/curvestrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An area of 400 x 100 pixels at 20, 20, one metre a pixel from 1050 m at its left edge (the
// trip's frame f at area pixel (1000 + f / 4) - 1050), Y 0 in its middle.
constexpr VSceneGeometry CURVES_SCENE{440, 140, 20, 20, 400, 100, DPI_50, 50, 10, 1050};
constexpr int AREA_LEFT = 20;
constexpr int AREA_TOP = 20;
constexpr std::uint32_t RED_PIXEL = 0xff0000;
constexpr std::uint32_t BLACK_PIXEL = 0x000000;

// The frame at area pixel x.
constexpr std::uint64_t FrameAt(double x) { return static_cast<std::uint64_t>((x + 50) * 4); }

class VCurvesElementsTest : public VCurvesTripTest
{
protected:
    void SetUp() override { Open(CurveSpec(false)); }

    std::shared_ptr<VCurvesSource> Source(std::vector<VCurve> curves)
    {
        SetCurves(MODEL_CURVES, std::move(curves));
        return std::make_shared<VCurvesSource>(dataSet, true);
    }

    template <class Element>
    VElementScene& Draw(std::vector<VCurve> curves, const VSceneGeometry& geometry = CURVES_SCENE,
                        bool reverseX = false)
    {
        scene = std::make_unique<VElementScene>(geometry);
        scene->axes->SetReverseX(reverseX);
        scene->Add(std::make_shared<Element>(Source(std::move(curves)), scene->axes));
        return *scene;
    }

    // Width and height of a text in the elements' font (0.25 cm at 50 pixels a centimetre).
    static VTextSize Measure(const std::wstring& text)
    {
        VImageContext context(10, 10);
        const VFontFacePtr face = GetArialFont();
        SetFont(context.get(), face.get(), 12.5);
        return MeasureText(context.get(), text);
    }

    std::unique_ptr<VElementScene> scene;
};

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST_F(VCurvesElementsTest, NullSourceOrAxesIsRefused)
{
    const auto source = Source({});
    const VElementScene sceneWithAxes(CURVES_SCENE);
    const auto expectRefused = [](auto make) {
        try
        {
            make();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [curveselements.cpp:", 0), 0u) << e.what();
        }
    };
    for (const bool nullSource : {true, false})
    {
        SCOPED_TRACE(nullSource);
        const auto s = nullSource ? nullptr : source;
        const auto a = nullSource ? sceneWithAxes.axes : nullptr;
        expectRefused([&] { VCurvesElement(s, a); });
        expectRefused([&] { VCurvesInfoElement(s, a); });
        expectRefused([&] { VCurvesPassportElement(s, a); });
    }
}

TEST_F(VCurvesElementsTest, EmptyListDrawsOnlyTheBaseLine)
{
    const VTestPicture picture = Draw<VCurvesElement>({}).Render();
    const VInkBox ink = FindInk(picture);
    // From x = -10 to W + 10, cut by the area: one row through its middle.
    EXPECT_EQ(ink.left, AREA_LEFT);
    EXPECT_EQ(ink.right, AREA_LEFT + 400);
    EXPECT_EQ(ink.bottom - ink.top, 1);
    EXPECT_NEAR(ink.top, AREA_TOP + 50, 1);
    for (const auto draw : {&VCurvesElementsTest::Draw<VCurvesInfoElement>,
                            &VCurvesElementsTest::Draw<VCurvesPassportElement>})
    {
        const VNormOptions options{L"ГН-617"};
        EXPECT_TRUE(FindInk((this->*draw)({}, CURVES_SCENE, false).Render()).IsEmpty());
    }
}

// Entry, circular part and exit of the lengths (m) from area pixel x, of radius 600 m and 50 mm.
VCurve CurveAt(double x, double entry, double body, double exit, double radius = 600, double level = 50)
{
    const std::uint64_t from = FrameAt(x);
    const auto frames = [](double metres) { return static_cast<std::uint64_t>(metres * 4); };
    return VCurvesTripTest::MakeCurve(
        {from, from + frames(entry), from + frames(entry + body), from + frames(entry + body + exit)},
        {0, radius, radius, 0}, {0, level, level, 0});
}

// Which texts a radius element gets by the width of its trapezoid's top: J = (L - M) - 2K with
// K = min(40, (L - M) / 5) at a step of 45 pixels.
TEST_F(VCurvesElementsTest, NarrowRadiusElementsGetFewerTexts)
{
    // The course turns by 0.1 rad inside every curve: "A=5°43'46"".
    SetParameter(COURSE, [](std::size_t f) { return f > FrameAt(52) ? 0.1 : 0.0; });
    struct Case
    {
        double transition;
        double body;
        int lines; // 3, 2, 1 turned, 0
    };
    const Case cases[] = {{60, 200, 3}, {10, 63, 2}, {10, 22, 1}, {2, 10, 0}};
    const double g = 5;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const double span = 2 * c.transition + c.body;
        const double top = span - 2 * std::min(40.0, span / 5);
        const std::wstring t1 = L"R=600 H=50";
        const std::wstring t2 = (ClassicFormat(L"K=%d A=5°43'46\"") % static_cast<int>(c.body)).str();
        const std::wstring t3 = (ClassicFormat(L"L1=%d L2=%d") % c.transition % c.transition).str();
        const double widest = std::max({Measure(t1).width, Measure(t2).width, Measure(t3).width});
        const double widestShort = std::max(Measure(L"R=600").width, Measure(L"H=50").width);
        const int fits = g + widest < top ? 3 : g + widestShort < top ? 2 : g + Measure(L"R=600").height < top ? 1 : 0;
        ASSERT_EQ(fits, c.lines) << "the case does not test what it says";

        VElementScene& drawn = Draw<VCurvesElement>({CurveAt(50, c.transition, c.body, c.transition)});
        const std::wstring text = drawn.PdfText();
        EXPECT_EQ(Contains(text, t1), c.lines == 3) << WStringToUtf8(text);
        EXPECT_EQ(Contains(text, t2), c.lines == 3);
        EXPECT_EQ(Contains(text, t3), c.lines == 3);
        EXPECT_EQ(Contains(text, L"H=50"), c.lines >= 2);
        EXPECT_EQ(Contains(text, L"R=600"), c.lines >= 1);
        // The trapezoid's top, 40 pixels above the base line, in its middle.
        const int middle = AREA_LEFT + static_cast<int>(50 + span / 2);
        EXPECT_FALSE(FindInk(drawn.Render(), middle - 1, AREA_TOP + 8, middle + 2, AREA_TOP + 12).IsEmpty());
    }
}

// Two radius elements of 90 m (1100-1190 m and 1190-1280 m): the start metre of each and the end
// metre of the last, reading downwards under the base line, only while both fit the slope.
TEST_F(VCurvesElementsTest, MetreMarksStandInsideTheElementEnds)
{
    const std::vector<VCurve> curves{
        MakeCurve({400, 560, 760, 840, 960, 1120}, {0, 800, 800, 500, 500, 0}, {0, 60, 60, 90, 90, 0})};
    const VTestPicture picture = Draw<VCurvesElement>(curves).Render();
    const std::wstring text = scene->PdfText();
    for (const wchar_t* metre : {L"100", L"190", L"280"})
        EXPECT_TRUE(Contains(text, metre)) << metre;
    const VTextSize metre = Measure(L"190");
    const int below = AREA_TOP + 51;
    const int length = static_cast<int>(metre.width);
    // The start metres just right of 50 and 140, the end metre just left of 230; nothing just left
    // of 140, where the first element's end metre would stand.
    EXPECT_FALSE(FindInk(picture, AREA_LEFT + 55, below, AREA_LEFT + 55 + 10, below + length).IsEmpty());
    EXPECT_FALSE(FindInk(picture, AREA_LEFT + 145, below, AREA_LEFT + 145 + 10, below + length).IsEmpty());
    EXPECT_FALSE(FindInk(picture, AREA_LEFT + 215, below, AREA_LEFT + 225, below + length).IsEmpty());
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 125, below, AREA_LEFT + 135, below + length).IsEmpty());

    // At 5 m a pixel the slopes are 3.6 pixels wide: no metre fits.
    VSceneGeometry coarse = CURVES_SCENE;
    coarse.scaleX = 250;
    const std::wstring coarseText = Draw<VCurvesElement>(curves, coarse).PdfText();
    for (const wchar_t* metre : {L"100", L"190", L"280"})
        EXPECT_FALSE(Contains(coarseText, metre)) << metre;
}

// In list order: a curve to the right (+1), one without level marks, one to the left (-1) of two
// radii, one of direction 0 (its two parts turning either way) and one beyond the right edge.
TEST_F(VCurvesElementsTest, DiagramSkipsCurvesItCannotDrawAndKeepsTheBaseLine)
{
    SetParameter(COURSE, [](std::size_t f) { return 0.0002 * static_cast<double>(f); });
    VCurve unmarked = CurveAt(140, 5, 20, 5);
    for (std::size_t k = 4; k-- > 0;)
        unmarked.DeleteLevelMark(k);
    const std::vector<VCurve> curves{
        CurveAt(10, 20, 60, 20),
        unmarked,
        MakeCurve({FrameAt(190), FrameAt(200), FrameAt(240), FrameAt(250), FrameAt(290), FrameAt(300)},
                  {0, -700, -700, -400, -400, 0}, {0, -40, -40, -80, -80, 0}),
        MakeCurve({FrameAt(310), FrameAt(320), FrameAt(345), FrameAt(355), FrameAt(380), FrameAt(390)},
                  {0, 900, 900, -900, -900, 0}, {0, 0, 0, 0, 0, 0}),
        CurveAt(420, 10, 20, 10)};
    const VTestPicture picture = Draw<VCurvesElement>(curves).Render();
    EXPECT_TRUE(MatchesGolden(picture, "curves_diagram.png", TEXT_PICTURE));
    // The base line runs on under the skipped curve, which has no step.
    const int base = FindInk(picture, AREA_LEFT + 145, AREA_TOP, AREA_LEFT + 175, AREA_TOP + 100).top;
    EXPECT_NEAR(base, AREA_TOP + 50, 1);
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 141, AREA_TOP, AREA_LEFT + 175, base).IsEmpty());
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 141, base + 1, AREA_LEFT + 175, AREA_TOP + 100).IsEmpty());
    // The flat curve: no step above or below its span, 45 pixels from the base line.
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 310, AREA_TOP, AREA_LEFT + 391, AREA_TOP + 10).IsEmpty());
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 310, AREA_TOP + 90, AREA_LEFT + 391, AREA_TOP + 100).IsEmpty());
    // Steps: up over the first curve, down over the third.
    const std::vector<int> up = InkedColumns(picture, AREA_TOP + 4, AREA_TOP + 5);
    const std::vector<int> down = InkedColumns(picture, AREA_TOP + 94, AREA_TOP + 95);
    ASSERT_FALSE(up.empty());
    ASSERT_FALSE(down.empty());
    EXPECT_NEAR(up.front(), AREA_LEFT + 10, 1);
    EXPECT_NEAR(up.back(), AREA_LEFT + 110, 1);
    EXPECT_NEAR(down.front(), AREA_LEFT + 190, 1);
    EXPECT_NEAR(down.back(), AREA_LEFT + 300, 1);
}

// A band of 150 pixels on either side of the zero line: the passport's header block 100 pixels
// high, its cells 50.
constexpr VSceneGeometry PASSPORT_SCENE{440, 340, 20, 20, 400, 300, DPI_50, 50, 10, 1050};
constexpr int ZERO_LINE = AREA_TOP + 150;

// Two circular parts from area pixel 10 to 310: elements of 40, 50, 20, 30 and 160 m.
VCurve TwoRadiusCurveAt10()
{
    return VCurvesTripTest::MakeCurve({FrameAt(10), FrameAt(50), FrameAt(100), FrameAt(120), FrameAt(150), FrameAt(310)},
                                      {0, 800, 800, 500, 500, 0}, {0, 60, 60, 90, 90, 0});
}

// Curves are numbered by their place in the list, skipped ones too; the box lies below the zero
// line, above it for direction -1.
TEST_F(VCurvesElementsTest, InfoNumbersCurvesInListOrder)
{
    VCurve unmarked = CurveAt(140, 5, 20, 5);
    unmarked.DeleteLevelMark(0);
    const VTestPicture picture =
        Draw<VCurvesInfoElement>({CurveAt(10, 20, 60, 20), unmarked, CurveAt(190, 20, 70, 20, -600, -50)},
                                 PASSPORT_SCENE)
            .Render();
    // pdftotext reads the upper number first and drops the narrow space.
    const std::vector<std::wstring> expected{L"№1", L"№3"};
    EXPECT_EQ(SortedWords(scene->PdfText()), expected);
    // Sides of the boxes: the first from the zero line down, the third from the top edge to it.
    EXPECT_FALSE(FindInk(picture, AREA_LEFT + 9, ZERO_LINE + 2, AREA_LEFT + 12, AREA_TOP + 298).IsEmpty());
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 9, AREA_TOP, AREA_LEFT + 12, ZERO_LINE - 2).IsEmpty());
    EXPECT_FALSE(FindInk(picture, AREA_LEFT + 189, AREA_TOP + 2, AREA_LEFT + 192, ZERO_LINE - 2).IsEmpty());
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 189, ZERO_LINE + 2, AREA_LEFT + 192, AREA_TOP + 300).IsEmpty());
    // Nothing where the skipped curve lies.
    EXPECT_TRUE(FindInk(picture, AREA_LEFT + 135, AREA_TOP, AREA_LEFT + 175, AREA_TOP + 300).IsEmpty());
}

// The largest plan offset is red only above MAX_PLAN_OFFSET (15 by default) either way.
TEST_F(VCurvesElementsTest, PassportOffsetIsRedOnlyAboveTheOption)
{
    const VNormOptions options{L"ГН-617"};
    ASSERT_EQ(VNormOptions::Calc().GetOption(L"MAX_PLAN_OFFSET").GetDouble(), 15);
    struct Case
    {
        double offset;
        const wchar_t* text;
        bool red;
    };
    const Case cases[] = {{15, L"15.00", false}, {-15, L"15.00", false}, {15.01, L"15.01", true}, {-20, L"20.00", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        SetParameter(MODEL_PLAN_OFFSET, [&c](std::size_t f) { return f == FrameAt(60) ? c.offset : 1.0; });
        const VTestPicture picture = Draw<VCurvesPassportElement>({CurveAt(10, 20, 100, 20)}, PASSPORT_SCENE).Render();
        EXPECT_TRUE(Contains(scene->PdfText(), std::wstring(L"Макс. откл. ") + c.text));
        // Line 4 of the header block, the only text that may be red.
        EXPECT_EQ(CountColor(picture, RED_PIXEL) > 0, c.red);
        EXPECT_EQ(FindColor(picture, RED_PIXEL).IsEmpty(), !c.red);
        EXPECT_GT(CountColor(picture, BLACK_PIXEL), 0);
    }
}

TEST_F(VCurvesElementsTest, PassportCellsAreEqualSlicesOfTheCurve)
{
    const VNormOptions options{L"ГН-617"};
    // A turn of 0.05 rad ("2°51'53"") and a largest offset of 3.5.
    SetParameter(COURSE, [](std::size_t f) { return f > FrameAt(100) ? 0.05 : 0.0; });
    SetParameter(MODEL_PLAN_OFFSET, [](std::size_t f) { return f == FrameAt(200) ? -3.5 : 0.5; });
    const VTestPicture picture = Draw<VCurvesPassportElement>({TwoRadiusCurveAt10()}, PASSPORT_SCENE).Render();
    EXPECT_TRUE(MatchesGolden(picture, "curves_passport.png", TEXT_PICTURE));
    // Six plan marks: five cells of 60 pixels, whatever the elements' lengths; the row just under
    // the cells' top holds only their sides.
    const int cellTop = ZERO_LINE + 100;
    std::vector<int> sides;
    for (const int x : InkedColumns(picture, cellTop + 2, cellTop + 2))
    {
        if (sides.empty() || x > sides.back() + 1)
            sides.push_back(x);
    }
    ASSERT_EQ(sides.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(sides[k], AREA_LEFT + 10 + 60 * static_cast<int>(k), 1) << k;
    const std::wstring text = scene->PdfText();
    const std::vector<std::wstring> words = SortedWords(text);
    const std::vector<std::wstring> expected = SortedWords(L"№ 1 Не оценивалась 120/80 Угол 2°51'53\" Макс. откл. 3.50 "
                                                           L"L=40.0 R=800 L=50.0 L=20.0 R=500 L=30.0 L=160.0");
    EXPECT_EQ(words, expected) << WStringToUtf8(text);
}

TEST_F(VCurvesElementsTest, PassportTitleIsCutAtTheHeaderBlock)
{
    const VNormOptions options{L"ГН-617"};
    VCurve curve = CurveAt(100, 5, 50, 5);
    curve.comment = L"кривая с очень длинным комментарием";
    ASSERT_GT(Measure(L"№ 1 Не оценивалась (" + curve.comment + L")").width, 60);
    const VTestPicture picture = Draw<VCurvesPassportElement>({curve}, PASSPORT_SCENE).Render();
    const VInkBox header = FindInk(picture, AREA_LEFT, ZERO_LINE, AREA_LEFT + 400, ZERO_LINE + 100);
    EXPECT_NEAR(header.left, AREA_LEFT + 100, 1);
    EXPECT_NEAR(header.right, AREA_LEFT + 161, 1);
}

TEST_F(VCurvesElementsTest, PassportNeedsTheCalculationOptions)
{
    const bool loaded = VNormOptions::Calc().IsLoaded();
    VNormOptions::Calc().SetLoaded(false);
    Draw<VCurvesPassportElement>({CurveAt(10, 20, 60, 20)}, PASSPORT_SCENE);
    try
    {
        scene->Render();
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("is not initialaized"), std::string::npos) << e.what();
    }
    VNormOptions::Calc().SetLoaded(loaded);
}

// With X reversed (1050 m at the right edge) a curve from 1040 m to 1240 m runs leftwards from
// beyond the right edge to pixel 210: it is drawn, and the passport's texts stay in their boxes.
TEST_F(VCurvesElementsTest, CurvesRunningLeftwardsAreDrawn)
{
    const VNormOptions options{L"ГН-617"};
    SetParameter(MODEL_PLAN_OFFSET, [](std::size_t) { return 1.0; });
    const std::vector<VCurve> curves{MakeCurve({160, 320, 800, 960}, {0, 600, 600, 0}, {0, 50, 50, 0})};
    const VTestPicture diagram = Draw<VCurvesElement>(curves, PASSPORT_SCENE, true).Render();
    // The step over the curve, 45% of the height above the base line.
    EXPECT_FALSE(FindInk(diagram, AREA_LEFT + 215, AREA_TOP, AREA_LEFT + 395, AREA_TOP + 140).IsEmpty());
    const VTestPicture info = Draw<VCurvesInfoElement>(curves, PASSPORT_SCENE, true).Render();
    EXPECT_FALSE(FindInk(info, AREA_LEFT + 215, ZERO_LINE + 2, AREA_LEFT + 395, AREA_TOP + 298).IsEmpty());
    const VTestPicture passport = Draw<VCurvesPassportElement>(curves, PASSPORT_SCENE, true).Render();
    // Header lines from the block's left side; the middle cell (the circular part) has its texts.
    EXPECT_FALSE(FindInk(passport, AREA_LEFT + 213, ZERO_LINE + 2, AREA_LEFT + 260, ZERO_LINE + 98).IsEmpty());
    EXPECT_FALSE(FindInk(passport, AREA_LEFT + 279, ZERO_LINE + 102, AREA_LEFT + 341, ZERO_LINE + 148).IsEmpty());
}

} // namespace
