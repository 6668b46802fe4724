/*
 * Checks the three elements that draw kilometre posts, kilometre and picket labels, and the name
 * of the kilometre before the view. Items come from literal track items, from a list made by
 * MakeKilometres or from a station trip, and are drawn in a scene whose axes turn X into columns.
 * The results are read back as ink boxes and single pixels, as words of the PDF, or by comparison
 * with golden pictures. The pixel numbers follow from the two scene geometries, with 50 pixels a
 * centimetre and one pixel per unit of X.
 */
#include "grlib/elements/kmelement.h"

#include "grlib/axes/axes.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/stationwaykmdata.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/kilometres.h"
#include "grlib/tests/elements/trackitems.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// 50 pixels a centimetre: the area spans drawing columns 20 to 219 for X 1000 to 1200 and rows 20
// to 119, with room below it for the labels.
constexpr VSceneGeometry KM_SCENE{240, 160, 20, 20, 200, 100, DPI_50, 50, 10, 1000};
// The same with a left margin: the area spans columns 40 to 219 for X 1000 to 1180.
constexpr VSceneGeometry MARGIN_SCENE{240, 160, 40, 20, 180, 100, DPI_50, 50, 10, 1000};

constexpr std::uint32_t BLACK = 0x000000;

// A post at X 1100 hangs from row 20 on column 120: a stem 1.5 cm (75 pixels) long ending in a
// circle of radius 0.25 cm around row 82, one half of it filled.
struct VPostCase
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    std::int32_t side;
    bool rightFilled;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VPostCase; without it a failure would show the bytes of the struct.
void PrintTo(const VPostCase& c, std::ostream* os)
{
    *os << c.name;
}

class KmPostSideTest : public ::testing::TestWithParam<VPostCase>
{
};

TEST_P(KmPostSideTest, TheSideInTheHighHalfChoosesTheFilledHalfAndZeroCountsAsOne)
{
    VElementScene scene(KM_SCENE);
    scene.Add(std::make_shared<VKmElement>(
        MakeTrackItems({{1100, 0, KindAndSide(KM_POST_KIND, GetParam().side), L"12"}}), scene.axes, false));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox box = FindInk(picture);
    ASSERT_FALSE(box.IsEmpty());
    // The radius is 12.5 pixels, which gives columns 107.5 to 132.5 around column 120. The stem's
    // 75 pixels include the circle and end at row 95.
    EXPECT_NEAR(box.left, 107, 1.5);
    EXPECT_NEAR(box.right, 133, 1.5);
    EXPECT_NEAR(box.top, 20, 1);
    EXPECT_NEAR(box.bottom, 96, 1.5);
    // Both probes lie on the row of the circle's centre, 6 columns to either side of it and so
    // well inside the radius. Exactly one of them may be black, so a circle filled wholly or not
    // at all fails too.
    EXPECT_EQ(picture.At(126, 82) == BLACK, GetParam().rightFilled);
    EXPECT_EQ(picture.At(114, 82) == BLACK, !GetParam().rightFilled);
}

