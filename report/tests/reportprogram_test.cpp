#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/programwindow.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <locale>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>

namespace fs = std::filesystem;

namespace {

// The main window: its title while it is built, then with its database or without one.
const std::string MAIN_WINDOW = "^(Построение отчетных форм|Отчетные формы )";

class ReportProgramTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the program's window needs an X display: run the tests under xvfb-run";
    }
};

} // namespace

// The program as its user starts and ends it: built beside this test program, started over a home
// folder of its own that holds the sample, connected to it, its main window closed from its menu
// with the keyboard ("Файл", then its last item "Выход"). It leaves its three option files, not
// the export options it has no use for, its settings and one log of its own.
TEST_F(ReportProgramTest, ClosedByItsUserItEndsWellAndLeavesItsFiles)
{
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "report";
    const fs::path home = ToFsPath(Path(""));
    const std::vector<std::string> environment = {"HOME=" + home.string()};
    RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair"}, 2 * PROGRAM_BUSY_LIMIT, environment);
    std::future<std::string> run =
        std::async(std::launch::async, [&] { return RunProgram({program}, 2 * PROGRAM_BUSY_LIMIT, environment); });
    const fs::path logFolder = home / "Sledix3" / "log";
    const std::string connected = "Соединение с БД: " + (home / "Sledix3" / "sample" / "sample.fdb").string() + "(";
    EXPECT_TRUE(WaitForProgramLogText(logFolder, "report", connected, run, PROGRAM_BUSY_LIMIT)) << connected;

    // No remembered geometry and no window manager: the program's own 1280 x 960 all the same.
    ExpectMostOfTheScreen(MAIN_WINDOW, 1280, 960);
    EXPECT_EQ(CloseFromItsMenu(run, MAIN_WINDOW), "");

    const fs::path config = home / "Sledix3" / "config";
    for (const char* name : {".calcoptions", ".detectoptions", ".reportoptions", ".report"})
        EXPECT_TRUE(fs::is_regular_file(config / name)) << name;
    EXPECT_FALSE(fs::exists(config / ".exportoptions"));
    int logs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(logFolder))
        logs += std::regex_match(entry.path().filename().string(), std::regex(R"(report\[\d{8}\.\d{6}\.\d+\]\.log)"));
    EXPECT_EQ(logs, 1);
}

// The way mode switched from the keyboard and back as its user does, Alt+S and then Alt+A with no
// click between: the switch hides the pane of the selection tree that had the keyboard, which
// goes to the selection tree shown in its place, so that the next command key still reaches the
// program. The forms of the mode tell which one is on: the main ways' four groups fill rows that
// the station ways' one group leaves blank.
TEST_F(ReportProgramTest, AltSThenAltASwitchesTheWayModeThereAndBack)
{
    using namespace std::chrono_literals;
    // The screen is read through the toolkit of this process.
    SLEDIX_START_WINDOW_TEST();
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "report";
    const fs::path home = ToFsPath(Path(""));
    const std::vector<std::string> environment = {"HOME=" + home.string()};
    RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair"}, 2 * PROGRAM_BUSY_LIMIT, environment);
    std::future<std::string> run =
        std::async(std::launch::async, [&] { return RunProgram({program}, 2 * PROGRAM_BUSY_LIMIT, environment); });
    const fs::path logFolder = home / "Sledix3" / "log";
    const std::string connected = "Соединение с БД: " + (home / "Sledix3" / "sample" / "sample.fdb").string() + "(";
    ASSERT_TRUE(WaitForProgramLogText(logFolder, "report", connected, run, PROGRAM_BUSY_LIMIT)) << connected;
    const std::string window = FindProgramWindow(MAIN_WINDOW, PROGRAM_BUSY_LIMIT);
    ASSERT_FALSE(window.empty());
    ExpectMostOfTheScreen(MAIN_WINDOW, 1280, 960);
    // The window's place on the screen, and in it the second to fourth rows of the form tree.
    const std::string geometry = RunProgram({"xdotool", "getwindowgeometry", "--shell", window}, 30s);
    std::smatch place;
    ASSERT_TRUE(std::regex_search(geometry, place, std::regex(R"(X=(\d+)\nY=(\d+))"))) << geometry;
    const wxRect rows(std::stoi(place[1]) + 380, std::stoi(place[2]) + 175, 200, 70);
    const auto dark = [](const VTestPicture& picture) {
        return DarkPixels(picture, wxRect(0, 0, picture.GetWidth(), picture.GetHeight()));
    };
    const auto mainForms = [&](const VTestPicture& picture) { return dark(picture) > 100; };
    const auto stationForms = [&](const VTestPicture& picture) { return dark(picture) < 10; };
    WaitForScreen(rows, mainForms, "the forms of the main ways");

    RunProgram({"xdotool", "windowfocus", "--sync", window, "key", "alt+s"}, 30s);
    WaitForScreen(rows, stationForms, "the forms of the station ways after Alt+S");
    RunProgram({"xdotool", "key", "alt+a"}, 30s);
    WaitForScreen(rows, mainForms, "the forms of the main ways after Alt+A");

    EXPECT_EQ(CloseFromItsMenu(run, MAIN_WINDOW), "");
}

