/*
 * Checks how stored trips are read from the database into descriptions, one trip by its file name
 * or the whole list. A test typically loads a synthetic trip with Enter, changes its row or adds
 * related rows with plain SQL, and reads it back through the single reader, the list reader or
 * both. The number after the database picks the kind: 0 reads main-way trips, 1 station trips. The
 * database holds trips of its own, so a test finds its trip by name before looking at it, and a
 * recorder shows whether an error box came up.
 */
#include "uilib/tripfiles/trailreading.h"

#include "baselib/tests/fixtures/calendarday.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/trips/triploading.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class TrailReadingTest : public VTestFolder
{
protected:
    // Enters a trip of the fixture way (direction "90001", way "1") under the name.
    VFileName Enter(const std::string& name, std::uint64_t seed = 1)
    {
        const std::wstring path = db.TripPath(name);
        WriteSyntheticTrip(path, MeasurementTripSpec(1000, seed));
        bool loaded = false;
        const std::wstring result = LoadTrailToDatabase(db.GetDatabase(), VFileName(path), nullptr, false, {0}, loaded);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT needs a function that returns void; a
        // failed load marks the test as failed and the code goes on.
        EXPECT_TRUE(loaded) << result;
        return VFileName(path);
    }

    // Keeps the order of the list, so comparing two results compares the sorting as well as the
    // contents.
    std::vector<std::wstring> Names(const VListTrails& list) const
    {
        std::vector<std::wstring> names;
        for (const auto& d : list.Items())
            names.push_back(d->file.GetName());
        return names;
    }

    VMeasurementDatabase db;
    VMessageBoxRecorder boxes;
};

} // namespace

TEST_F(TrailReadingTest, MainWayTripColumnsGoToTheirFields)
{
    const VFileName file = Enter("a.t6f");
    // The counts are all different, so a column read into the wrong field shows up: otst_count = 5
    // has to arrive in oversteps and crv_count = 2 in curves.
    db.Run({"update msr_trail set nvps = 'ВИК-7', otst_count = 5, crv_count = 2, crv_optics = 1, pasp_count = 3, "
            "stat_count = 4, zaz_count = 6, prof_count = 7, planspd_count = 8, pr_ngr_count = 9, "
            "reference_file = 1 where filename = 'a.t6f'"});
    // A second road over the way: one description with both road codes.
    db.Run({"INSERT INTO adm_road (id, code, name) VALUES (1901, '18', 'Вторая дорога')",
            "INSERT INTO adm_nod (id, adm_road_id, code, name) VALUES (1901, 1901, '4', 'Чужой узел')",
            "INSERT INTO adm_distantion (id, adm_road_id, adm_nod_id, enu_dist_name_id, code, name, fio) "
            "VALUES (1901, 1901, 1901, 1, '9', 'Чужая', 'Иванов И.И.')",
            "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
            "end_km, end_m) VALUES (1901, 1001, 1901, 15, 0, 15, 500)"});

    const VTrailDescription d = ReadTrailDescription(file, db.GetDatabase(), 0);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_FALSE(d.stationTrail);
    EXPECT_EQ(d.file, file);
    EXPECT_EQ(d.dirCode, L"90001");
    EXPECT_EQ(d.wayCode, L"1");
    EXPECT_EQ(d.carNumber, L"ВИК-7");
    EXPECT_EQ(d.oversteps, 5);
    EXPECT_EQ(d.curves, 2);
    EXPECT_TRUE(d.optics);
    EXPECT_EQ(d.passportCurves, 3);
    EXPECT_EQ(d.statistics, 4);
    EXPECT_EQ(d.gaps, 6);
    EXPECT_EQ(d.profile, 7);
    EXPECT_EQ(d.planSpeeds, 8);
    EXPECT_EQ(d.prNgr, 9);
    EXPECT_TRUE(d.referenceFile);
    EXPECT_EQ(d.dirType, 0);
    EXPECT_GT(d.trailId, 0);
    EXPECT_EQ(std::to_string(d.trailId), db.SelectOne("select id from msr_trail where filename = 'a.t6f'"));
    EXPECT_EQ(d.tripDate.FormatDate(), MeasurementTripSpec().header.start.FormatDate());
    // Sorted in a copy, so that the check does not depend on the order in which the codes were
    // read.
    std::vector<std::wstring> roads = d.roadCodes;
    std::sort(roads.begin(), roads.end());
    EXPECT_EQ(roads, std::vector<std::wstring>({L"17", L"18"}));

    VListTrails list;
    VRecordingProgress progress;
    ReadTrailDescriptions(list, db.GetDatabase(), 0, L"", &progress);
    // The fixture database holds trips of its own: the entered one is looked up by name.
    ASSERT_NE(list.Find(VFileName(L"a.t6f")), VListTrails::NOT_FOUND);
    const auto& listed = *list.At(list.Find(VFileName(L"a.t6f")));
    roads = listed.roadCodes;
    std::sort(roads.begin(), roads.end());
    EXPECT_EQ(roads, std::vector<std::wstring>({L"17", L"18"}));
    EXPECT_EQ(listed.oversteps, 5);
    EXPECT_TRUE(listed.file.GetFolders().empty());
    const auto messages = progress.Messages(0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), L"Получение списка проездов из базы");
    // One row a trip, whatever the roads of its way: the progress counts the trips.
    const std::wstring trips = Utf8ToWString(db.SelectOne("select count(*) from msr_trail"));
    std::size_t stepped = 0;
    for (const auto& message : messages)
        if (message.starts_with(L"Главные пути: проезд "))
        {
            ++stepped;
            EXPECT_TRUE(message.ends_with(L" из " + trips)) << message;
        }
    // Had the rows been counted per road, the trip on roads 17 and 18 would be stepped twice and
    // this number would exceed the table's row count.
    EXPECT_EQ(stepped, list.Count());
    EXPECT_EQ(list.Count(), std::stoul(trips));
}