INSTANTIATE_TEST_SUITE_P(Sides, KmPostSideTest,
                         ::testing::Values(VPostCase{"Right", 1, true}, VPostCase{"ZeroLikeRight", 0, true},
                                           VPostCase{"Left", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KmElementTest, ItemsOfOtherKindsAreSkipped)
{
    for (const std::uint32_t kind : {0u, 1u, 2u, 100u, 102u})
    {
        VElementScene scene(KM_SCENE);
        // Labels are on, so a skipped item must leave neither a symbol nor a text.
        scene.Add(std::make_shared<VKmElement>(MakeTrackItems({{1100, 0, KindAndSide(kind, 1), L"12"}}), scene.axes,
                                               true));
        EXPECT_TRUE(FindInk(RenderPicture(scene.drawing)).IsEmpty()) << kind;
    }
}

TEST(KmElementTest, TheLabelIsCentredUnderTheSymbolOnlyWhenLabelsAreShown)
{
    for (const bool show : {false, true})
    {
        VElementScene scene(KM_SCENE);
        scene.Add(std::make_shared<VKmElement>(MakeTrackItems({{1100, 0, KindAndSide(KM_POST_KIND, 1), L"12"}}),
                                               scene.axes, show));
        const VTestPicture picture = RenderPicture(scene.drawing);
        // The symbol ends on row 96; the label's top lies 0.1 cm below its height of 1.5 cm.
        const VInkBox text = FindInk(picture, 0, 97, 240, 160);
        EXPECT_EQ(text.IsEmpty(), !show);
        // The checks below use the edges of the box, which mean nothing when it is empty.
        if (!show)
            continue;
        EXPECT_NEAR((text.left + text.right) / 2.0, 120, 1.5);
        EXPECT_NEAR(text.top, 100, 1.5);
        EXPECT_NEAR(text.right - text.left, MeasureTextWidth(*scene.axes, GetArialBoldFont(), L"12"), 1.5);
        EXPECT_EQ(Words(scene.PdfText()), std::vector<std::wstring>{L"12"});
    }
}

TEST(KmElementTest, PostsOfEverySideMatchTheGolden)
{
    VElementScene scene(KM_SCENE);
    // The item of kind 2 stands between posts: it has to be passed over without ending the walk,
    // so that the post at 1160 is still drawn.
    scene.Add(std::make_shared<VKmElement>(MakeTrackItems({{1040, 0, KindAndSide(KM_POST_KIND, -1), L"11"},
                                                           {1100, 0, KindAndSide(KM_POST_KIND, 0), L"12"},
                                                           {1150, 0, KindAndSide(2, 0), L"3"},
                                                           {1160, 0, KindAndSide(KM_POST_KIND, 1), L"13"}}),
                                           scene.axes, true));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "kmposts.png", TEXT_PICTURE));
}

class KmElementStationTest : public VStationTripTest
{
protected:
    void SetUp() override { ConnectShared(); }
};

// The fixture park's way has one post, "км 1" on side 1 at X 600: with the view from X 500 it
// hangs on column 120.
TEST_F(KmElementStationTest, ThePostsOfAStationWayHangAtTheirCoordinates)
{
    OpenStationTrip("so_objects.r6f");
    VElementScene scene(KM_SCENE);
    scene.axes->SetOriginValueX(500);
    scene.Add(std::make_shared<VKmElement>(std::make_shared<VStationWayKmData>(database, transaction, dataSet),
                                           scene.axes, true));
    const VTestPicture picture = RenderPicture(scene.drawing);
    // Rows from 97 down are left out because the label is drawn too and would become part of the
    // box.
    const VInkBox symbol = FindInk(picture, 0, 0, 240, 97);
    ASSERT_FALSE(symbol.IsEmpty());
    EXPECT_NEAR((symbol.left + symbol.right) / 2.0, 120, 1.5);
    // Side 1 fills the right half; the probes are those of KmPostSideTest, as the post hangs on
    // the same column.
    EXPECT_EQ(picture.At(126, 82), BLACK);
    EXPECT_EQ(picture.At(114, 82), WHITE_PIXEL);
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"км", L"1"}));
}

// A kilometre from X 1050, 100 long: columns 70 to 170.
struct VPkCase
{
    const char* name;
    std::uint32_t kind;
    bool showLabels;
    // Which edge of the text lies 0.1 cm inside the item (5 pixels), and in which face; no text
    // when none.
    enum class Edge
    {
        none,
        // The text's left edge stands just right of the item's start: column 70 plus 5 pixels is
        // 75.
        leftOfStart,
        // The text's right edge stands just left of the item's end: column 170 less 5 pixels is
        // 165.
        rightOfEnd
    } edge;
    // Has no effect when edge is none, as the test returns before it compares widths.
    bool bold;
};

void PrintTo(const VPkCase& c, std::ostream* os)
{
    *os << c.name;
}

class PkLabelTest : public ::testing::TestWithParam<VPkCase>
{
};

