#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/programwindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <locale>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <signal.h>

namespace fs = std::filesystem;

namespace {

class AdminProgramTest : public VTestFolder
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
// folder of its own, its main window closed from its menu with the keyboard ("Файл", then its
// last item "Выход").
TEST_F(AdminProgramTest, ClosedByItsUserItEndsWellAndLeavesItsFiles)
{
    using namespace std::chrono_literals;
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "admin";
    const fs::path home = ToFsPath(Path(""));
    std::future<std::string> run =
        std::async(std::launch::async,
                   [&] { return RunProgram({program}, 2 * PROGRAM_BUSY_LIMIT, {"HOME=" + home.string()}); });

    // No remembered geometry and no window manager: most of the screen all the same.
    ExpectMostOfTheScreen("^Следикс ");
    CloseFromItsMenu(run, "^Следикс ");

    const fs::path config = home / "Sledix3" / "config";
    for (const char* name : {".calcoptions", ".detectoptions", ".reportoptions", ".exportoptions", ".admin"})
        EXPECT_TRUE(fs::is_regular_file(config / name)) << name;
    int logs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(home / "Sledix3" / "log"))
        logs += std::regex_match(entry.path().filename().string(), std::regex(R"(admin\[\d{8}\.\d{6}\.\d+\]\.log)"));
    EXPECT_EQ(logs, 1);
}

// The README's run command over a home without any database: the sample is made, said in one
// line, and the program starts connected to it (its log names the sample's database); run again,
// nothing is made or said and the program opens on the same database; with --sample after the
// sample's entry is gone, a second sample is made beside the first. The script takes the
// programs built beside this test program, and installs and builds nothing.
TEST_F(AdminProgramTest, TheRunCommandMakesTheSampleOnceAndStartsTheProgramOnIt)
{
    using namespace std::chrono_literals;
    const fs::path home = ToFsPath(Path(""));
    const fs::path sample = home / "Sledix3" / "sample";
    const fs::path build = fs::path(ADMIN_SAMPLE_PROGRAM).parent_path().parent_path();
    const fs::path called = home / "called";
    const std::vector<std::string> environment = RunScriptEnvironment(home, build, called);
    const std::string script = (fs::path(SLEDIX_SOURCE_DIR) / "scripts" / "run.sh").string();
    // The program's log is emptied first, so that the connection it names is this run's.
    std::error_code ec;
    const auto run = [&](const std::vector<std::string>& arguments, const fs::path& database) {
        for (const fs::directory_entry& log : fs::directory_iterator(home / "Sledix3" / "log", ec))
            fs::remove(log.path());
        std::vector<std::string> command = {"bash", script};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::future<std::string> running =
            std::async(std::launch::async,
                       [&] { return RunProgram(command, 2 * PROGRAM_BUSY_LIMIT + 60s, environment); });
        const std::string connected = "Соединение с БД: " + database.string() + "(";
        EXPECT_TRUE(
            WaitForProgramLogText(home / "Sledix3" / "log", "admin", connected, running, 2 * PROGRAM_BUSY_LIMIT))
            << connected;
        return CloseFromItsMenu(running, "^Следикс ");
    };

    // The whole sample, with the other programs' parts: the ride that live replays among them.
    EXPECT_EQ(run({}, sample / "sample.fdb"), "Создание примера: база данных и поездки (около полуминуты)…\n"
              "Пример создан в " + sample.string() +
                         ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n"
                         "Файл INM для имитации поездки: " + (sample / "2026_10_13_way1.inm").string() + "\n");
    const fs::path list = home / "Sledix3" / "config" / ".databases";
    const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    const auto made = SampleFiles(sample);
    EXPECT_EQ(made.size(), 7u);
    EXPECT_EQ(made.count("trips/2026_11_17_station.r6f"), 1u);

    EXPECT_EQ(run({}, sample / "sample.fdb"), "");
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    EXPECT_EQ(SampleFiles(sample), made);

    // The user removed the sample's entry and keeps another database: only --sample makes the
    // sample again, in a new folder beside the old one (whose files stay), under the free entry
    // name, and the program opens on it.
    const std::string other = "Другая;;" + (home / "other.fdb").string() + ";" + (home / "trips").string();
    ::WriteBytes(list, "Database1=" + other + "\n");
    const fs::path again = home / "Sledix3" / "sample2";
    EXPECT_EQ(run({"--sample"}, again / "sample.fdb"),
              "Создание примера: база данных и поездки (около полуминуты)…\n"
              "Пример создан в " + again.string() +
                  ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n"
                  "Файл INM для имитации поездки: " + (again / "2026_10_13_way1.inm").string() + "\n");
    const std::string entry2 = "Пример;;" + (again / "sample.fdb").string() + ";" + (again / "trips").string();
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry2 + "\nDatabase1=" + other + "\nDatabase2=" + entry2 + "\n");
    EXPECT_EQ(SampleFiles(again).size(), 7u);
    EXPECT_EQ(SampleFiles(sample), made);
    EXPECT_EQ(::ReadBytes(called), "");
}

