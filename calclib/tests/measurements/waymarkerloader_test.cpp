/*
 * Checks which way markers AddWayMarkers writes to msr_way_marker and how it sets the marker count
 * and time in msr_trail. Most tests build the markers in memory, load them into the data set
 * through a VMultiData store and run the loader directly. The kinds written depend on two
 * correction options, and a repeated load replaces the earlier rows. The last test goes through
 * the driver with markers from the trip file and checks that a failed load changes nothing.
 */
#include "calclib/measurements/waymarkerloader.h"

#include "baselib/helpers/opmarkflags.h"
#include "calclib/markers/waymarker.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/measurements/kindloadtest.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// A marker of each kind code 1 to 9 at 10600, 10700, ... with the identifier 100 + kind, the
// RFID tag lying on a crossover to a side track.
class WayMarkersLoadTest : public VKindLoadTest
{
protected:
    // Builds the list from kind codes alone. Everything else follows from the code: kind 2 gets
    // the coordinate 10800, the identifier 102 and the latitude 0.972. An empty vector gives a
    // trip with an empty but loaded list.
    boost::shared_ptr<VDataSet> Open(const std::vector<std::int32_t>& kinds)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(2000);
        AddCrossover(spec, 10950, 11050);
        const auto dataSet = OpenTrip(nullptr, spec);
        VMultiData store;
        for (std::size_t i = 0; i < kinds.size(); ++i)
        {
            VWayMarker marker;
            marker.type = kinds[i];
            marker.absCoord = 10600 + 100.0 * kinds[i];
            marker.id = 100 + kinds[i];
            marker.latitude = 0.97 + kinds[i] / 1000.0;
            marker.longitude = 0.65;
            // The index i in the key keeps the markers apart in the store, under the same prefix
            // that Load is given below.
            marker.Save(store, MakeMultiDataKey(L"m", i, L""));
        }
        // The count has to agree with the number of markers saved above, and is written for an
        // empty list too.
        store.SetInt(L"m.recCount", static_cast<std::int64_t>(kinds.size()));
        dataSet->GetWayMarkers().Load(store, L"m");
        // Marks the kind as loaded, so the loader works with these markers instead of those of the
        // trip file.
        dataSet->SetLoaded(WAY_MARKERS);
        return dataSet;
    }

    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        return RunLoader(AddWayMarkers, dataSet, progress);
    }

    VRows Counter() const
    {
        // The time differs from run to run, so it is reduced to 1 for set and 0 for null.
        return Query("select marker_count, iif(marker_date is null, 0, 1) from msr_trail where id = " + std::to_string(tripId));
    }
};

// One combination of the two options, with the rows expected under it.
struct VOptionCase
{
    const wchar_t* rfid;
    const wchar_t* gps;
    VRows written; // type id, coordinate, identifier
};

TEST_F(WayMarkersLoadTest, KindsFollowTheCorrectionOptions)
{
    const VRows always = {{"1", "10700", "101"}, {"2", "10800", "102"}, {"3", "10900", "103"}};
    VRows withRfid = always;
    withRfid.push_back({"5", "11100", "105"});
    VRows withGps = always;
    withGps.insert(withGps.end(), {{"6", "11200", "106"}, {"7", "11300", "107"}, {"8", "11400", "108"}});
    VRows all = withRfid;
    // Skipping the first three GPS rows avoids repeating the common kinds 1 to 3. The result runs
    // 1, 2, 3, 5, 6, 7, 8, which is list order.
    all.insert(all.end(), withGps.begin() + 3, withGps.end());
    const std::vector<VOptionCase> cases = {
        {L"Нет", L"Нет", always}, {L"Да", L"Нет", withRfid}, {L"Нет", L"Да", withGps}, {L"Да", L"Да", all}};
    for (const VOptionCase& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(std::wstring(c.rfid) + L" " + c.gps));
        // Both option objects are named locals, so they last until the end of the pass and cover
        // the load.
        const VScopedDetectOption rfid(L"COORDINATES_CORRECTION_RFID", c.rfid);
        const VScopedDetectOption gps(L"COORDINATES_CORRECTION_GPS", c.gps);
        // Kinds 4, 9 and 12 are in the input but in none of the expected sets, so they must be
        // left out under every combination.
        const auto dataSet = Open({1, 2, 3, 4, 5, 6, 7, 8, 9, 12});
        ASSERT_EQ(Load(dataSet), L"");
        // In list order, the RFID tag on the crossover included; switches and unknown kinds never.
        EXPECT_EQ(Rows("msr_way_marker", "enu_marker_type_id, abscoord, ident_object"), c.written);
        // Counts the rows written rather than the ten markers in the list; with both options off
        // that is 3.
        EXPECT_EQ(Counter(), (VRows{{std::to_string(c.written.size()), "1"}}));
    }
}

