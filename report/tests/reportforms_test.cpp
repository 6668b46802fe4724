// The forms the program ships, each built over the sample with its trips and its repair project
// through BuildReports, and the building itself: the pages read back with libxml2's HTML parser,
// every table compared with rows read by queries of the test's own.

#include "report/reportbuilding.h"

#include "admin/sample/sample.h"
#include "baselib/core/exception.h"
#include "baselib/helpers/base64.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "grlib/tests/reports/reporttemplate.h"
#include "t6flib/files/programfolders.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/trees/selectionstatements.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using VRows = std::vector<std::vector<std::wstring>>;

VRows Rows(VIBDatabase& database, const std::string& sql)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(), sql.c_str(), rows);
    VRows texts;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        texts.emplace_back();
        for (std::size_t column = 0; column < rows.GetColumnCount(); ++column)
            texts.back().push_back(TrimCopy(rows.GetValue(row, column).ToString(std::locale::classic())));
    }
    transaction.Commit();
    return texts;
}

// The cells of the rows of the class in the table of the page.
VRows TableRows(const std::string& html, const std::string& table, const std::string& rowClass = "row")
{
    const std::string rows = "//table[@id='" + table + "']//tr[@class='" + rowClass + "']";
    VRows cells;
    const std::size_t count = HtmlXPathTexts(html, rows).size();
    for (std::size_t i = 1; i <= count; ++i)
    {
        cells.push_back(HtmlXPathTexts(html, "(" + rows + ")[" + std::to_string(i) + "]/td"));
        for (std::wstring& cell : cells.back())
            cell = TrimCopy(cell);
    }
    return cells;
}

// "2026-10-13 09:00:00.0000" as the forms write a trip's time: "13.10.2026 09:00".
std::wstring TripTime(const std::wstring& timestamp)
{
    return timestamp.substr(8, 2) + L"." + timestamp.substr(5, 2) + L"." + timestamp.substr(0, 4) + L" " +
           timestamp.substr(11, 5);
}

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
        home = std::make_unique<VScratchFolder>();
        try
        {
            VSamplePlace place{home->GetPath() / "Sledix3", home->GetPath() / "Sledix3" / "config" / ".databases",
                               fs::path(SLEDIX_SOURCE_DIR) / "sql", true};
            sample = MakeSample(place).folder;
        }
        catch (const VException& e)
        {
            throw std::runtime_error(WStringToUtf8(e.GetFullDescription()));
        }
        database = Connect(SampleDatabase(sample));
    }
    static void TearDownTestSuite()
    {
        database->Disconnect();
        database.reset();
        home.reset();
        options.reset();
    }

    static std::shared_ptr<VIBDatabase> Connect(const fs::path& file)
    {
        auto connection = std::make_shared<VIBDatabase>();
        connection->Connect("", file.string().c_str(), "SYSDBA", "", true);
        return connection;
    }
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

    static std::unique_ptr<VLoadedOptions> options;
    static std::unique_ptr<VScratchFolder> home;
    static fs::path sample;
    static std::shared_ptr<VIBDatabase> database;
    VScratchFolder scratch;
    fs::path out = scratch / "Отчеты" / "декабрь";
};

std::unique_ptr<VLoadedOptions> ReportFormsTest::options;
std::unique_ptr<VScratchFolder> ReportFormsTest::home;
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

// The trips over the sections in the date range: the last day is in, the day after it is not.
TEST_F(ReportFormsTest, TheTripsFormTakesTheTripsOfTheSectionsAndTheRange)
{
    struct Case
    {
        const char* name;
        VSelectionParameters selection;
        std::vector<std::wstring> trips;
    };
    const Case cases[] = {
        {"the whole database", Main(WholeDatabaseStatements().ways), MAIN_TRIPS},
        {"road 28", Main(RoadStatements(L"28").ways), MAIN_TRIPS},
        {"distance 12", Main(DistanceStatements(L"28", L"12").ways), MAIN_TRIPS},
        {"13 October only",
         Dates(Main(WholeDatabaseStatements().ways), wxDateTime(13, wxDateTime::Oct, 2026), wxDateTime(13, wxDateTime::Oct, 2026)),
         {L"2026_10_13_way1.t6f", L"2026_10_13_way2.t6f"}},
        {"up to the day before",
         Dates(Main(WholeDatabaseStatements().ways), wxDateTime(1, wxDateTime::Jan, 2026), wxDateTime(16, wxDateTime::Nov, 2026)),
         {L"2026_10_13_way1.t6f", L"2026_10_13_way2.t6f"}},
        {"two trips chosen", Main(WholeDatabaseStatements().ways, MakeTrailsSql({L"2026_11_17_way2.t6f", L"2026_10_13_way1.t6f"})),
         {L"2026_10_13_way1.t6f", L"2026_11_17_way2.t6f"}},
        {"a trip not in the database", Main(WholeDatabaseStatements().ways, MakeTrailsSql({L"O'Brien.t6f"})), {}},
        {"a range without trips",
         Dates(Main(WholeDatabaseStatements().ways), wxDateTime(18, wxDateTime::Nov, 2026), wxDateTime(31, wxDateTime::Dec, 2026)),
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