// The run command starts the programs under the Russian UTF-8 locale when the machine has it,
// whatever locale it was started under, and leaves the locale as it was when the machine lacks
// it. The program it starts here only says its locale.
TEST_F(AdminProgramTest, TheRunCommandStartsTheProgramUnderTheRussianLocaleWhenInstalled)
{
    const fs::path home = ToFsPath(Path(""));
    const fs::path build = home / "build";
    fs::create_directories(build / "admin");
    ::WriteBytes(build / "admin" / "admin", "#!/bin/sh\necho \"$LANG $LC_ALL\"\n");
    fs::permissions(build / "admin" / "admin", fs::perms::owner_all);
    std::vector<std::string> environment = RunScriptEnvironment(home, build, home / "called");
    environment.insert(environment.end(), {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
    const std::string script = (fs::path(SLEDIX_SOURCE_DIR) / "scripts" / "run.sh").string();

    const std::string locales = RunProgram({"locale", "-a"});
    const bool installed = std::regex_search(locales, std::regex(R"((^|\n)ru_RU\.(utf8|UTF-8)(\n|$))"));
    EXPECT_EQ(RunProgram({"bash", script}, std::chrono::seconds(60), environment),
              installed ? "ru_RU.UTF-8 ru_RU.UTF-8\n" : "C.UTF-8 C.UTF-8\n");
    EXPECT_EQ(::ReadBytes(home / "called"), "");
}

namespace {

// What a run that must fail said: the text of RunProgram's error, which names the exit code and
// quotes the error output; empty when the run ended well.
std::string FailureOf(std::future<std::string>& run)
{
    try
    {
        run.get();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "";
}

// A home under a regular file: no user, root either, can make the program's folders there.
fs::path HomeUnderAFile(const fs::path& folder)
{
    ::WriteBytes(folder / "file", "a file, not a folder");
    return folder / "file" / "home";
}

} // namespace

// A home that cannot be written: the program names the folder in its box and on its error
// output, and ends with exit code 3 as any failed start, leaving nothing behind.
TEST_F(AdminProgramTest, AHomeThatCannotBeWrittenEndsTheStartWithItsReason)
{
    using namespace std::chrono_literals;
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "admin";
    const fs::path home = HomeUnderAFile(ToFsPath(Path("")));
    std::future<std::string> run =
        std::async(std::launch::async,
                   [&] { return RunProgram({program}, 2 * PROGRAM_BUSY_LIMIT, {"HOME=" + home.string()}); });
    // The box is answered as its user would.
    const std::string box = FindProgramWindow("^Ошибка$", PROGRAM_BUSY_LIMIT);
    ASSERT_FALSE(box.empty());
    for (int attempt = 0; attempt < 5 && run.wait_for(0s) != std::future_status::ready; ++attempt)
    {
        RunProgram({"xdotool", "windowfocus", "--sync", box, "key", "Return"}, 30s);
        run.wait_for(1s);
    }
    const std::string failure = FailureOf(run);
    EXPECT_NE(failure.find("(exit code 3)"), std::string::npos) << failure;
    EXPECT_NE(failure.find("Нет доступа на запись в папку " + (home / "Sledix3" / "config").string() +
                           " (одна из папок пути не является папкой)"),
              std::string::npos)
        << failure;
    EXPECT_EQ(failure.find(".cpp:"), std::string::npos) << failure;
}

class AdminSampleProgramTest : public VTestFolder
{
};

// The sample maker over such a home says the same in one line and fails.
TEST_F(AdminSampleProgramTest, AHomeThatCannotBeWrittenIsNamed)
{
    using namespace std::chrono_literals;
    const fs::path home = HomeUnderAFile(ToFsPath(Path("")));
    std::future<std::string> run = std::async(
        std::launch::async,
        [&] { return RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, {"HOME=" + home.string()}); });
    const std::string failure = FailureOf(run);
    EXPECT_NE(failure.find("(exit code 1): Нет доступа на запись в папку " + (home / "Sledix3" / "config").string() +
                           " (одна из папок пути не является папкой)"),
              std::string::npos)
        << failure;
    EXPECT_EQ(failure.find(".cpp:"), std::string::npos) << failure;
}

// A logout or a shutdown ends the program with a signal: SIGTERM, SIGINT or SIGHUP sent to the
// running program ends it as "Выход" does, with exit code 0, its settings saved (".admin" with
// the view and the layout) and the signal in its log, also while a dialog or a box is open.
TEST_F(AdminProgramTest, AnEndSignalEndsTheProgramAsExitDoesAndKeepsItsSettings)
{
    using namespace std::chrono_literals;
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "admin";
    enum class Open
    {
        Nothing,
        // The database list ("Подключить БД", the first item of "Файл") over the main window.
        DatabaseList,
        // The box of a damaged database list, which the main window shows while it is built.
        StartBox,
    };
    struct Case
    {
        int signal;
        const char* name;
        Open open;
    };
    for (const auto& [signal, name, open] :
         {Case{SIGTERM, "SIGTERM", Open::Nothing}, Case{SIGINT, "SIGINT", Open::Nothing},
          Case{SIGHUP, "SIGHUP", Open::Nothing}, Case{SIGTERM, "dialog", Open::DatabaseList},
          Case{SIGTERM, "box", Open::StartBox}})
    {
        SCOPED_TRACE(name);
        const fs::path home = ToFsPath(Path(name));
        fs::create_directories(home / "Sledix3" / "config");
        if (open == Open::StartBox)
            ::WriteBytes(home / "Sledix3" / "config" / ".databases", "Database1=не запись\n");
        std::future<std::string> run =
            std::async(std::launch::async,
                       [&] { return RunProgram({program}, 2 * PROGRAM_BUSY_LIMIT, {"HOME=" + home.string()}); });
        const std::string window =
            FindProgramWindow(open == Open::StartBox ? "^Ошибка$" : "^Следикс ", PROGRAM_BUSY_LIMIT);
        ASSERT_FALSE(window.empty());
        const std::string pid = RunProgram({"xdotool", "getwindowpid", window}, 30s);
        ASSERT_GT(std::stoi(pid), 0);
        if (open == Open::DatabaseList)
            ASSERT_FALSE(SendUntilWindowShows(window, {"key", "F10", "Down", "Return"}, "^Открыть БД$").empty());
        ASSERT_EQ(::kill(std::stoi(pid), signal), 0);
        // Exit code 0 within the bound, else RunProgram throws with the program's error output.
        ASSERT_EQ(run.wait_for(PROGRAM_BUSY_LIMIT), std::future_status::ready);
        EXPECT_NO_THROW(run.get());

        const std::string admin = ::ReadBytes(home / "Sledix3" / "config" / ".admin");
        EXPECT_NE(admin.find("CurPerspective=0\n"), std::string::npos) << admin;
        EXPECT_NE(admin.find("MainWaysPerspective="), std::string::npos) << admin;
        EXPECT_TRUE(WaitForProgramLogText(home / "Sledix3" / "log", "admin",
                                          "Получен сигнал завершения " + std::to_string(signal), run, 1s));
    }
}

// An end signal at the very start: as soon as the program catches it, when its log begins, and
// when it has asked for the local server (the database client loaded, the sample's attachment
// still to come). Each time the program ends with exit code 0, the signal in its log, and the
// database client never shut down under it (its handlers, which would shut the engine down and
// leave the program running without its database, are not the program's). A few rounds, since
// each moment is a race with the start.
TEST_F(AdminProgramTest, AnEndSignalAtTheStartEndsTheProgram)
{
    const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "admin";
    const fs::path home = ToFsPath(Path(""));
    const std::vector<std::string> environment = {"HOME=" + home.string()};
    RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, environment);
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
                ASSERT_TRUE(WaitForProgramLogText(logFolder, "admin", moment, run, PROGRAM_BUSY_LIMIT));
            EndBySignal(run, pid, SIGTERM, std::string("admin at the start, ") + (*moment ? moment : "at once"));
            EXPECT_TRUE(ProgramLogHolds(logFolder, "admin", "Получен сигнал завершения " + std::to_string(SIGTERM)));
            EXPECT_FALSE(ProgramLogHolds(logFolder, "admin", "shutdown"));
        }
}

