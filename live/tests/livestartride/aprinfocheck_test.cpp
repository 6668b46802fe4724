/*
 * Runs the a-priori data check from the chosen way or route to the HTML reports, against a copy of
 * the test database. The first tests look at the sections picked for a mode and at the error
 * raised without a connection. The fixture then writes report templates to a scratch folder and
 * gives the check replacements for its dialog, folder choice, preview, progress window and file
 * opening. Those replacements take their answers from fixture members and record what they were
 * asked, so a test sets the members, calls CheckAprinfo and then reads the records and the written
 * files.
 */
#include "live/livestartride/aprinfocheck.h"

#include "baselib/core/singleton.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/options/systemoptions.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "dblib/statements/datahandler.h"
#include "live/tests/fixtures/rideroute.h"
#include "grlib/reports/preview.h"
#include "uilib/reports/reportselectdialog.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture way with the way's own ends, as the main-way tree gives it.
VLiveRouteFragment FixtureWay()
{
    // The start metre has a fraction on purpose: the sections must still carry 1.9, while the
    // finished report must print 1.
    return MakeRouteFragment(L"90001", L"1", VWayCoord(10, 1.9f), VWayCoord(15, 500));
}

// Holds the values of a section that the table of cases compares, in a form that can be written as
// a brace list.
struct Entry
{
    std::wstring dir;
    std::wstring way;
    VWayCoord start;
    VWayCoord end;
};

// Keeps the order of the sections, so comparing two lists also checks the order in which the
// fragments of a route are taken.
std::vector<Entry> Entries(const std::vector<VWaySectionEntry>& sections)
{
    std::vector<Entry> entries;
    for (const VWaySectionEntry& section : sections)
        entries.push_back({section.dirCode, section.wayCode, section.section.start, section.section.end});
    return entries;
}

// Lets std::vector compare its elements. It is found by argument-dependent lookup, so it has to
// stay in the namespace of Entry.
bool operator==(const Entry& a, const Entry& b)
{
    return a.dir == b.dir && a.way == b.way && a.start == b.start && a.end == b.end;
}

