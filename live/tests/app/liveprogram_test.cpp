#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "live/tests/app/liveprogramtest.h"
#include "uilib/tests/fixtures/programwindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

int ProgramLogCount(const fs::path& folder)
{
    int logs = 0;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        logs += std::regex_match(entry.path().filename().string(), std::regex(R"(live\[\d{8}\.\d{6}\.\d+\]\.log)"));
    return logs;
}

} // namespace

// The program as its user starts and ends it: built beside this test program, started over a home
// of its own, its window closed from its first menu ("Выход", the last item). It ends with exit
// code 0 and leaves its settings, the option files and one log of its own.
TEST_F(LiveProgramTest, ClosedThroughItsWindowItEndsWellAndLeavesItsFiles)
{
    const fs::path home = Home();
    const std::vector<std::string> environment = {"HOME=" + home.string()};
    std::future<std::string> run = std::async(
        std::launch::async, [&] { return RunProgram({LiveProgram()}, 2 * PROGRAM_BUSY_LIMIT, environment); });
    const fs::path logFolder = LogFolder();
    EXPECT_TRUE(WaitForProgramLogText(logFolder, "live", "Начало работы (Бортлайн: ", run, PROGRAM_BUSY_LIMIT));

    // No remembered geometry and no window manager: most of the screen all the same.
    ExpectMostOfTheScreen(LIVE_MAIN_WINDOW);
    EXPECT_EQ(CloseFromItsFirstMenuByPointer(run, LIVE_MAIN_WINDOW), "");

    const fs::path config = ConfigFolder();
    for (const char* name : {".realtime", ".livegeometry", ".calcoptions", ".detectoptions", ".reportoptions",
                             ".exportoptions"})
        EXPECT_TRUE(fs::is_regular_file(config / name)) << name;
    // The settings the program writes back at its end.
    EXPECT_NE(::ReadBytes(config / ".realtime").find("DebugLogging=1\r\n"), std::string::npos);
    EXPECT_EQ(ProgramLogCount(logFolder), 1);
}

