/*
 * Checks that UpdateRideIds stores the machine, ride and session identities when at least one
 * differs from what the data set returns, and reports whether it did. A stored change marks
 * HEADER_ADDON, and that mark is compared with the return value in each case. The last test
 * carries the identities through Save into a real trip file and reads them back with a second data
 * set.
 */
#include "calclib/dataset/rideids.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The Cyrillic and Latin letters let the cases below change the letter case in either alphabet.
const VRideIds STORED = {L"МВ-07", L"R12", L"S1"};

struct RideIdsCase
{
    const char* name;
    VRideIds edited;
    bool stored;
};

TEST(RideIds, AnyDifferenceStoresAllThreeAndMarksTheProperties)
{
    const std::vector<RideIdsCase> cases = {
        {"nothing changed", STORED, false},
        {"session only", {L"МВ-07", L"R12", L"S2"}, true},
        {"machine only", {L"МВ-08", L"R12", L"S1"}, true},
        {"ride only", {L"МВ-07", L"R13", L"S1"}, true},
        {"letter case of the ride", {L"МВ-07", L"r12", L"S1"}, true},
        {"letter case of a Cyrillic machine", {L"мВ-07", L"R12", L"S1"}, true},
        {"trailing space", {L"МВ-07", L"R12", L"S1 "}, true},
        {"empty ride", {L"МВ-07", L"", L"S1"}, true},
    };
    for (const RideIdsCase& c : cases)
    {
        // A new data set for each case, so a mark left by one case can't satisfy the next.
        SCOPED_TRACE(c.name);
        VDataSet dataSet;
        dataSet.SetRideIds(STORED);
        ASSERT_FALSE(dataSet.IsChanged(HEADER_ADDON)); // the setter itself marks nothing

        EXPECT_EQ(UpdateRideIds(dataSet, c.edited), c.stored);
        EXPECT_EQ(dataSet.IsChanged(HEADER_ADDON), c.stored);
        // One changed code means that HEADER_ADDON is the only mark; no other parameter is
        // touched.
        EXPECT_EQ(dataSet.GetChangedCodes().size(), c.stored ? 1u : 0u);
        // When nothing was stored, the getters must still return the initial texts.
        const VRideIds& expected = c.stored ? c.edited : STORED;
        EXPECT_EQ(dataSet.GetMachineId(), expected.machineId);
        EXPECT_EQ(dataSet.GetRideId(), expected.rideId);
        EXPECT_EQ(dataSet.GetSessionId(), expected.sessionId);
    }
}

TEST(RideIds, AnEmptyRideIdIsKeptRatherThanFallingBackToTheSession)
{
    VDataSet dataSet;
    VTrailProperties& properties = dataSet.GetTrailProperties();
    properties.Set(L"MACHINE_ID", L"m1");
    properties.Set(L"SESSION_ID", L"s9");
    ASSERT_EQ(dataSet.GetRideId(), L"s9"); // without the key the ride is the session

    // The getter returned "s9" only as a fallback, so an empty ride differs from it and is stored.
    // From then on the key exists, and its empty value wins over the session.
    EXPECT_TRUE(UpdateRideIds(dataSet, {L"m1", L"", L"s9"}));
    EXPECT_TRUE(properties.Has(L"RIDE_ID"));
    EXPECT_EQ(dataSet.GetRideId(), L"");
    // The same texts again are no change.
    dataSet.ClearChanged(HEADER_ADDON);
    EXPECT_FALSE(UpdateRideIds(dataSet, {L"m1", L"", L"s9"}));
    EXPECT_FALSE(dataSet.IsChanged(HEADER_ADDON));
}

class RideIdsFileTest : public VTestFolder
{
};

TEST_F(RideIdsFileTest, StoredIdentitiesAreInTheSavedTrip)
{
    VSyntheticTripSpec spec;
    spec.length = 200;
    // Direction 0 with a station code makes this a station trip.
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    spec.aprinfoBlocks = {10};
    // The block ends the first data set before the file is opened again, so the values below come
    // from the file and not from memory.
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("ride.t6f"), spec);
    {
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 2)) << dataSet.GetLastError();
        ASSERT_TRUE(UpdateRideIds(dataSet, {L"m5", L"", L"Сеанс-3"}));
        ASSERT_TRUE(dataSet.Save()) << dataSet.GetLastError();
    }
    VDataSet reopened;
    ASSERT_TRUE(reopened.Open(VFileName(trip.fileName), 1)) << reopened.GetLastError();
    EXPECT_EQ(reopened.GetMachineId(), L"m5");
    EXPECT_EQ(reopened.GetRideId(), L"");
    EXPECT_EQ(reopened.GetSessionId(), L"Сеанс-3");
}

} // namespace
