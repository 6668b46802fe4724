/*
 * Checks the correction of a trip's header on synthetic trip files and a test database: the place
 * lists, the generated file names, and the apply step that writes an edit back. A typical test
 * writes a trip, opens it, builds an edit equal to what the form shows, changes a few fields and
 * applies it. Results are mostly read back from the file through a newly opened data set and the
 * stored history, because a successful apply closes the data set it was given. A message box
 * recorder collects what the user would see, which tells a place that could not be replaced from a
 * save that failed.
 */
#include "uilib/corrections/trailheadercorrection.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/msgdlg.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::wstring STANDARD_CAPTION = MESSAGE_CAPTION;
const std::wstring MAIN_DIRECTION = L"90001 - Тестовое направление";
const std::wstring STATION_ALPHA = L"123 - Альфа";
const std::wstring NO_PARK_OR_WAY = L"Парк и/или путь не заполнен (возможно, в базе отсутствует информация о парках "
                                    L"станции)\n Информация о станции остаётся без изменений";
// These properties are stored as one group: changing the vendor alone must bring in all seven,
// while changing the ride identity must bring in none of them.
const std::wstring SEVEN_KEYS[] = {L"VPS",       L"VPS_NUMBER", L"VPS_VEKTON", L"VPS_VENDOR",
                                   L"VPS_MODEL", L"CHIEF",      L"ACCOMPANIED"};
const std::wstring IDENTITY_KEYS[] = {L"MACHINE_ID", L"RIDE_ID", L"SESSION_ID"};

// The file's inode: a save replaces the file by a new one.
ino_t Inode(const std::wstring& path)
{
    // Zeroed first, because the result of stat is not looked at: if the call fails, the inode
    // returned is 0 rather than an indeterminate value.
    struct stat info{};
    ::stat(ToNativePath(path).c_str(), &info);
    return info.st_ino;
}

// GoogleTest builds a new fixture object for each test, so a row inserted or a connection closed
// in one test does not reach the database object of the next.
class TrailHeaderCorrectionTest : public ::testing::Test
{
protected:
    // A main-way trip of the fixture way (direction 90001, way 1), ascending.
    std::wstring WriteMainWayTrip(const std::string& name, std::int8_t moveDirection = 1)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(1000);
        spec.header.moveDirection = moveDirection;
        const std::wstring path = database.TripPath(name);
        WriteSyntheticTrip(path, spec);
        return path;
    }
    // A trip of way 1 of park "Парк А" of station 123 "Альфа".
    std::wstring WriteStationTrip(const std::string& name)
    {
        const std::wstring path = database.TripPath(name);
        WriteSyntheticTrip(path, StationWayTripSpec(123, L"Альфа", L"Парк А", "1"));
        return path;
    }
    boost::shared_ptr<VDataSet> Open(const std::wstring& path) const
    {
        auto dataSet = boost::make_shared<VDataSet>();
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a pointer. After a failure here the test runs on with a data set
        // that did not open.
        EXPECT_TRUE(dataSet->Open(VFileName(path), 1)) << dataSet->GetLastError();
        return dataSet;
    }
    // The edit of the form as it opens over the trip: nothing changed.
    static VTrailHeaderEdit Unchanged(VDataSet& dataSet)
    {
        VTrailHeaderEdit edit;
        edit.texts = ReadTrailHeaderTexts(dataSet);
        edit.tripTime = dataSet.GetHeader().GetTripDate();
        edit.rideKind = dataSet.GetTrailType();
        // The edit knows two directions, so a stored 0 becomes -1 here. For such a trip the edit
        // already differs from the file although no field was touched.
        edit.moveDirection = dataSet.GetMoveDirection() >= 1 ? 1 : -1;
        // The trip's own name, so a test that sets the rename flag and leaves this alone asks for
        // the name the file already has.
        edit.newName = dataSet.GetFileName().GetName();
        return edit;
    }
    VTrailHeaderApplyResult Apply(VDataSet& dataSet, const VTrailHeaderEdit& edit)
    {
        return ApplyTrailHeaderEdit(dataSet, edit, database.GetDatabase(), nullptr);
    }
    // Serves twice: it gives the paths under which the trips are written, and it is the source of
    // the lists and of the information a replacement loads.
    VMeasurementDatabase database;
};

