#include "admin/sample/sample.h"

#include "admin/redecoding.h"
#include "admin/reportforms.h"
#include "admin/sample/sampleway.h"
#include "admin/vektonexport.h"
#include "baselib/core/singleton.h"
#include "calclib/options/exportoptions.h"
#include "grlib/reports/preview.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "baselib/core/exception.h"
#include "baselib/dataflow/null.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/recalculationbatch.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/inmfields.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/triploading.h"
#include "calclib/tripreport/reportsection.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/databaseconnection.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/databaseservice.h"
#include "uilib/importexport/redetectform.h"
#include "uilib/importexport/tripreport.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"
#include "uilib/tripfiles/stationdescription.h"
#include "uilib/tripfiles/trailinfo.h"
#include "uilib/trees/selectionstatements.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every file below the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return files;
}

std::vector<std::vector<std::wstring>> Rows(VIBDatabase& database, const std::string& sql)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(), sql.c_str(), rows);
    std::vector<std::vector<std::wstring>> texts;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        texts.emplace_back();
        for (std::size_t column = 0; column < rows.GetColumnCount(); ++column)
            texts.back().push_back(rows.GetValue(row, column).ToString(std::locale::classic()));
    }
    transaction.Commit();
    return texts;
}

// Log lines one a line, readable in a failure's message.
std::string Joined(const std::vector<std::wstring>& lines)
{
    std::string text;
    for (const std::wstring& line : lines)
        text += WStringToUtf8(line) + "\n";
    return text;
}

VSamplePlace PlaceIn(const fs::path& home)
{
    return {home / "Sledix3", home / "Sledix3" / "config" / ".databases", fs::path(SLEDIX_SOURCE_DIR) / "sql"};
}

// The oversteps stored in a trip file: type text, degree and start metre, in list order.
std::vector<std::wstring> StoredOversteps(const fs::path& file)
{
    VDataSet dataSet;
    std::vector<std::wstring> oversteps;
    if (!dataSet.Open(VFileName(FromFsPath(file)), 1) || !dataSet.Load(OVRS3))
        return oversteps;
    for (const auto& entry : dataSet.GetOverstepAnalysis().GetEntries())
        oversteps.push_back(entry->GetTypeText() + L" " + std::to_wstring(entry->GetDegree()) + L" " +
                            std::to_wstring(std::lround(entry->GetStart())));
    return oversteps;
}

// How many oversteps of each degree from 2 up the file stores, and how many measured curves.
struct VOverstepCounts
{
    std::map<std::uint64_t, std::size_t> degrees;
    std::size_t curves = 0;

    bool operator==(const VOverstepCounts& other) const = default;
};
void PrintTo(const VOverstepCounts& counts, std::ostream* stream)
{
    for (const auto& [degree, count] : counts.degrees)
        *stream << "degree " << degree << ": " << count << "; ";
    *stream << "curves: " << counts.curves;
}

VOverstepCounts Counts(const fs::path& file)
{
    VDataSet dataSet;
    VOverstepCounts counts;
    if (dataSet.Open(VFileName(FromFsPath(file)), 1) && dataSet.Load(OVRS3))
        for (const auto& entry : dataSet.GetOverstepAnalysis().GetEntries())
        {
            if (entry->GetDegree() >= 2)
                ++counts.degrees[entry->GetDegree()];
            // "кривая факт.", a measured curve.
            if (entry->GetType() == 95)
                ++counts.curves;
        }
    return counts;
}

// One sample for the cases that only read it, made once for the test program under the
// program's default detection options.
class SampleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        options = std::make_unique<VLoadedOptions>();
        home = std::make_unique<VScratchFolder>();
        try
        {
            const VDebugLogCapture log;
            made = MakeSample(PlaceIn(home->GetPath()));
            for (const int level : {LOG_LEVEL_ERROR, LOG_LEVEL_WARN})
                for (const std::wstring& line : log.LinesOf(level))
                    makingWarnings.push_back(GetLevelName(level) + L": " + line);
        }
        catch (const VException& e)
        {
            // Said in full: the suite's failure shows only what a std::exception says.
            throw std::runtime_error(WStringToUtf8(e.GetFullDescription()));
        }
    }
    static void TearDownTestSuite()
    {
        home.reset();
        options.reset();
    }

    static fs::path Trip(const std::string& name) { return made.folder / "trips" / name; }
    static std::shared_ptr<VIBDatabase> Connect()
    {
        auto database = std::make_shared<VIBDatabase>();
        database->Connect("", SampleDatabase(made.folder).string().c_str(), "SYSDBA", "", true);
        return database;
    }

    static std::unique_ptr<VLoadedOptions> options;
    static std::unique_ptr<VScratchFolder> home;
    static VSampleReport made;
    // What making the sample logged as a warning or an error, the level before each line.
    static std::vector<std::wstring> makingWarnings;
};

std::unique_ptr<VLoadedOptions> SampleTest::options;
std::unique_ptr<VScratchFolder> SampleTest::home;
VSampleReport SampleTest::made;
std::vector<std::wstring> SampleTest::makingWarnings;

