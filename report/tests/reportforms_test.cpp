// The forms the program ships, each built over the sample with its trips and its repair project
// through BuildReports, and the building itself: the pages read back with libxml2's HTML parser,
// every table compared with rows read by queries of the test's own.

#include "report/reportbuilding.h"
#include "report/tests/formrows.h"
#include "report/tests/samplehome.h"

#include "admin/sample/sample.h"
#include "baselib/core/exception.h"
#include "baselib/helpers/base64.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "grlib/tests/fixtures/picture.h"
#include "grlib/tests/fixtures/reporttemplate.h"
#include "t6flib/files/programfolders.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/trees/selectionstatements.h"
#include "uilib/corrections/correctioncommands.h"
#include "uilib/corrections/correctionfile.h"
#include "uilib/corrections/overstepeditor.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/trips/triploading.h"
#include "calclib/trips/tripprogress.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <wx/image.h>
#include <wx/mstream.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <map>
#include <set>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The condition of the oversteps in force, as the test's own queries write it: neither a
// superseded original nor excluded.
constexpr char IN_FORCE[] = "o.num_in_corr = 0 and o.exclude = 0";

const std::vector<std::wstring> MAIN_TRIPS = {L"2026_10_13_way1.t6f", L"2026_10_13_way2.t6f", L"2026_11_17_way1.t6f",
                                              L"2026_11_17_way2.t6f", L"2026_11_17_way1_wear.t6f"};

// What one run left: the boxes, the views shown and the progress calls.
struct VRunRecord
{
    std::vector<std::pair<std::wstring, std::wstring>> views;
    std::vector<std::pair<std::wstring, std::wstring>> launched;
    std::vector<VProgressCall> progress;
    int progressWindows = 0;
};

class ReportFormsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        options = std::make_unique<VLoadedOptions>();
        home = std::make_unique<VReportSampleHome>();
        sample = home->GetFolder();
        // The copy that the cases which add rows change; the sample itself stays as made.
        home->Copy("copy.fdb");
        database = Connect(SampleDatabase(sample));
    }
    static void TearDownTestSuite()
    {
        database->Disconnect();
        database.reset();
        home.reset();
        options.reset();
    }

    static std::shared_ptr<VIBDatabase> Connect(const fs::path& file) { return VReportSampleHome::Connect(file); }
    static std::shared_ptr<VXMLReportBuilder> Form(const std::string& file)
    {
        auto form = std::make_shared<VXMLReportBuilder>(true);
        form->Load(VFileName(VProgramFolders::Instance().GetProgramTemplateFolder(), Utf8ToWString(file)).GetPath());
        return form;
    }

    // Runs the forms over the database into the output folder, the open command empty (the
    // program's own view), and records what it showed.
    VRunRecord Run(std::vector<std::shared_ptr<VXMLReportBuilder>> forms, const VSelectionParameters& selection,
                   std::shared_ptr<VIBDatabase> db = nullptr, const std::wstring& openCommand = L"",
                   const std::wstring& folder = L"")
    {
        VRunRecord record;
        VReportRun run;
        run.database = db ? db : database;
        const std::wstring target = folder.empty() ? FromFsPath(out) : folder;
        run.chooseFolder = [&target] { return target; };
        run.progress = [&record](unsigned, const std::wstring&, bool) {
            ++record.progressWindows;
            return std::make_unique<VKeptRecordingProgress>(record.progress);
        };
        run.selection = [&selection] { return selection; };
        run.openCommand = [&openCommand] { return openCommand; };
        run.showView = [&record](const std::wstring& address, const std::wstring& title) {
            record.views.emplace_back(address, title);
        };
        run.launch = [&record](const std::wstring& command, const std::wstring& path) {
            record.launched.emplace_back(command, path);
        };
        run.preview = [] { return std::shared_ptr<VPreview>(); };
        BuildReports(std::move(forms), run);
        return record;
    }
    // The page of one form built with the selection.
    std::string Page(const std::string& file, const VSelectionParameters& selection,
                     std::shared_ptr<VIBDatabase> db = nullptr)
    {
        const auto form = Form(file);
        VMessageBoxRecorder boxes;
        const VRunRecord record = Run({form}, selection, db);
        EXPECT_EQ(boxes.Texts(), "") << file;
        EXPECT_EQ(record.views.size(), 1u) << file;
        return ReadBytes(out / WStringToUtf8(form->GetOutFile()));
    }

    static VSelectionParameters Main(const std::wstring& ways, const std::wstring& trails = ALL_TRAILS_SQL)
    {
        VSelectionParameters selection;
        selection.waySectionsSql = ways;
        selection.description = L"Выбор";
        selection.trailsSql = trails;
        return selection;
    }
    static VSelectionParameters Dates(VSelectionParameters selection, const wxDateTime& first, const wxDateTime& last)
    {
        selection.dates = MakeDateParameters(true, first, last);
        return selection;
    }

    // The trips form's row of each trip, read by the test's own query.
    static VRows TripRows(const std::vector<std::wstring>& names)
    {
        VRows rows;
        for (const std::wstring& name : names)
        {
            const VRows found = Rows(*database, "select t.filename, t.nvps, cast(t.date_trail as varchar(24)), d.code, "
                                                "w.code, t.start_km, round(t.start_m), t.end_km, round(t.end_m), k.name "
                                                "from msr_trail t join adm_way w on w.id = t.adm_way_id join "
                                                "adm_direction d on d.id = w.adm_direction_id left join "
                                                "enu_type_of_trail k on k.id = t.enu_type_of_trail_id where "
                                                "t.filename = '" + WStringToUtf8(name) + "'");
            EXPECT_EQ(found.size(), 1u) << WStringToUtf8(name);
            if (found.empty())
                continue;
            rows.push_back(found[0]);
            rows.back()[2] = TripTime(rows.back()[2]);
        }
        return rows;
    }

    static fs::path Copy() { return home->Copy("copy.fdb"); }
    static std::wstring TripId(const std::wstring& name)
    {
        return Rows(*database, "select id from msr_trail where filename = '" + WStringToUtf8(name) + "'").at(0).at(0);
    }
    // The oversteps form's rows of a trip, in the form's order.
    static VRows OverstepRows(VIBDatabase& db, const std::wstring& trip)
    {
        VRows rows = Rows(db, "select o.km, o.m, k.name, o.degree, cast(cast(o.val as numeric(18, 2)) as varchar(32)), "
                              "cast(cast(o.len as numeric(18, 1)) as varchar(32)), o.speedlim1, o.speedlim2, "
                              "o.speedlim3, o.comment, o.enu_corr_kind_id from msr_oversteps o left join "
                              "enu_oversteps_type k on k.id = o.enu_oversteps_type_id where o.degree > 0 and " +
                                  std::string(IN_FORCE) + " and o.msr_trail_id = " + WStringToUtf8(TripId(trip)) +
                                  " order by o.km, o.m, o.id");
        for (auto& row : rows)
        {
            // Speeds as "60/-/40", a missing one (-1 or none) as "-".
            std::wstring speeds;
            for (int i = 6; i < 9; ++i)
                speeds += (i > 6 ? L"/" : L"") + (row[i].empty() || row[i] == L"-1" ? std::wstring(L"-") : row[i]);
            const int kind = row[10].empty() ? 0 : std::stoi(row[10]);
            row = {row[0], row[1], row[2], row[3], row[4], row[5], speeds, row[9],
                   kind > 0 ? CorrectionKindText(kind) : std::wstring()};
        }
        return rows;
    }

    static std::unique_ptr<VLoadedOptions> options;
    static std::unique_ptr<VReportSampleHome> home;
    static fs::path sample;
    static std::shared_ptr<VIBDatabase> database;
    VScratchFolder scratch;
    fs::path out = scratch / "Отчеты" / "декабрь";
};

