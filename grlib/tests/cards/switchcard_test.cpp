#include "grlib/cards/switchcard.h"

#include "calclib/dataset/dataset.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/switchdata.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <limits>

// The card keeps its data set and switch and leaves its drawing to the painter: no member is
// filled and nothing is drawn.
TEST(SwitchCardTest, ConstructionKeepsTheSwitchAndLeavesTheDrawingEmpty)
{
    const auto dataSet = boost::make_shared<VDataSet>();
    for (std::uint64_t index : {std::uint64_t{0}, std::uint64_t{3}, std::numeric_limits<std::uint64_t>::max()})
    {
        const VSwitchCard card(dataSet, index);
        EXPECT_EQ(card.GetDataSet(), dataSet);
        EXPECT_EQ(card.GetSwitchIndex(), index);
        EXPECT_EQ(card.wearArea, nullptr);
        EXPECT_EQ(card.wearAxes, nullptr);
        EXPECT_EQ(card.switchArea, nullptr);
        EXPECT_EQ(card.switchAxes, nullptr);
        EXPECT_EQ(card.coordinates, nullptr);
        EXPECT_EQ(card.wear, nullptr);
        EXPECT_EQ(card.switches, nullptr);
        EXPECT_EQ(card.GetLayerCount(), 0u);
        EXPECT_EQ(card.GetWidth(), 0);
    }
}

// The card shares the data set: it lives as long as a card holds it.
TEST(SwitchCardTest, CardHoldsItsDataSet)
{
    auto dataSet = boost::make_shared<VDataSet>();
    const boost::weak_ptr<VDataSet> watched = dataSet;
    {
        const VSwitchCard card(dataSet, 1);
        dataSet.reset();
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}