// The mode decides which input counts: the main way reads check.section, the route reads
// check.route, and station ways give no section at all. Several cases also fill the input that
// does not count, to show that it is ignored.
TEST(AprinfoCheckTest, TheSectionsOfEachMode)
{
    // Both points exist here, so the missing way alone is what rules this fragment out.
    const VLiveRouteFragment noWay(nullptr, std::make_shared<VWayPoint>(), std::make_shared<VWayPoint>());
    VLiveRouteFragment noPoint = FixtureWay();
    noPoint.end.reset();
    const VLiveRouteFragment noDirection = MakeRouteFragment(L"", L"3", VWayCoord(1, 0), VWayCoord(2, 0));
    // Runs from 22 km down to 20 km 300 m. The expected entry has the ends swapped, because
    // sections come out with the smaller coordinate first.
    const VLiveRouteFragment backward = MakeRouteFragment(L"90001", L"2", VWayCoord(22, 0), VWayCoord(20, 300));
    const Entry fixture{L"90001", L"1", VWayCoord(10, 1.9f), VWayCoord(15, 500)};
    const Entry reversed{L"90001", L"2", VWayCoord(20, 300), VWayCoord(22, 0)};
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::optional<VLiveRouteFragment> section;
        std::vector<VLiveRouteFragment> route;
        std::vector<Entry> expected;
    };
    // In the "route" case four fragments go in and two come out: the one without a way and the one
    // without an end are dropped, and the rest keep the order of the route, first 20.300 - 22.0,
    // then 10.1.9 - 15.500.
    const std::vector<Case> cases = {
        {"main way", LIVE_SELECT_MAIN_WAY, FixtureWay(), {backward}, {fixture}},
        {"main way run backward", LIVE_SELECT_MAIN_WAY, backward, {}, {reversed}},
        {"main way, none chosen", LIVE_SELECT_MAIN_WAY, std::nullopt, {FixtureWay()}, {}},
        {"main way without a way", LIVE_SELECT_MAIN_WAY, noWay, {}, {}},
        {"main way without a direction code", LIVE_SELECT_MAIN_WAY, noDirection, {}, {}},
        {"main way without its end", LIVE_SELECT_MAIN_WAY, noPoint, {}, {}},
        {"station way", LIVE_SELECT_STATION_WAY, FixtureWay(), {FixtureWay()}, {}},
        {"route", LIVE_SELECT_ROUTE, FixtureWay(), {backward, noWay, FixtureWay(), noPoint}, {reversed, fixture}},
        {"empty route", LIVE_SELECT_ROUTE, FixtureWay(), {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VAprinfoCheck check;
        check.mode = c.mode;
        check.section = c.section;
        check.route = c.route;
        EXPECT_TRUE(Entries(AprinfoCheckSections(check)) == c.expected);
    }
    // Without sections the query text is empty rather than a select that finds no rows.
    EXPECT_EQ(AprinfoCheckWaysQuery({}), L"");
}

// The error must come before the template dialog, so the operator is not asked to choose reports
// that cannot be built.
TEST(AprinfoCheckTest, WithoutAConnectionNothingIsAsked)
{
    VAprinfoCheck check;
    check.section = FixtureWay();
    int asked = 0;
    VAprinfoCheckServices services;
    // The comma expression counts the call and then answers true, as if the operator had accepted
    // the dialog.
    services.showTemplates = [&asked](VReportSelectDialog&) { return ++asked, true; };
    // Two ways to have no connection: no database object at all, and an object that was never
    // connected.
    for (const std::shared_ptr<VIBDatabase>& database : {std::shared_ptr<VIBDatabase>(), std::make_shared<VIBDatabase>()})
    {
        check.database = database;
        try
        {
            CheckAprinfo(check, services);
            // ADD_FAILURE does not leave the test, so the second database is tried even when the
            // first one raises no error.
            ADD_FAILURE() << "no error without a connection";
        }
        catch (const std::runtime_error& error)
        {
            // regex_match has to cover the whole text. The line number is a pattern, so edits that
            // move the throwing line do not break the test.
            EXPECT_TRUE(std::regex_match(error.what(),
                                         std::regex("Отсутствует соединение с базой данных \\[aprinfocheck\\.cpp:[0-9]+\\]")))
                << error.what();
        }
    }
    EXPECT_EQ(asked, 0);
}

// Takes the place of the preview without showing a window. It keeps no count itself: the
// newPreview replacement in Services raises the fixture's counter.
class CountingPreview : public VPreview
{
public:
    bool ShowPreview(const std::wstring&, const VIBDataHandlerParameter&, const std::wstring&) override { return true; }
    std::vector<bool> GetSelection() override { return {}; }
};

// A report form of the group "live" (or another group) that lists the rows of the way-section
// query and shows the other five parameters.
std::string Form(const std::string& name, const std::string& filter, const std::string& outFile,
                 const std::string& open, const std::string& waysSql =
                     "select direction_code, way_code, adm_way_id, start_km, start_m, end_km, end_m, start_abs, "
                     "end_abs from (%SQL_WAY_SECTIONS%) order by 1, 2")
{
    // The open argument is pasted as raw attribute text, so an empty string leaves the attribute
    // out and the default open command applies. The waysSql text stands inside a double-quoted
    // attribute and must not contain double quotes. The name in out_file ends in .xml, but the
    // tests find the result under .html.
    return "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
           "<report service='1' name='" + name + "' group='Проверка' filter='" + filter + "' out_file='" + outFile + "' " + open +
           "/><xsl:output method='html' encoding='UTF-8'/><xsl:template match='/'><html><body>"
           "<p>[%PART_NUMBER%]|%WAY_SECTIONS_DESCRIPTION%|%START_DATE%|%END_DATE%</p>"
           "<QUERY sql=\"" + waysSql + "\"><w>%direction_code%/%way_code%/%adm_way_id%: %start_km% %start_m% - "
           "%end_km% %end_m% (%start_abs% - %end_abs%)</w></QUERY>"
           "<QUERY sql='select count(*) as trails from msr_trail where id in (%SQL_TRAILS%)'><t>%trails%</t></QUERY>"
           "</body></html></xsl:template></xsl:stylesheet>";
}

// Three templates in the program's folder: two of the group "live" (the file names in the other
// order than the list's) and one of the main reports, which the check does not offer; the
// operator ticks the two, the output folder and the opening are the test's.
class AprinfoCheckDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        fs::create_directories(folder / "program");
        WriteBytes(folder / "program" / "b.xml", Form("Пути", "live", "пути.xml", "open_command='record-ways \"%f\"'"));
        WriteBytes(folder / "program" / "a.xml", Form("Стрелки", "live", "стрелки.xml", ""));
        WriteBytes(folder / "program" / "c.xml", Form("Ведомость", "main", "ведомость.xml", ""));
        fs::create_directories(folder / "user");
        // The output folder has to exist from the start: tests call fs::is_empty on it, which
        // throws for a missing path.
        fs::create_directories(out);
    }

    // The section is set whatever the mode, but the route stays empty. A test of the route mode
    // has to fill check.route itself.
    VAprinfoCheck Check(std::int32_t mode)
    {
        VAprinfoCheck check;
        check.database = database;
        check.programFolder = FromFsPath(folder / "program");
        check.userFolder = FromFsPath(folder / "user");
        check.mode = mode;
        check.section = FixtureWay();
        return check;
    }

    // The lambdas hold the fixture's pointer and read its members when called. A test may
    // therefore change toCheck, dialogAnswer or folderAnswer at any time before CheckAprinfo runs.
    VAprinfoCheckServices Services()
    {
        VAprinfoCheckServices services;
        // Does the operator's part without a modal dialog: notes the title and the offered
        // reports, ticks those named in toCheck and returns the prepared answer.
        services.showTemplates = [this](VReportSelectDialog& dialog)
        {
            titles.push_back(dialog.GetTitle().ToStdWstring());
            VReportTemplateTree& tree = *dialog.GetTree();
            // The tree has two levels here, groups and the reports under them; the names are
            // collected in the order shown, which the tests compare.
            for (const wxTreeItemId& group : tree.GetGroupItems())
                for (const wxTreeItemId& report : tree.GetReportItems(group))
                    offered.push_back(tree.GetItemText(report).ToStdWstring());
            // The text is a run of pairs, report name and group name, each ended by a semicolon.
            dialog.RestoreChecked(toCheck);
            return dialogAnswer;
        };
        // An empty answer stands for an operator who chose no folder.
        services.chooseFolder = [this](wxWindow*) { return folderAnswer; };
        services.newPreview = [this](wxWindow*)
        {
            ++previews;
            return std::make_shared<CountingPreview>();
        };
        services.progress = windows.Factory();
        // Records the command and the file instead of starting a program, so the tests can compare
        // both the choice of command and the order of opening.
        services.open = [this](const std::wstring& command, const std::wstring& path) { opened.emplace_back(command, path); };
        return services;
    }

    std::wstring OutPath(const std::string& name) const { return FromFsPath(out / name); }
    // A missing file reads as empty text, so a search in it fails as an ordinary expectation and
    // the test goes on to its other checks.
    std::string Html(const std::string& name) const { return fs::exists(out / name) ? ReadBytes(out / name) : ""; }
    // Read from the options rather than written out, because the default command belongs to the
    // settings and not to this test.
    std::wstring DefaultOpenCommand() const { return VSingleton<VSystemOptions>::Instance().GetOpenCommand(); }

    // How many trips the database holds, read by the test itself.
    std::string TripCount() const
    {
        // The count uses its own transaction and rolls it back, so it does not disturb the tests
        // that expect no open transaction at the end.
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, "select count(*) from msr_trail", {}, rows);
        database->Rollback(transaction);
        return std::to_string(rows.GetValue(0, 0).GetInt64());
    }

    // The order of the members matters: out is built from folder, database from copy and
    // folderAnswer from out. Destruction runs the other way round, so the fixture lets go of its
    // connection before the database copy goes.
    const VScratchFolder folder;
    const fs::path out = folder / "out";
    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database = copy.Connect();
    VMessageBoxRecorder boxes{wxOK};
    VRecordingWindows windows;
    // Names the reports in the opposite order to the list, so the expected order of opening cannot
    // come from this text.
    wxString toCheck = L"Стрелки;Проверка;Пути;Проверка;";
    bool dialogAnswer = true;
    std::wstring folderAnswer = FromFsPath(out);
    std::vector<std::wstring> titles;
    std::vector<std::wstring> offered;
    std::vector<std::pair<std::wstring, std::wstring>> opened;
    int previews = 0;
};