// The environment of the program run over a user's home of its own, which it creates.
std::vector<std::string> UserEnvironment(const fs::path& home)
{
    fs::create_directories(home);
    return {"HOME=" + home.string(), "XDG_CACHE_HOME=" + (home / ".cache").string()};
}

} // namespace

// Making the sample, its trips written, decoded and entered, logs no warning and no error: its
// track and trips agree, and every loader finds the channels it enters.
TEST_F(SampleTest, MakingItLogsNoWarning)
{
    EXPECT_EQ(Joined(makingWarnings), "");
}

// The service's validation finds nothing to mend in the sample database.
TEST_F(SampleTest, TheDatabaseValidates)
{
    // The service validates a database that no attachment of this process holds.
    const auto database = Connect();
    database->Disconnect();
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(CheckLocalDatabase(*database, false, [](unsigned, const std::wstring&, bool) {
        return std::make_unique<VRecordingProgress>();
    }));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Ошибок БД не обнаружено.");
}

// Every identity of the sample is at or past the largest id of its column, so that an editor or an
// import inserting without an id takes a free one: a road and a direction (the first rows the
// editor and both imports add) go in; both stations have their type.
TEST_F(SampleTest, EveryTableTakesARowWithoutAnId)
{
    const auto database = Connect();
    const std::vector<std::vector<std::wstring>> identities =
        Rows(*database, "select trim(rdb$relation_name), trim(rdb$field_name), trim(rdb$generator_name) from "
                        "rdb$relation_fields where rdb$identity_type is not null");
    ASSERT_GT(identities.size(), 80u);
    int filled = 0;
    for (const std::vector<std::wstring>& identity : identities)
    {
        const std::string table = WStringToUtf8(identity[0]);
        const std::string column = WStringToUtf8(identity[1]);
        const std::wstring largest = Rows(*database, "select coalesce(max(" + column + "), 0) from " + table)[0][0];
        const std::wstring generator =
            Rows(*database, "select gen_id(" + WStringToUtf8(identity[2]) + ", 0) from rdb$database")[0][0];
        if (largest != L"0")
            ++filled;
        EXPECT_LE(std::stoll(largest), std::stoll(generator)) << table;
    }
    EXPECT_GT(filled, 40);
    VTransactionGuard transaction(*database);
    database->ExecuteImmediate(transaction.Get(), "insert into adm_road (code, name) values ('99', 'Новая')");
    database->ExecuteImmediate(transaction.Get(),
                               "insert into adm_direction (code, name, enu_dir_type_id) values ('99999', 'Новое', 0)");
    EXPECT_EQ(Rows(*database, "select count(*) from adm_station where enu_station_type_id is null")[0][0], L"0");
}

// Either main way loads whole and consistent: no warning or error in the log or the message,
// the kms with km 12 of 1100 m, the stations, switches, curves, speeds, the restriction and the
// repairs of the description.
TEST_F(SampleTest, BothWaysLoadWithoutAWarning)
{
    const auto database = Connect();
    for (const wchar_t* way : {L"1", L"2"})
    {
        SCOPED_TRACE(WStringToUtf8(way));
        const VDebugLogCapture log;
        VAprinfo aprinfo;
        VWaySection section;
        section.start = VWayCoord(1, 1);
        section.end = VWayCoord(30, 1000);
        std::tm ride{};
        ride.tm_year = 2026 - 1900;
        ride.tm_mon = 10;
        ride.tm_mday = 17;
        ASSERT_TRUE(aprinfo.LoadFromDB(*database, L"24100", way, section, VTime(ride), 3, DetectOptions()));
        EXPECT_EQ(TrimCopy(aprinfo.message), L"");
        EXPECT_FALSE(aprinfo.error);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{});
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{});
        EXPECT_EQ(aprinfo.dirName, L"Сосновка - Озёрная");
        ASSERT_EQ(aprinfo.kmList.GetCount(), 30u);
        EXPECT_EQ(aprinfo.kmList.GetItem(11).km, 12);
        EXPECT_EQ(aprinfo.kmList.GetItem(11).len, 1100);
        EXPECT_EQ(aprinfo.kmList.GetItem(12).len, 1000);
        EXPECT_DOUBLE_EQ(aprinfo.absCoordEnd - aprinfo.absCoordBase, 30099);
        EXPECT_EQ(aprinfo.switchList.GetCount(), 8u);
        std::size_t curves = 0;
        for (std::size_t i = 0; i < aprinfo.crvPassport.curvePlanList.GetCount(); ++i)
            curves += aprinfo.crvPassport.curvePlanList.GetItem(i).isThere ? 1 : 0;
        EXPECT_EQ(curves, 6u);
        EXPECT_EQ(aprinfo.speedList.GetCount(), 7u);
        // The restriction of km 20 and the stretches before and after it without one.
        EXPECT_EQ(aprinfo.speedTmpList.GetCount(), 3u);
        EXPECT_EQ(aprinfo.bridgeList.GetCount() > 0, true);
        EXPECT_GT(aprinfo.repairList.GetCount(), 0u);
    }
}

