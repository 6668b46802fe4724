/*
 * Checks that VSpalaMarkerData places the trip's markers by coordinate and takes their Y from the
 * parameter whose code it is given. Markers come from list items put into the synthetic trip, and
 * the parameter's values are filled in by the test.
 */
#include "grlib/providers/spalamarkerdata.h"

#include "baselib/core/exception.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

namespace {

constexpr std::uint32_t SLEEPER_TAGS_BLOCK = 159;

class SpalaMarkerDataTest : public VTripDataSetTest
{
};

TEST_F(SpalaMarkerDataTest, MarkersAreLabelledAndLieOnTheYParameter)
{
    VSyntheticTripSpec spec = Spec();
    spec.listItems[SLEEPER_TAGS_BLOCK] = {{spec.startCoordinate + 5, 7001}, {spec.startCoordinate + 105, 7002}};
    Open(spec);
    // Each frame gets a value of its own, so a Y read from a neighbouring frame would show up.
    Fill(CURV, [](std::size_t frame) { return -0.25 * double(frame); });
    const std::size_t frames[] = {trip.FrameAt(trip.startCoordinate + 5), trip.FrameAt(trip.startCoordinate + 105)};

    const VSpalaMarkerData onCurvature(dataSet, CURV);
    // Code 0 gives Y 0, as does a float parameter that the trip has no channel for.
    const VSpalaMarkerData flat(dataSet, 0);
    const VSpalaMarkerData onWear(dataSet, WEAR_RIGHT);
    ASSERT_EQ(onCurvature.GetCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(onCurvature.GetX(i), trip.CoordinateOf(frames[i])) << i;
        EXPECT_EQ(onCurvature.GetY(i), -0.25 * double(frames[i])) << i;
        EXPECT_EQ(flat.GetY(i), 0) << i;
        EXPECT_EQ(onWear.GetY(i), 0) << "no wear channel in the trip " << i;
        EXPECT_EQ(onCurvature.GetLabel(i), L"ш") << i;
        EXPECT_EQ(onCurvature.GetFlags(i), 0u) << i;
    }
    EXPECT_EQ(onCurvature.GetMinX(), trip.CoordinateOf(frames[0]));
    EXPECT_EQ(onCurvature.GetMaxX(), trip.CoordinateOf(frames[1]));
    // The Y bounds stay an inverted range although the markers do have Y values.
    EXPECT_EQ(onCurvature.GetMinY(), DBL_MAX);
    EXPECT_EQ(onCurvature.GetMaxY(), -DBL_MAX);
    EXPECT_THROW(onCurvature.GetX(2), std::out_of_range);
    EXPECT_THROW(onCurvature.GetY(2), std::out_of_range);
    EXPECT_THROW(onCurvature.GetLabel(2), std::out_of_range);
}

TEST_F(SpalaMarkerDataTest, ATripWithoutMarkersHasNoExtent)
{
    Open(Spec());
    const VSpalaMarkerData data(dataSet, LEVEL);
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    EXPECT_TRUE(data.GetVisibleRanges(0, 1, 1e9, 0).empty());
}

TEST_F(SpalaMarkerDataTest, AYCodeWithoutAFloatParameterIsRefusedWhenBuilt)
{
    Open(Spec());
    // The code is checked in the constructor, before any marker is read.
    EXPECT_THROW(VSpalaMarkerData(dataSet, RFID), VSimpleException);
}

} // namespace