TEST_P(PkLabelTest, KilometresStandRightOfTheStartAndPicketsLeftOfTheEnd)
{
    const VPkCase& c = GetParam();
    VElementScene scene(KM_SCENE);
    const std::wstring label = L"mmmmmm";
    const double bold = MeasureTextWidth(*scene.axes, GetArialBoldFont(), label);
    const double regular = MeasureTextWidth(*scene.axes, GetArialFont(), label);
    // The last check tells the faces apart by width alone, so the two widths must differ clearly;
    // six wide letters add up the difference of one.
    ASSERT_GT(bold - regular, 4);
    // The 3 fills the high half of the flags, where a picket keeps its place in the kilometre, so
    // the kind has to be read from the low half alone.
    scene.Add(std::make_shared<VPkElement>(MakeTrackItems({{1050, 100, KindAndSide(c.kind, 3), label}}), scene.axes,
                                           c.showLabels));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox text = FindInk(picture);
    if (c.edge == VPkCase::Edge::none)
    {
        EXPECT_TRUE(text.IsEmpty());
        return;
    }
    ASSERT_FALSE(text.IsEmpty());
    if (c.edge == VPkCase::Edge::leftOfStart)
        EXPECT_NEAR(text.left, 75, 1.5);
    else
        EXPECT_NEAR(text.right, 165, 1.5);
    EXPECT_NEAR(text.top, 25, 1.5);
    // Inked a little narrower than measured, yet nearer the face drawn than the other.
    const double inked = text.right - text.left;
    // If bold measured 60 and regular 54, ink 58 wide would be 2 from bold and 4 from regular, and
    // so count as bold.
    EXPECT_LT(std::fabs(inked - (c.bold ? bold : regular)), std::fabs(inked - (c.bold ? regular : bold)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PkLabelTest,
    ::testing::Values(VPkCase{"RoundKm", COORDINATE_KM_ROUND, true, VPkCase::Edge::leftOfStart, true},
                      VPkCase{"Km", COORDINATE_KM, true, VPkCase::Edge::leftOfStart, true},
                      VPkCase{"Picket", COORDINATE_PICKET, true, VPkCase::Edge::rightOfEnd, false},
                      VPkCase{"FirstKm", COORDINATE_FIRST_KM, true, VPkCase::Edge::none, false},
                      VPkCase{"LastKm", COORDINATE_LAST_KM, true, VPkCase::Edge::none, false},
                      VPkCase{"KmWithoutLabels", COORDINATE_KM, false, VPkCase::Edge::none, false},
                      VPkCase{"PicketWithoutLabels", COORDINATE_PICKET, false, VPkCase::Edge::none, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PkElementTest, TheLabelsOfAKilometreListMatchTheGoldenAndAreTextsOfThePage)
{
    VElementScene scene(KM_SCENE);
    // Kilometres 9 to 12, each 100 long with two pickets, from X 0; the first and the last are
    // no kilometre labels. The view shows X 100 to 300: kilometres 10 and 11.
    scene.axes->SetOriginValueX(100);
    scene.Add(std::make_shared<VPkElement>(MakeKilometres(9, 4, 100, 2), scene.axes, true));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "picketlabels.png", TEXT_PICTURE));
    // The pickets of kilometres 9 and 12 have labels too, but they lie at X 0 to 100 and 300 to
    // 400, outside the view. The six words left come in list order, each kilometre before its
    // pickets.
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"10", L"1", L"2", L"11", L"1", L"2"}));
}

// The items walked from the first: X, kind and label.
struct VPreviousCase
{
    const char* name;
    std::vector<VTrackItem> items;
    std::wstring text;
};