TEST_F(WayMarkersLoadTest, PositionIsWrittenAsGiven)
{
    const auto dataSet = Open({2});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(Rows("msr_way_marker", "latitude, longitude"), (VRows{{"0.972", "0.65"}}));
}

TEST_F(WayMarkersLoadTest, TripWithoutMarkersSetsTheCounterToZeroWithTheTime)
{
    const auto dataSet = Open({});
    // A row put straight into the table shows that the load clears it even when it has nothing to
    // insert.
    db.Run({"insert into msr_way_marker (msr_trail_id, abscoord) values (" + std::to_string(tripId) + ", 1)"});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_TRUE(Rows("msr_way_marker", "id").empty());
    // Zero with a time set tells a finished load without markers from a trip whose time is still
    // null.
    EXPECT_EQ(Counter(), (VRows{{"0", "1"}}));
}

TEST_F(WayMarkersLoadTest, LoadingTwiceGivesTheSameRowsOnce)
{
    const auto dataSet = Open({1, 3, 2});
    ASSERT_EQ(Load(dataSet), L"");
    const std::vector<std::string> once = TripRows("msr_way_marker");
    ASSERT_EQ(once.size(), 3u);
    ASSERT_EQ(Load(dataSet), L"");
    // A load that appended instead of replacing would give six rows here.
    EXPECT_EQ(TripRows("msr_way_marker"), once);
    EXPECT_EQ(Counter(), (VRows{{"3", "1"}}));
}

TEST_F(WayMarkersLoadTest, Progress)
{
    const auto dataSet = Open({1, 4});
    VRecordedProgressBox progress;
    ASSERT_EQ(Load(dataSet, progress.GetBox()), L"");
    // Progress runs over the list, not the rows: kind 4 is not written, yet the range is 2 and the
    // position reaches 1. The calls are compared unfiltered, so a stop query would fail this test.
    EXPECT_EQ(progress.GetProgress().GetCalls(), (std::vector<VProgressCall>{
                                                     {"SetMessage", 0, 0, L"Очистка таблицы маркеров"},
                                                     {"SetPosition", 0, 0, L""},
                                                     {"Update", 0, 0, L""},
                                                     {"SetMessage", 0, 0, L"Загрузка маркеров"},
                                                     {"SetMessage", 0, 0, L"Импорт маркеров"},
                                                     {"SetRange", 0, 2, L""},
                                                     {"SetPosition", 0, 0, L""},
                                                     {"Update", 0, 0, L""},
                                                     {"SetPosition", 0, 1, L""},
                                                     {"Update", 0, 0, L""},
                                                 }));
}

// The markers of the trip file (its km-post operator marks) through the driver: a refused insert
// keeps the rows of the load before.
TEST_F(WayMarkersLoadTest, RefusedInsertKeepsThePreviousRowsThroughTheDriver)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    // Km posts at the starts of kms 11 and 12.
    VOpMarkFlags post;
    post.Set(6, true);
    spec.listItems[21] = {{11001, post.ToFileWord()}, {12001, post.ToFileWord()}};
    // The returned data set is dropped at once, since the driver below opens the trip by its file
    // name.
    OpenTrip(nullptr, spec);
    ASSERT_EQ(LoadThroughDriver("trip.t6f", {13}), L"");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    // An unchanged snapshot proves something only if the first load really wrote markers.
    ASSERT_FALSE(before.at("msr_way_marker").empty());
    // Inserts are refused only from here on, after the first load has gone through.
    RefuseInserts("msr_way_marker");
    const std::wstring report = LoadThroughDriver("trip.t6f", {13});
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    // Clearing comes before inserting, so the driver has to undo the clearing too. Comparing the
    // whole snapshot also catches a change left in another table.
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

} // namespace