namespace {

// The program started over the sample, as its README's run command leaves it: the main window
// shown, connected to the sample's database, and its process from its log.
class AdminSampleRunTest : public AdminProgramTest
{
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        if (IsSkipped())
            return;
        environment = {"HOME=" + Home().string()};
        RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, environment);
    }

    fs::path Home() const { return ToFsPath(Path("")); }
    fs::path LogFolder() const { return Home() / "Sledix3" / "log"; }
    fs::path Sample() const { return Home() / "Sledix3" / "sample"; }

    // Starts the program and waits for its main window over the sample; the window's id.
    std::string Start()
    {
        const std::string program = WStringToUtf8(GetProgramFileName().GetFolder()) + "admin";
        run = StartProgram({program}, environment, pid);
        const std::string connected = "Соединение с БД: " + (Sample() / "sample.fdb").string() + "(";
        EXPECT_TRUE(WaitForProgramLogText(LogFolder(), "admin", connected, run, PROGRAM_BUSY_LIMIT)) << connected;
        const std::string window = FindProgramWindow("^Следикс ", PROGRAM_BUSY_LIMIT);
        // The clicks below are at the places of its list.
        WaitForWindowToStand(window);
        return window;
    }

    // A left click on the first row of the folder's files, which selects it alone; the list lies
    // where the main window opened with no remembered geometry on the test's display puts it.
    static void SelectTheFirstFile(const std::string& window)
    {
        using namespace std::chrono_literals;
        RunProgram({"xdotool", "mousemove", "--window", window, "436", "399", "click", "1"}, 30s);
    }

    // The popup menu of the selected files opened on the first row, then the keys.
    static void OnTheFirstFile(const std::string& window, const std::vector<std::string>& keys)
    {
        using namespace std::chrono_literals;
        const int shown = VisibleWindowCount();
        RunProgram({"xdotool", "mousemove", "--window", window, "436", "399", "click", "3"}, 30s);
        // The menu takes its keys once it is on the screen.
        WaitForMoreWindows(shown, 30s);
        std::vector<std::string> command = {"xdotool", "key", "--delay", "100"};
        command.insert(command.end(), keys.begin(), keys.end());
        RunProgram(command, 30s);
    }

    // The rows of a table that belong to each trip of the sample's database, by file name.
    std::map<std::string, std::string> RowsPerTrip(const std::string& table) const
    {
        VIBDatabase database;
        database.Connect("", (Sample() / "sample.fdb").string().c_str(), "SYSDBA", "", true);
        std::map<std::string, std::string> rows;
        {
            VTransactionGuard transaction(database);
            VIBDataHandlerParameter result;
            database.ExecuteQuery(transaction.Get(),
                                  "select t.filename, count(r.id) from msr_trail t left join " + table +
                                      " r on r.msr_trail_id = t.id group by t.filename",
                                  result);
            for (std::size_t i = 0; i < result.GetRowCount(); ++i)
                rows[WStringToUtf8(result.GetValue(i, 0).ToString(std::locale::classic()))] +=
                    WStringToUtf8(result.GetValue(i, 1).ToString(std::locale::classic())) + ";";
            transaction.Commit();
        }
        database.Disconnect();
        return rows;
    }

    std::vector<std::string> environment;
    std::future<std::string> run;
    pid_t pid = 0;
};

} // namespace