// Both ticked templates must run in the order of the list, which goes by report name: Пути from
// b.xml comes before Стрелки from a.xml.
TEST_F(AprinfoCheckDialogTest, MainWayBuildsAndOpensOneReportPerTemplateInTheListsOrder)
{
    CheckAprinfo(Check(LIVE_SELECT_MAIN_WAY), Services());
    EXPECT_EQ(titles, std::vector<std::wstring>{L"Проверка априорных данных"});
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"Пути", L"Стрелки"}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    // The first template brings its own open command and the second has none, so both sources of
    // the command are covered.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"record-ways \"%f\"", OutPath("пути.html")}, {DefaultOpenCommand(), OutPath("стрелки.html")}};
    EXPECT_EQ(opened, expected);
    for (const char* name : {"пути.html", "стрелки.html"})
    {
        SCOPED_TRACE(name);
        const std::string html = Html(name);
        // The check was given neither dates nor a part number, so the brackets are empty and the
        // period spans 1970-01-01 to 9999-12-31.
        EXPECT_NE(html.find("<p>[]|РВ|1970-01-01|9999-12-31</p>"), std::string::npos) << html;
        // The way's ends, metres truncated, and their absolute coordinates of the fixture's kms.
        EXPECT_NE(html.find("<w>90001/1/1001: 10 1 - 15 500 (10001 - 15599)</w>"), std::string::npos) << html;
        // With that open period the trip subquery must select all trips, so its count has to equal
        // the one the test reads directly.
        EXPECT_NE(html.find("<t>" + TripCount() + "</t>"), std::string::npos) << html;
    }
    ASSERT_EQ(windows.GetWindows().size(), 2u);
    for (const VRecordingWindows::VWindow& window : windows.GetWindows())
    {
        EXPECT_EQ(window.title, L"Формирование отчета");
        EXPECT_EQ(window.levels, 1u);
        EXPECT_TRUE(window.allowCancel);
    }
    // Two windows were recorded and none is still open, so both were closed.
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(database->GetOpenTransactionCount(), 0u);
}