// Each trip opens with the a-priori information it stores and, decoded again, finds exactly the
// oversteps stored for it, with no warning in the log; those of degrees 2 to 4 are the ones its
// faults make.
TEST_F(SampleTest, EachTripDecodesToItsStoredOversteps)
{
    ASSERT_EQ(made.trips, 6);
    const VScratchFolder copies;
    std::vector<fs::path> files;
    for (const std::string& name : SampleTripNames())
    {
        files.push_back(copies / name);
        fs::copy_file(Trip(name), files.back());
    }
    {
        const VDebugLogCapture log;
        DecodeSampleTrips(files, copies / "work");
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{});
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{});
    }
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(SampleTripNames()[i]);
        EXPECT_EQ(StoredOversteps(files[i]), StoredOversteps(Trip(SampleTripNames()[i])));
    }

    // Degrees 2 to 4 of the faults each trip carries, on the set speeds of their places: on the
    // first date a dip of 12 mm (2), a level deviation of 14 mm that twists the track (2) and a
    // kink of 18 mm (3); on the second date these grown by a third (3, 4, 3) and a dip of 13 mm on
    // the other rail (2); the gauge widening of 10 to 13 mm stays below degree 2. Way 2 meets the
    // level deviation at another speed of its ride: degree 3 on the first date. The twenty battered
    // joints at 65 km/h: the four of 14 mm and three of the four of 18 mm give degree 2, the
    // three of 22 mm and one of 18 mm degree 3, the nine of 26 to 34 mm degree 4. Every main way
    // measures its six curves, the worn trip the one of km 14. The station trip, rated on the
    // information of its station way at the way's set speed, finds its dip of 45 mm (4) and
    // measures its one curve.
    const std::map<std::string, VOverstepCounts> expected = {
        {"2026_10_13_way1.t6f", {{{2, 2}, {3, 1}}, 6}},
        {"2026_10_13_way2.t6f", {{{2, 1}, {3, 2}}, 6}},
        {"2026_11_17_way1.t6f", {{{2, 1}, {3, 2}, {4, 1}}, 6}},
        {"2026_11_17_way2.t6f", {{{2, 1}, {3, 2}, {4, 1}}, 6}},
        {"2026_11_17_way1_wear.t6f", {{{2, 7}, {3, 4}, {4, 9}}, 1}},
        {"2026_11_17_station.r6f", {{{4, 1}}, 1}},
    };
    for (const auto& [name, counts] : expected)
        EXPECT_EQ(Counts(Trip(name)), counts) << name;
}

// The user's "Оценка ГРК" over copies of the trips, with the database's a-priori information on
// each trip's date and the passport question on, as a new user first decodes them again: no
// passport question, no warning, no failed file, and each trip keeps exactly the oversteps stored
// for it. The main-way trips go from the folder list, the station trip from the station list,
// with the information of its station way; and the station trip the same with the information it
// stores, and with the database's of today.
TEST_F(SampleTest, TheRedecodingCommandAsksNothingAndFindsTheStoredOversteps)
{
    const VScopedDetectOption ask(L"SHOW_PASSPORT_WARNINGS", L"Да");
    const VScratchFolder copies;
    const VProgramFolders folders{VFileName(FromFsPath(copies / "user")), GetProgramFileName()};
    VRecordingWindows windows;
    VRedecodingServices services;
    VRedecodingChoices choices;
    services.askChoices = [&choices](wxWindow*) { return choices; };
    services.newProgress = windows.Factory();
    services.makeTapeStage = [](const VTapeStageSettings&) {
        return std::make_unique<VNull<boost::shared_ptr<VLiveKmData>>>();
    };
    services.folders = &folders;
    std::vector<VRedecodingSummary> ends;
    services.reportEnd = [&ends](wxWindow*, const VRedecodingSummary& summary) { ends.push_back(summary); };
    const auto database = Connect();
    const std::pair<bool, std::int32_t> runs[] = {
        {false, VRedetectForm::SOURCE_DATABASE_RIDE_DATE},
        {true, VRedetectForm::SOURCE_DATABASE_RIDE_DATE},
        {true, VRedetectForm::SOURCE_FILE},
        {true, VRedetectForm::SOURCE_DATABASE_NOW},
    };
    for (const auto& [station, source] : runs)
    {
        SCOPED_TRACE((station ? "station trip, source " : "main-way trips, source ") + std::to_string(source));
        choices.passportSource = source;
        std::vector<VFileName> files;
        std::vector<std::string> names;
        for (const std::string& name : SampleTripNames())
            if (name.ends_with(".r6f") == station)
            {
                names.push_back(name);
                fs::copy_file(Trip(name), copies / name, fs::copy_options::overwrite_existing);
                files.emplace_back(FromFsPath(copies / name));
            }
        const VDebugLogCapture log;
        VMessageBoxRecorder boxes(wxYES);
        const VRichMessageBoxRecorder questions;
        ASSERT_EQ(RedecodeTripFiles(nullptr, files, database, nullptr, station, {}, services),
                  VRedecodingEnd::FINISHED);
        EXPECT_EQ(questions.GetQuestions().size(), 0u);
        // Only the question whether to save.
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(Joined(log.LinesOf(LOG_LEVEL_WARN)), "");
        EXPECT_EQ(Joined(log.LinesOf(LOG_LEVEL_ERROR)), "");
        ASSERT_FALSE(ends.empty());
        EXPECT_EQ(ends.back().files, files.size());
        EXPECT_EQ(ends.back().failed, 0u);
        for (std::size_t i = 0; i < files.size(); ++i)
        {
            SCOPED_TRACE(names[i]);
            const std::vector<std::wstring> stored = StoredOversteps(Trip(names[i]));
            EXPECT_FALSE(stored.empty());
            EXPECT_EQ(StoredOversteps(files[i].GetFsPath()), stored);
        }
    }
}