// SIGTERM while the program enters the folder's five trips again (their update with every kind
// of data, its progress window shown): the load stops at its next safe point, no box waits, and
// the program ends with exit code 0. Each trip is in the database once, with all its oversteps:
// the one being entered was either entered whole or left as it was.
TEST_F(AdminSampleRunTest, SigtermDuringALoadOfTripsEndsItAndKeepsTheDatabaseWhole)
{
    using namespace std::chrono_literals;
    const std::map<std::string, std::string> before = RowsPerTrip("msr_oversteps");
    ASSERT_EQ(before.size(), 5u);
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    // Every file of the list: the first row, then the last with Shift.
    SelectTheFirstFile(window);
    RunProgram({"xdotool", "keydown", "shift", "mousemove", "--window", window, "436", "491", "click", "1", "keyup",
                "shift"},
               30s);
    // "Занесение или обновление поездки в БД", the third item from the end of the menu.
    OnTheFirstFile(window, {"Up", "Up", "Up", "Return"});
    const std::string choice = FindProgramWindow("^Выберите данные для занесения/обновления$", PROGRAM_BUSY_LIMIT);
    ASSERT_FALSE(choice.empty());
    // "Выбрать всё", then "OK", which the dialog enables in its idle time after the first click.
    // The load runs while its progress window is shown.
    ASSERT_FALSE(SendUntilWindowShows(choice,
                                      {"mousemove", "--window", choice, "344", "335", "click", "1", "mousemove",
                                       "--window", choice, "47", "335", "click", "1"},
                                      "^Обновление измерительных данных в БД$")
                     .empty());

    EndBySignal(run, pid, SIGTERM, "admin during a load of trips");

    // The signal came during the load, which it stopped before its end.
    EXPECT_TRUE(ProgramLogHolds(LogFolder(), "admin", "Операция прервана"));
    int entered = 0;
    for (const std::string& trip : {"2026_10_13_way1", "2026_10_13_way2", "2026_11_17_way1", "2026_11_17_way2",
                                    "2026_11_17_way1_wear"})
        entered += ProgramLogHolds(LogFolder(), "admin",
                                   "Обновление измерительных данных " + trip + ".t6f успешно завершено");
    EXPECT_LT(entered, 5);
    EXPECT_EQ(RowsPerTrip("msr_oversteps"), before);
}

// SIGTERM with the correction dialog of a trip open over the main window: the dialog ends as
// cancelled, the program ends with exit code 0, and the trip's file and the database's trips are
// as they were.
TEST_F(AdminSampleRunTest, SigtermWithTheCorrectionDialogOpenEndsTheProgramAndKeepsTheTrip)
{
    const auto files = SampleFiles(Sample());
    const std::map<std::string, std::string> before = RowsPerTrip("msr_oversteps");
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    SelectTheFirstFile(window);
    // "Постобработка", the eighth item, then its fifth, "Коррекция информации о поездке".
    OnTheFirstFile(window, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down",
                            "Down", "Down", "Return"});
    ASSERT_FALSE(FindProgramWindow("^Коррекция информации о поездке$", PROGRAM_BUSY_LIMIT).empty());

    EndBySignal(run, pid, SIGTERM, "admin with the correction dialog open");

    EXPECT_EQ(SampleFiles(Sample()), files);
    EXPECT_EQ(RowsPerTrip("msr_oversteps"), before);
}
