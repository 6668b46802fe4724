#include "admin/stationmarkcounts.h"

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tripfiles/descriptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The counts before a test: what a file without a stored trip keeps.
constexpr std::int32_t KEPT_WITH_HEIGHT = 7;
constexpr std::int32_t KEPT_ALL = 9;

// The fixture park's trips w1_down.r6f (marks bound to the start, the end, the binding point and
// the two points with a height) and w1_nobind.r6f (the start and one point with a height), and a
// trip of the test with a quote in its name: one mark bound to a point with a height and to one
// without, one to the start, one to nothing.
class StationMarkCountsTest : public ::testing::Test
{
protected:
    StationMarkCountsTest()
    {
        db.Run({"insert into stw_trail (id, stw_way_id, filename, start_abs, end_abs) values (9001, 6001, "
                "'o''k.r6f', 0, 1000)",
                "insert into stw_opmark (id, stw_trail_id, abscoord) values (9001, 9001, 100)",
                "insert into stw_opmark (id, stw_trail_id, abscoord) values (9002, 9001, 200)",
                "insert into stw_opmark (id, stw_trail_id, abscoord) values (9003, 9001, 300)",
                "insert into stw_opmark_to_point (id, stw_opmark_id, stw_point_to_object_id) values (9001, 9001, 6004)",
                "insert into stw_opmark_to_point (id, stw_opmark_id, stw_point_to_object_id) values (9002, 9001, 6003)",
                "insert into stw_opmark_to_point (id, stw_opmark_id, stw_point_to_object_id) values (9003, 9002, 6001)"});
        for (const char* name : {"w1_down.r6f", "o'k.r6f", "w1_nobind.r6f", "not_stored.r6f"})
        {
            auto station = std::make_shared<VStationDescription>(VFileName(L"/trips/" + Wide(name)), false);
            station->attachedToKnown = KEPT_WITH_HEIGHT;
            station->attached = KEPT_ALL;
            stations.Add(station);
            files.push_back(station->file);
        }
        for (const char* name : {"o'k.r6f", "w1_down.r6f"})
        {
            auto trail = std::make_shared<VTrailDescription>();
            trail->file = VFileName(L"/stored/" + Wide(name));
            trails.Add(trail);
        }
    }

    static std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }
    template <class List>
    static std::vector<std::pair<std::int32_t, std::int32_t>> Counts(const List& list)
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> counts;
        for (const auto& item : list.Items())
            counts.emplace_back(item->attachedToKnown, item->attached);
        return counts;
    }

    VMeasurementDatabase db;
    VListStations stations;
    VListTrails trails;
    std::vector<VFileName> files;
};

} // namespace

TEST_F(StationMarkCountsTest, EachStoredTripGivesItsFileAndItsListEntryBothCounts)
{
    VMessageBoxRecorder boxes;
    UpdateStationMarkCounts(*db.GetDatabase(), files, stations, trails);
    using VCounts = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(Counts(stations), (VCounts{{2, 5}, {1, 2}, {1, 2}, {KEPT_WITH_HEIGHT, KEPT_ALL}}));
    EXPECT_EQ(Counts(trails), (VCounts{{1, 2}, {2, 5}}));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// Only the files asked about change; a file not in the folder collection is not stored in the
// trip list either.
TEST_F(StationMarkCountsTest, OnlyTheGivenFilesOfTheCollectionChange)
{
    VListStations others;
    others.Add(stations.At(2));
    UpdateStationMarkCounts(*db.GetDatabase(), {files[0], files[2]}, others, trails);
    using VCounts = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(Counts(stations),
              (VCounts{{KEPT_WITH_HEIGHT, KEPT_ALL}, {KEPT_WITH_HEIGHT, KEPT_ALL}, {1, 2}, {KEPT_WITH_HEIGHT, KEPT_ALL}}));
    EXPECT_EQ(Counts(trails), (VCounts{{0, 0}, {0, 0}}));
}

TEST_F(StationMarkCountsTest, AFailureIsShownOnceAndNoConnectionIsSilent)
{
    using VCounts = std::vector<std::pair<std::int32_t, std::int32_t>>;
    const VCounts kept(4, {KEPT_WITH_HEIGHT, KEPT_ALL});
    {
        // A database without the station tables.
        const VTestDatabase other("other.fdb");
        const auto database = other.Connect();
        VMessageBoxRecorder boxes;
        UpdateStationMarkCounts(*database, files, stations, trails);
        EXPECT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(Counts(stations), kept);
        EXPECT_EQ(database->GetOpenTransactionCount(), 0u);
    }
    db.GetDatabase()->Disconnect();
    VMessageBoxRecorder boxes;
    UpdateStationMarkCounts(*db.GetDatabase(), files, stations, trails);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(Counts(stations), kept);
}