// The README's run command "./scripts/run.sh report" over a home without any database: the sample
// is made, said in one line, and the program starts connected to it (its log names the sample's
// database); run again, nothing is made or said and the program opens on the same database. The
// script takes the programs built beside this test program, and installs and builds nothing.
TEST_F(ReportProgramTest, TheRunCommandMakesTheSampleOnceAndStartsTheProgramOnIt)
{
    using namespace std::chrono_literals;
    const fs::path home = ToFsPath(Path(""));
    const fs::path sample = home / "Sledix3" / "sample";
    const fs::path build = fs::path(ADMIN_SAMPLE_PROGRAM).parent_path().parent_path();
    const fs::path called = home / "called";
    const std::vector<std::string> environment = RunScriptEnvironment(home, build, called);
    const std::string script = (fs::path(SLEDIX_SOURCE_DIR) / "scripts" / "run.sh").string();
    const fs::path logFolder = home / "Sledix3" / "log";
    // The program's log is emptied first, so that the connection it names is this run's.
    std::error_code ec;
    const auto run = [&] {
        for (const fs::directory_entry& log : fs::directory_iterator(logFolder, ec))
            fs::remove(log.path());
        std::future<std::string> running = std::async(std::launch::async, [&] {
            return RunProgram({"bash", script, "report"}, 2 * PROGRAM_BUSY_LIMIT + 60s, environment);
        });
        const std::string connected = "Соединение с БД: " + (sample / "sample.fdb").string() + "(";
        EXPECT_TRUE(WaitForProgramLogText(logFolder, "report", connected, running, 2 * PROGRAM_BUSY_LIMIT))
            << connected;
        return CloseFromItsMenu(running, MAIN_WINDOW);
    };

    EXPECT_EQ(run(), "Создание примера: база данных и поездки (около полуминуты)…\n"
              "Пример создан в " + sample.string() +
                         ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n"
                         "Файл INM для имитации поездки: " + (sample / "2026_10_13_way1.inm").string() + "\n");
    const fs::path list = home / "Sledix3" / "config" / ".databases";
    const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    const auto made = SampleFiles(sample);
    EXPECT_EQ(made.size(), 7u);
    EXPECT_EQ(made.count("trips/2026_11_17_station.r6f"), 1u);

    EXPECT_EQ(run(), "");
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    EXPECT_EQ(SampleFiles(sample), made);
    EXPECT_EQ(::ReadBytes(called), "");

    // The sample of this program holds its trips and the repair project to report on.
    VIBDatabase database;
    database.Connect("", (sample / "sample.fdb").string().c_str(), "SYSDBA", "", true);
    {
        VTransactionGuard transaction(database);
        VIBDataHandlerParameter rows;
        database.ExecuteQuery(transaction.Get(),
                              "select (select count(*) from msr_trail where filename = '2026_10_13_way1.t6f'), "
                              "(select count(*) from repair_project where enu_repair_type_id = 5 and "
                              "start_date = '2026-10-20' and end_date = '2026-11-05') from rdb$database",
                              rows);
        ASSERT_EQ(rows.GetRowCount(), 1u);
        EXPECT_EQ(rows.GetValue(0, 0).ToString(std::locale::classic()), L"1");
        EXPECT_EQ(rows.GetValue(0, 1).ToString(std::locale::classic()), L"1");
        transaction.Commit();
    }
    database.Disconnect();
}

// An argument the command does not know stops it before anything is made or started.
TEST(ReportRunCommandTest, AnUnknownArgumentIsNamedAndNothingRuns)
{
    const std::string script = (fs::path(SLEDIX_SOURCE_DIR) / "scripts" / "run.sh").string();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"bash", script, "reports"}, std::vector<std::string>{"bash", script, "report", "x"},
          std::vector<std::string>{"bash", script, "--sample", "report"}})
    {
        std::string failure;
        try
        {
            RunProgram(arguments, std::chrono::seconds(30), {"DISPLAY=:0", "SLEDIX_BUILT=/nonexistent"});
        }
        catch (const std::runtime_error& e)
        {
            failure = e.what();
        }
        EXPECT_NE(failure.find("(exit code 2)"), std::string::npos) << arguments.back() << ": " << failure;
        EXPECT_NE(failure.find("run: unknown argument: " + arguments.back()), std::string::npos) << failure;
    }
}