std::unique_ptr<VLoadedOptions> ReportFormsTest::options;
std::unique_ptr<VReportSampleHome> ReportFormsTest::home;
fs::path ReportFormsTest::sample;
std::shared_ptr<VIBDatabase> ReportFormsTest::database;

} // namespace

// The sections form lists the rows of the sections statement with the codes of their ways.
TEST_F(ReportFormsTest, TheSectionsFormListsTheSectionsOfTheSelection)
{
    const std::wstring direction = DirectionStatements(L"24100", VDirectionCondition::MainWays).ways;
    for (const std::wstring& ways : {WholeDatabaseStatements().ways, direction, RoadStatements(L"28").ways,
                                     DistanceStatements(L"28", L"12").ways})
    {
        SCOPED_TRACE(WStringToUtf8(ways));
        VRows expected;
        for (auto row : Rows(*database, WStringToUtf8(ways)))
        {
            const VRows codes = Rows(*database, "select d.code, w.code from adm_way w join adm_direction d on d.id = "
                                                "w.adm_direction_id where w.id = " + WStringToUtf8(row[0]));
            ASSERT_EQ(codes.size(), 1u);
            expected.push_back({codes[0][0], codes[0][1], row[1], row[2], row[3], row[4], row[5], row[6]});
        }
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return std::make_tuple(a[0], a[1], std::stoi(a[2]), std::stoi(a[3])) <
                   std::make_tuple(b[0], b[1], std::stoi(b[2]), std::stoi(b[3]));
        });
        // Both main ways of the sample, whichever level names them.
        ASSERT_GE(expected.size(), 2u);
        const std::string page = Page("sections.xml", Main(ways));
        EXPECT_EQ(TableRows(page, "rows"), expected);
        EXPECT_EQ(HtmlXPathTexts(page, "//p[@class='selection']"), std::vector<std::wstring>{L"Выбор"});
    }
}

// The check form of the ride start lists the set speeds of the selected ways: all of them for the
// whole database, only those of the direction's main ways for the direction.
TEST_F(ReportFormsTest, TheSpeedsCheckFormListsTheSetSpeedsOfTheSelectedWays)
{
    const std::string query = "select d.code, w.code, a.start_km, a.start_m, a.end_km, a.end_m, a.speed1, a.speed2, "
                              "a.speed3 from apr_speed a join apr_speed_period p on p.id = a.apr_speed_period_id join "
                              "adm_way w on w.id = p.adm_way_id join adm_direction d on d.id = w.adm_direction_id ";
    const std::string order = " order by d.code, w.code, a.start_km, a.start_m";
    struct Case
    {
        const char* name;
        std::wstring ways;
        std::string where;
    };
    const Case cases[] = {
        {"the whole database", WholeDatabaseStatements().ways, ""},
        {"the main ways of 24100", DirectionStatements(L"24100", VDirectionCondition::MainWays).ways,
         "where d.code = '24100' and (d.enu_dir_type_id < 0 or d.enu_dir_type_id = 0)"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const VRows expected = Rows(*database, query + test.where + order);
        ASSERT_FALSE(expected.empty());
        const std::string page = Page("checkspeeds.xml", Main(test.ways));
        EXPECT_EQ(TableRows(page, "rows"), expected);
    }
    EXPECT_EQ(Form("checkspeeds.xml")->GetFilter(), L"live;database");
}

// Each template choice of the programs, with an empty user folder (a fresh home), lists what the
// programs ship for it: the kind text that each picker passes and the shipped folder it reads.
TEST_F(ReportFormsTest, EachPickerListsTheShippedTemplatesOfItsKind)
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    const std::wstring forms = folders.GetProgramTemplateFolder().GetPath();
    const std::wstring exports = folders.GetProgramExportFolder().GetPath();
    struct Case
    {
        const char* picker;
        std::wstring folder;
        std::wstring kind;
        std::set<std::wstring> names;
    };
    const Case cases[] = {
        {"report forms of admin and report", forms, L"main",
         {L"Список проездов", L"Выбранные участки пути", L"Ведомость отступлений",
          L"Сводка отступлений по километрам", L"Проезды до и после ремонта"}},
        {"station forms of report", forms, L"station", {L"Проезды по станционному пути"}},
        {"check of live", forms, L"live", {L"Установленные скорости"}},
        {"report forms of keeper", forms, L"database", {L"Выбранные участки пути", L"Установленные скорости"}},
        {"export of admin", exports, L"export", {L"Направления и пути"}},
        {"XML export of keeper", exports, L"", {L"Направления и пути"}},
    };
    VScratchFolder user;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.picker);
        std::set<std::wstring> names;
        for (const auto& form : LoadReportTemplates(test.folder, FromFsPath(user.GetPath()), true))
            if (PassesTemplateFilter(*form, test.kind))
                names.insert(form->GetName());
        EXPECT_EQ(names, test.names);
    }
}

