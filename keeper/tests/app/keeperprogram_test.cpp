#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "dblib/services/backup.h"
#include "dblib/services/restore.h"
#include "dblib/tests/fixtures/isqlscript.h"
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
    std::future<std::string> run = std::async(
        std::launch::async, [&] { return RunProgram({KeeperProgram()}, 2 * PROGRAM_BUSY_LIMIT, Environment()); });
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
    std::future<std::string> run = std::async(
        std::launch::async, [&] { return RunProgram({KeeperProgram()}, 2 * PROGRAM_BUSY_LIMIT, Environment()); });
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
        EXPECT_NE(text.find("Ошибка: Не найден локальный сервер баз данных: по адресу «127.0.0.1/1» сервер не принял "
                            "вход администратора «SYSDBA»."),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("GTK"), std::string::npos) << text;
    }
    EXPECT_EQ(ProgramLogCount(LogFolder()), 0);
}

// Only the single argument "install", spelled so, sets up the server: with a second argument or in
// capitals the command is one the editor does not take, so it says so with its usage and ends
// with exit code 2, before any window or log, and the server is not asked.
TEST_F(KeeperProgramTest, OtherCommandLinesAreRefusedWithTheUsage)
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
        try
        {
            RunProgram(command, PROGRAM_BUSY_LIMIT, Environment());
            ADD_FAILURE() << "the command line was taken";
        }
        catch (const std::runtime_error& failure)
        {
            const std::string text = failure.what();
            EXPECT_EQ(ExitCodeOf(failure), 2) << text;
            EXPECT_NE(text.find("keeper: неизвестный аргумент «" + arguments.front() + "»"), std::string::npos) << text;
            EXPECT_NE(text.find("Использование: keeper [--help | --version]"), std::string::npos) << text;
            EXPECT_EQ(text.find(WStringToUtf8(NO_LOCAL_SERVER_TEXT)), std::string::npos) << text;
        }
        EXPECT_EQ(ProgramLogCount(LogFolder()), 0);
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
                         ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n"
                         "Файл INM для имитации поездки: " + (sample / "2026_10_13_way1.inm").string() + "\n");
    const fs::path list = ConfigFolder() / ".databases";
    const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    const auto made = SampleFiles(sample);

    EXPECT_EQ(run(), "");
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    EXPECT_EQ(SampleFiles(sample), made);
    EXPECT_EQ(::ReadBytes(called), "");
}

namespace {

// The editor over the sample with a backup of the sample's database under way ("Инструменты",
// "Создать резервную копию БД", the question answered, the file chooser's proposed name taken),
// its progress window shown, or a restore of it. The service's output comes a line in ten minutes (the test hook of
// its reader), so the backup cannot end while a test lasts: only a stop ends it.
class KeeperBackupProgramTest : public KeeperProgramTest
{
protected:
    // The editor over the sample, its service output slowed; false when it did not connect.
    bool StartSlowed()
    {
        RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, Environment());
        std::vector<std::string> environment = Environment();
        environment.push_back(std::string(SERVICE_LINE_DELAY_VARIABLE) + "=600000");
        run = StartProgram({KeeperProgram()}, environment, pid);
        const std::string connected =
            "Соединение с БД: " + (Home() / "Sledix3" / "sample" / "sample.fdb").string() + "(";
        return WaitForProgramLogText(LogFolder(), "keeper", connected, run, PROGRAM_BUSY_LIMIT);
    }

    // The progress window; empty when it did not come.
    std::string StartBackup()
    {
        using namespace std::chrono_literals;
        if (!StartSlowed())
            return "";
        // The backup item is the eighth from the end of "Инструменты".
        ChooseToolsItem(FindProgramWindow(KEEPER_MAIN_WINDOW, PROGRAM_BUSY_LIMIT), 8);
        const std::string question = FindProgramWindow("^Начать резервное копирование БД\\?$", PROGRAM_BUSY_LIMIT);
        const std::string chooser = SendUntilWindowShows(question, {"key", "Return"}, "^Резервное копирование$");
        if (chooser.empty())
            return "";
        return SendUntilWindowShows(chooser, {"key", "Return"}, "^Резервное копирование БД$");
    }

    // "Инструменты", then the item the number of steps up from the menu's end.
    void ChooseToolsItem(const std::string& window, int upFromTheEnd)
    {
        using namespace std::chrono_literals;
        WaitForWindowToStand(window);
        const int shown = VisibleWindowCount();
        RunProgram(
            {"xdotool", "windowfocus", "--sync", window, "mousemove", "--window", window, "30", "12", "click", "1"},
            30s);
        WaitForMoreWindows(shown, 30s);
        std::vector<std::string> keys = {"xdotool", "key", "--delay", "100", "Right", "Right"};
        keys.insert(keys.end(), static_cast<std::size_t>(upFromTheEnd), "Up");
        keys.push_back("Return");
        RunProgram(keys, 30s);
    }