void PrintTo(const VPreviousCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviousKmTest : public ::testing::TestWithParam<VPreviousCase>
{
};

// The visible part starts at X 1000.
TEST_P(PreviousKmTest, TheLastKilometreLeftOfTheVisibleStartIsNamed)
{
    VElementScene scene(MARGIN_SCENE);
    // The element is neither added to the scene nor painted: GetText gives its answer without a
    // drawing.
    const VPreviousKmElement element(scene.axes, MakeTrackItems(GetParam().items));
    EXPECT_EQ(element.GetText(), GetParam().text);
}

// In LastKmBeforeTheStart, 3 at X 800 is taken, 5 at 900 replaces it, the picket at 950 is passed
// over and the item at 1000 ends the walk, because the start itself does not count as left of it.
// In StopsAtTheFirstItemAtOrBeyondTheStart the item at 1050 ends the walk and 3 at 950 is never
// reached, so the result relies on items ordered by X.
INSTANTIATE_TEST_SUITE_P(
    Walks, PreviousKmTest,
    ::testing::Values(
        VPreviousCase{"NoItems", {}, L""},
        VPreviousCase{"AllAtOrBeyondTheStart", {{1000, 100, COORDINATE_KM, L"5"}, {1100, 100, COORDINATE_KM, L"6"}}, L""},
        VPreviousCase{"LastKmBeforeTheStart",
                      {{800, 100, COORDINATE_KM, L"3"},
                       {900, 100, COORDINATE_KM_ROUND, L"5"},
                       {950, 50, COORDINATE_PICKET, L"2"},
                       {1000, 100, COORDINATE_KM, L"6"}},
                      L"5"},
        VPreviousCase{"PicketsAndEndsAreNoKilometres",
                      {{700, 100, COORDINATE_KM, L"3"},
                       {800, 0, COORDINATE_FIRST_KM, L"F"},
                       {900, 0, COORDINATE_LAST_KM, L"L"},
                       {950, 50, COORDINATE_PICKET, L"2"}},
                      L"3"},
        VPreviousCase{"StopsAtTheFirstItemAtOrBeyondTheStart",
                      {{900, 100, COORDINATE_KM, L"1"}, {1050, 100, COORDINATE_KM, L"2"}, {950, 100, COORDINATE_KM, L"3"}},
                      L"1"},
        VPreviousCase{"OnlyPicketsBeforeTheStart", {{900, 50, COORDINATE_PICKET, L"2"}}, L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviousKmElementTest, AKilometreListNamesTheKilometreInWhichTheViewBegins)
{
    VElementScene scene(MARGIN_SCENE);
    // Kilometres 5 to 24, 100 long from X 0: the view begins at the start of kilometre 15.
    const auto kms = MakeKilometres(5, 20, 100, 2);
    // Kilometre n starts at X (n - 5) * 100, so 15 starts exactly at 1000, which is not left of
    // the view, and 14 is named. With the view from 1010, the start of 15 lies left of it.
    EXPECT_EQ(VPreviousKmElement(scene.axes, kms).GetText(), L"14");
    scene.axes->SetOriginValueX(1010);
    EXPECT_EQ(VPreviousKmElement(scene.axes, kms).GetText(), L"15");
}

TEST(PreviousKmElementTest, TheTextStandsRightAlignedInTheLeftMarginBelowTheArea)
{
    VElementScene scene(MARGIN_SCENE);
    // The kilometre runs from 950 to 1050, across the start of the view. Its start X makes it
    // count, while the place of the text comes from the area and not from the item.
    scene.Add(std::make_shared<VPreviousKmElement>(scene.axes, MakeTrackItems({{950, 100, COORDINATE_KM, L"317"}})));
    const VTestPicture picture = RenderPicture(scene.drawing);
    const VInkBox text = FindInk(picture);
    ASSERT_FALSE(text.IsEmpty());
    // 0.1 cm left of the area's left edge (column 40) and below its bottom (row 120).
    EXPECT_NEAR(text.right, 35, 1.5);
    EXPECT_NEAR(text.top, 125, 1.5);
    EXPECT_NEAR(text.right - text.left, MeasureTextWidth(*scene.axes, GetArialBoldFont(), L"317"), 1.5);
    EXPECT_EQ(Words(scene.PdfText()), std::vector<std::wstring>{L"317"});
}

TEST(PreviousKmElementTest, NoKilometreLeftOfTheViewDrawsNothing)
{
    VElementScene scene(MARGIN_SCENE);
    scene.Add(std::make_shared<VPreviousKmElement>(scene.axes, MakeTrackItems({{1050, 100, COORDINATE_KM, L"317"}})));
    EXPECT_TRUE(FindInk(RenderPicture(scene.drawing)).IsEmpty());
}

TEST(KmElementTest, NullProvidersAndAxesAreRefused)
{
    VElementScene scene(KM_SCENE);
    const auto items = MakeTrackItems({});
    EXPECT_TRUE(StartsWith(ErrorText([&] { VKmElement(nullptr, scene.axes, true); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VKmElement(items, nullptr, true); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VPkElement(nullptr, scene.axes, true); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VPkElement(items, nullptr, true); }), "Null pointer ["));
    // This constructor takes the axes first and the items second, the reverse of the other two.
    EXPECT_TRUE(StartsWith(ErrorText([&] { VPreviousKmElement(nullptr, items); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VPreviousKmElement(scene.axes, nullptr); }), "Null pointer ["));
}

} // namespace