// Codes are written into the query as literals: a quote in them is doubled, and the way is found.
TEST_F(AprinfoCheckDialogTest, AQuoteInTheCodesFindsTheWay)
{
    // In SQL '90''02' stores the code 90'02 and '1''' stores 1', the same texts the fragment below
    // carries.
    copy.Run({"insert into adm_direction (id, code, name, enu_dir_type_id) values (1901, '90''02', 'Кавычка', 0)",
              "insert into adm_way (id, adm_direction_id, code) values (1901, 1901, '1''')"});
    VAprinfoCheck check = Check(LIVE_SELECT_MAIN_WAY);
    check.section = MakeRouteFragment(L"90'02", L"1'", VWayCoord(3, 0), VWayCoord(4, 0));
    toCheck = L"Пути;Проверка;";
    CheckAprinfo(check, Services());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_EQ(opened.size(), 1u);
    const std::string html = Html("пути.html");
    // The text stops before the bracket, so the absolute coordinates of this added way are left
    // unchecked.
    EXPECT_NE(html.find("<w>90'02/1'/1901: 3 0 - 4 0"), std::string::npos) << html;
    // No row of the fixture's direction may appear, which would mean that the quote had widened
    // the condition.
    EXPECT_EQ(html.find("<w>90001"), std::string::npos) << html;
}

// The second fragment runs from 22 km to 20 km and the first ends at 600.7 m. The report must show
// 20 0 - 22 0 and 12 600.
TEST_F(AprinfoCheckDialogTest, RouteModeChecksEveryFragmentOfTheRoute)
{
    VAprinfoCheck check = Check(LIVE_SELECT_ROUTE);
    check.route = {MakeRouteFragment(L"90001", L"1", VWayCoord(10, 1), VWayCoord(12, 600.7f)),
                   MakeRouteFragment(L"90001", L"2", VWayCoord(22, 0), VWayCoord(20, 0))};
    const std::vector<VWaySectionEntry> sections = AprinfoCheckSections(check);
    const std::wstring query = AprinfoCheckWaysQuery(sections);
    std::size_t unions = 0;
    // The selects are joined by one union fewer than there are sections, so two fragments give
    // one. Each search resumes just past the last hit, otherwise it would find the same place
    // again.
    for (std::size_t at = query.find(L"union "); at != std::wstring::npos; at = query.find(L"union ", at + 1))
        ++unions;
    EXPECT_EQ(unions, 1u) << WStringToUtf8(query);

    toCheck = L"Пути;Проверка;";
    CheckAprinfo(check, Services());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_EQ(opened.size(), 1u);
    const std::string html = Html("пути.html");
    EXPECT_NE(html.find("<w>90001/1/1001: 10 1 - 12 600 ("), std::string::npos) << html;
    EXPECT_NE(html.find("<w>90001/2/1002: 20 0 - 22 0 ("), std::string::npos) << html;
}