// A logout or a shutdown: SIGTERM sent to the idle program ends it as "Выход" does, with exit
// code 0, its settings written back (".realtime" with the keys the end writes, ".livegeometry")
// and the signal in its log. The time from the signal to the end goes to the test's output.
TEST_F(LiveProgramTest, AnEndSignalEndsTheIdleProgramAsExitDoes)
{
    const std::vector<std::string> environment = {"HOME=" + Home().string()};
    std::future<std::string> run = std::async(
        std::launch::async, [&] { return RunProgram({LiveProgram()}, 2 * PROGRAM_BUSY_LIMIT, environment); });
    ASSERT_TRUE(WaitForProgramLogText(LogFolder(), "live", "Начало работы (Бортлайн: ", run, PROGRAM_BUSY_LIMIT));
    FindProgramWindow(LIVE_MAIN_WINDOW, PROGRAM_BUSY_LIMIT);
    const pid_t pid = ProgramLogPid(LogFolder(), "live");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::ReadBytes(ConfigFolder() / ".realtime").find("DebugLogging="), std::string::npos);

    EndBySignal(run, pid, SIGTERM, "live idle");

    EXPECT_NE(::ReadBytes(ConfigFolder() / ".realtime").find("DebugLogging=1\r\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(ConfigFolder() / ".livegeometry"));
    EXPECT_TRUE(ProgramLogHolds(LogFolder(), "live", "Получен сигнал завершения " + std::to_string(SIGTERM)));
}

// The README's run command "./scripts/run.sh live" over a home without any database: the sample is
// made with the INM file of a ride to replay, each said in one line, and the program starts
// connected to the sample (its log names the database); run again, nothing is made or said and
// the files stay as they were. The script takes the programs built beside this test program, and
// installs and builds nothing.
TEST_F(LiveProgramTest, TheRunCommandMakesTheSampleOnceAndStartsTheProgramOnIt)
{
    using namespace std::chrono_literals;
    const fs::path home = Home();
    const fs::path sample = home / "Sledix3" / "sample";
    const fs::path build = fs::path(ADMIN_SAMPLE_PROGRAM).parent_path().parent_path();
    const fs::path called = home / "called";
    const std::vector<std::string> environment = RunScriptEnvironment(home, build, called);
    const std::string script = (fs::path(SLEDIX_SOURCE_DIR) / "scripts" / "run.sh").string();
    const fs::path logFolder = home / "Sledix3" / "log";
    std::error_code ec;
    const auto run = [&] {
        for (const fs::directory_entry& log : fs::directory_iterator(logFolder, ec))
            fs::remove(log.path());
        std::future<std::string> running = std::async(std::launch::async, [&] {
            return RunProgram({"bash", script, "live"}, 2 * PROGRAM_BUSY_LIMIT + 60s, environment);
        });
        const std::string connected = "Соединение с БД: " + (sample / "sample.fdb").string() + "(";
        EXPECT_TRUE(WaitForProgramLogText(logFolder, "live", connected, running, 2 * PROGRAM_BUSY_LIMIT))
            << connected;
        return CloseFromItsFirstMenuByPointer(running, LIVE_MAIN_WINDOW);
    };

    const fs::path inm = sample / "2026_10_13_way1.inm";
    EXPECT_EQ(run(), "Создание примера: база данных и поездки (около полуминуты)…\n"
              "Пример создан в " + sample.string() +
                         ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n"
                         "Файл INM для имитации поездки: " + inm.string() + "\n");
    const fs::path list = home / "Sledix3" / "config" / ".databases";
    const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    const auto made = SampleFiles(sample);
    ASSERT_TRUE(fs::is_regular_file(inm));
    // Whole frames of 512 bytes.
    const std::string frames = ::ReadBytes(inm);
    EXPECT_GT(frames.size(), 0u);
    EXPECT_EQ(frames.size() % 512, 0u);
    struct stat before{};
    ASSERT_EQ(::stat(inm.c_str(), &before), 0);

    EXPECT_EQ(run(), "");
    EXPECT_EQ(::ReadBytes(list), "Database=" + entry + "\nDatabase1=" + entry + "\n");
    EXPECT_EQ(SampleFiles(sample), made);
    struct stat after{};
    ASSERT_EQ(::stat(inm.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(::ReadBytes(inm), frames);
    EXPECT_EQ(::ReadBytes(called), "");
}

// The program ends as "Выход" does with each window it opens beside its frame still open: F8, F9
// and F10, each by SIGTERM, and F8's also from the frame's menu (the other two, without a window
// manager, stand over the menu bar). Exit code 0 every time; the times from the signal to the end go
// to the test's output.
TEST_F(LiveProgramTest, ItEndsWithEachWindowBesideTheFrameOpen)
{
    struct Case
    {
        const char* key;
        const char* title;
        bool bySignal;
    };
    const Case cases[] = {{"F8", "^Экспорт ограничений скорости$", true},
                          {"F9", "^Отступления$", true},
                          {"F10", "^Экспресс-оценка$", true},
                          {"F8", "^Экспорт ограничений скорости$", false}};
    const std::vector<std::string> environment = {"HOME=" + Home().string()};
    for (const Case& c : cases)
    {
        const std::string what = std::string("live with ") + c.key + (c.bySignal ? " open, SIGTERM" : " open, Выход");
        SCOPED_TRACE(what);
        std::error_code ec;
        fs::remove_all(LogFolder(), ec);
        pid_t pid = 0;
        std::future<std::string> run = StartProgram({LiveProgram()}, environment, pid);
        ASSERT_TRUE(WaitForProgramLogText(LogFolder(), "live", "Начало работы (Бортлайн: ", run, PROGRAM_BUSY_LIMIT));
        const std::string frame = FindProgramWindow(LIVE_MAIN_WINDOW, PROGRAM_BUSY_LIMIT);
        ASSERT_FALSE(SendUntilWindowShows(frame, {"key", c.key}, c.title).empty());
        if (c.bySignal)
            EndBySignal(run, pid, SIGTERM, what);
        else
            EXPECT_EQ(CloseFromItsFirstMenuByPointer(run, LIVE_MAIN_WINDOW), "");
    }
}