// A logout or a shutdown: SIGTERM, SIGINT or SIGHUP sent to the idle program over the sample ends
// it as "Выход" does, with exit code 0, its settings written (".report", which only the end
// writes) and the signal in its log. The time from the signal to the end goes to the test's output.
TEST_F(ReportProgramTest, AnEndSignalEndsTheIdleProgramAsExitDoes)
{
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "report";
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}, std::pair{SIGHUP, "SIGHUP"}})
    {
        SCOPED_TRACE(name);
        const fs::path home = ToFsPath(Path(name));
        const std::vector<std::string> environment = {"HOME=" + home.string()};
        RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair"}, 2 * PROGRAM_BUSY_LIMIT, environment);
        std::future<std::string> run = std::async(
            std::launch::async, [&] { return RunProgram({program}, 2 * PROGRAM_BUSY_LIMIT, environment); });
        const fs::path logFolder = home / "Sledix3" / "log";
        const std::string connected = "Соединение с БД: " + (home / "Sledix3" / "sample" / "sample.fdb").string() + "(";
        ASSERT_TRUE(WaitForProgramLogText(logFolder, "report", connected, run, PROGRAM_BUSY_LIMIT)) << connected;
        const fs::path settings = home / "Sledix3" / "config" / ".report";
        ASSERT_FALSE(fs::exists(settings));
        FindProgramWindow(MAIN_WINDOW, PROGRAM_BUSY_LIMIT);
        const pid_t pid = ProgramLogPid(logFolder, "report");
        ASSERT_GT(pid, 0);
        EndBySignal(run, pid, signal, std::string("report idle, ") + name);
        EXPECT_TRUE(fs::is_regular_file(settings));
        EXPECT_TRUE(ProgramLogHolds(logFolder, "report", "Получен сигнал завершения " + std::to_string(signal)));
    }
}

// An end signal at the very start: as soon as the program catches it, when its log begins, and
// when it has asked for the local server (the database client loaded, the sample's attachment
// still to come). Each time the program ends with exit code 0, the signal in its log, and the
// database client never shut down under it. A few rounds, since each moment is a race with the
// start.
TEST_F(ReportProgramTest, AnEndSignalAtTheStartEndsTheProgram)
{
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "report";
    const fs::path home = ToFsPath(Path(""));
    const std::vector<std::string> environment = {"HOME=" + home.string()};
    RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair"}, 2 * PROGRAM_BUSY_LIMIT, environment);
    const fs::path logFolder = home / "Sledix3" / "log";
    for (int round = 0; round < 3; ++round)
        for (const char* moment : {"", "Начало работы", "Локальный сервер: "})
        {
            SCOPED_TRACE(std::string(moment) + ", round " + std::to_string(round));
            std::error_code missing;
            for (const fs::directory_entry& log : fs::directory_iterator(logFolder, missing))
                fs::remove(log.path());
            pid_t pid = 0;
            std::future<std::string> run = StartProgram({program}, environment, pid);
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(WaitForSignalHandler(pid, SIGTERM, run));
            if (*moment)
                ASSERT_TRUE(WaitForProgramLogText(logFolder, "report", moment, run, PROGRAM_BUSY_LIMIT));
            EndBySignal(run, pid, SIGTERM, std::string("report at the start, ") + (*moment ? moment : "at once"));
            EXPECT_TRUE(ProgramLogHolds(logFolder, "report", "Получен сигнал завершения " + std::to_string(SIGTERM)));
            EXPECT_FALSE(ProgramLogHolds(logFolder, "report", "shutdown"));
        }
}