// The database holds the five main-way trips and the station trip with their oversteps, and the
// program's entry connects to it as the product account with no reminder due.
TEST_F(SampleTest, TheProgramConnectsToTheSampleAndFindsItsTrips)
{
    const VDatabaseDescription entry(made.name + L";;" + FromFsPath(SampleDatabase(made.folder)) + L";" +
                                     FromFsPath(made.folder / "trips"));
    const auto database = std::make_shared<VIBDatabase>();
    VMessageBoxRecorder boxes;
    VConnectionContext context;
    ReconnectDatabase(*database, entry, context);
    EXPECT_TRUE(RemindBackupAndCheck(database, entry, context));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(database->GetSchemaVersion(), 1400);
    EXPECT_EQ(Rows(*database, "select filename from msr_trail order by filename"),
              (std::vector<std::vector<std::wstring>>{{L"2026_10_13_way1.t6f"},
                                                      {L"2026_10_13_way2.t6f"},
                                                      {L"2026_11_17_way1.t6f"},
                                                      {L"2026_11_17_way1_wear.t6f"},
                                                      {L"2026_11_17_way2.t6f"}}));
    EXPECT_EQ(Rows(*database, "select filename from stw_trail order by filename"),
              (std::vector<std::vector<std::wstring>>{{L"2026_11_17_station.r6f"}}));
    for (const std::string& name : SampleTripNames())
    {
        if (name.ends_with(".r6f"))
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(Rows(*database, "select otst_count from msr_trail where filename = '" + name + "'"),
                  (std::vector<std::vector<std::wstring>>{{std::to_wstring(StoredOversteps(Trip(name)).size())}}));
    }
    // The marked and the model curves of each main-way trip: the six curves of the line, the worn
    // trip the one of km 14.
    EXPECT_EQ(Rows(*database, "select t.filename, "
                              "(select count(*) from msr_curve c inner join msr_plan_elem p "
                              "on p.id = c.msr_plan_elem_id where p.msr_trail_id = t.id), "
                              "(select count(*) from msr_curve_model c inner join msr_plan_elem_model p "
                              "on p.id = c.msr_plan_elem_model_id where p.msr_trail_id = t.id) "
                              "from msr_trail t order by t.filename"),
              (std::vector<std::vector<std::wstring>>{{L"2026_10_13_way1.t6f", L"6", L"6"},
                                                      {L"2026_10_13_way2.t6f", L"6", L"6"},
                                                      {L"2026_11_17_way1.t6f", L"6", L"6"},
                                                      {L"2026_11_17_way1_wear.t6f", L"1", L"1"},
                                                      {L"2026_11_17_way2.t6f", L"6", L"6"}}));
}

// The station trip's one curve shows in both station lists: the file list counts it marked in
// the file, and the database's station-way curves hold it as the trip's information reads them,
// with the radius and elevation the car rode.
TEST_F(SampleTest, TheStationTripShowsItsCurveInTheStationLists)
{
    const std::string name = "2026_11_17_station.r6f";
    EXPECT_EQ(VStationDescription(VFileName(FromFsPath(Trip(name))), true).curves, 1);

    const auto database = Connect();
    VRecordingWindows windows;
    const std::optional<VInfoRows> info = ReadTrailInfoRows(*database, Utf8ToWString(name), windows.Factory(), 1);
    ASSERT_TRUE(info);
    const auto row = std::find_if(info->begin(), info->end(),
                                  [](const VInfoRow& r) { return r.text.starts_with(L"Кривые:"); });
    ASSERT_NE(row, info->end());
    EXPECT_EQ(row->text, L"Кривые: 1 записей");

    const auto curves = Rows(*database, "select c.radius_avg_circ, c.lvl_avg_circ from stw_curve c "
                                        "inner join stw_plan_elem p on p.id = c.stw_plan_elem_id "
                                        "inner join stw_trail t on t.id = p.stw_trail_id where t.filename = '" +
                                            name + "'");
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(std::abs(std::stod(curves[0][0])), 600, 30);
    EXPECT_NEAR(std::abs(std::stod(curves[0][1])), 40, 5);
}

