#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <string>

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
        std::async(std::launch::async, [&] { return RunProgram({program}, 30s, {"HOME=" + home.string()}); });

    const std::string found = RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--classname", "^admin$"}, 15s);
    const std::string window = found.substr(0, found.find('\n'));
    ASSERT_FALSE(window.empty());
    // The first keys may come while the window is still being laid out; they are sent again.
    for (int attempt = 0; attempt < 5 && run.wait_for(0s) != std::future_status::ready; ++attempt)
    {
        RunProgram({"xdotool", "windowfocus", "--sync", window, "key", "F10", "Up", "Return"}, 5s);
        run.wait_for(1s);
    }
    // Exit code 0, else RunProgram throws with the program's error output.
    EXPECT_NO_THROW(run.get());

    const fs::path config = home / "Sledix3" / "config";
    for (const char* name : {".calcoptions", ".detectoptions", ".reportoptions", ".exportoptions", ".admin"})
        EXPECT_TRUE(fs::is_regular_file(config / name)) << name;
    int logs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(home / "Sledix3" / "log"))
        logs += std::regex_match(entry.path().filename().string(), std::regex(R"(admin\[\d{8}\.\d{6}\.\d+\]\.log)"));
    EXPECT_EQ(logs, 1);
}