// The shipped export, built on the sample, reads back as XML with one element per way of the
// database.
TEST_F(ReportFormsTest, TheWaysExportBuildsOnTheSampleAndReadsBack)
{
    VXMLReportBuilder form(false);
    form.Load(VFileName(VProgramFolders::Instance().GetProgramExportFolder(), L"ways.xml").GetPath());
    form.MakeReportFile(FromFsPath(scratch.GetPath()), L"", database, nullptr, 2);
    const std::string xml = ReadBytes(scratch.GetPath() / WStringToUtf8(form.GetOutFile()));
    const VRows expected = Rows(*database, "select d.code, w.code from adm_direction d join adm_way w on "
                                           "w.adm_direction_id = d.id order by d.code, w.code");
    ASSERT_GE(expected.size(), 2u);
    std::vector<std::wstring> directions, ways;
    for (const auto& row : expected)
    {
        directions.push_back(row[0]);
        ways.push_back(row[1]);
    }
    EXPECT_EQ(XPathTexts(xml, "/ways/way/@direction"), directions);
    EXPECT_EQ(XPathTexts(xml, "/ways/way/@code"), ways);
}

// The trips over the sections in the date range: the last day is in, the day after it is not.
TEST_F(ReportFormsTest, TheTripsFormTakesTheTripsOfTheSectionsAndTheRange)
{
    const std::wstring whole = WholeDatabaseStatements().ways;
    const auto day = [](int d, wxDateTime::Month m) { return wxDateTime(d, m, 2026); };
    struct Case
    {
        const char* name;
        VSelectionParameters selection;
        std::vector<std::wstring> trips;
    };
    const Case cases[] = {
        {"the whole database", Main(whole), MAIN_TRIPS},
        {"road 28", Main(RoadStatements(L"28").ways), MAIN_TRIPS},
        {"distance 12", Main(DistanceStatements(L"28", L"12").ways), MAIN_TRIPS},
        {"13 October only",
         Dates(Main(whole), day(13, wxDateTime::Oct), day(13, wxDateTime::Oct)),
         {L"2026_10_13_way1.t6f", L"2026_10_13_way2.t6f"}},
        {"up to the day before",
         Dates(Main(whole), day(1, wxDateTime::Jan), day(16, wxDateTime::Nov)),
         {L"2026_10_13_way1.t6f", L"2026_10_13_way2.t6f"}},
        {"two trips chosen", Main(whole, MakeTrailsSql({L"2026_11_17_way2.t6f", L"2026_10_13_way1.t6f"})),
         {L"2026_10_13_way1.t6f", L"2026_11_17_way2.t6f"}},
        {"a trip not in the database", Main(whole, MakeTrailsSql({L"O'Brien.t6f"})), {}},
        {"a range without trips",
         Dates(Main(whole), day(18, wxDateTime::Nov), day(31, wxDateTime::Dec)),
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string page = Page("trips.xml", c.selection);
        EXPECT_EQ(TableRows(page, "rows"), TripRows(c.trips));
        // The header row stays over an empty table.
        EXPECT_EQ(HtmlXPathTexts(page, "//table[@id='rows']//tr[@class='head']").size(), 1u);
    }
}

// Every overstep of the chosen trips trip by trip, with a chart of their count per km.
TEST_F(ReportFormsTest, TheOverstepsFormListsTheOverstepsOfEachTripAndCharts)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    struct Case
    {
        const char* name;
        VSelectionParameters selection;
        std::vector<std::wstring> trips;
    };
    const Case cases[] = {
        {"the whole database", Main(WholeDatabaseStatements().ways), MAIN_TRIPS},
        {"13 October only",
         Dates(Main(DirectionStatements(L"24100", VDirectionCondition::MainWays).ways), wxDateTime(13, wxDateTime::Oct, 2026),
               wxDateTime(13, wxDateTime::Oct, 2026)),
         {L"2026_10_13_way1.t6f", L"2026_10_13_way2.t6f"}},
        {"no trip", Main(WholeDatabaseStatements().ways, MakeTrailsSql({L"нет.t6f"})), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string page = Page("oversteps.xml", c.selection);
        VRows expected;
        std::vector<std::wstring> headers;
        for (const std::vector<std::wstring>& trip : TripRows(c.trips))
            headers.push_back(trip[0] + L", " + trip[2] + L", направление " + trip[3] + L", путь " + trip[4]);
        std::size_t total = 0;
        for (const std::wstring& trip : c.trips)
        {
            const VRows rows = OverstepRows(*database, trip);
            total += rows.size();
            expected.insert(expected.end(), rows.begin(), rows.end());
        }
        if (!c.trips.empty())
            EXPECT_GT(total, 0u);
        EXPECT_EQ(TableRows(page, "rows"), expected);
        EXPECT_EQ(HtmlXPathTexts(page, "//table[@id='rows']//tr[@class='trip']"), headers);
        // Each trip's oversteps follow its own heading.
        std::vector<std::wstring> sequence;
        for (std::size_t i = 0; i < c.trips.size(); ++i)
        {
            sequence.push_back(headers[i]);
            // The page puts a line break between the cells of a row.
            for (const auto& row : OverstepRows(*database, c.trips[i]))
                sequence.push_back(TrimCopy(std::accumulate(std::next(row.begin()), row.end(), row[0],
                                                            [](const std::wstring& a, const std::wstring& b) {
                                                                return a + L"\n" + b;
                                                            })));
        }
        std::vector<std::wstring> shown;
        for (const std::wstring& text : HtmlXPathTexts(page, "//table[@id='rows']//tr[@class='trip' or @class='row']"))
            shown.push_back(TrimCopy(text));
        EXPECT_EQ(shown, sequence);
        if (c.trips.empty())
            continue;
        const std::vector<std::wstring> sources = HtmlXPathTexts(page, "//img[@id='chart']/@src");
        ASSERT_EQ(sources.size(), 1u);
        const std::string prefix = "data:image/png;base64,";
        const std::string source = WStringToUtf8(sources[0]);
        ASSERT_EQ(source.rfind(prefix, 0), 0u);
        const std::string png = Base64Decode(source.substr(prefix.size()));
        wxMemoryInputStream stream(png.data(), png.size());
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(stream, wxBITMAP_TYPE_PNG));
        EXPECT_EQ(picture.GetWidth(), 800);
        EXPECT_EQ(picture.GetHeight(), 300);
    }
}