// The curve statements of the menu over the way-1 trips of the sample: each whose data the trip
// holds lists them. The six curves of the trip of 17 November are in the curve table, its marks,
// its model curves and the speed and repair sections on curves; the worn curve of km 14 of the
// wear trip in its wear statements.
TEST_F(SampleTest, TheCurveStatementsListTheTripsCurves)
{
    const auto database = Connect();
    const struct
    {
        const char* trip;
        std::int32_t type;
        // The table bodies, one a curve (the wear trip rides the one of km 14); -1: some.
        int bodies;
    } cases[] = {
        {"2026_11_17_way1.t6f", 1012, 6},      {"2026_11_17_way1.t6f", 1023, 6},
        {"2026_11_17_way1.t6f", 1024, 6},      {"2026_11_17_way1.t6f", 1025, 6},
        {"2026_11_17_way1.t6f", 1016, 6},      {"2026_11_17_way1.t6f", 1015, 6},
        {"2026_11_17_way1.t6f", 1026, -1},     {"2026_11_17_way1_wear.t6f", 1017, 1},
        {"2026_11_17_way1_wear.t6f", 1014, 1}, {"2026_11_17_way1_wear.t6f", 1018, 1},
        {"2026_11_17_way1_wear.t6f", 1019, 1}, {"2026_11_17_way1_wear.t6f", 1021, 1},
    };
    const VScratchFolder out;
    VRecordingWindows windows;
    VReportSection::SetProgressFactory(windows.Factory());
    const std::shared_ptr<void> restore(nullptr, [](void*) { VReportSection::SetProgressFactory({}); });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.trip) + " " + std::to_string(c.type));
        const fs::path page = out.GetPath() / (std::to_string(c.type) + ".html");
        VTripReport job(c.type, VFileName(FromFsPath(Trip(c.trip))), database);
        ASSERT_EQ(job.Build(FromFsPath(page)), L"");
        const std::string html = ReadBytes(page);
        std::size_t bodies = 0;
        for (std::size_t at = html.find("<tbody>"); at != std::string::npos; at = html.find("<tbody>", at + 1))
            ++bodies;
        if (c.bodies > 0)
            EXPECT_EQ(bodies, static_cast<std::size_t>(c.bodies));
        else
            EXPECT_GT(bodies, 0u);
    }
}

// An overstep of the trip of 17 November deleted by correction, then the trip entered again into
// a copy of the sample: the overstep is in the database once, as its copy in force, and the log
// holds no error.
TEST_F(SampleTest, ADeletedOverstepEntersOnceAsItsCopyInForce)
{
    const VScratchFolder copy;
    fs::copy(made.folder, copy.GetPath() / "sample", fs::copy_options::recursive);
    const fs::path trip = copy.GetPath() / "sample" / "trips" / "2026_11_17_way1.t6f";
    const std::string name = trip.filename().string();
    double deleted = 0;
    {
        VOverstepAnalysisList list;
        {
            VDataSet dataSet;
            ASSERT_TRUE(dataSet.Open(VFileName(FromFsPath(trip)), 1) && dataSet.Load(OVRS3));
            list = dataSet.GetOverstepAnalysis();
        }
        const auto target = std::find_if(list.GetEntries().begin(), list.GetEntries().end(),
                                         [](const auto& entry) { return entry->GetDegree() >= 3; });
        ASSERT_NE(target, list.GetEntries().end());
        deleted = (*target)->GetAbsCoord();
        std::wstring text;
        ASSERT_EQ(list.ApplyCorrection((*target)->GetHash(), text, CORRECTION_DELETE, 1, 1), L"");
        SaveStoredOversteps(FromFsPath(trip), list);
    }
    auto database = std::make_shared<VIBDatabase>();
    database->Connect("", SampleDatabase(copy.GetPath() / "sample").string().c_str(), "SYSDBA", "", true);
    VRecordingWindows windows;
    std::vector<VFileName> entered;
    const VDebugLogCapture log;
    EXPECT_EQ(LoadTrailsToDatabase(database, {VFileName(FromFsPath(trip))}, false, true, {0}, entered,
                                   windows.Factory()),
              L"");
    EXPECT_EQ(entered.size(), 1u);
    std::ostringstream x;
    x.imbue(std::locale::classic());
    x << deleted;
    const auto rows = Rows(*database, "select o.exclude, o.manual_exclude, o.enu_corr_kind_id, o.num_in_corr from "
                                      "msr_oversteps o join msr_trail t on t.id = o.msr_trail_id where t.filename = '" +
                                          name + "' and o.abscoord = " + x.str());
    EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{{L"1", L"1", L"1", L"0"}}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>());
    database->Disconnect();
}

namespace {

// Keeps every row of a query preview.
class VAllRowsPreview : public VPreview
{
public:
    bool ShowPreview(const std::wstring&, const VIBDataHandlerParameter&, const std::wstring&) override { return true; }
    std::vector<bool> GetSelection() override { return {}; }
};

} // namespace

