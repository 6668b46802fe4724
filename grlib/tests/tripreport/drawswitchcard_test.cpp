#include "grlib/tripreport/drawswitchcard.h"

#include "calclib/statistics/switchwear.h"
#include "grlib/axes/axes.h"
#include "grlib/cards/switchcard.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/switchdata.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/tripreport/switchweartrip.h"

#include <gtest/gtest.h>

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

TEST_F(DrawSwitchCardTest, TheWearOfTheLeftChannelIsDrawnForALeftSwitchOnlyAndEveryPartIsPlaced)
{
    struct VCase
    {
        std::uint64_t index;
        std::int32_t side;
        std::int32_t code;
    };
    const VCase cases[] = {{0, -1, PPR_IZN_INT_LEFT}, {1, 0, PPR_IZN_INT_RIGHT}, {2, 1, PPR_IZN_INT_RIGHT}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        const VSwitchWear& item = dataSet->GetSwitchWears().GetItem(c.index);
        ASSERT_EQ(item.GetSide(), c.side);
        VSwitchCard card(dataSet, c.index);
        DrawSwitchCard(card, 600, 300);
        EXPECT_EQ(card.GetWidth(), 600);
        EXPECT_EQ(card.GetHeight(), 300);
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

        // The zone with 10 m either side and the wear from -2 to 20 mm are in view.
        ASSERT_NE(card.wearAxes, nullptr);
        EXPECT_LE(card.wearAxes->GetVisibleMinX(), item.GetZoneStart() - 10);
        EXPECT_GE(card.wearAxes->GetVisibleMaxX(), item.GetZoneEnd() + 10);
        EXPECT_LE(card.wearAxes->GetVisibleMinY(), -2);
        EXPECT_GE(card.wearAxes->GetVisibleMaxY(), 20);
        // The switch's sign at its a-priori frog, with 10 m either side in view.
        const double frog = item.GetRecord().x;
        ASSERT_NE(card.switches, nullptr);
        ASSERT_EQ(card.switches->GetCount(), 1u);
        EXPECT_EQ(card.switches->GetX(0), frog);
        EXPECT_EQ(card.switches->GetLabel(0), item.GetNumber());
        ASSERT_NE(card.switchAxes, nullptr);
        EXPECT_LE(card.switchAxes->GetVisibleMinX(), frog - 10);
        EXPECT_GE(card.switchAxes->GetVisibleMaxX(), frog + 10);
        ASSERT_NE(card.coordinates, nullptr);
    }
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