// Per way and km the counts of the degrees and of the restricting oversteps, and their total.
TEST_F(ReportFormsTest, TheKmSummaryCountsPerWayAndKm)
{
    for (const bool october : {false, true})
    {
        SCOPED_TRACE(october);
        VSelectionParameters selection = Main(RoadStatements(L"28").ways);
        if (october)
            selection = Dates(selection, wxDateTime(1, wxDateTime::Oct, 2026), wxDateTime(31, wxDateTime::Oct, 2026));
        std::map<std::vector<std::wstring>, std::vector<int>> counts;
        std::vector<int> total(4, 0);
        for (const auto& row : Rows(*database, "select d.code, w.code, o.km, o.degree, o.has_restriction, "
                                               "cast(t.date_trail as varchar(24)) from msr_oversteps o join msr_trail "
                                               "t on t.id = o.msr_trail_id join adm_way w on w.id = t.adm_way_id join "
                                               "adm_direction d on d.id = w.adm_direction_id where o.degree > 0 and " +
                                                   std::string(IN_FORCE)))
        {
            if (october && row[5].substr(0, 7) != L"2026-10")
                continue;
            std::vector<int>& cells = counts[{row[0], row[1], row[2]}];
            cells.resize(4);
            const int degree = std::stoi(row[3]);
            const bool restricting = !row[4].empty() && std::stoi(row[4]) > 0;
            for (int i = 0; i < 3; ++i)
            {
                cells[i] += degree == i + 2;
                total[i] += degree == i + 2;
            }
            cells[3] += restricting;
            total[3] += restricting;
        }
        VRows expected;
        for (const auto& [key, cells] : counts)
        {
            expected.push_back(key);
            for (const int cell : cells)
                expected.back().push_back(std::to_wstring(cell));
        }
        // The map orders by the km text: the form orders by the number.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return std::make_tuple(a[0], a[1], std::stoi(a[2])) < std::make_tuple(b[0], b[1], std::stoi(b[2]));
        });
        ASSERT_FALSE(expected.empty());
        const std::string page = Page("kmsummary.xml", selection);
        EXPECT_EQ(TableRows(page, "rows"), expected);
        EXPECT_EQ(TableRows(page, "rows", "total"),
                  (VRows{{L"Итого", std::to_wstring(total[0]), std::to_wstring(total[1]), std::to_wstring(total[2]),
                          std::to_wstring(total[3])}}));
    }
}

// The repair project of the sample and the oversteps over its section of the trip before and
// the trip after it.
TEST_F(ReportFormsTest, TheRepairFormComparesTheTripsBeforeAndAfter)
{
    const VRows ids = Rows(*database, "select id, cast(current_date as varchar(10)) from repair_project where "
                                      "enu_repair_type_id = 5");
    ASSERT_EQ(ids.size(), 1u);
    const std::wstring today = ids[0][1].substr(8, 2) + L"." + ids[0][1].substr(5, 2) + L"." + ids[0][1].substr(0, 4);
    const auto counts = [](const std::wstring& trip) {
        std::vector<int> degrees(3, 0);
        for (const auto& row : Rows(*database, "select o.degree from msr_oversteps o where o.degree > 0 and " +
                                                   std::string(IN_FORCE) + " and o.msr_trail_id = " +
                                                   WStringToUtf8(TripId(trip)) +
                                                   " and o.km * 10000 + o.m between 40001 and 120001"))
            if (const int degree = std::stoi(row[0]); degree >= 2 && degree <= 4)
                ++degrees[degree - 2];
        return degrees;
    };
    const std::vector<int> before = counts(L"2026_10_13_way1.t6f");
    const std::vector<int> after = counts(L"2026_11_17_way1.t6f");
    const auto text = [](int n) { return std::to_wstring(n); };
    for (const bool wholeRange : {true, false})
    {
        SCOPED_TRACE(wholeRange);
        VSelectionParameters selection = Main(WholeDatabaseStatements().ways);
        if (!wholeRange)
            selection = Dates(selection, wxDateTime(1, wxDateTime::Nov, 2026), wxDateTime(30, wxDateTime::Nov, 2026));
        const auto form = Form("repair.xml");
        form->SetParameter(L"REPAIR_ID", ids[0][0]);
        VMessageBoxRecorder boxes;
        ASSERT_EQ(Run({form}, selection).views.size(), 1u);
        EXPECT_EQ(boxes.Texts(), "");
        const std::string page = ReadBytes(out / WStringToUtf8(form->GetOutFile()));
        EXPECT_EQ(TableRows(page, "repair"),
                  (VRows{{L"Планово-предупредительный ремонт пути", L"20.10.2026", L"05.11.2026", L"24100", L"1", L"4",
                          L"1", L"12", L"1", L"3", L"2", today}}));
        VRows expected;
        if (wholeRange)
            expected.push_back({L"До ремонта", L"2026_10_13_way1.t6f", L"13.10.2026 09:00", text(before[0]),
                                text(before[1]), text(before[2])});
        expected.push_back({L"После ремонта", L"2026_11_17_way1.t6f", L"17.11.2026 09:00", text(after[0]),
                            text(after[1]), text(after[2])});
        EXPECT_EQ(TableRows(page, "rows"), expected);
    }
}

