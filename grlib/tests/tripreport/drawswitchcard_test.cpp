#include "grlib/tripreport/drawswitchcard.h"

#include "calclib/statistics/switchwear.h"
#include "grlib/axes/axes.h"
#include "grlib/cards/switchcard.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/coordinatesgridelement.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/kmelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/switcheselement.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/switchdata.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/tripreport/switchweartrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t NAVY = 0x000080;

class DrawSwitchCardTest : public VSwitchWearTripTest
{
protected:
    void SetUp() override
    {
        dataSet = Open();
        ASSERT_TRUE(dataSet->Load(APRINFO)) << dataSet->GetLastError();
        ASSERT_TRUE(dataSet->Load(RAIL_SWITCHES)) << dataSet->GetLastError();
        ASSERT_EQ(dataSet->GetSwitchWears().GetCount(), 3u);
    }

    boost::shared_ptr<VDataSet> dataSet;
};

template <class T>
std::vector<std::shared_ptr<T>> ElementsOf(const VSwitchCard& card, const wchar_t* layer)
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto& element : card.GetLayer(layer)->GetElements())
        if (auto typed = std::dynamic_pointer_cast<T>(element))
            found.push_back(typed);
    return found;
}

// The fixture's switches: points at 200, 500 and 800 m of km 101 (absolute 100000), of no known
// frog mark with the frog ahead, so zones from 2.5 m before the point to 27.5 m after it and the
// frog 25 m after it.
TEST_F(DrawSwitchCardTest, TheWearOfTheLeftChannelIsDrawnForALeftSwitchOnlyAndEveryPartIsPlaced)
{
    struct VCase
    {
        std::uint64_t index;
        std::int32_t side;
        std::int32_t code;
        double zoneStart;
        double zoneEnd;
        double frog;
        const wchar_t* number;
    };
    const VCase cases[] = {{0, -1, PPR_IZN_INT_LEFT, 100197.5, 100227.5, 100225, L"1"},
                           {1, 0, PPR_IZN_INT_RIGHT, 100497.5, 100527.5, 100525, L"2"},
                           {2, 1, PPR_IZN_INT_RIGHT, 100797.5, 100827.5, 100825, L"3"}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        const VSwitchWear& item = dataSet->GetSwitchWears().GetItem(c.index);
        ASSERT_EQ(item.GetSide(), c.side);
        VSwitchCard card(dataSet, c.index);
        DrawSwitchCard(card, 600, 300);
        EXPECT_EQ(card.GetWidth(), 600);
        EXPECT_EQ(card.GetHeight(), 300);
        EXPECT_DOUBLE_EQ(card.GetDevice()->GetPixelsPerCmX(), 96 / 2.54);
        EXPECT_DOUBLE_EQ(card.GetDevice()->GetPixelsPerCmY(), 96 / 2.54);
        std::vector<std::wstring> layers;
        for (const auto& layer : card.GetLayers())
            layers.push_back(layer->GetName());
        EXPECT_EQ(layers, (std::vector<std::wstring>{L"Background", L"Frames", L"GridLines", L"Graph", L"Legend"}));

        ASSERT_NE(card.wear, nullptr);
        EXPECT_EQ(card.wear->GetCode(), c.code);
        EXPECT_EQ(card.wear->GetName(), L"Износ[мм]");

        ASSERT_NE(card.wearArea, nullptr);
        EXPECT_EQ(card.wearArea->GetLeft(), 50);
        EXPECT_EQ(card.wearArea->GetTop(), 0);
        EXPECT_EQ(card.wearArea->GetWidth(), 550);
        EXPECT_EQ(card.wearArea->GetHeight(), 250);
        ASSERT_NE(card.switchArea, nullptr);
        EXPECT_EQ(card.switchArea->GetLeft(), 50);
        EXPECT_EQ(card.switchArea->GetTop(), 250);
        EXPECT_EQ(card.switchArea->GetWidth(), 550);
        EXPECT_EQ(card.switchArea->GetHeight(), 50);

        // The wear axes are fitted to the zone with 10 m either side and to -2 .. 20 mm: centred
        // on them, and both ends in view.
        ASSERT_NE(card.wearAxes, nullptr);
        EXPECT_DOUBLE_EQ(card.wearAxes->GetOriginValueX(), (c.zoneStart + c.zoneEnd) / 2);
        EXPECT_LE(card.wearAxes->GetVisibleMinX(), c.zoneStart - 10);
        EXPECT_GE(card.wearAxes->GetVisibleMaxX(), c.zoneEnd + 10);
        EXPECT_DOUBLE_EQ(card.wearAxes->GetOriginValueY(), 9);
        EXPECT_LE(card.wearAxes->GetVisibleMinY(), -2);
        EXPECT_GE(card.wearAxes->GetVisibleMaxY(), 20);
        // The switch's sign at its a-priori frog, the band fitted to 10 m either side and -1 .. 1.
        ASSERT_NE(card.switches, nullptr);
        ASSERT_EQ(card.switches->GetCount(), 1u);
        EXPECT_EQ(card.switches->GetX(0), c.frog);
        EXPECT_EQ(card.switches->GetLabel(0), c.number);
        ASSERT_NE(card.switchAxes, nullptr);
        EXPECT_DOUBLE_EQ(card.switchAxes->GetOriginValueX(), c.frog);
        EXPECT_LE(card.switchAxes->GetVisibleMinX(), c.frog - 10);
        EXPECT_GE(card.switchAxes->GetVisibleMaxX(), c.frog + 10);
        EXPECT_DOUBLE_EQ(card.switchAxes->GetOriginValueY(), 0);
        EXPECT_LE(card.switchAxes->GetVisibleMinY(), -1);
        EXPECT_GE(card.switchAxes->GetVisibleMaxY(), 1);
        // The scales the fits choose from the standard series at 96 dots per inch, the smallest
        // that holds both ends: the zone's 50 m with its margins 472 pixels wide at 4 m/cm (630 at
        // 3), -2 .. 20 mm 208 pixels high at 4 mm/cm (277 at 3); the band's 20 m 378 pixels wide
        // at 2 m/cm (756 at 0.99...), -1 .. 1 38 pixels high at 2 (76 at 0.99...).
        EXPECT_DOUBLE_EQ(card.wearAxes->GetScaleX(), 4);
        EXPECT_DOUBLE_EQ(card.wearAxes->GetScaleY(), 4);
        EXPECT_DOUBLE_EQ(card.switchAxes->GetScaleX(), 2);
        EXPECT_DOUBLE_EQ(card.switchAxes->GetScaleY(), 2);
        ASSERT_NE(card.coordinates, nullptr);
    }
}