// Every export template the program ships exports the sample's trips of 17 November under the
// default export options, whose preview comes first: no box, the file written, and a preview
// made for it (the ways export's preview lists every way of the sample).
TEST_F(SampleTest, EveryShippedExportTemplateExportsTheSampleWithItsPreview)
{
    ASSERT_EQ(VSingleton<VExportOptions>::Instance().GetOption(L"UPLOAD_PREVIEW").GetValue(), L"Да");
    const auto database = Connect();
    const VScratchFolder out;
    VRecordingWindows windows;
    std::vector<std::pair<std::string, std::wstring>> previews;
    VReportContext context;
    context.database = database;
    context.progress = windows.Factory();
    context.readSelection = [] { return VReportSelection{{L"2026_11_17_way1.t6f", L"2026_11_17_way2.t6f"}, L"", L""}; };
    context.services.newPreview = [](wxWindow*) { return std::make_shared<VAllRowsPreview>(); };
    context.services.showUploadPreview = [&previews](wxWindow*, const std::string& html, const std::wstring& title) {
        previews.emplace_back(html, title);
        return true;
    };
    const fs::path folder(WStringToUtf8(VProgramFolders::Instance().GetProgramExportFolder().GetPath()));
    std::vector<fs::path> templates;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".xml")
            templates.push_back(entry.path());
    ASSERT_FALSE(templates.empty());
    const std::size_t ways = Rows(*database, "select w.id from adm_way w join adm_direction d on d.id = "
                                             "w.adm_direction_id").size();
    ASSERT_GT(ways, 0u);
    for (const fs::path& path : templates)
    {
        SCOPED_TRACE(path.filename().string());
        previews.clear();
        VMessageBoxRecorder boxes;
        VXMLReportBuilder builder(false);
        builder.Load(FromFsPath(path));
        ASSERT_NO_THROW(RunVektonExport(builder, FromFsPath(out.GetPath()), context));
        EXPECT_EQ(boxes.Texts(), "");
        EXPECT_TRUE(fs::exists(WStringToUtf8(ResultPath(builder))));
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_EQ(previews[0].second, builder.GetName());
        EXPECT_NE(previews[0].first.find("<html"), std::string::npos) << previews[0].first;
        if (path.filename() == "ways.xml")
        {
            std::size_t rows = 0;
            for (std::size_t at = previews[0].first.find("<tr class=\"row\">"); at != std::string::npos;
                 at = previews[0].first.find("<tr class=\"row\">", at + 1))
                ++rows;
            EXPECT_EQ(rows, ways) << previews[0].first;
        }
    }
    database->Disconnect();
}

// Every report form the trip popup offers built over the sample's trips of 17 November: the
// repair form, which needs a repair the popup does not give, is named in one log line; every
// other form is written and shown; never a box.
TEST_F(SampleTest, EveryShippedFormOfTheTripPopupIsShownOrNamedAsSkipped)
{
    const auto database = Connect();
    const VScratchFolder out;
    VRecordingWindows windows;
    // Shown in the viewer or opened by the open command, as the system options say.
    std::size_t shown = 0;
    VReportContext context;
    context.database = database;
    context.progress = windows.Factory();
    context.services.newPreview = [](wxWindow*) { return std::make_shared<VAllRowsPreview>(); };
    context.services.showView = [&shown](wxWindow*, const std::wstring&, const std::wstring&) { ++shown; };
    context.services.openWithShell = [&shown](const std::wstring&, const std::wstring&) { ++shown; };
    // The direction tree without a selection: the sections of the whole database.
    const VReportSelection selection{
        {L"2026_11_17_way1.t6f", L"2026_11_17_way2.t6f"}, WholeDatabaseStatements().ways, L""};
    const fs::path folder(WStringToUtf8(VProgramFolders::Instance().GetProgramTemplateFolder().GetPath()));
    std::vector<std::shared_ptr<VXMLReportBuilder>> expected;
    std::vector<std::shared_ptr<VXMLReportBuilder>> forms;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        auto builder = std::make_shared<VXMLReportBuilder>(true);
        builder->Load(FromFsPath(entry.path()));
        if (builder->GetFilter().find(L"main") == std::wstring::npos)
            continue;
        if (entry.path().filename() != "repair.xml")
            expected.push_back(builder);
        forms.push_back(builder);
    }
    ASSERT_EQ(forms.size(), expected.size() + 1);
    VMessageBoxRecorder boxes;
    const VDebugLogCapture log;
    for (const auto& builder : forms)
    {
        try
        {
            RunReportForm(*builder, FromFsPath(out.GetPath()), context, selection);
        }
        catch (const VException& e)
        {
            ADD_FAILURE() << WStringToUtf8(builder->GetName() + L": " + e.GetFullDescription());
        }
    }
    EXPECT_EQ(boxes.Texts(), "");
    EXPECT_EQ(shown, expected.size());
    for (const auto& builder : expected)
        EXPECT_TRUE(fs::exists(WStringToUtf8(ResultPath(*builder)))) << WStringToUtf8(builder->GetName());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              std::vector<std::wstring>{L"Отчет «Проезды до и после ремонта» не построен. Должен быть выделен ремонт"});
    database->Disconnect();
}