// The trips of the station way of the topmost chosen station trip.
TEST_F(ReportFormsTest, TheStationFormListsTheTripsOfTheStationWay)
{
    const VRows own = Rows(*database, "select filename, cast(date_trail as varchar(24)), nvps, coalesce(crv_count, 0) "
                                      "from stw_trail");
    ASSERT_EQ(own.size(), 1u);
    struct Case
    {
        std::wstring station, park, way;
        VRows rows;
    };
    const Case cases[] = {
        {L"Сосновка", L"Парк 1", L"3", {{own[0][0], TripTime(own[0][1]), own[0][2], own[0][3]}}},
        {L"Сосновка", L"Парк 1", L"4", {}},
        {L"Сосновка", L"Парк 1'", L"3", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.park + L" " + c.way));
        VSelectionParameters selection;
        selection.wayMode = STATION_WAYS_MODE;
        VTrailDescription trip;
        trip.stationName = c.station;
        trip.park = c.park;
        trip.wayCode = c.way;
        VTrailDescription other = trip;
        other.wayCode = L"4";
        selection.stationTrips = {trip, other};
        const std::string page = Page("stationtrips.xml", selection);
        EXPECT_EQ(TableRows(page, "rows"), c.rows);
        EXPECT_EQ(HtmlXPathTexts(page, "//p[@class='selection']"),
                  std::vector<std::wstring>{L"Станция " + c.station + L", " + c.park + L", путь " + c.way});
    }
}

// Texts with markup in the database are shown as text, on a copy of the sample.
TEST_F(ReportFormsTest, MarkupInTheDatabaseIsShownAsText)
{
    const auto copy = Connect(Copy());
    const std::wstring trip = L"2026_10_13_way1.t6f";
    {
        VTransactionGuard transaction(*copy);
        copy->ExecuteImmediate(transaction.Get(), "update enu_repair_type set name = 'Ремонт <А&Б>' where id = 5");
        copy->ExecuteImmediate(transaction.Get(),
                               ("update msr_oversteps set comment = 'Кат. <1> & \"2\"' where id = (select min(o.id) "
                                "from msr_oversteps o join msr_trail t on t.id = o.msr_trail_id where o.degree > 0 and "
                                "t.filename = '" + WStringToUtf8(trip) + "')").c_str());
        transaction.Commit();
    }
    const VSelectionParameters selection = Main(WholeDatabaseStatements().ways, MakeTrailsSql({trip}));
    const VRows rows = TableRows(Page("oversteps.xml", selection, copy), "rows");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows, OverstepRows(*copy, trip));
    EXPECT_EQ(rows[0][7], L"Кат. <1> & \"2\"");

    const auto form = Form("repair.xml");
    form->SetParameter(L"REPAIR_ID", Rows(*copy, "select id from repair_project where enu_repair_type_id = 5").at(0).at(0));
    ASSERT_EQ(Run({form}, selection, copy).views.size(), 1u);
    const VRows repair = TableRows(ReadBytes(out / WStringToUtf8(form->GetOutFile())), "repair");
    ASSERT_EQ(repair.size(), 1u);
    EXPECT_EQ(repair[0][0], L"Ремонт <А&Б>");
    copy->Disconnect();
}

namespace {

// The trip's stored oversteps corrected as the correction list does it (its commands, its reason
// answers and its editor without their windows) and saved into the file with their history.
struct VTripCorrections
{
    // Where the editor's form puts each correction: the overstep found by its place and type.
    VWayCoord deleted{11, 401};
    std::uint32_t deletedType = 5;
    VWayCoord changed{28, 202};
    std::uint32_t changedType = 6;
    std::wstring changedValue = L"18";
    VWayCoord inserted{20, 500};
    std::uint32_t insertedType = 11;
};

boost::shared_ptr<VOverstepAnalysis> FindInForce(const VOverstepAnalysisList& list, const VWayCoord& at,
                                                 std::uint32_t type)
{
    for (const auto& entry : list.GetVisible())
        if (entry->GetWayCoord().km == at.km && static_cast<int>(entry->GetWayCoord().m) == static_cast<int>(at.m) &&
            entry->GetCode() == type)
            return entry;
    return nullptr;
}

// The value of the changed overstep before its change; throws when the file or an overstep is
// not there.
double CorrectTrip(const fs::path& trip, const VTripCorrections& c)
{
    VDataSet dataSet;
    const std::wstring failure = LoadCorrectionData(dataSet, FromFsPath(trip));
    if (!failure.empty())
        throw std::runtime_error(WStringToUtf8(failure));
    VOverstepAnalysisList& list = dataSet.GetOverstepAnalysis();
    const auto deleted = FindInForce(list, c.deleted, c.deletedType);
    const auto changed = FindInForce(list, c.changed, c.changedType);
    if (!deleted || !changed)
        throw std::runtime_error("the trip has no overstep to correct there");
    const double oldValue = changed->GetValue();
    VOverstepCorrections corrections(list);
    corrections.SetReasonDialog([](const boost::shared_ptr<VOverstepAnalysis>&, int) {
        return VReasonAnswer{true, 3, 0};
    });
    corrections.SetEditor([&](const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind) {
        VOverstepEditor editor(dataSet.GetAprinfo(), dataSet.GetAbsCoord(), dataSet.GetUlongParameter(DPP),
                               dataSet.GetDoubleParameter(GPS_LATITUDE), dataSet.GetDoubleParameter(GPS_LONGITUDE),
                               dataSet.GetDoubleParameter(GPS_ALTITUDE), overstep, kind);
        VOverstepEditorInput input = editor.GetInput();
        if (overstep)
        {
            input.value = c.changedValue;
            editor.MarkChanged(EDITOR_VALUE);
        }
        else
        {
            const auto& types = editor.GetTypes();
            const auto type = std::find_if(types.begin(), types.end(),
                                           [&c](const VOverstepTypeEntry& e) { return e.type == c.insertedType; });
            input.km = std::to_wstring(c.inserted.km);
            input.metres = std::to_wstring(static_cast<int>(c.inserted.m));
            input.type = static_cast<int>(type - types.begin());
            input.degree = 2;
            input.value = L"20";
            input.norm = L"15";
            input.length = L"10";
            input.penalty = L"0";
        }
        const VOverstepEditor::Result result = editor.Apply(input);
        if (result.outcome != VOverstepEditor::APPLIED)
            throw std::runtime_error(WStringToUtf8(result.message));
        return VEditorAnswer{true, editor.GetOverstep(), 3, 0};
    });
    corrections.Run(COMMAND_DELETE, {deleted->GetHash()}, nullptr);
    corrections.Run(COMMAND_CHANGE, {changed->GetHash()}, nullptr);
    corrections.Run(COMMAND_INSERT, {}, nullptr);
    if (corrections.GetChangeLog().size() != 3u)
        throw std::runtime_error("not every correction was made");
    const std::wstring error = SaveCorrections(dataSet, corrections.GetChangeLog());
    if (!error.empty())
        throw std::runtime_error(WStringToUtf8(error));
    return oldValue;
}

} // namespace

