#pragma once

// The database editor as its user starts it: the program built beside this test program, run in a
// process of its own over a home of the test's own (the test folder). Window tests: they need an X
// display (xvfb-run); run once more under a window manager, which the fixture starts.

#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/windowmanager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

// The main window by its title, with its database or without one.
inline const std::string KEEPER_MAIN_WINDOW = "^Редактор БД";

class KeeperProgramTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the program's window needs an X display: run the tests under xvfb-run";
        windowManager = std::make_unique<VTestWindowManager>();
        ASSERT_FALSE(HasFatalFailure());
    }

    // The program built beside this test program.
    static std::string KeeperProgram() { return WStringToUtf8(GetProgramFileName().GetFolder()) + "keeper"; }
    std::filesystem::path Home() const { return folder; }
    std::filesystem::path ConfigFolder() const { return folder / "Sledix3" / "config"; }
    std::filesystem::path LogFolder() const { return folder / "Sledix3" / "log"; }
    std::vector<std::string> Environment() const { return {"HOME=" + folder.string()}; }

    // ".database_accounts" (mode 0600) with the keys given as "Key=value" lines.
    void WriteAccounts(const std::string& lines) const;

private:
    std::unique_ptr<VTestWindowManager> windowManager;
};

// The exit code of a run of RunProgram (calclib/tests/fixtures/externalprogram.h) that ended
// otherwise than with 0, read from its failure; -1 for a run that was killed or never started.
int ExitCodeOf(const std::runtime_error& failure);

// The run's exit code once it ended, with the boxes it shows closed as a user does (Return on each
// window of the title while the run lasts).
int ExitCodeClosingBoxes(std::future<std::string>& run, const std::string& boxTitle, std::chrono::seconds limit);