// The list's counts of way markers (kept on the trip row by the marker kind), joint pictures
// (joints with a picture only) and accelerations, each of its own trip; a trip without any reads 0.
TEST_F(TrailReadingTest, TheListCountsEachTripsMarkersJointPicturesAndAccelerations)
{
    Enter("a.t6f");
    Enter("b.t6f");
    const std::string a = db.SelectOne("select id from msr_trail where filename = 'a.t6f'");
    // Trip a gets 4 markers, 3 joints of which 2 have a picture, and 3 accelerations. Counting
    // both child tables over one join would pair their rows, 2 x 3 = 6 for either count, so the
    // expected 2 and 3 also show that they are counted apart.
    db.Run({"update msr_trail set marker_count = 4 where id = " + a,
            "update msr_trail set marker_count = null where filename = 'b.t6f'",
            "insert into msr_railgap (msr_trail_id, picture) values (" + a + ", x'89504E47')",
            "insert into msr_railgap (msr_trail_id, picture) values (" + a + ", x'FFD8FFE0')",
            "insert into msr_railgap (msr_trail_id) values (" + a + ")",
            "insert into msr_jag_uskor (msr_trail_id) values (" + a + ")",
            "insert into msr_jag_uskor (msr_trail_id) values (" + a + ")",
            "insert into msr_jag_uskor (msr_trail_id) values (" + a + ")"});
    VListTrails list;
    ReadTrailDescriptions(list, db.GetDatabase(), 0, L"", nullptr);
    ASSERT_NE(list.Find(VFileName(L"a.t6f")), VListTrails::NOT_FOUND);
    ASSERT_NE(list.Find(VFileName(L"b.t6f")), VListTrails::NOT_FOUND);
    const VTrailDescription& first = *list.At(list.Find(VFileName(L"a.t6f")));
    EXPECT_EQ(first.wayMarkers, 4);
    EXPECT_EQ(first.gapPictures, 2);
    EXPECT_EQ(first.accelerations, 3);
    const VTrailDescription& second = *list.At(list.Find(VFileName(L"b.t6f")));
    // The null marker_count of b has to read as 0, and having no picture or acceleration rows must
    // not drop the trip from the list.
    EXPECT_EQ(second.wayMarkers, 0);
    EXPECT_EQ(second.gapPictures, 0);
    EXPECT_EQ(second.accelerations, 0);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// Each period is applied in two ways, inside the reader and by FilterTrails on the full list, and
// both have to give the same names in the same order.
TEST_F(TrailReadingTest, APeriodReadsTheTripsTheDateFilterShows)
{
    Enter("a.t6f");
    // Midnight is the first moment of the first period, so this trip tests its lower end.
    db.Run({"update msr_trail set date_trail = '2024-03-05 00:00:00' where filename = 'a.t6f'"});
    // Copies of the trip on the days around the ends of the periods below, one without a date.
    const struct
    {
        const char* name;
        // The text goes into the statement as it is, so a date carries its own quotes and null can
        // stand without them.
        const char* date;
    } trips[] = {{"before.t6f", "'2024-03-04 23:59:59'"}, {"last.t6f", "'2024-03-10 23:59:59'"},
                 {"after.t6f", "'2024-03-11 00:00:00'"}, {"undated.t6f", "null"}};
    for (const auto& trip : trips)
        db.Run({std::string("insert into msr_trail (adm_way_id, filename, date_trail, start_km, start_m, end_km, "
                            "end_m) select adm_way_id, '") +
                trip.name + "', " + trip.date +
                ", start_km, start_m, end_km, end_m from msr_trail where filename = 'a.t6f'"});
    VListTrails all;
    ReadTrailDescriptions(all, db.GetDatabase(), 0, L"");
    // Both ends are given as the start of a day, yet the last day counts in full: with 5 to 10
    // March, last.t6f at 23:59:59 on the 10th is in and after.t6f one second later is out. The
    // other entries cover a single day, a later range, ends in reverse order and no filter.
    const VDateFilter periods[] = {
        {true, CalendarDayStart(2024, 3, 5), CalendarDayStart(2024, 3, 10)},
        {true, CalendarDayStart(2024, 3, 4), CalendarDayStart(2024, 3, 4)},
        {true, CalendarDayStart(2024, 3, 11), CalendarDayStart(2024, 3, 20)},
        {true, CalendarDayStart(2024, 3, 10), CalendarDayStart(2024, 3, 5)},
        {},
    };
    for (const VDateFilter& period : periods)
    {
        SCOPED_TRACE(period.use ? period.from.FormatDate() + L" - " + period.to.FormatDate() : L"off");
        VListTrails read;
        ReadTrailDescriptions(read, db.GetDatabase(), 0, L"", nullptr, period);
        VListTrails shown;
        FilterTrails(all, shown, 0, VWaySelection(), period, 0, L"");
        EXPECT_EQ(Names(read), Names(shown));
    }
    // The first period holds the trip and the copy of its last day, newest first.
    VListTrails march;
    ReadTrailDescriptions(march, db.GetDatabase(), 0, L"", nullptr, periods[0]);
    EXPECT_EQ(Names(march), (std::vector<std::wstring>{L"last.t6f", L"a.t6f"}));
    // The count takes no period and has to match the unfiltered list, the undated trip included.
    EXPECT_EQ(CountStoredTrails(*db.GetDatabase()), all.Count());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(TrailReadingTest, TripWithoutDistanceSectionIsListedWithoutRoad)
{
    Enter("a.t6f");
    // The new way gets no row in tpl_dist_section, so no road can be found through it. A query
    // that needed a match there would lose the trip.
    db.Run({"INSERT INTO adm_way (id, adm_direction_id, code) VALUES (1903, 1001, '9')",
            "update msr_trail set adm_way_id = 1903 where filename = 'a.t6f'"});
    VListTrails list;
    ReadTrailDescriptions(list, db.GetDatabase(), 0, L"");
    ASSERT_NE(list.Find(VFileName(L"a.t6f")), VListTrails::NOT_FOUND);
    EXPECT_EQ(list.At(list.Find(VFileName(L"a.t6f")))->wayCode, L"9");
    EXPECT_TRUE(list.At(list.Find(VFileName(L"a.t6f")))->roadCodes.empty());
    const VTrailDescription d = ReadTrailDescription(VFileName(L"a.t6f"), db.GetDatabase(), 0);
    EXPECT_EQ(d.wayCode, L"9");
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// Three cases: one folder stored in the database is used, two stored folders give none, and a
// folder passed by the caller is used although two are stored.
TEST_F(TrailReadingTest, LocalFolderFromTheDatabaseOrTheCaller)
{
    Enter("a.t6f");
    const std::filesystem::path local = folder / "local";
    std::filesystem::create_directories(local);
    std::filesystem::copy_file(VFileName(db.TripPath("a.t6f")).GetFsPath(), local / "a.t6f");
    db.Run({"delete from srv_local_folder", "INSERT INTO srv_local_folder (path) VALUES ('" + local.string() + "')"});

    // Indexes with the result of Find unchecked, so an ASSERT_NE on Find has to come before each
    // use.
    const auto entered = [](const VListTrails& list) { return list.At(list.Find(VFileName(L"a.t6f")))->file; };
    VListTrails one;
    ReadTrailDescriptions(one, db.GetDatabase(), 0, L"");
    ASSERT_NE(one.Find(VFileName(L"a.t6f")), VListTrails::NOT_FOUND);
    EXPECT_EQ(entered(one).GetPath(), Path("local/a.t6f"));

    // The trip's file still lies in local. The second row alone is enough to leave the choice
    // open, and the trip is then listed without a folder.
    db.Run({"INSERT INTO srv_local_folder (path) VALUES ('/elsewhere')"});
    VListTrails two;
    ReadTrailDescriptions(two, db.GetDatabase(), 0, L"");
    ASSERT_NE(two.Find(VFileName(L"a.t6f")), VListTrails::NOT_FOUND);
    EXPECT_TRUE(entered(two).GetFolders().empty());

    VListTrails given;
    ReadTrailDescriptions(given, db.GetDatabase(), 0, Path("local"));
    ASSERT_NE(given.Find(VFileName(L"a.t6f")), VListTrails::NOT_FOUND);
    EXPECT_EQ(entered(given).GetPath(), Path("local/a.t6f"));
}

// Only a file counts as the trip's file: a trip stored under the name of a folder there is listed
// without a folder, as missing.
TEST_F(TrailReadingTest, AFolderIsNoTripFile)
{
    // A directory with the name of a trip file: a test for existence alone would accept it.
    std::filesystem::create_directories(folder / "local" / "folder.t6f");
    db.Run({"update msr_trail set filename = 'folder.t6f' where id = 4001"});
    VListTrails list;
    ReadTrailDescriptions(list, db.GetDatabase(), 0, Path("local"));
    const auto found = list.Find(VFileName(L"folder.t6f"));
    ASSERT_NE(found, VListTrails::NOT_FOUND);
    EXPECT_TRUE(list.At(found)->file.GetFolders().empty()) << list.At(found)->file.GetPath();
}

// The fixture stores trips without a file name; the folder they would lie in exists.
TEST_F(TrailReadingTest, ATripStoredWithoutAFileNameHasNoFile)
{
    VListTrails list;
    // Joining a folder with an empty name yields the folder itself, which exists, so an empty name
    // must not be taken for a file found there.
    ReadTrailDescriptions(list, db.GetDatabase(), 0, Path(""));
    std::size_t nameless = 0;
    for (const auto& trail : list.Items())
        if (trail->file.GetName().empty())
        {
            ++nameless;
            EXPECT_TRUE(trail->file.GetPath().empty());
            EXPECT_FALSE(trail->file.Exists());
        }
    // Without a nameless trip the loop would check nothing and the test would still pass.
    EXPECT_GT(nameless, 0u);
}

TEST_F(TrailReadingTest, StationTripsWithTheirAttachments)
{
    // The doubled quote is SQL for one apostrophe, so the stored name is bare's.r6f. The single
    // reader is given the same name further down and has to find the trip in spite of the
    // apostrophe.
    db.Run({"INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs, nvps) "
            "VALUES (6901, 6001, 'bare''s.r6f', 0, 100, 'ВИК-2')",
            // Two full curves and one curve element of another kind on the trip of w1_down.
            "INSERT INTO stw_plan_elem (id, stw_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (6901, 6001, 3, 0, 100)",
            "INSERT INTO stw_plan_elem (id, stw_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (6902, 6001, 3, 200, 300)",
            "INSERT INTO stw_plan_elem (id, stw_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (6903, 6001, 1, 300, 400)",
            "INSERT INTO stw_curve (id, stw_plan_elem_id) VALUES (6901, 6901)",
            "INSERT INTO stw_curve (id, stw_plan_elem_id) VALUES (6902, 6902)",
            "INSERT INTO stw_curve (id, stw_plan_elem_id) VALUES (6903, 6903)"});
    VListTrails list;
    ReadTrailDescriptions(list, db.GetDatabase(), 1, L"");
    EXPECT_TRUE(boxes.GetBoxes().empty());
    std::map<std::wstring, std::shared_ptr<VTrailDescription>> byName;
    for (const auto& d : list.Items())
        byName[d->file.GetName()] = d;
    // Checked before the lookups, because operator[] on a map adds a null pointer for a name it
    // does not hold.
    ASSERT_EQ(byName.count(L"w1_down.r6f"), 1u);
    ASSERT_EQ(byName.count(L"w1_nobind.r6f"), 1u);
    ASSERT_EQ(byName.count(L"bare's.r6f"), 1u);
    const auto& down = *byName[L"w1_down.r6f"];
    EXPECT_TRUE(down.stationTrail);
    EXPECT_EQ(down.stationCode, L"123");
    EXPECT_EQ(down.stationName, L"Альфа");
    EXPECT_EQ(down.park, L"Парк А");
    EXPECT_EQ(down.wayCode, L"1");
    // Marks at 600 and 300 are bound to the points with a height; all five are bound.
    EXPECT_EQ(down.attachedToKnown, 2);
    EXPECT_EQ(down.attached, 5);
    // Three stw_curve rows belong to this trip, but the element of 6903 has type 1 and not 3, so 2
    // are counted. The single reader has to agree with the list.
    EXPECT_EQ(down.curves, 2);
    EXPECT_EQ(ReadTrailDescription(VFileName(L"w1_down.r6f"), db.GetDatabase(), 1).curves, 2);
    EXPECT_EQ(byName[L"w1_nobind.r6f"]->attachedToKnown, 1);
    EXPECT_EQ(byName[L"w1_nobind.r6f"]->attached, 2);
    EXPECT_EQ(byName[L"bare's.r6f"]->attached, 0);
    EXPECT_EQ(byName[L"bare's.r6f"]->attachedToKnown, 0);

    const VTrailDescription one = ReadTrailDescription(VFileName(L"bare's.r6f"), db.GetDatabase(), 1);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(one.carNumber, L"ВИК-2");
    EXPECT_EQ(one.park, L"Парк А");
    EXPECT_EQ(one.curves, 0);
}

TEST_F(TrailReadingTest, OtherKindsAndMissingTrips)
{
    // With 2 as the kind the description comes back with its defaults and without a box, though
    // the test stored no x.t6f.
    const VTrailDescription defaults = ReadTrailDescription(VFileName(L"x.t6f"), db.GetDatabase(), 2);
    EXPECT_EQ(defaults.trailType, -1);
    EXPECT_EQ(defaults.dirType, -1);
    EXPECT_TRUE(boxes.GetBoxes().empty());

    const VTrailDescription missing = ReadTrailDescription(VFileName(L"/trips/none.t6f"), db.GetDatabase(), 0);
    // No box had come up before this call, so this one belongs to the missing trip. The
    // description returned still carries the file name, with an empty direction code.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(missing.file.GetName(), L"none.t6f");
    EXPECT_EQ(missing.dirCode, L"");
}
