#pragma once

// The live program as its user starts it: the program built beside this test program, run in a
// process of its own over a home of the test's own (the test folder), whose ".realtime" keeps the
// program's peers on this machine. Window tests: they need an X display (xvfb-run); run once more
// under a window manager (uilib/tests/fixtures/windowmanager.h), which the fixture starts.

#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/programwindow.h"
#include "uilib/tests/fixtures/windowmanager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The main window by its title, with its database or without one.
inline const std::string LIVE_MAIN_WINDOW = "^Бортлайн \\[";

// ".realtime" in the config folder with the coordinate server on a free port of the loopback, the
// broadcasts to the loopback, and the keys given over them: a program started over it meets no
// other on the network.
inline void WriteLiveTestSettings(const std::filesystem::path& configFolder,
                                  const std::map<std::string, std::string>& keys = {})
{
    std::map<std::string, std::string> all = {
        {"CoordServerAddress", "127.0.0.1"},
        {"CoordServerPort", "0"},
        {"BroadcastAddress", "127.255.255.255"},
    };
    for (const auto& [key, value] : keys)
        all[key] = value;
    std::string text;
    for (const auto& [key, value] : all)
        text += key + "=" + value + "\r\n";
    std::filesystem::create_directories(configFolder);
    std::ofstream(configFolder / ".realtime", std::ios::binary) << text;
}

class LiveProgramTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the program's window needs an X display: run the tests under xvfb-run";
        windowManager = std::make_unique<VTestWindowManager>();
        ASSERT_FALSE(HasFatalFailure());
        WriteLiveSettings();
    }

    // The program started over the home in a run of its own, limited to the time given
    // (StartProgram: a critical line or a warning of the toolkit on its error output fails the case).
    std::future<std::string> StartLive(std::chrono::milliseconds limit) const
    {
        return StartProgram({LiveProgram()}, {"HOME=" + Home().string()}, limit);
    }

    // ".realtime" with the peers on this machine (WriteLiveTestSettings) and the case's own keys.
    void WriteLiveSettings(const std::map<std::string, std::string>& keys = {}) const
    {
        WriteLiveTestSettings(ConfigFolder(), keys);
    }

    // The program built beside this test program.
    static std::string LiveProgram() { return WStringToUtf8(GetProgramFileName().GetFolder()) + "live"; }
    std::filesystem::path Home() const { return folder; }
    std::filesystem::path ConfigFolder() const { return folder / "Sledix3" / "config"; }
    std::filesystem::path LogFolder() const { return folder / "Sledix3" / "log"; }

private:
    std::unique_ptr<VTestWindowManager> windowManager;
};