// Nothing of the user's is replaced: with a folder "sample" of the user's and an entry "Пример"
// of another database, the sample goes to "sample2" as "Пример 2", after the user's entry, whole
// and with nothing half written beside it; run again, it makes nothing.
TEST(SampleMakingTest, NothingOfTheUsersIsReplacedAndASecondRunMakesNothing)
{
    const VLoadedOptions options;
    const VScratchFolder home;
    const VSamplePlace place = PlaceIn(home.GetPath());
    fs::create_directories(place.root / "sample");
    WriteBytes(place.root / "sample" / "notes.txt", "записи пользователя");
    fs::create_directories(place.databaseList.parent_path());
    const std::string user = "Пример;;/data/work.fdb;/data/trips";
    WriteBytes(place.databaseList, "Database1=" + user + "\nDatabase=" + user + "\n");

    const VSampleReport first = MakeSample(place);
    const fs::path folder = place.root / "sample2";
    EXPECT_FALSE(first.existed);
    EXPECT_EQ(first.folder, folder);
    EXPECT_EQ(first.name, L"Пример 2");
    EXPECT_EQ(first.trips, 6);
    EXPECT_EQ(first.Summary(), L"Пример создан в " + FromFsPath(folder) +
                                   L": база данных sample.fdb, поездок: 6, запись «Пример 2» в списке баз данных");
    const std::string entry =
        "Пример 2;;" + (folder / "sample.fdb").string() + ";" + (folder / "trips").string();
    EXPECT_EQ(ReadBytes(place.databaseList),
              "Database=" + user + "\nDatabase1=" + user + "\nDatabase2=" + entry + "\n");
    EXPECT_EQ(ReadBytes(place.root / "sample" / "notes.txt"), "записи пользователя");
    std::vector<std::string> names = {"sample.fdb"};
    for (const std::string& name : SampleTripNames())
        names.push_back("trips/" + name);
    std::vector<std::string> found;
    for (const auto& [name, bytes] : FolderBytes(folder))
        found.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
    // Nothing is left beside the folders.
    std::vector<std::string> root;
    for (const auto& item : fs::directory_iterator(place.root))
        root.push_back(item.path().filename().string());
    std::sort(root.begin(), root.end());
    EXPECT_EQ(root, (std::vector<std::string>{"config", "sample", "sample2"}));

    const auto files = FolderBytes(home.GetPath());
    const VSampleReport second = MakeSample(place);
    EXPECT_TRUE(second.existed);
    EXPECT_EQ(second.Summary(), L"Пример уже есть в " + FromFsPath(folder) + L", ничего не создано");
    EXPECT_EQ(FolderBytes(home.GetPath()), files);
}

// The program over a home of its own: the sample under the user's folder, the entry in the
// configuration folder's list, one line said; run again, it makes nothing; with an argument it
// does not take, or one of its own twice, it refuses.
TEST(SampleProgramTest, TheProgramWritesIntoTheUsersFolders)
{
    const VScratchFolder folder;
    const fs::path home = folder / "user";
    const std::vector<std::string> environment = UserEnvironment(home);
    const fs::path sample = home / "Sledix3" / "sample";
    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM}, std::chrono::seconds(300), environment),
              "Пример создан в " + sample.string() +
                  ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n");
    const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
    EXPECT_EQ(ReadBytes(home / "Sledix3" / "config" / ".databases"), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM}, std::chrono::seconds(120), environment),
              "Пример уже есть в " + sample.string() + ", ничего не создано\n");
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"лишний"}, {"--inm", "--inm"}, {"--repair", "лишний"}, {"--inm", "--repair", "--inm"}})
    {
        std::vector<std::string> command = {ADMIN_SAMPLE_PROGRAM};
        command.insert(command.end(), refused.begin(), refused.end());
        EXPECT_THROW(RunProgram(command, std::chrono::seconds(120), environment), std::runtime_error) << refused.back();
    }
}

