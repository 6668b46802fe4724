/*
 * Renders VLongRailsElement in the chart scene and tells its two parts apart by colour: the
 * bracket has the rail colour passed to the constructor, the label is black. The parameterised
 * test varies the item's flags, which select the bracket's side, and the direction of X. Further
 * tests cover rails without a bracket, where all ink is the label, a golden picture with the PDF's
 * words, and empty or null input.
 */
#include "grlib/elements/longrailselement.h"

#include "grlib/axes/axes.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/trackitems.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

namespace {

// The element takes the colour with a trailing ff byte, while pixels are compared as the three
// bytes before it: 0x0000ccff against 0x0000cc.
constexpr std::uint32_t RAIL = 0x0000ccff;
constexpr std::uint32_t RAIL_RGB = 0x0000cc;
constexpr std::uint32_t TEXT_RGB = 0x000000;

// The chart scene: the area spans drawing columns 20 to 219 for X 1000 to 1200, rows 20 to 119;
// H = 100, so E = 20.
struct VSideCase
{
    const char* name;
    std::uint64_t flags;
    // The bracket's ink box; empty for no bracket.
    VInkBox bracket;
    bool reversed = false;
    // The default is the middle of columns 60 and 160; the reversed rail on columns 80 to 180
    // needs 130.
    double labelCentre = 110;
};

void PrintTo(const VSideCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongRailSideTest : public ::testing::TestWithParam<VSideCase>
{
};

// A rail from X 1040 to 1140: columns 60 to 160, reversed 180 to 80.
TEST_P(LongRailSideTest, TheSidePlacesTheBracketAndTheLabelStaysInTheMiddle)
{
    VElementScene scene(CHART_SCENE);
    scene.axes->SetReverseX(GetParam().reversed);
    scene.Add(std::make_shared<VLongRailsElement>(MakeTrackItems({{1040, 100, GetParam().flags, L"EH"}}), scene.axes,
                                                  RAIL));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox bracket = FindColor(picture, RAIL_RGB);
    const VInkBox& expected = GetParam().bracket;
    // Presence is compared first, so a missing or unexpected bracket fails here and the edges are
    // compared only when a bracket is expected.
    EXPECT_EQ(bracket.IsEmpty(), expected.IsEmpty());
    if (!expected.IsEmpty())
    {
        EXPECT_NEAR(bracket.left, expected.left, 1);
        EXPECT_NEAR(bracket.right, expected.right, 1);
        EXPECT_NEAR(bracket.top, expected.top, 1);
        EXPECT_NEAR(bracket.bottom, expected.bottom, 1);
    }
    const VInkBox text = FindColor(picture, TEXT_RGB);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR((text.left + text.right) / 2.0, GetParam().labelCentre, 1.5);
    // Row 70 is the middle of the area, and the label is expected there whether the bracket is
    // above, below or absent.
    EXPECT_NEAR((text.top + text.bottom) / 2.0, 70, 1.5);
    EXPECT_NEAR(text.right - text.left, MeasureTextWidth(*scene.axes, GetArialFont(), L"EH"), 1.5);
}

// All ones selects the top side, whether in 64 bits or only in the low 32; 1 selects the bottom; 0
// and 2 give no bracket but keep the label. Right and bottom edges are one past the last pixel, so
// columns 60 to 160 are written 60, 161.
INSTANTIATE_TEST_SUITE_P(
    Sides, LongRailSideTest,
    ::testing::Values(VSideCase{"Top", static_cast<std::uint64_t>(-1), {60, 40, 161, 61}},
                      VSideCase{"TopInTheLowHalf", 0xFFFFFFFFu, {60, 40, 161, 61}},
                      VSideCase{"Bottom", 1, {60, 80, 161, 101}},
                      VSideCase{"BottomReversed", 1, {80, 80, 181, 101}, true, 130}, VSideCase{"NoSide", 0, {}},
                      VSideCase{"OtherSide", 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LongRailsElementTest, ALabelIsCentredOnTheVisiblePartAndCutToTheRail)
{
    VElementScene scene(CHART_SCENE);
    const std::wstring wide = L"EHEHEH";
    // The label must be clearly wider than its 6 pixel rail, or the cut checked below would not be
    // exercised.
    ASSERT_GT(MeasureTextWidth(*scene.axes, GetArialFont(), wide), 12);
    // Without brackets, all ink is text. From X 900 to 1100: visible on columns 20 to 120. From
    // 1150, 6 units: columns 170 to 176, far narrower than its label.
    scene.Add(std::make_shared<VLongRailsElement>(MakeTrackItems({{900, 200, 0, L"EH"}, {1150, 6, 0, wide}}),
                                                  scene.axes, RAIL));
    const VTestPicture picture = RenderPicture(scene.drawing);
    // Column 140 lies between the two rails, so each window holds one label. The first is centred
    // at (20 + 120) / 2 = 70; centring on the whole rail, columns -80 to 120, would give 20.
    const VInkBox first = FindInk(picture, 20, 20, 140, 120);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NEAR((first.left + first.right) / 2.0, 70, 1.5);
    const VInkBox second = FindInk(picture, 140, 20, 220, 120);
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_GE(second.left, 170);
    EXPECT_LE(second.right, 177);
}

TEST(LongRailsElementTest, RailsOfEverySideMatchTheirGoldenAndTheirLabelsAreTexts)
{
    VElementScene scene(CHART_SCENE);
    scene.Add(std::make_shared<VLongRailsElement>(
        MakeTrackItems({{1010, 60, 1, L"П12"}, {1080, 50, static_cast<std::uint64_t>(-1), L"Н3"}, {1140, 50, 0, L"Б7"}}),
        scene.axes, RAIL));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "longrails.png", EXACT_PICTURE));
    // The last rail has no bracket, yet its label is still expected among the words.
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"П12", L"Н3", L"Б7"}));
}

TEST(LongRailsElementTest, NothingIsDrawnWithoutItemsAndNullsAreRefused)
{
    VElementScene scene(CHART_SCENE);
    scene.Add(std::make_shared<VLongRailsElement>(MakeTrackItems({}), scene.axes, RAIL));
    EXPECT_TRUE(FindInk(RenderPicture(scene.drawing)).IsEmpty());
    EXPECT_TRUE(StartsWith(ErrorText([&] { VLongRailsElement(nullptr, scene.axes, RAIL); }), "Null pointer ["));
    EXPECT_TRUE(
        StartsWith(ErrorText([&] { VLongRailsElement(MakeTrackItems({}), nullptr, RAIL); }), "Null pointer ["));
}

} // namespace
