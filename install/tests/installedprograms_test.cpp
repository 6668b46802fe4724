#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "keeper/tests/app/keeperprogramtest.h"
#include "live/tests/app/liveprogramtest.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/programwindow.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files below a folder by their paths inside it.
std::set<std::string> FilesBelow(const fs::path& folder)
{
    std::set<std::string> files;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, missing))
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(folder).string());
    return files;
}

class InstalledProgramsTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the programs' windows need an X display: run the tests under xvfb-run";
    }
};

} // namespace

// "cmake --install" into a prefix puts the commands of the project's own names in bin and every
// shipped file in share/sledix. Each installed command, started over a fresh home from a working
// folder elsewhere, with the build tree named nowhere (nor the run command's sample maker), takes
// its files from share/sledix (its log names the folder, and the report forms program the shipped
// form it lists beside the user's copy), makes the sample with the installed
// sample maker and the program's own arguments (said on its output), opens its main window on it
// (its log names the sample's database) and ends with exit code 0 on SIGTERM.
TEST_F(InstalledProgramsTest, EachInstalledProgramStartsOnTheSampleWithTheInstalledFiles)
{
    using namespace std::chrono_literals;
    const fs::path prefix = folder / "prefix";
    RunProgram({"cmake", "--install", SLEDIX_BINARY_DIR, "--prefix", prefix.string()}, 300s);

    std::set<std::string> commands;
    for (const fs::directory_entry& entry : fs::directory_iterator(prefix / "bin"))
        commands.insert(entry.path().filename().string());
    EXPECT_EQ(commands, (std::set<std::string>{"sledix-admin", "sledix-keeper", "sledix-live", "sledix-report",
                                               "sledix-sample"}));
    const fs::path share = prefix / "share" / "sledix";
    const std::set<std::string> installed = FilesBelow(share);
    std::set<std::string> expected = FilesBelow(fs::path(SLEDIX_SOURCE_DIR) / "share");
    expected.insert({"sql/create.sql", "sql/insert.sql", "xsl/vekton_comparison.xsl", "vekton_roads.txt", "admin.png",
                     "report.png", "live.png", "keeper.png"});
    for (const std::string& file : expected)
        EXPECT_EQ(installed.count(file), 1u) << file;
    EXPECT_EQ(installed.count("template/oversteps.xml"), 1u);
    EXPECT_EQ(installed.count("graphics/geometry.xml"), 1u);

    const fs::path work = folder / "work";
    fs::create_directories(work);
    struct Case
    {
        const char* program;
        std::string window;
        // What the sample maker says beyond its summary.
        std::string more;
        // A shipped form that the program lists at its start, given a copy in the user's folder:
        // the program then names the shipped file it left out for the user's.
        std::string listedForm;
    };
    const fs::path inm = "2026_10_13_way1.inm";
    const Case cases[] = {
        {"admin", "^Следикс ", "", ""},
        {"report", "^(Построение отчетных форм|Отчетные формы )", "", "template/oversteps.xml"},
        {"live", LIVE_MAIN_WINDOW, "Файл INM для имитации поездки: ", ""},
        {"keeper", KEEPER_MAIN_WINDOW, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        const fs::path home = folder / (std::string("home_") + c.program);
        if (std::string(c.program) == "live")
            WriteLiveTestSettings(home / "Sledix3" / "config");
        if (!c.listedForm.empty())
        {
            fs::create_directories(home / "Sledix3" / "template");
            fs::copy_file(share / c.listedForm, home / "Sledix3" / c.listedForm);
        }
        const fs::path command = prefix / "bin" / (std::string("sledix-") + c.program);
        const std::vector<std::string> environment = {"HOME=" + home.string(), "SLEDIX_SAMPLE_PROGRAM="};
        std::future<std::string> run = std::async(std::launch::async, [&] {
            return RunProgram({"env", "-C", work.string(), command.string()}, 3 * PROGRAM_BUSY_LIMIT, environment);
        });
        const fs::path logFolder = home / "Sledix3" / "log";
        const fs::path sample = home / "Sledix3" / "sample";
        const std::string connected = "Соединение с БД: " + (sample / "sample.fdb").string() + "(";
        ASSERT_TRUE(WaitForProgramLogText(logFolder, c.program, connected, run, 2 * PROGRAM_BUSY_LIMIT)) << connected;
        FindProgramWindow(c.window, PROGRAM_BUSY_LIMIT);
        if (!c.listedForm.empty())
        {
            const std::string shipped = "поставляемая не загружена (" + (share / c.listedForm).string() + ")";
            EXPECT_TRUE(WaitForProgramLogText(logFolder, c.program, shipped, run, PROGRAM_BUSY_LIMIT)) << shipped;
        }
        EXPECT_TRUE(ProgramLogHolds(logFolder, c.program, "Папка файлов программы: " + share.string() + "/"));
        const pid_t pid = ProgramLogPid(logFolder, c.program);
        ASSERT_GT(pid, 0);
        const std::string said = "Создание примера: база данных и поездки (около полуминуты)…\n"
                                 "Пример создан в " + sample.string() +
                                 ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n" +
                                 (c.more.empty() ? "" : c.more + (sample / inm).string() + "\n");
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_EQ(run.wait_for(PROGRAM_BUSY_LIMIT), std::future_status::ready);
        EXPECT_EQ(run.get(), said);
        const std::string entry = "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
        EXPECT_EQ(::ReadBytes(home / "Sledix3" / "config" / ".databases"),
                  "Database=" + entry + "\nDatabase1=" + entry + "\n");
        EXPECT_TRUE(ProgramLogHolds(logFolder, c.program, "Получен сигнал завершения " + std::to_string(SIGTERM)));
    }
    // The programs wrote nothing into their working folder.
    EXPECT_TRUE(fs::is_empty(work));
}