TEST_F(TrailHeaderCorrectionTest, TheMainWayListsComeFromTheDirectionsAndTheirWays)
{
    VMessageBoxRecorder boxes;
    const std::vector<std::wstring> directions = ReadDirectionEntries(*database.GetDatabase(), nullptr);
    ASSERT_FALSE(directions.empty());
    EXPECT_EQ(directions.front(), MAIN_DIRECTION) << "ordered by code";
    EXPECT_NE(std::find(directions.begin(), directions.end(), L"90030 - Паспортные кривые"), directions.end());
    EXPECT_EQ(FindEntryContaining(directions, L"90001"), 0);
    EXPECT_EQ(ReadDirectionWays(*database.GetDatabase(), PlaceEntryCode(MAIN_DIRECTION), nullptr),
              (std::vector<std::wstring>{L"1", L"2", L"3"}));
    // A code that finds nothing is an ordinary empty answer and not an error, so no box may appear
    // for it.
    EXPECT_EQ(ReadDirectionWays(*database.GetDatabase(), L"99999", nullptr), std::vector<std::wstring>{});
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(TrailHeaderCorrectionTest, TheStationListsCascadeFromStationToParkToWay)
{
    VMessageBoxRecorder boxes;
    VIBDatabase& db = *database.GetDatabase();
    const std::vector<std::wstring> stations = ReadStationEntries(db, nullptr);
    // The order follows the text of the codes, which is why "78А" comes after "456" although its
    // number is smaller.
    EXPECT_EQ(stations, (std::vector<std::wstring>{STATION_ALPHA, L"456 - Бета", L"78А - Гамма"}));
    EXPECT_EQ(ReadStationParks(db, L"123", nullptr), (std::vector<std::wstring>{L"Парк А", L"Парк Б"}));
    EXPECT_EQ(ReadStationParks(db, L"456", nullptr), std::vector<std::wstring>{});
    // Station and park select together: way 4 is listed in one park of station 123 and not in the
    // other, and the same park name finds nothing under station 456.
    EXPECT_EQ(ReadStationWays(db, L"123", L"Парк А", nullptr), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(ReadStationWays(db, L"123", L"Парк Б", nullptr), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(ReadStationWays(db, L"456", L"Парк А", nullptr), std::vector<std::wstring>{});
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The preselection takes the first entry holding the code anywhere: "456 - Бета" for station 5.
TEST_F(TrailHeaderCorrectionTest, AStationCodeSelectsTheFirstEntryContainingIt)
{
    database.Run({"INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (1090, 1001, '5', 'Пятая')"});
    const std::vector<std::wstring> stations = ReadStationEntries(*database.GetDatabase(), nullptr);
    ASSERT_EQ(stations, (std::vector<std::wstring>{STATION_ALPHA, L"456 - Бета", L"5 - Пятая", L"78А - Гамма"}));
    // The 5 inside "456" matches at index 1, so the search stops there and does not reach the
    // exact entry "5 - Пятая" at index 2.
    EXPECT_EQ(FindEntryContaining(stations, L"5"), 1);
    EXPECT_EQ(FindEntryContaining(stations, L"78А"), 3);
    EXPECT_EQ(FindEntryContaining(stations, L"9"), -1);
}

TEST_F(TrailHeaderCorrectionTest, AFailedListQueryShowsItsErrorAndGivesNoEntries)
{
    VMessageBoxRecorder boxes;
    // Closing the connection makes the query below fail. A failure and a query that finds nothing
    // both give an empty list; the box is what tells them apart.
    database.GetDatabase()->Disconnect();
    EXPECT_EQ(ReadStationWays(*database.GetDatabase(), L"123", L"Парк А", nullptr), std::vector<std::wstring>{});
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
}

// Plain TEST without the fixture: the names follow from the arguments alone, with the time passed
// in as a number, so the expected texts are fixed.
TEST(TrailHeaderNamesTest, GeneratedNames)
{
    // 1700000000 = 28 * 36^5 + 4 * 36^4 + 4 * 36^3 + 32 * 36^2 + 14 * 36 + 8: "s44we8".
    EXPECT_EQ(MainWayTripName(MAIN_DIRECTION, L"1", 1700000000), L"90001_1_s44we8.t6f");
    // A three-digit code carries the blank and the hyphen after it.
    EXPECT_EQ(MainWayTripName(L"123 - Короткое", L"2", 35), L"123 -_2_z.t6f");
    // Station trips put the time in plain decimal, while main-way trips use base 36, in which 35
    // is the single digit "z".
    EXPECT_EQ(StationWayTripName(L"123", L"4", 1700000000), L"St123_4_1700000000.r6f");
    EXPECT_EQ(PlaceEntryCode(MAIN_DIRECTION), L"90001");
    // The code ends before the first blank or hyphen, so "12-3 x" gives "12". The main-way file
    // name does not cut this way: it takes the first five characters of the entry, as in "123 -".
    EXPECT_EQ(PlaceEntryCode(L"12-3 x"), L"12");
}

TEST_F(TrailHeaderCorrectionTest, TheTripKindIsTheExtensionInAnyLetterCase)
{
    struct Case
    {
        std::string name;
        bool mainWay;
    };
    // The four files get the same main-way contents from the helper, so a differing answer can
    // come only from the name. The base names differ by more than letter case, which keeps the
    // files apart on a file system that ignores case.
    for (const Case& c : std::vector<Case>{{"a.t6f", true}, {"x.T6F", true}, {"b.r6f", false}, {"c.R6F", false}})
    {
        SCOPED_TRACE(c.name);
        VDataSet dataSet;
        dataSet.Open(VFileName(WriteMainWayTrip(c.name)), 1);
        EXPECT_EQ(IsMainWayTrip(dataSet), c.mainWay);
    }
}

TEST_F(TrailHeaderCorrectionTest, SavingWithoutChangesWritesNoHistoryAndStillSaves)
{
    const std::wstring path = WriteMainWayTrip("same.t6f");
    // Counted first, so that the test compares with what the trip already holds and need not
    // assume an empty history.
    const std::size_t records = StoredHistoryTexts(path).size();
    const ino_t before = Inode(path);
    auto dataSet = Open(path);
    VMessageBoxRecorder boxes;
    const VTrailHeaderApplyResult result = Apply(*dataSet, Unchanged(*dataSet));
    EXPECT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.resultPath, path);
    // The data set is closed once the save succeeds, so the second half of the test has to open
    // the trip again.
    EXPECT_FALSE(dataSet->IsOpen());
    EXPECT_NE(Inode(path), before) << "the file was written again";
    EXPECT_EQ(StoredHistoryTexts(path).size(), records);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // A ticked rename with the same name is no rename.
    auto again = Open(path);
    VTrailHeaderEdit edit = Unchanged(*again);
    // The target file exists here, being the trip itself. An unchanged name must therefore not
    // fall under the refusal of existing files, or setting this flag would block the save.
    edit.rename = true;
    EXPECT_TRUE(Apply(*again, edit).saved);
    EXPECT_EQ(StoredHistoryTexts(path).size(), records);
}

// The vendor is shown from the options while the trip has none: saving it makes all seven
// values the trip's own, without a history record.
TEST_F(TrailHeaderCorrectionTest, AChangedVendorWritesAllSevenValuesAndNoHistory)
{
    const std::wstring path = WriteMainWayTrip("vendor.t6f");
    const std::size_t records = StoredHistoryTexts(path).size();
    auto dataSet = Open(path);
    ASSERT_FALSE(dataSet->GetTrailProperties().Has(L"VPS"));
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    edit.texts[LINE_VENDOR] = L"Завод-2";
    ASSERT_TRUE(Apply(*dataSet, edit).saved);

    auto reopened = Open(path);
    reopened->Load(HEADER_ADDON);
    const VTrailProperties& properties = reopened->GetTrailProperties();
    for (const std::wstring& key : SEVEN_KEYS)
        EXPECT_TRUE(properties.Has(key)) << key;
    EXPECT_EQ(properties.Get(L"VPS"), L"ВИК-01") << "the car number of the header";
    EXPECT_EQ(properties.Get(L"VPS_VENDOR"), L"Завод-2");
    EXPECT_EQ(properties.Get(L"VPS_MODEL"), L"ТОРВ-6") << "the model of the options becomes the trip's own";
    // The key is present with an empty value. That is a different state from an absent key, as the
    // loop above has just required all seven to be there.
    EXPECT_EQ(properties.Get(L"CHIEF"), L"");
    for (const std::wstring& key : IDENTITY_KEYS)
        EXPECT_FALSE(properties.Has(key)) << key;
    EXPECT_EQ(StoredHistoryTexts(path).size(), records);
}

TEST_F(TrailHeaderCorrectionTest, AChangedRideIdWritesTheThreeIdentitiesAndNoHistory)
{
    const std::wstring path = WriteMainWayTrip("ride.t6f");
    const std::size_t records = StoredHistoryTexts(path).size();
    auto dataSet = Open(path);
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    // Remembered as the form shows them, because saving the ride identity also stores the other
    // two with the values on display.
    const std::wstring machine = edit.texts[LINE_MACHINE_ID];
    const std::wstring session = edit.texts[LINE_SESSION_ID];
    edit.texts[LINE_RIDE_ID] = L"Проезд-7";
    ASSERT_TRUE(Apply(*dataSet, edit).saved);

    auto reopened = Open(path);
    reopened->Load(HEADER_ADDON);
    const VTrailProperties& properties = reopened->GetTrailProperties();
    EXPECT_EQ(properties.Get(L"RIDE_ID"), L"Проезд-7");
    EXPECT_TRUE(properties.Has(L"MACHINE_ID"));
    EXPECT_TRUE(properties.Has(L"SESSION_ID"));
    EXPECT_EQ(properties.Get(L"MACHINE_ID"), machine);
    EXPECT_EQ(properties.Get(L"SESSION_ID"), session);
    for (const std::wstring& key : SEVEN_KEYS)
        EXPECT_FALSE(properties.Has(key)) << key;
    EXPECT_EQ(StoredHistoryTexts(path).size(), records);
}

// Each changed line gives its record with the old and the new text, in the order of the steps.
TEST_F(TrailHeaderCorrectionTest, ChangedLinesWriteTheirRecordsInOrder)
{
    const std::wstring path = WriteMainWayTrip("lines.t6f");
    const std::vector<std::wstring> before = StoredHistoryTexts(path);
    auto dataSet = Open(path);
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    // Set in another order than the expected records: the road number is recorded before the car
    // number, so the order belongs to the apply step and not to the caller.
    edit.texts[LINE_CAR_NUMBER] = L"ВИК-02";
    edit.texts[LINE_ROAD_NUMBER] = L"17";
    edit.texts[LINE_CHIEF] = L"Иванов";
    edit.rideKind = 2;
    ASSERT_TRUE(Apply(*dataSet, edit).saved);

    std::vector<std::wstring> after = StoredHistoryTexts(path);
    ASSERT_EQ(after.size(), before.size() + 4);
    // Drops the earlier records and leaves the four new ones. The size check above is fatal
    // because erasing past the end of a shorter list would be undefined behaviour.
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
    // An empty old value is printed as nothing, which leaves "( -> Иванов)". The ride kind is
    // written by name: 2 appears as "Сверочный".
    EXPECT_EQ(after, (std::vector<std::wstring>{L"Коррекция номера дороги (1 -> 17)",
                                                L"Коррекция номера вагона (ВИК-01 -> ВИК-02)",
                                                L"Коррекция имени начальника смены ( -> Иванов)",
                                                L"Коррекция типа поездки (Рабочий -> Сверочный)"}));
    auto reopened = Open(path);
    EXPECT_EQ(reopened->GetCarNumber(), L"ВИК-02");
    EXPECT_EQ(reopened->GetRoadNumber(), L"17");
    EXPECT_EQ(reopened->GetTrailType(), 2);
    reopened->Load(HEADER_ADDON);
    // The car number is held both in the header and in the VPS property, and one edit has to bring
    // both to the same value.
    EXPECT_EQ(reopened->GetTrailProperties().Get(L"VPS"), L"ВИК-02");
    EXPECT_EQ(reopened->GetChief(), L"Иванов");
}

TEST_F(TrailHeaderCorrectionTest, AnUnknownDirectionIsStoredAsDecreasing)
{
    const std::wstring path = WriteMainWayTrip("direction.t6f", 0);
    auto dataSet = Open(path);
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    ASSERT_EQ(edit.moveDirection, -1) << "shown as decreasing";
    ASSERT_TRUE(Apply(*dataSet, edit).saved);
    // The stored 0 and the -1 of the edit differ, so saving the untouched form adds this record
    // and settles the trip on -1.
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Коррекция направления движения вагона (не определено -> на убывание)");
    EXPECT_EQ(Open(path)->GetMoveDirection(), -1);
}

TEST_F(TrailHeaderCorrectionTest, TheDateChangesByTheSecondNotByTheMillisecond)
{
    struct Case
    {
        const char* name;
        std::uint16_t second;
        std::uint16_t millisecond;
        bool changed;
    };
    // In the middle case 0 s 999 ms still counts as the same second and gives no record, while
    // going from second 0 to second 1 gives one.
    const std::vector<Case> cases = {
        {"same", 0, 0, false}, {"milliseconds only", 0, 999, false}, {"one second later", 1, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both numbers go into the name, giving date_0_0, date_0_999 and date_1_0, so no case
        // works on a file that another one has edited.
        const std::wstring path = WriteMainWayTrip(std::string("date_") + std::to_string(c.second) + "_" +
                                                   std::to_string(c.millisecond) + ".t6f");
        const std::size_t records = StoredHistoryTexts(path).size();
        auto dataSet = Open(path);
        VTrailHeaderEdit edit = Unchanged(*dataSet);
        const VTime kept = edit.tripTime;
        ASSERT_EQ(kept.hour, 10);
        ASSERT_EQ(kept.second, 0);
        edit.tripTime.second = c.second;
        edit.tripTime.millisecond = c.millisecond;
        ASSERT_TRUE(Apply(*dataSet, edit).saved);
        const std::vector<std::wstring> history = StoredHistoryTexts(path);
        ASSERT_EQ(history.size(), records + (c.changed ? 1 : 0));
        const VTime stored = Open(path)->GetHeader().GetTripDate();
        EXPECT_EQ(stored.second, c.second);
        if (c.changed)
        {
            VTime later = kept;
            later.second = 1;
            EXPECT_EQ(history.back(),
                      L"Коррекция даты поездки (" + kept.ToWStringRu(2) + L" -> " + later.ToWStringRu(2) + L")");
            // The expected text above comes from the time formatter itself and would not reveal
            // whether seconds are printed. These two checks make sure that the old and the new
            // time can be told apart in the record.
            EXPECT_NE(history.back().find(L":00 -> "), std::wstring::npos);
            EXPECT_NE(history.back().find(L":01)"), std::wstring::npos);
        }
    }
}

// A new name whose file is there already would replace another trip: refused before anything.
TEST_F(TrailHeaderCorrectionTest, ARenameOntoAnExistingFileIsRefusedBeforeAnythingChanges)
{
    const std::wstring path = WriteMainWayTrip("first.t6f");
    const std::wstring other = WriteMainWayTrip("second.t6f");
    const std::string bytes = ReadBytes(path);
    const std::string otherBytes = ReadBytes(other);
    auto dataSet = Open(path);
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    // A valid change goes along with the refused name, to show that the refusal does not leave it
    // half applied in the data set or the file.
    edit.texts[LINE_CAR_NUMBER] = L"ВИК-99";
    edit.rename = true;
    edit.newName = L"second.t6f";
    const VTrailHeaderApplyResult result = Apply(*dataSet, edit);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.error, L"Файл с именем \"second.t6f\" уже существует в папке");
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(ReadBytes(other), otherBytes);
    EXPECT_EQ(dataSet->GetCarNumber(), L"ВИК-01") << "nothing changed in the data set either";
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());

    // A free name: the record, and the new path for the caller's rename.
    edit.newName = L"third.t6f";
    // The refusal leaves the data set usable, so the same object and edit are applied again with
    // another name, the car number change still among them.
    const VTrailHeaderApplyResult renamed = Apply(*dataSet, edit);
    ASSERT_TRUE(renamed.saved) << renamed.error;
    EXPECT_EQ(renamed.resultPath, database.TripPath("third.t6f"));
    // The history is read from the old path: the apply writes the record into the file where it
    // lies and returns the new path, leaving the move to the caller. The rename is recorded last,
    // although the car number changes in the same edit.
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Переименование файла (first.t6f -> third.t6f)");
}

TEST_F(TrailHeaderCorrectionTest, AFailedSaveGivesItsErrorAndLeavesTheFile)
{
    const std::wstring path = WriteMainWayTrip("full.t6f");
    const std::string bytes = ReadBytes(path);
    auto dataSet = Open(path);
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    edit.texts[LINE_CAR_NUMBER] = L"ВИК-55";
    VTrailHeaderApplyResult result;
    {
        // The limit lives for this block alone, around Apply and nothing else, so that writing the
        // trip before it and reading the bytes after it are not affected.
        const VFileSizeLimit full(4096);
        result = Apply(*dataSet, edit);
    }
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.error, dataSet->GetLastError());
    EXPECT_NE(result.error.find(L"Не удалось"), std::wstring::npos) << result.error;
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(TrailHeaderCorrectionTest, ReplacingTheMainWayLoadsItsInformation)
{
    const std::wstring path = WriteMainWayTrip("replace.t6f");
    auto dataSet = Open(path);
    VMessageBoxRecorder boxes;
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    edit.replacePlace = true;
    // This is the place the trip already has. The information is still loaded from the database
    // and a record written, so equal codes do not cut the step short.
    edit.directionEntry = MAIN_DIRECTION;
    edit.wayCode = L"1";
    ASSERT_TRUE(Apply(*dataSet, edit).saved);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const std::wstring replaced =
        L"Замена априорной информации. Файл исходной БД - " + Utf8ToWString(database.GetPath());
    EXPECT_EQ(StoredHistoryTexts(path).back(), replaced);
    auto reopened = Open(path);
    EXPECT_EQ(reopened->GetDirCode(), L"90001");
    EXPECT_EQ(reopened->GetWayCode(), L"1");
    reopened->Load(APRINFO);
    EXPECT_EQ(reopened->GetAprinfo().dirName, L"Тестовое направление") << "the name in the database";
}

// An information that cannot be loaded is shown; the trip keeps its place and information, and
// the other changes are saved.
TEST_F(TrailHeaderCorrectionTest, AWayWithoutInformationKeepsTheTripsPlace)
{
    const std::wstring path = WriteMainWayTrip("noway.t6f");
    auto dataSet = Open(path);
    VMessageBoxRecorder boxes;
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    edit.texts[LINE_CAR_NUMBER] = L"ВИК-03";
    edit.replacePlace = true;
    edit.directionEntry = L"90030 - Паспортные кривые";
    edit.wayCode = L"5";
    // A place that cannot be replaced does not fail the apply: it still reports a save, and the
    // user learns the reason from the box.
    ASSERT_TRUE(Apply(*dataSet, edit).saved);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, STANDARD_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Направление/путь отсутствуют в базе");
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Коррекция номера вагона (ВИК-01 -> ВИК-03)");
    auto reopened = Open(path);
    EXPECT_EQ(reopened->GetCarNumber(), L"ВИК-03");
    EXPECT_EQ(reopened->GetDirCode(), L"90001");
    EXPECT_EQ(reopened->GetWayCode(), L"1");
}

TEST_F(TrailHeaderCorrectionTest, ReplacingTheStationWayLoadsItsInformation)
{
    const std::wstring path = WriteStationTrip("w1_down.r6f");
    auto dataSet = Open(path);
    VMessageBoxRecorder boxes;
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    edit.replacePlace = true;
    edit.stationEntry = STATION_ALPHA;
    edit.parkName = L"Парк А";
    edit.wayCode = L"1";
    ASSERT_TRUE(Apply(*dataSet, edit).saved);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Замена априорной информации. Файл исходной БД - " +
                                        Utf8ToWString(database.GetPath()))
        << "the place is the trip's: no place record";
    auto reopened = Open(path);
    reopened->Load(APRINFO);
    // The contents are checked as well as the record, so that a record written without the way's
    // information being loaded would fail here.
    EXPECT_EQ(reopened->GetAprinfo().absCoordBase, 120);
    EXPECT_EQ(reopened->GetAprinfo().absCoordEnd, 820);
}

TEST_F(TrailHeaderCorrectionTest, AStationWayTheTablesDoNotKnowShowsTheReasonAndKeepsTheStation)
{
    const std::wstring path = WriteStationTrip("unknown.r6f");
    const std::size_t records = StoredHistoryTexts(path).size();
    auto dataSet = Open(path);
    VMessageBoxRecorder boxes;
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    edit.replacePlace = true;
    edit.stationEntry = STATION_ALPHA;
    // The station lists do offer this park and way. An offered entry may still lack the
    // information that a replacement needs, and then the old place has to stay.
    edit.parkName = L"Парк Б";
    edit.wayCode = L"1";
    ASSERT_TRUE(Apply(*dataSet, edit).saved);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, STANDARD_CAPTION);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Отсутствует информация о поездке"), std::wstring::npos)
        << boxes.GetBoxes()[0].text;
    EXPECT_EQ(StoredHistoryTexts(path).size(), records);
    EXPECT_EQ(Open(path)->GetPeregon(), L"Парк А");
}

TEST_F(TrailHeaderCorrectionTest, AStationWithoutParksKeepsTheStationData)
{
    const std::wstring path = WriteStationTrip("w1_down.r6f");
    const std::size_t records = StoredHistoryTexts(path).size();
    auto dataSet = Open(path);
    VMessageBoxRecorder boxes;
    VTrailHeaderEdit edit = Unchanged(*dataSet);
    edit.replacePlace = true;
    // Park and way are left as the edit creates them, since station 456 has no parks to choose
    // from. The apply reports this and keeps the old place whole instead of taking over the
    // station alone.
    edit.stationEntry = L"456 - Бета";
    ASSERT_TRUE(Apply(*dataSet, edit).saved);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, NO_PARK_OR_WAY);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, STANDARD_CAPTION);
    EXPECT_EQ(StoredHistoryTexts(path).size(), records);
    auto reopened = Open(path);
    EXPECT_EQ(reopened->GetStationCode(), L"123");
    // In a station trip GetDirName gives the station's name and GetPeregon the park, so a station
    // replaced without its park would show up in these lines.
    EXPECT_EQ(reopened->GetDirName(), L"Альфа");
    EXPECT_EQ(reopened->GetPeregon(), L"Парк А");
}

} // namespace