// The trip of 17 November with an overstep deleted, one changed and one inserted, entered again
// into a copy of the sample: every shipped form that shows oversteps lists and counts those in
// force only, the changed one once with its new value, the inserted one without speeds and each
// named by its correction.
TEST_F(ReportFormsTest, TheFormsShowOnlyTheOverstepsInForce)
{
    const std::wstring name = L"2026_11_17_way1.t6f";
    const fs::path trip = scratch / WStringToUtf8(name);
    fs::copy_file(home->GetTrips() / trip.filename(), trip);
    const VTripCorrections c;
    double oldValue = 0;
    ASSERT_NO_THROW(oldValue = CorrectTrip(trip, c));
    const fs::path file = home->Copy("corrected.fdb");
    const auto corrected = Connect(file);
    {
        std::vector<VFileName> entered;
        const VDebugLogCapture log;
        ASSERT_EQ(LoadTrailsToDatabase(corrected, {VFileName(FromFsPath(trip))}, false, true, {0}, entered,
                                       QuietProgressFactory()),
                  L"");
        ASSERT_EQ(entered.size(), 1u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>());
    }
    const std::string trail = WStringToUtf8(Rows(*corrected, "select id from msr_trail where filename = '" +
                                                                 WStringToUtf8(name) + "'").at(0).at(0));
    const auto value = [](double v) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << std::fixed << std::setprecision(2) << v;
        return Utf8ToWString(text.str());
    };
    // The rows of the database as the corrections left them: the deleted overstep as its excluded
    // copy, the changed one as its original behind its copy, the inserted one.
    const auto stored = [&](const VWayCoord& at, std::uint32_t type) {
        return Rows(*corrected, "select cast(cast(val as numeric(18, 2)) as varchar(32)), exclude, num_in_corr, "
                                "enu_corr_kind_id from msr_oversteps where msr_trail_id = " + trail +
                                    " and km = " + std::to_string(at.km) + " and m = " +
                                    std::to_string(static_cast<int>(at.m)) + " and enu_oversteps_type_id = " +
                                    std::to_string(type) + " order by num_in_corr");
    };
    const VRows deletedRows = stored(c.deleted, c.deletedType);
    ASSERT_EQ(deletedRows.size(), 1u);
    EXPECT_EQ(VRows(1, std::vector<std::wstring>(deletedRows[0].begin() + 1, deletedRows[0].end())),
              (VRows{{L"1", L"0", L"1"}}));
    EXPECT_EQ(stored(c.changed, c.changedType),
              (VRows{{value(oldValue), L"0", L"-1", L"0"}, {L"18.00", L"0", L"0", L"3"}}));
    EXPECT_EQ(stored(c.inserted, c.insertedType), (VRows{{L"20.00", L"0", L"0", L"2"}}));

    const VSelectionParameters selection = Main(WholeDatabaseStatements().ways, MakeTrailsSql({name}));
    // The oversteps form: per correction kind, whether its row is shown and what it shows.
    const VRows before = TableRows(Page("oversteps.xml", selection), "rows");
    const VRows after = TableRows(Page("oversteps.xml", selection, corrected), "rows");
    EXPECT_EQ(after, OverstepRows(*corrected, name));
    const auto rowsAt = [](const VRows& rows, const VWayCoord& at) {
        VRows found;
        for (const auto& row : rows)
            if (row[0] == std::to_wstring(at.km) && row[1] == std::to_wstring(static_cast<int>(at.m)))
                found.push_back(row);
        return found;
    };
    struct Case
    {
        const char* kind;
        VWayCoord at;
        // The shown rows there: value, speeds and the correction's name.
        VRows rows;
    };
    const Case cases[] = {
        {"deletion", c.deleted, {}},
        {"change", c.changed, {{L"18.00", rowsAt(before, c.changed).at(0).at(6), L"Изменение параметров отступления"}}},
        {"insertion", c.inserted, {{L"20.00", L"-/-/-", L"Вставка"}}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.kind);
        VRows shown;
        for (const auto& row : rowsAt(after, k.at))
            shown.push_back({row[4], row[6], row[8]});
        EXPECT_EQ(shown, k.rows);
    }
    ASSERT_EQ(rowsAt(before, c.deleted).size(), 1u);
    EXPECT_EQ(rowsAt(before, c.deleted)[0][4], deletedRows[0][0]);
    ASSERT_EQ(rowsAt(before, c.changed).size(), 1u);
    EXPECT_EQ(rowsAt(before, c.changed)[0][4], value(oldValue));
    EXPECT_EQ(rowsAt(before, c.inserted).size(), 0u);
    // One row less and one more; every other row as it was.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& row : after)
    {
        if (row[8].empty())
            EXPECT_NE(std::find(before.begin(), before.end(), row), before.end()) << WStringToUtf8(row[0] + L" " + row[1]);
    }

    // A database whose list of correction kinds lacks one still marks the correction, by number.
    {
        VTransactionGuard transaction(*corrected);
        corrected->ExecuteImmediate(transaction.Get(), "delete from enu_corr_kind where id = 3");
        transaction.Commit();
    }
    const VRows unnamed = rowsAt(TableRows(Page("oversteps.xml", selection, corrected), "rows"), c.changed);
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_EQ(unnamed[0][8], L"Корректировка 3");

    // The km summary: the deletion leaves one overstep of its degree less at its km (whose
    // oversteps of degree 1 keep its row), the insertion one of degree 2 more at its own, the
    // change keeps the count; the total follows.
    const VSelectionParameters oneTrip = Main(RoadStatements(L"28").ways, MakeTrailsSql({name}));
    const auto summary = [&](std::shared_ptr<VIBDatabase> db) {
        std::map<std::wstring, std::vector<int>> counts;
        const std::string page = Page("kmsummary.xml", oneTrip, db);
        for (const auto& row : TableRows(page, "rows"))
            counts[row[2]] = {std::stoi(row[3]), std::stoi(row[4]), std::stoi(row[5]), std::stoi(row[6])};
        for (const auto& row : TableRows(page, "rows", "total"))
            counts[L"Итого"] = {std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4])};
        return counts;
    };
    std::map<std::wstring, std::vector<int>> expected = summary(database);
    const auto degreeOf = [&](const VRows& rows, const VWayCoord& at) { return std::stoi(rowsAt(rows, at).at(0)[3]); };
    const auto km = [&](const VWayCoord& at) { return std::to_wstring(at.km); };
    expected[km(c.deleted)][degreeOf(before, c.deleted) - 2] -= 1;
    expected[L"Итого"][degreeOf(before, c.deleted) - 2] -= 1;
    if (expected.find(km(c.inserted)) == expected.end())
        expected[km(c.inserted)] = {0, 0, 0, 0};
    expected[km(c.inserted)][0] += 1;
    expected[L"Итого"][0] += 1;
    EXPECT_EQ(summary(corrected), expected);

    // The repair form counts the trip after the repair over the section km 4 to 12: the deletion
    // at km 11 counts no more.
    const auto repair = [&](std::shared_ptr<VIBDatabase> db) {
        const auto form = Form("repair.xml");
        form->SetParameter(L"REPAIR_ID", Rows(*db, "select id from repair_project where enu_repair_type_id = 5").at(0).at(0));
        VMessageBoxRecorder boxes;
        EXPECT_EQ(Run({form}, selection, db).views.size(), 1u);
        EXPECT_EQ(boxes.Texts(), "");
        for (const auto& row : TableRows(ReadBytes(out / WStringToUtf8(form->GetOutFile())), "rows"))
            if (row[1] == name)
                return std::vector<std::wstring>{row[3], row[4], row[5]};
        return std::vector<std::wstring>();
    };
    std::vector<std::wstring> repairAfter = repair(database);
    ASSERT_EQ(repairAfter.size(), 3u);
    const std::size_t d = static_cast<std::size_t>(degreeOf(before, c.deleted) - 2);
    repairAfter[d] = std::to_wstring(std::stoi(repairAfter[d]) - 1);
    EXPECT_EQ(repair(corrected), repairAfter);
    corrected->Disconnect();
}

