#include "grlib/providers/correlationinfo.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {
class CorrelationInfoTest : public VTestFolder
{
protected:
    // A noisy station trip of the given length from the start coordinate; equal starts and
    // lengths measure equal values.
    boost::shared_ptr<VDataSet> Trip(const std::string& name, double start, double length)
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = start;
        spec.length = length;
        spec.codes = {ABS_COORD, SPEED, LEVEL, PIT_LEFT, PIT_RIGHT, CORRUPT_BLOCK};
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        WriteSyntheticTrip(Path(name), spec);
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(Path(name)), 1);
        EXPECT_TRUE(dataSet->IsOpen());
        return dataSet;
    }
};

void ExpectNullPointer(const std::function<void()>& build)
{
    try
    {
        build();
        ADD_FAILURE() << "built";
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
    }
}
} // namespace

TEST_F(CorrelationInfoTest, TripsThatDoNotOverlapCorrelateZero)
{
    VCorrelationInfo info(Trip("a.t6f", 100000, 300), Trip("b.t6f", 200000, 300), LEVEL);
    ASSERT_EQ(info.GetCount(), 1u);
    EXPECT_EQ(info.GetLine(0), L"Корреляция: 0.0000");
}

// Ends that match the state before the first line (no frames, all 0) still get their line.
TEST_F(CorrelationInfoTest, TripsWithoutFramesCorrelateZero)
{
    VCorrelationInfo info(boost::make_shared<VDataSet>(), boost::make_shared<VDataSet>(), LEVEL);
    EXPECT_EQ(info.GetLine(0), L"Корреляция: 0.0000");
}

// The text is keyed on the trips' end coordinates: a changed value alone keeps it, a moved trip
// brings it up to date with the values as they are then.
TEST_F(CorrelationInfoTest, RecomputesOnlyWhenTheEndsOfATripMove)
{
    const auto first = Trip("a.t6f", 100000, 300);
    const auto second = Trip("b.t6f", 100000, 300);
    VCorrelationInfo info(first, second, LEVEL);
    EXPECT_TRUE(first->IsLoaded(LEVEL));
    EXPECT_TRUE(second->IsLoaded(ABS_COORD));
    EXPECT_EQ(info.GetLine(0), L"Корреляция: 1.0000");

    VParameter& level = second->GetParameter(LEVEL);
    for (std::size_t i = 0; i < level.GetCount(); ++i)
        level.GetItem(i) = -level.GetItem(i);
    EXPECT_EQ(info.GetLine(0), L"Корреляция: 1.0000");

    second->GetAbsCoord().AddOffset(1000);
    EXPECT_EQ(info.GetLine(0), L"Корреляция: 0.0000");
    second->GetAbsCoord().AddOffset(-1000);
    EXPECT_EQ(info.GetLine(5), L"Корреляция: -1.0000");
}

TEST_F(CorrelationInfoTest, ParameterCorrelationWithoutDataSaysSo)
{
    // 999 frames: the same parameter twice has nothing to pair.
    VParameterCorrelationInfo shortTrip(Trip("short.t6f", 100000, 999 * syntheticFrameStep), LEVEL, LEVEL);
    ASSERT_EQ(shortTrip.GetCount(), 1u);
    EXPECT_EQ(shortTrip.GetLine(0), L"Нет данных для расчёта корреляции");
    // The trip has no curvature channel.
    VParameterCorrelationInfo missing(Trip("long.t6f", 100000, 500), LEVEL, CURV);
    EXPECT_EQ(missing.GetLine(0), L"Нет данных для расчёта корреляции");
}

// Frame i pairs with frame i over frames 500 to n - 501: what lies outside them does not count.
TEST_F(CorrelationInfoTest, ParameterCorrelationPairsTheInnerFrames)
{
    const auto trip = Trip("long.t6f", 100000, 500);
    ASSERT_TRUE(trip->Load(PIT_LEFT));
    ASSERT_TRUE(trip->Load(PIT_RIGHT));
    const VParameter& left = trip->GetParameter(PIT_LEFT);
    VParameter& right = trip->GetParameter(PIT_RIGHT);
    const std::size_t n = left.GetCount();
    ASSERT_EQ(n, 2000u);
    for (std::size_t i = 0; i < n; ++i)
        right.GetItem(i) = i < 500 || i > n - 501 ? -left.GetItem(i) : left.GetItem(i);
    VParameterCorrelationInfo equal(trip, PIT_LEFT, PIT_RIGHT);
    EXPECT_EQ(equal.GetLine(0), L"Корреляция: 1.0000");

    right.GetItem(500) = -right.GetItem(500) + 1;
    right.GetItem(n - 501) = right.GetItem(n - 501) + 2;
    VParameterCorrelationInfo disturbed(trip, PIT_LEFT, PIT_RIGHT);
    EXPECT_NE(disturbed.GetLine(0), L"Корреляция: 1.0000");
}

TEST_F(CorrelationInfoTest, NullDataSetsAreRefused)
{
    const auto trip = Trip("a.t6f", 100000, 300);
    ExpectNullPointer([&] { VCorrelationInfo(nullptr, trip, LEVEL); });
    ExpectNullPointer([&] { VCorrelationInfo(trip, nullptr, LEVEL); });
    ExpectNullPointer([] { VParameterCorrelationInfo(nullptr, LEVEL, LEVEL); });
}
