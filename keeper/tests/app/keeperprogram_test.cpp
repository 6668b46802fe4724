#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "dblib/services/backup.h"
#include "keeper/app/install.h"
#include "keeper/tests/app/keeperprogramtest.h"
#include "uilib/tests/fixtures/programwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>

namespace fs = std::filesystem;

namespace {

int ProgramLogCount(const fs::path& folder)
{
    int logs = 0;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        logs += std::regex_match(entry.path().filename().string(), std::regex(R"(keeper\[\d{8}\.\d{6}\.\d+\]\.log)"));
    return logs;
}

// The keys of a settings file, in the order it holds them.
std::vector<std::string> Keys(const std::string& text)
{
    std::vector<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            keys.push_back(line.substr(0, equals));
    return keys;
}

} // namespace

// The program as its user starts and ends it over the sample: built beside this test program,
// started over a home of its own, its window closed from its first menu ("Выход", the last item).
// It ends with exit code 0 and leaves ".keeper" with its six keys, the option files and one log.
TEST_F(KeeperProgramTest, ClosedThroughItsWindowItEndsWellAndLeavesItsFiles)
{
    RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, Environment());
    std::future<std::string> run = StartProgram({KeeperProgram()}, Environment());
    const std::string connected = "Соединение с БД: " + (Home() / "Sledix3" / "sample" / "sample.fdb").string() + "(";
    EXPECT_TRUE(WaitForProgramLogText(LogFolder(), "keeper", connected, run, PROGRAM_BUSY_LIMIT));

    // No remembered geometry and no window manager: most of the screen all the same.
    ExpectMostOfTheScreen(KEEPER_MAIN_WINDOW);
    EXPECT_EQ(CloseFromItsFirstMenuByPointer(run, KEEPER_MAIN_WINDOW), "");

    for (const char* name : {".calcoptions", ".detectoptions", ".reportoptions", ".exportoptions"})
        EXPECT_TRUE(fs::is_regular_file(ConfigFolder() / name)) << name;
    std::vector<std::string> keys = Keys(::ReadBytes(ConfigFolder() / ".keeper"));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Backup_directory", "CurPerspective", "MainWaysPerspective_3_1_7",
                                              "Notebook", "StWaysPerspective_3_2_0", "log_debug"}));
    EXPECT_EQ(ProgramLogCount(LogFolder()), 1);
}

// A logout or a shutdown: SIGTERM sent to the idle editor over the sample ends it as "Выход" does,
// with exit code 0, ".keeper" written (only the end writes it), the database detached and the
// signal in its log. The time from the signal to the end goes to the test's output.
TEST_F(KeeperProgramTest, AnEndSignalEndsTheIdleProgramAsExitDoes)
{
    RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, Environment());
    std::future<std::string> run = StartProgram({KeeperProgram()}, Environment());
    const std::string connected = "Соединение с БД: " + (Home() / "Sledix3" / "sample" / "sample.fdb").string() + "(";
    ASSERT_TRUE(WaitForProgramLogText(LogFolder(), "keeper", connected, run, PROGRAM_BUSY_LIMIT));
    ASSERT_FALSE(fs::exists(ConfigFolder() / ".keeper"));
    FindProgramWindow(KEEPER_MAIN_WINDOW, PROGRAM_BUSY_LIMIT);
    const pid_t pid = ProgramLogPid(LogFolder(), "keeper");
    ASSERT_GT(pid, 0);

    EndBySignal(run, pid, SIGTERM, "keeper idle");

    EXPECT_TRUE(fs::is_regular_file(ConfigFolder() / ".keeper"));
    EXPECT_TRUE(ProgramLogHolds(LogFolder(), "keeper", "Получен сигнал завершения " + std::to_string(SIGTERM)));
}