// A missing main way is an error the operator sees, while station ways and an empty route end
// silently. In all three cases nothing is written or opened.
TEST_F(AprinfoCheckDialogTest, NoUsableWayAndStationWaysBuildNothing)
{
    const struct
    {
        const char* name;
        std::int32_t mode;
        bool section;
        // Counts the boxes of both ticked templates together: the message appears once per
        // template, hence 2.
        std::size_t boxes;
    } cases[] = {{"main way, none chosen", LIVE_SELECT_MAIN_WAY, false, 2},
                 {"station way", LIVE_SELECT_STATION_WAY, true, 0},
                 {"route without a fragment", LIVE_SELECT_ROUTE, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture lives through all the cases, so the boxes of the previous case have to be
        // dropped first.
        boxes.Clear();
        VAprinfoCheck check = Check(c.mode);
        if (!c.section)
            check.section.reset();
        // The recorder keeps the windows of earlier cases, so the check below counts from here: 0
        // to 2, 2 to 4, 4 to 6.
        const std::size_t before = windows.GetWindows().size();
        CheckAprinfo(check, Services());
        ASSERT_EQ(boxes.GetBoxes().size(), c.boxes) << boxes.Texts();
        for (const VMessageBox& box : boxes.GetBoxes())
        {
            EXPECT_EQ(box.text, L"Выберите направление и путь");
            EXPECT_EQ(box.caption, L"Ошибка");
        }
        // Each template still opens and closes its progress window.
        EXPECT_EQ(windows.GetWindows().size(), before + 2);
        EXPECT_EQ(windows.GetOpenCount(), 0);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(fs::is_empty(out));
    }
}

// Either refusal comes before any template starts, so there is no progress window, no preview and
// no message.
TEST_F(AprinfoCheckDialogTest, CancelOrNoFolderDoNothing)
{
    const struct
    {
        const char* name;
        bool dialog;
        // Only its being empty or not is used: "x" selects the normal output folder below.
        std::wstring folder;
    } cases[] = {{"cancelled", false, L"x"}, {"no folder", true, L""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogAnswer = c.dialog;
        folderAnswer = c.folder.empty() ? L"" : FromFsPath(out);
        CheckAprinfo(Check(LIVE_SELECT_MAIN_WAY), Services());
        EXPECT_TRUE(windows.GetWindows().empty());
        EXPECT_EQ(previews, 0);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(fs::is_empty(out));
        EXPECT_TRUE(boxes.GetBoxes().empty());
    }
}

TEST_F(AprinfoCheckDialogTest, AStopInTheProgressWindowEndsTheCheck)
{
    const VPeerTestSettings log;
    // The flag is set before the check begins, so the first template already meets it.
    windows.GetProgress().SetStopFlag(true);
    CheckAprinfo(Check(LIVE_SELECT_MAIN_WAY), Services());
    // The stop is written to the log at information level and not shown in a box, since the
    // operator asked for it.
    EXPECT_TRUE(log.Contains(LOG_LEVEL_INFO, L"Построение ведомости прервано пользователем"));
    // The second template is never started.
    EXPECT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(database->GetOpenTransactionCount(), 0u);
}

TEST_F(AprinfoCheckDialogTest, AFailingTemplateIsShownAndTheNextRuns)
{
    // Overwrites the template from SetUp with one whose query names a table that does not exist.
    // Пути is first in the list, so the failure comes before the report that must still be built.
    WriteBytes(folder / "program" / "b.xml",
               Form("Пути", "live", "пути.xml", "", "select nothing from nowhere where 0 in (%SQL_WAY_SECTIONS%)"));
    CheckAprinfo(Check(LIVE_SELECT_MAIN_WAY), Services());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Не удалось выполнить запрос.", 0), 0u) << boxes.Texts();
    EXPECT_FALSE(fs::exists(out / "пути.html"));
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {{DefaultOpenCommand(), OutPath("стрелки.html")}};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(windows.GetWindows().size(), 2u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    // The failed query must not leave its transaction open.
    EXPECT_EQ(database->GetOpenTransactionCount(), 0u);
}

} // namespace
