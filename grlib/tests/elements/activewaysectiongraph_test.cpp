/*
 * Exercises an interactive graph of sections by painting it into pictures and sending pointer
 * events through the drawing. The fixture keeps one provider in common with the graph, so a hit
 * shows twice: as the provider's current index and as doubled borders in the next picture. The
 * fixture's tests render once before the first event, and render again where they measure what an
 * event changed. The last two tests build single elements by point index, without the graph.
 */
#include "grlib/elements/activewaysectiongraph.h"

#include "grlib/drawing/event.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

namespace {

// Colours carry their opacity in the last byte, while picture pixels are compared without it. The
// border is opaque and so appears as exactly BORDER_RGB; the fill at 0x80 mixes with what lies
// under it and is not counted as border.
constexpr std::uint32_t BORDER = 0xaa0000ff;
constexpr std::uint32_t BORDER_RGB = 0xaa0000;
constexpr std::uint32_t FILL = 0x0000ff80;

// Two sections in the chart scene (area columns 20 to 219, rows 20 to 119, 50 pixels a
// centimetre, 0.2 mm borders of one pixel): X 1050 to 1100, drawing columns 70 to 120, and
// 1130 to 1170, columns 150 to 190.
class ActiveWaySectionGraphTest : public ::testing::Test, protected VElementScene
{
protected:
    ActiveWaySectionGraphTest() : VElementScene(CHART_SCENE)
    {
        provider->AddPoint(1050, 50, 0, 0, L"EH", 0);
        provider->AddPoint(1130, 40, 0, 0, L"HE", 0);
        Add(graph);
        drawing.AddEventHandler(EVENT_MOUSE_MOVE, graph);
    }

    // The width in pixels of the border line around a drawing column, on row 50.
    int BorderWidth(const VTestPicture& picture, int column)
    {
        // Nine columns, column - 4 to column + 4, as the right and bottom bounds are excluded.
        // That holds a doubled border and stays clear of the next one, 25 or more pixels away in
        // these tests.
        return CountColor(picture, BORDER_RGB, column - 4, 50, column + 5, 51);
    }

    std::shared_ptr<VDequeData> provider = std::make_shared<VDequeData>();
    // Built from the provider and the base scene's axes, so the provider has to be declared above
    // it: members are initialised in order of declaration.
    std::shared_ptr<VActiveWaySectionGraph> graph =
        std::make_shared<VActiveWaySectionGraph>(provider, axes, BORDER, FILL, 0.2);
};

} // namespace

TEST_F(ActiveWaySectionGraphTest, APointerNearABorderMakesItsSectionCurrentAndItsBordersTwiceAsWide)
{
    VTestPicture picture = RenderPicture(drawing);
    EXPECT_EQ(graph->GetElements().size(), 2u);
    EXPECT_EQ(BorderWidth(picture, 150), 1);
    // Two pixels right of the second section's left border, which is at 1130 - 1000 + 20 = column
    // 150.
    Send(EVENT_MOUSE_MOVE, 152, 70);
    EXPECT_EQ(provider->GetCurrentIndex(), 1u);
    picture = RenderPicture(drawing);
    EXPECT_EQ(BorderWidth(picture, 150), 2);
    EXPECT_EQ(BorderWidth(picture, 190), 2);
    EXPECT_EQ(BorderWidth(picture, 70), 1);
    EXPECT_TRUE(MatchesGolden(picture, "activewaysection.png", TEXT_PICTURE));

    // Empty space between the sections.
    Send(EVENT_MOUSE_MOVE, 135, 70);
    EXPECT_EQ(provider->GetCurrentIndex(), VDataProvider::noIndex);
    picture = RenderPicture(drawing);
    EXPECT_EQ(BorderWidth(picture, 150), 1);
}

struct VHitCase
{
    double x;
    double y;
    std::size_t current;
};

// Each case gets a fresh fixture whose provider starts with no current item, so an expected
// noIndex is not left over from another case.
class ActiveWaySectionHitTest : public ActiveWaySectionGraphTest, public ::testing::WithParamInterface<VHitCase>
{
};