// The chart's elements with the colours, widths, clipping and placements the card is drawn with.
TEST_F(DrawSwitchCardTest, TheElementsCarryTheChartsColoursWidthsAndPlaces)
{
    VSwitchCard card(dataSet, 0);
    DrawSwitchCard(card, 600, 300);

    const auto backgrounds = ElementsOf<VBackgroundElement>(card, L"Background");
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(backgrounds[0]->GetColor(), 0xFFFFFFFFu);
    ASSERT_EQ(card.GetLayer(L"Background")->GetElements().size(), 1u);

    // Both areas framed on all four sides (15) at 0.2 mm.
    const auto frames = ElementsOf<VAreaFrameElement>(card, L"Frames");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->GetArea(), card.wearArea);
    EXPECT_EQ(frames[1]->GetArea(), card.switchArea);
    for (const auto& frame : frames)
    {
        EXPECT_EQ(frame->GetWidth(), 0.2);
        EXPECT_EQ(frame->GetSides(), 15);
    }
    EXPECT_EQ(card.GetLayer(L"Frames")->GetElements().size(), 2u);

    // The coordinate grid, the coordinate texts below the area (5), the kilometre the view starts
    // in, and the wear lines with their values at the left (labels 1, side -1), all of the wear.
    const auto& grid = card.GetLayer(L"GridLines")->GetElements();
    ASSERT_EQ(grid.size(), 4u);
    const auto coordinateGrid = std::dynamic_pointer_cast<VCoordinatesGridElement>(grid[0]);
    ASSERT_NE(coordinateGrid, nullptr);
    EXPECT_EQ(coordinateGrid->GetProvider(), card.coordinates);
    EXPECT_EQ(coordinateGrid->GetAxes(), card.wearAxes);
    const auto texts = std::dynamic_pointer_cast<VCoordinatesTextElement>(grid[1]);
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->GetProvider(), card.coordinates);
    EXPECT_EQ(texts->GetAxes(), card.wearAxes);
    EXPECT_EQ(texts->GetPosition(), 5);
    const auto previousKm = std::dynamic_pointer_cast<VPreviousKmElement>(grid[2]);
    ASSERT_NE(previousKm, nullptr);
    EXPECT_EQ(previousKm->GetAxes(), card.wearAxes);
    EXPECT_EQ(previousKm->GetCoordinates(), card.coordinates);
    const auto lines = std::dynamic_pointer_cast<VGridLinesYElement>(grid[3]);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetAxes(), card.wearAxes);
    EXPECT_TRUE(lines->ShowsLabels());
    EXPECT_EQ(lines->GetLabelSide(), -1);

    // The wear in navy, its flagged values in red at alpha 80, 0.5 mm, clipped left and right
    // only (12); the switch sign the same in the band.
    const auto& graphs = card.GetLayer(L"Graph")->GetElements();
    ASSERT_EQ(graphs.size(), 2u);
    const auto wear = std::dynamic_pointer_cast<VLineGraph>(graphs[0]);
    ASSERT_NE(wear, nullptr);
    EXPECT_EQ(wear->GetProvider(), card.wear);
    EXPECT_EQ(wear->GetAxes(), card.wearAxes);
    EXPECT_EQ(wear->GetColor(), 0x000080FFu);
    EXPECT_EQ(wear->GetFlaggedColor(), 0xFF000050u);
    EXPECT_EQ(wear->GetWidth(), 0.5);
    EXPECT_EQ(wear->GetClipMode(), 12);
    const auto sign = std::dynamic_pointer_cast<VSwitchesElement>(graphs[1]);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetProvider(), card.switches);
    EXPECT_EQ(sign->GetAxes(), card.switchAxes);
    EXPECT_EQ(sign->GetColor(), 0x000080FFu);
    EXPECT_EQ(sign->GetFillColor(), 0xFF000050u);
    EXPECT_EQ(sign->GetWidth(), 0.5);
    EXPECT_EQ(sign->GetClipMode(), 12);

    // The legend of the wear axes without a Y legend, one navy entry for the wear.
    const auto legends = ElementsOf<VLegendElement>(card, L"Legend");
    ASSERT_EQ(legends.size(), 1u);
    EXPECT_EQ(legends[0]->GetAxes(), card.wearAxes);
    EXPECT_FALSE(legends[0]->ShowsLegendY());
    ASSERT_EQ(legends[0]->GetEntries().size(), 1u);
    EXPECT_EQ(legends[0]->GetEntries()[0], card.wear);
    EXPECT_EQ(legends[0]->GetColors(), std::vector<std::uint32_t>{0x000080FFu});
}

TEST_F(DrawSwitchCardTest, TheWearCurveLiesInTheUpperAreaAndTheSwitchSignInTheBand)
{
    VSwitchCard card(dataSet, 0);
    DrawSwitchCard(card, 600, 300);
    const VTestPicture picture = RenderPicture(card);
    ASSERT_EQ(picture.GetWidth(), 600);
    ASSERT_EQ(picture.GetHeight(), 300);
    // The wear curve runs across the area; the frame and grid are grey and black, not navy.
    EXPECT_GE(CountColour(picture, 50, 0, 600, 250, NAVY, 48), 200u);
    EXPECT_GE(CountColour(picture, 50, 250, 600, 300, NAVY, 48), 10u);
    // The margin left of the areas holds no curve.
    EXPECT_EQ(CountColour(picture, 0, 0, 45, 300, NAVY, 48), 0u);
}

TEST_F(DrawSwitchCardTest, AnIndexPastTheListRaisesItsRangeError)
{
    VSwitchCard card(dataSet, 3);
    EXPECT_THROW(DrawSwitchCard(card, 600, 300), std::out_of_range);
}

} // namespace