// The set-up with no server answering on the local server's address: the box that says so, closed
// as a user closes it, and exit code 3; no log, no option file and no window of the editor.
TEST_F(KeeperProgramTest, InstallWithoutAServerSaysSoAndEndsWith3)
{
    // Nothing listens on port 1 of the loopback.
    WriteAccounts("LocalServer=127.0.0.1/1\n");
    std::future<std::string> run = std::async(std::launch::async, [&] {
        return RunProgram({KeeperProgram(), "install"}, PROGRAM_BUSY_LIMIT, Environment());
    });
    EXPECT_EQ(ExitCodeClosingBoxes(run, "^Ошибка$", PROGRAM_BUSY_LIMIT), 3);
    EXPECT_EQ(ProgramLogCount(LogFolder()), 0);
    EXPECT_FALSE(fs::exists(ConfigFolder() / ".calcoptions"));
    EXPECT_FALSE(fs::exists(ConfigFolder() / ".keeper"));
}

namespace {

// The set-up as a set-up script runs it: no display at all.
class KeeperInstallProgramTest : public KeeperProgramTest
{
protected:
    void SetUp() override {}
};

} // namespace

// Without a display the set-up still runs through, the toolkit never started: no server answering
// is said on the standard error in the program's words, with exit code 3.
TEST_F(KeeperInstallProgramTest, InstallRunsWithoutADisplayAndKeepsItsExitCode)
{
    WriteAccounts("LocalServer=127.0.0.1/1\n");
    std::vector<std::string> environment = Environment();
    environment.push_back("DISPLAY=");
    environment.push_back("WAYLAND_DISPLAY=");
    try
    {
        RunProgram({KeeperProgram(), "install"}, PROGRAM_BUSY_LIMIT, environment);
        ADD_FAILURE() << "the set-up ended with 0";
    }
    catch (const std::runtime_error& failure)
    {
        const std::string text = failure.what();
        EXPECT_EQ(ExitCodeOf(failure), 3) << text;
        EXPECT_NE(text.find(WStringToUtf8(NO_LOCAL_SERVER_TEXT)), std::string::npos) << text;
        EXPECT_EQ(text.find("GTK"), std::string::npos) << text;
    }
    EXPECT_EQ(ProgramLogCount(LogFolder()), 0);
}