// Every shipped form of the main ways built at once from each page: the repair form, whose
// repair only the repairs page gives, is named in one log line off that page and the rest are
// built; on the repairs page every form is built. Never a box.
TEST_F(ReportFormsTest, EveryShippedFormBuildsFromEachPageOrIsNamedAsSkipped)
{
    std::vector<std::string> files;
    for (const auto& entry :
         fs::directory_iterator(WStringToUtf8(VProgramFolders::Instance().GetProgramTemplateFolder().GetPath())))
        if (entry.path().extension() == ".xml" && Form(entry.path().filename().string())->GetFilter().find(L"main") !=
                                                      std::wstring::npos)
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_NE(std::find(files.begin(), files.end(), "repair.xml"), files.end());
    const std::wstring repairId =
        Rows(*database, "select id from repair_project where enu_repair_type_id = 5").at(0).at(0);
    VSelectionParameters repairs = Main(WholeDatabaseStatements().ways);
    repairs.repairId = std::stoi(repairId);
    struct Case
    {
        const char* page;
        VSelectionParameters selection;
        std::vector<std::wstring> skipped;
    };
    const std::wstring skipped = L"Отчет «Проезды до и после ремонта» не построен. Должен быть выделен ремонт";
    const Case cases[] = {
        {"Направления и пути", Main(WholeDatabaseStatements().ways), {skipped}},
        {"Дороги и дистанции", Main(RoadStatements(L"28").ways), {skipped}},
        {"Маршруты", Main(DefaultWaySectionsSql()), {skipped}},
        {"Ремонты", repairs, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        std::vector<std::shared_ptr<VXMLReportBuilder>> forms;
        for (const std::string& file : files)
            forms.push_back(Form(file));
        VMessageBoxRecorder boxes;
        const VDebugLogCapture log;
        const VRunRecord record = Run(forms, c.selection);
        EXPECT_EQ(boxes.Texts(), "");
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.skipped);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>());
        EXPECT_EQ(record.views.size(), files.size() - c.skipped.size());
    }
    // A form that names its repair itself needs no page for it.
    auto own = Form("repair.xml");
    own->SetParameter(L"REPAIR_ID", repairId);
    VMessageBoxRecorder boxes;
    EXPECT_EQ(Run({own}, Main(WholeDatabaseStatements().ways)).views.size(), 1u);
    EXPECT_EQ(boxes.Texts(), "");
}

namespace {

// A form of the test's own in the scratch folder.
std::shared_ptr<VXMLReportBuilder> OwnForm(const VScratchFolder& folder, const std::string& name,
                                           const std::string& attributes, const std::string& sql)
{
    auto form = std::make_shared<VXMLReportBuilder>(true);
    form->Load(WriteTemplate(folder,
                             "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                             "<report service='1' name='" + name + "' out_file='" + name + "' " + attributes +
                                 "/><xsl:output method='html' encoding='UTF-8'/><xsl:template match='/'><html><body>"
                                 "<table id='rows'><QUERY sql='" + sql + "'><tr class='row'><td>%n%</td></tr></QUERY>"
                                 "</table></body></html></xsl:template></xsl:stylesheet>",
                             name + ".xml"));
    return form;
}

std::set<std::string> FileNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class VUmask
{
public:
    explicit VUmask(mode_t mask) : old(::umask(mask)) {}
    ~VUmask() { ::umask(old); }

private:
    mode_t old;
};

} // namespace