    // A restore under way ("Инструменты", "Восстановить БД из резервной копии", a backup of the
    // sample into Restored()), its progress window shown: the window; empty when it did not come.
    std::string StartRestore()
    {
        using namespace std::chrono_literals;
        const fs::path sample = Home() / "Sledix3" / "sample" / "sample.fdb";
        const fs::path backup = Home() / "sample.fbk";
        RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, Environment());
        const VToolRun made = RunFirebirdTool({"gbak", "-b", "-user", "SYSDBA", sample.string(), backup.string()});
        EXPECT_EQ(made.exitCode, 0) << made.output;
        if (made.exitCode != 0 || !StartSlowed())
            return "";
        // The restore item is the seventh from the end of "Инструменты".
        ChooseToolsItem(FindProgramWindow(KEEPER_MAIN_WINDOW, PROGRAM_BUSY_LIMIT), 7);
        const std::string dialog = FindProgramWindow("^Восстановление БД$", PROGRAM_BUSY_LIMIT);
        WaitForWindowToStand(dialog);
        // The backup's field has the focus; then its browse button, the database's field, its
        // browse button and "ОК".
        RunProgram({"xdotool", "windowfocus", "--sync", dialog, "key", "ctrl+a", "type", backup.string()}, 30s);
        RunProgram({"xdotool", "key", "Tab", "Tab", "ctrl+a", "type", Restored().string()}, 30s);
        RunProgram({"xdotool", "key", "Tab", "Tab", "space"}, 30s);
        return FindProgramWindow("^Восстановление БД из файла$", PROGRAM_BUSY_LIMIT);
    }
    fs::path Restored() const { return Home() / "restored.fdb"; }

    // "Отмена" of the progress window (its one control, which has the focus) and "Да" to the
    // question: true once the log says the work stopped.
    bool CancelAndStop(const std::string& progress, const std::wstring& stopped)
    {
        if (progress.empty())
            return false;
        const std::string question = SendUntilWindowShows(progress, {"key", "space"}, "^Вопрос$");
        if (question.empty())
            return false;
        SendUntilWindowShows(question, {"key", "Return"}, "^Редактор БД");
        return WaitForProgramLogText(LogFolder(), "keeper", WStringToUtf8(stopped), run, PROGRAM_BUSY_LIMIT);
    }

    // The files of the backup folder.
    std::vector<fs::path> Backups() const
    {
        std::vector<fs::path> backups;
        std::error_code missing;
        for (const fs::directory_entry& entry : fs::directory_iterator(Home() / "Sledix3" / "backup", missing))
            backups.push_back(entry.path());
        return backups;
    }

    pid_t pid = 0;
    std::future<std::string> run;
};

} // namespace

// SIGTERM during a backup that would take far longer than the test: the program stops it, ends
// with exit code 0 well before the backup could have ended, and leaves no part of the file; the
// signal and the stop are in its log.
TEST_F(KeeperBackupProgramTest, SigtermDuringABackupStopsItEndsTheProgramAndLeavesNoPartOfTheFile)
{
    ASSERT_FALSE(StartBackup().empty());
    EndBySignal(run, pid, SIGTERM, "keeper during a backup");
    EXPECT_TRUE(ProgramLogHolds(LogFolder(), "keeper", "Получен сигнал завершения " + std::to_string(SIGTERM)));
    EXPECT_TRUE(ProgramLogHolds(LogFolder(), "keeper", WStringToUtf8(BACKUP_STOPPED_TEXT)));
    EXPECT_EQ(Backups(), std::vector<fs::path>{});
}

// "Отмена" of the backup's progress window and "Да" to its question stop the backup: the window
// goes, no part of the file is left, and the program goes on until its user closes it (exit 0).
TEST_F(KeeperBackupProgramTest, CancelDuringABackupStopsItAndLeavesNoPartOfTheFile)
{
    ASSERT_TRUE(CancelAndStop(StartBackup(), BACKUP_STOPPED_TEXT));
    EXPECT_EQ(Backups(), std::vector<fs::path>{});
    EXPECT_EQ(CloseFromItsFirstMenuByPointer(run, KEEPER_MAIN_WINDOW), "");
    EXPECT_EQ(Backups(), std::vector<fs::path>{});
}

// SIGTERM during a restore ("Инструменты", "Восстановить БД из резервной копии", a backup of the
// sample into a new file) that would take far longer than the test: the program stops it and ends
// with exit code 0, the database file it began removed.
TEST_F(KeeperBackupProgramTest, SigtermDuringARestoreStopsItEndsTheProgramAndLeavesNoPartOfTheFile)
{
    ASSERT_FALSE(StartRestore().empty());
    EndBySignal(run, pid, SIGTERM, "keeper during a restore");
    EXPECT_TRUE(ProgramLogHolds(LogFolder(), "keeper", WStringToUtf8(RESTORE_STOPPED_TEXT)));
    EXPECT_FALSE(fs::exists(Restored()));
    EXPECT_TRUE(fs::is_regular_file(Home() / "Sledix3" / "sample" / "sample.fdb"));
}

// "Отмена" of the restore's progress window and "Да" to its question stop the restore: the file it
// began is removed and the program goes on until its user closes it (exit 0).
TEST_F(KeeperBackupProgramTest, CancelDuringARestoreStopsItAndLeavesNoPartOfTheFile)
{
    ASSERT_TRUE(CancelAndStop(StartRestore(), RESTORE_STOPPED_TEXT));
    EXPECT_FALSE(fs::exists(Restored()));
    EXPECT_EQ(CloseFromItsFirstMenuByPointer(run, KEEPER_MAIN_WINDOW), "");
    EXPECT_FALSE(fs::exists(Restored()));
}