// The distance must be below three pixels, not equal to it: around the border at 70, 67 and 73
// miss while 67.5 and 72.9 hit. 118 and 192 lie two pixels from the right borders at 120 and 190,
// one inside its section and one outside, so both sides of a line count.
TEST_P(ActiveWaySectionHitTest, OnlyAPointerWithinThreePixelsOfABorderInsideTheAreaHitsIt)
{
    RenderPicture(drawing);
    Send(EVENT_MOUSE_MOVE, GetParam().x, GetParam().y);
    EXPECT_EQ(provider->GetCurrentIndex(), GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Positions, ActiveWaySectionHitTest,
                         ::testing::Values(VHitCase{67, 70, VDataProvider::noIndex}, VHitCase{67.5, 70, 0},
                                           VHitCase{72.9, 70, 0}, VHitCase{73, 70, VDataProvider::noIndex},
                                           VHitCase{118, 70, 0}, VHitCase{192, 70, 1},
                                           // The area's top and bottom edges are outside.
                                           VHitCase{70, 20, VDataProvider::noIndex}, VHitCase{70, 21, 0},
                                           VHitCase{70, 119.5, 0}, VHitCase{70, 120, VDataProvider::noIndex}));

TEST_F(ActiveWaySectionGraphTest, AnInactiveGraphIgnoresThePointerAndKeepsTheCurrentItem)
{
    RenderPicture(drawing);
    provider->SetCurrentIndex(0);
    graph->SetActive(false);
    // Column 150 is the left border of section 1; an active graph would move the current index
    // from 0 to 1 here.
    Send(EVENT_MOUSE_MOVE, 150, 70);
    EXPECT_EQ(provider->GetCurrentIndex(), 0u);
}

TEST_F(ActiveWaySectionGraphTest, AddingASectionRebuildsTheElementsAndKeepsTheCurrentItem)
{
    RenderPicture(drawing);
    Send(EVENT_MOUSE_MOVE, 70, 70);
    // Starts at column 1195 - 1000 + 20 = 215 and would end at 265, past the area, so just its
    // left border can be measured.
    provider->AddPoint(1195, 50, 0, 0, L"EH", 0);
    const VTestPicture picture = RenderPicture(drawing);
    ASSERT_EQ(graph->GetElements().size(), 3u);
    EXPECT_EQ(provider->GetCurrentIndex(), 0u);
    EXPECT_EQ(BorderWidth(picture, 70), 2);
    EXPECT_EQ(BorderWidth(picture, 215), 1);
}

TEST(ActiveWaySectionElementTest, ASectionStartingRightOfTheAreaDrawsNothingNotEvenItsLabel)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    // Starts at column 270, right of the area's last column 219.
    data->AddPoint(1250, 50, 0, 0, L"EH", 0);
    // Ending left of the area.
    data->AddPoint(900, 50, 0, 0, L"EH", 0);
    scene.Add(std::make_shared<VActiveWaySectionElement>(data, scene.axes, 0, BORDER, FILL, 0.2));
    scene.Add(std::make_shared<VActiveWaySectionElement>(data, scene.axes, 1, BORDER, FILL, 0.2));
    // Beyond the provider's points.
    scene.Add(std::make_shared<VActiveWaySectionElement>(data, scene.axes, 2, BORDER, FILL, 0.2));
    EXPECT_TRUE(FindInk(RenderPicture(scene.drawing)).IsEmpty());
    // A label placed off the picture would leave no ink, so the text of the PDF output is searched
    // as well.
    EXPECT_TRUE(scene.PdfText().find(L"EH") == std::wstring::npos);
}

TEST(ActiveWaySectionElementTest, AnInactiveProviderOrElementAndOtherEventsAreRefused)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    data->AddPoint(1050, 50, 0, 0, L"EH", 0);
    VActiveWaySectionElement element(data, scene.axes, 0, BORDER, FILL, 0.2);
    VMouseEvent move(EVENT_MOUSE_MOVE, 70, 70);
    VMouseEvent press(EVENT_LEFT_DOWN, 70, 70);
    // The pointer is on the border at column 70, so the event type alone causes the refusal.
    EXPECT_FALSE(element.ProcessEvent(press));
    EXPECT_EQ(data->GetCurrentIndex(), VDataProvider::noIndex);
    data->SetActive(false);
    EXPECT_FALSE(element.ProcessEvent(move));
    data->SetActive(true);
    element.SetActive(false);
    EXPECT_FALSE(element.ProcessEvent(move));
    element.SetActive(true);
    EXPECT_TRUE(element.ProcessEvent(move));
    EXPECT_EQ(data->GetCurrentIndex(), 0u);
    // Twenty pixels from the nearest border, at 120. The section is current from the move before,
    // and this move is still reported as handled.
    VMouseEvent away(EVENT_MOUSE_MOVE, 100, 70);
    EXPECT_TRUE(element.ProcessEvent(away));
}