// Only the single argument "install", spelled so, sets up the server: with a second argument or in
// capitals the editor starts (its log begins) and ends as its user closes it.
TEST_F(KeeperProgramTest, OtherCommandLinesStartTheEditor)
{
    WriteAccounts("LocalServer=127.0.0.1/1\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"install", "extra"}, std::vector<std::string>{"INSTALL"}})
    {
        SCOPED_TRACE(arguments.back());
        std::error_code ec;
        fs::remove_all(LogFolder(), ec);
        std::vector<std::string> command = {KeeperProgram()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::future<std::string> run =
            std::async(std::launch::async, [&] { return RunProgram(command, 2 * PROGRAM_BUSY_LIMIT, Environment()); });
        EXPECT_TRUE(WaitForProgramLogText(LogFolder(), "keeper", "Начало работы (Редактор БД: ", run,
                                          PROGRAM_BUSY_LIMIT));
        EXPECT_EQ(CloseFromItsFirstMenuByPointer(run, KEEPER_MAIN_WINDOW), "");
    }
}

// The README's run command "./scripts/run.sh keeper" over a home without any database: the sample
// is made, said in one line, and the program starts connected to it (its log names the database);
// run again, nothing is made or said and the files stay as they were. The script takes the
// programs built beside this test program, and installs and builds nothing.
TEST_F(KeeperProgramTest, TheRunCommandMakesTheSampleOnceAndStartsTheProgramOnIt)
{
    using namespace std::chrono_literals;
    const fs::path home = Home();
    const fs::path sample = home / "Sledix3" / "sample";
    const fs::path build = fs::path(ADMIN_SAMPLE_PROGRAM).parent_path().parent_path();
    const fs::path called = home / "called";
    const std::vector<std::string> environment = RunScriptEnvironment(home, build, called);
    const std::string script = (fs::path(SLEDIX_SOURCE_DIR) / "scripts" / "run.sh").string();
    std::error_code ec;
    const auto run = [&] {
        for (const fs::directory_entry& log : fs::directory_iterator(LogFolder(), ec))
            fs::remove(log.path());
        std::future<std::string> running = std::async(std::launch::async, [&] {
            return RunProgram({"bash", script, "keeper"}, 2 * PROGRAM_BUSY_LIMIT + 60s, environment);
        });
        const std::string connected = "Соединение с БД: " + (sample / "sample.fdb").string() + "(";
        EXPECT_TRUE(WaitForProgramLogText(LogFolder(), "keeper", connected, running, 2 * PROGRAM_BUSY_LIMIT))
            << connected;
        return CloseFromItsFirstMenuByPointer(running, KEEPER_MAIN_WINDOW);
    };

    EXPECT_EQ(run(), "Создание примера: база данных и поездки (около полуминуты)…\n"
              "Пример создан в " + sample.string() +
                         ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n");
    const fs::path list = ConfigFolder() / ".databases";
    const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    const auto made = SampleFiles(sample);

    EXPECT_EQ(run(), "");
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    EXPECT_EQ(SampleFiles(sample), made);
    EXPECT_EQ(::ReadBytes(called), "");
}

// SIGTERM during a backup of the sample's database ("Инструменты", "Создать резервную копию БД",
// the question answered, the file chooser's proposed name taken), its progress window shown: the
// program ends with exit code 0 and leaves the backup either absent or whole (its end confirmed
// by the server and written to the log, its header readable), never a part of it under the name.
TEST_F(KeeperProgramTest, SigtermDuringABackupEndsTheProgramAndLeavesNoPartOfTheFile)
{
    using namespace std::chrono_literals;
    RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, Environment());
    pid_t pid = 0;
    std::future<std::string> run = StartProgram({KeeperProgram()}, Environment(), pid);
    const std::string connected = "Соединение с БД: " + (Home() / "Sledix3" / "sample" / "sample.fdb").string() + "(";
    ASSERT_TRUE(WaitForProgramLogText(LogFolder(), "keeper", connected, run, PROGRAM_BUSY_LIMIT));
    const std::string window = FindProgramWindow(KEEPER_MAIN_WINDOW, PROGRAM_BUSY_LIMIT);
    ASSERT_FALSE(window.empty());
    WaitForWindowToStand(window);
    // The first menu by the pointer, then the third, "Инструменты", whose backup item is the
    // eighth from its end.
    const int shown = VisibleWindowCount();
    RunProgram({"xdotool", "windowfocus", "--sync", window, "mousemove", "--window", window, "30", "12", "click", "1"},
               30s);
    WaitForMoreWindows(shown, 30s);
    RunProgram({"xdotool", "key", "--delay", "100", "Right", "Right", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up",
                "Return"},
               30s);
    const std::string question = FindProgramWindow("^Начать резервное копирование БД\\?$", PROGRAM_BUSY_LIMIT);
    const std::string chooser = SendUntilWindowShows(question, {"key", "Return"}, "^Резервное копирование$");
    ASSERT_FALSE(chooser.empty());
    ASSERT_FALSE(SendUntilWindowShows(chooser, {"key", "Return"}, "^Резервное копирование БД$").empty());

    EndBySignal(run, pid, SIGTERM, "keeper during a backup");

    const std::string log = [&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(LogFolder()))
            if (entry.path().filename().string().starts_with("keeper["))
                return ::ReadBytes(entry.path());
        return std::string();
    }();
    const std::size_t signalled = log.find("Получен сигнал завершения " + std::to_string(SIGTERM));
    ASSERT_NE(signalled, std::string::npos);
    std::vector<fs::path> backups;
    for (const fs::directory_entry& entry : fs::directory_iterator(Home() / "Sledix3" / "backup"))
        backups.push_back(entry.path());
    ASSERT_LE(backups.size(), 1u);
    if (backups.empty())
        return;
    const std::size_t written = log.find("Резервная копия БД записана в файл " + backups[0].string());
    EXPECT_NE(written, std::string::npos) << backups[0];
    // The signal came while the backup ran.
    EXPECT_LT(signalled, written);
    EXPECT_GT(GetBackupFileVersion(backups[0].string()), 0) << backups[0];
}