// An empty list still asks for the folder, makes it and opens and closes the progress window;
// an empty answer does nothing at all.
TEST_F(ReportFormsTest, AnEmptyListMakesTheFolderAndBuildsNothing)
{
    VMessageBoxRecorder boxes;
    VRunRecord record = Run({}, Main(WholeDatabaseStatements().ways));
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_TRUE(FileNames(out).empty());
    EXPECT_EQ(record.progressWindows, 1);
    EXPECT_EQ(record.progress, (std::vector<VProgressCall>{{"SetRange", 0, 0, L""}}));
    EXPECT_TRUE(record.views.empty());

    fs::remove_all(scratch / "Отчеты");
    VReportRun run;
    int windows = 0;
    run.chooseFolder = [] { return std::wstring(); };
    run.progress = [&windows](unsigned, const std::wstring&, bool) {
        ++windows;
        return std::make_unique<VRecordingProgress>();
    };
    BuildReports({Form("trips.xml")}, run);
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(fs::exists(scratch / "Отчеты"));
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The folder and its missing parents get 0755 less the umask; a folder that is there keeps its own.
TEST_F(ReportFormsTest, TheFolderIsMadeWithTheUmaskAndNotWorldWritable)
{
    const std::pair<mode_t, mode_t> cases[] = {{022, 0755}, {077, 0700}, {0, 0755}};
    for (const auto& [mask, mode] : cases)
    {
        SCOPED_TRACE(mask);
        fs::remove_all(scratch / "Отчеты");
        {
            const VUmask umask(mask);
            CreateReportFolder(FromFsPath(out));
        }
        for (const fs::path& folder : {scratch / "Отчеты", out})
        {
            struct stat status{};
            ASSERT_EQ(::stat(folder.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, mode) << folder;
        }
    }
    fs::permissions(out, fs::perms::owner_all);
    CreateReportFolder(FromFsPath(out));
    EXPECT_EQ(fs::status(out).permissions(), fs::perms::owner_all);
    // A file in the way is refused.
    WriteBytes(scratch / "файл", "x");
    EXPECT_THROW(CreateReportFolder(FromFsPath(scratch / "файл" / "папка")), VException);
}

// Three forms, the second failing on the server: the first is shown, the failure once with the
// server's text, no file of it, and the third is built.
TEST_F(ReportFormsTest, AFailingFormIsReportedOnceAndTheNextIsBuilt)
{
    VMessageBoxRecorder boxes;
    const auto bad = OwnForm(scratch, "Плохая", "", "select n from no_such_table");
    const VRunRecord record = Run({Form("trips.xml"), bad, Form("sections.xml")}, Main(WholeDatabaseStatements().ways));
    EXPECT_EQ(record.views,
              (std::vector<std::pair<std::wstring, std::wstring>>{
                  {L"file://" + FromFsPath(out / "Список проездов.html"), L"Список проездов"},
                  {L"file://" + FromFsPath(out / "Выбранные участки пути.html"), L"Выбранные участки пути"}}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The engine's words, naming the table, stand under the system's line.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось выполнить запрос.") << boxes.Texts();
    EXPECT_NE(boxes.GetBoxes()[0].details.find(L"NO_SUCH_TABLE"), std::wstring::npos) << boxes.Texts();
    EXPECT_EQ(FileNames(out), (std::set<std::string>{"Выбранные участки пути.html", "Список проездов.html"}));
}

// A stop asked in the progress window ends the run with a log line and no box.
TEST_F(ReportFormsTest, AStopInTheProgressEndsTheRunWithoutABox)
{
    VMessageBoxRecorder boxes;
    const VDebugLogCapture log;
    VReportRun run;
    run.database = database;
    run.chooseFolder = [this] { return FromFsPath(out); };
    std::vector<VProgressCall> calls;
    run.progress = [&calls](unsigned, const std::wstring&, bool) {
        auto progress = std::make_unique<VKeptRecordingProgress>(calls);
        progress->SetStopFlag(true);
        return progress;
    };
    int views = 0;
    run.showView = [&views](const std::wstring&, const std::wstring&) { ++views; };
    BuildReports({Form("trips.xml"), Form("sections.xml")}, run);
    EXPECT_EQ(views, 0);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO), std::vector<std::wstring>{L"Построение ведомости прервано пользователем"});
    EXPECT_TRUE(FileNames(out).empty());
    EXPECT_FALSE(calls.empty());
}

// Another open mode opens each form with the form's own command when it has one, else the
// option's; the program's view then shows nothing.
TEST_F(ReportFormsTest, AnOpenCommandOpensEachFormWithItsOwnOrTheOptionsCommand)
{
    VMessageBoxRecorder boxes;
    const auto own = OwnForm(scratch, "Своя", "open_command='chromium %f'", "select 1 as n from rdb$database");
    const VRunRecord record = Run({Form("sections.xml"), own}, Main(WholeDatabaseStatements().ways), nullptr,
                                  L"xdg-open \"%f\"");
    EXPECT_TRUE(record.views.empty());
    EXPECT_EQ(record.launched, (std::vector<std::pair<std::wstring, std::wstring>>{
                                   {L"xdg-open \"%f\"", FromFsPath(out / "Выбранные участки пути.html")},
                                   {L"chromium %f", FromFsPath(out / "Своя.html")}}));
    EXPECT_EQ(boxes.Texts(), "");
}

// The station mode without a chosen station trip stops the run with the box, the progress closed.
TEST_F(ReportFormsTest, TheStationModeWithoutATripStopsTheRun)
{
    VMessageBoxRecorder boxes;
    VSelectionParameters station;
    station.wayMode = STATION_WAYS_MODE;
    const VRunRecord record = Run({Form("stationtrips.xml"), Form("stationtrips.xml")}, station);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Должен быть выделен проезд по станции");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_TRUE(record.views.empty());
    EXPECT_EQ(record.progressWindows, 1);
    EXPECT_TRUE(FileNames(out).empty());
}

// The oversteps form as chromium shows it: not blank, the chart's frame and bars below the heading.
TEST_F(ReportFormsTest, AFormRendersInAHeadlessBrowser)
{
    const auto form = Form("oversteps.xml");
    VMessageBoxRecorder boxes;
    ASSERT_EQ(Run({form}, Main(WholeDatabaseStatements().ways)).views.size(), 1u);
    const fs::path shot = scratch / "shot.png";
    RunProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                "--user-data-dir=" + (scratch / "profile").string(), "--screenshot=" + shot.string(),
                "--window-size=1024,768", "file://" + (out / WStringToUtf8(form->GetOutFile())).string()},
               std::chrono::seconds(90));
    const VTestPicture picture = ReadPicturePng(shot);
    ASSERT_EQ(picture.GetWidth(), 1024);
    ASSERT_EQ(picture.GetHeight(), 768);
    std::size_t coloured = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            coloured += picture.At(x, y) != 0xffffff;
    // The chart's frame of 800 by 300 pixels alone is some 2,200; the page is far from filled.
    EXPECT_GT(coloured, 2200u);
    EXPECT_LT(static_cast<double>(coloured) / (1024.0 * 768.0), 0.6);
}