// SIGTERM while a form is built: a form of the user's own (in the user's template folder, which
// the program reads before the shipped one) whose rows each run a query of many pairs, so that its
// build over the sample lasts long enough for the signal to come inside it, and the stop is asked
// for between its queries. It is chosen by the window's settings and built from the menu
// ("Отчеты", "Построить отчет"); the desktop's open command is a stand-in on the PATH that only
// records its call. The program ends with exit code 0, its log holds the signal and then the
// build's stop, the report folder holds no part of the page under its name (nothing, or a whole
// page that was then opened), and the database's rows are as they were.
TEST_F(ReportProgramTest, SigtermDuringTheBuildOfAFormStopsItAndLeavesNoPartOfThePage)
{
    using namespace std::chrono_literals;
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "report";
    const fs::path home = ToFsPath(Path(""));
    const fs::path tools = home / "tools";
    const fs::path opened = home / "opened";
    fs::create_directories(tools);
    ::WriteBytes(tools / "xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opened.string() + "'\n");
    fs::permissions(tools / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::vector<std::string> environment = {"HOME=" + home.string(),
                                                  "PATH=" + tools.string() + ":" + (path ? path : "/usr/bin:/bin")};
    RunProgram({ADMIN_SAMPLE_PROGRAM, "--repair"}, 2 * PROGRAM_BUSY_LIMIT, environment);
    const fs::path root = home / "Sledix3";
    // 300 rows, each a count of 490,000 pairs (about a quarter of a second here): over a minute
    // unstopped, against a stop asked for within one of its queries.
    fs::create_directories(root / "template");
    ::WriteBytes(root / "template" / "long.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                 "<report name=\"Долгая форма\" group=\"Проверка\" filter=\"main\" out_file=\"Долгая форма\"/>\n"
                 "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
                 "<xsl:template match=\"/\"><html><body><table>\n"
                 "<QUERY sql=\"with recursive n(i) as (select 1 from rdb$database union all select i + 1 from n "
                 "where i &lt; 300) select i as step from n\">\n"
                 "<tr><td>%step%</td><QUERY sql=\"with recursive m(j) as (select 1 from rdb$database union all "
                 "select j + 1 from m where j &lt; 700) select count(*) as pairs from m a cross join m b\">"
                 "<td>%pairs%</td></QUERY></tr>\n"
                 "</QUERY>\n"
                 "</table></body></html></xsl:template>\n"
                 "</xsl:stylesheet>\n");
    fs::create_directories(root / "config");
    ::WriteBytes(root / "config" / ".report", "SelectedReportTemplate=Долгая форма;Проверка\n");
    const fs::path database = root / "sample" / "sample.fdb";
    const auto rows = [&] {
        VIBDatabase connection;
        connection.Connect("", database.string().c_str(), "SYSDBA", "", true);
        VTransactionGuard transaction(connection);
        VIBDataHandlerParameter counts;
        connection.ExecuteQuery(transaction.Get(),
                                "select (select count(*) from msr_trail), (select count(*) from msr_oversteps), "
                                "(select count(*) from repair_project), (select count(*) from adm_way) "
                                "from rdb$database",
                                counts);
        std::vector<std::wstring> values;
        for (std::size_t i = 0; i < counts.GetColumnCount(); ++i)
            values.push_back(counts.GetValue(0, i).ToString(std::locale::classic()));
        transaction.Commit();
        connection.Disconnect();
        return values;
    };
    const std::vector<std::wstring> before = rows();
    const fs::path reports = root / "report";
    const auto reportFiles = [&] {
        std::vector<fs::path> files;
        std::error_code missing;
        for (const fs::directory_entry& entry : fs::directory_iterator(reports, missing))
            files.push_back(entry.path());
        return files;
    };
    ASSERT_TRUE(reportFiles().empty());

    pid_t pid = 0;
    std::future<std::string> run = StartProgram({program}, environment, pid);
    const fs::path logFolder = root / "log";
    const std::string connected = "Соединение с БД: " + database.string() + "(";
    ASSERT_TRUE(WaitForProgramLogText(logFolder, "report", connected, run, PROGRAM_BUSY_LIMIT)) << connected;
    const std::string window = FindProgramWindow(MAIN_WINDOW, PROGRAM_BUSY_LIMIT);
    ASSERT_FALSE(window.empty());
    WaitForWindowToStand(window);
    // "Отчеты", the third menu, whose first item of two is "Построить отчет".
    const int shown = VisibleWindowCount();
    RunProgram({"xdotool", "windowfocus", "--sync", window, "key", "F10"}, 30s);
    WaitForMoreWindows(shown, 30s);
    RunProgram({"xdotool", "key", "--delay", "100", "Right", "Right", "Up", "Up", "Return"}, 30s);
    FindProgramWindow("^Построение отчета$", PROGRAM_BUSY_LIMIT);

    EndBySignal(run, pid, SIGTERM, "report during the build of a form");

    const std::string log = [&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(logFolder))
            if (entry.path().filename().string().starts_with("report["))
                return ::ReadBytes(entry.path());
        return std::string();
    }();
    const std::size_t signalled = log.find("Получен сигнал завершения " + std::to_string(SIGTERM));
    ASSERT_NE(signalled, std::string::npos);
    const std::size_t stopped = log.find("Построение ведомости прервано пользователем");
    EXPECT_NE(stopped, std::string::npos);
    EXPECT_LT(signalled, stopped);
    const std::vector<fs::path> files = reportFiles();
    ASSERT_LE(files.size(), 1u);
    if (files.empty())
        EXPECT_FALSE(fs::exists(opened));
    else
    {
        const std::string page = ::ReadBytes(files[0]);
        EXPECT_NE(page.find("</html>"), std::string::npos) << files[0];
        EXPECT_EQ(::ReadBytes(opened), files[0].string() + "\n");
    }
    EXPECT_EQ(rows(), before);
}