// With "--repair" the new sample also holds the repair project of way "1" between its two trips
// of that way, rated by them; run again with it, nothing is added.
TEST(SampleProgramTest, TheRepairOptionAddsTheRepairProjectOnce)
{
    const VScratchFolder folder;
    const fs::path home = folder / "user";
    const std::vector<std::string> environment = UserEnvironment(home);
    const fs::path sample = home / "Sledix3" / "sample";
    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair"}, std::chrono::seconds(300), environment),
              "Пример создан в " + sample.string() +
                  ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n");
    const auto rows = [&sample] {
        VIBDatabase database;
        database.Connect("", SampleDatabase(sample).string().c_str(), "SYSDBA", "", true);
        std::vector<std::vector<std::wstring>> found = Rows(
            database, "select d.code, w.code, p.enu_repair_type_id, cast(p.start_date as varchar(10)), "
                      "cast(p.end_date as varchar(10)), p.category_br, p.category_ar, p.start_km, p.start_m, "
                      "p.end_km, p.end_m from repair_project p inner join adm_way w on w.id = p.adm_way_id "
                      "inner join adm_direction d on d.id = w.adm_direction_id where p.enu_repair_type_id = 5");
        for (auto& row : Rows(database, "select s.enu_repair_section_type_id, t.filename from repair_sections s "
                                        "inner join repair_estim e on e.id = s.repair_estim_id "
                                        "inner join msr_trail t on t.id = s.msr_trail_id order by 1"))
            found.push_back(row);
        database.Disconnect();
        return found;
    };
    const std::vector<std::vector<std::wstring>> expected = {
        {L"24100", L"1", L"5", L"2026-10-20", L"2026-11-05", L"3", L"2", L"4", L"1", L"12", L"1"},
        {L"-1", L"2026_10_13_way1.t6f"},
        {L"1", L"2026_11_17_way1.t6f"},
    };
    EXPECT_EQ(rows(), expected);
    const auto files = FolderBytes(home / "Sledix3");
    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair"}, std::chrono::seconds(120), environment),
              "Пример уже есть в " + sample.string() + ", ничего не создано\n");
    EXPECT_EQ(FolderBytes(home / "Sledix3"), files);
    EXPECT_EQ(rows(), expected);
    EXPECT_THROW(RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair", "--repair"}, std::chrono::seconds(120), environment),
                 std::runtime_error);
}

// With "--inm" the sample gets the INM file of its first trip beside the database, for the on-board
// program to replay; run again with it, the file is kept and nothing is said. An INM file the
// user put there first is never replaced.
TEST(SampleProgramTest, TheInmOptionAddsTheReplayFileOnceAndKeepsOneThatIsThere)
{
    const VScratchFolder folder;
    const fs::path home = folder / "user";
    const std::vector<std::string> environment = UserEnvironment(home);
    const fs::path sample = home / "Sledix3" / "sample";
    const fs::path inm = sample / "2026_10_13_way1.inm";
    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM, "--inm"}, std::chrono::seconds(300), environment),
              "Пример создан в " + sample.string() +
                  ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n"
                  "Файл INM для имитации поездки: " + inm.string() + "\n");
    const std::string frames = ReadBytes(inm);
    // Whole frames of 512 bytes, one for each frame of the trip.
    VDataSet trip;
    ASSERT_TRUE(trip.Open(VFileName(FromFsPath(sample / "trips" / "2026_10_13_way1.t6f")), 1));
    ASSERT_EQ(frames.size(), 512u * trip.GetFrameCount());
    // The frames are the trip's own measurements, frame by frame (the trip runs along the
    // kilometres, so the file's order is the trip's), with the ride's clock and the car's speed.
    const std::vector<std::pair<std::int32_t, std::size_t>> channels = {
        {WIDTH, InmOffsetAs<float>("width")},   {LEVEL, InmOffsetAs<float>("level")},
        {CURV, InmOffsetAs<float>("curv")},     {RICH_RIGHT, InmOffsetAs<float>("richRight")},
        {PIT_LEFT, InmOffsetAs<float>("pitLeft")}, {SPEED, InmOffsetAs<float>("speed")},
        {WEAR_LEFT, InmOffsetAs<float>("wearLeft")}, {PPR_IZN_INT_LEFT, InmOffsetAs<float>("pprWearIntLeft")}};
    for (const auto& [code, offset] : channels)
        ASSERT_TRUE(trip.Load(code)) << code;
    ASSERT_TRUE(trip.Load(RIDE_TIME));
    ASSERT_TRUE(trip.Load(GPS_TIME));
    auto field = [&](std::size_t frame, std::size_t offset, auto value) {
        std::memcpy(&value, frames.data() + frame * 512 + offset, sizeof(value));
        return value;
    };
    const std::size_t count = trip.GetFrameCount();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        for (const auto& [code, offset] : channels)
            differing += field(i, offset, 0.0f) != trip.GetParameter(code).GetItem(i);
        differing += field(i, InmOffsetAs<std::uint32_t>("torv6Time"), std::uint32_t()) !=
                     trip.GetUlongParameter(RIDE_TIME).GetItem(i);
        differing += field(i, InmOffsetAs<double>("gpsTime"), 0.0) != trip.GetDoubleParameter(GPS_TIME).GetItem(i);
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_NEAR(field(count / 2, InmOffsetAs<float>("speed"), 0.0f), 75, 5);
    // The ride took the time of its 30 km at its speed, which a simulated ride replays.
    const double minutes = (trip.GetUlongParameter(RIDE_TIME).GetItem(count - 1) -
                            double(trip.GetUlongParameter(RIDE_TIME).GetItem(0))) / 60;
    EXPECT_NEAR(minutes, 30.0 / 75 * 60, 2);

    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM, "--inm"}, std::chrono::seconds(120), environment),
              "Пример уже есть в " + sample.string() + ", ничего не создано\n");
    EXPECT_EQ(ReadBytes(inm), frames);
    WriteBytes(inm, "the user's own\n");
    RunProgram({ADMIN_SAMPLE_PROGRAM, "--inm"}, std::chrono::seconds(120), environment);
    EXPECT_EQ(ReadBytes(inm), "the user's own\n");
}
