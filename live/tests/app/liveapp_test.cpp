#include "live/live/liveapp.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/optionfilecheck.h"
#include "live/frame/displaysize.h"
#include "live/frame/mainframe.h"
#include "live/live/livestartup.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/childapp.h"
#include "uilib/tests/fixtures/programlogs.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The live settings of every child: the coordinate server on a free port, the broadcasts to the
// loopback, so that no test reaches the network.
std::map<std::string, std::string> ChildConfig(std::map<std::string, std::string> files = {})
{
    files.emplace(".realtime", "CoordServerAddress=127.0.0.1\r\nCoordServerPort=0\r\n"
                               "BroadcastAddress=127.255.255.255\r\n");
    return files;
}

// The program's entry in this (child) process over the given application object on a display of
// the given size; the boxes go to the given function. A run of more than 60 seconds ends by
// SIGALRM.
int RunLive(VLiveApp* app, wxSize display = wxSize(1280, 1024), VMessageBoxFunction boxes = PrintBox)
{
    SetLiveDisplaySizeFunction([display] { return display; });
    return RunChildProgram(app, "live", 60, std::move(boxes));
}

// The program with a script that runs once the main event loop has started; the second argument,
// where given, makes the main window.
class VScriptedLiveApp : public VScriptedApp<VLiveApp, VScriptedLiveApp>
{
public:
    using VScriptedApp::VScriptedApp;
};

// The program's windows need an X display (xvfb-run).
class LiveAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the program's windows need an X display: run the tests under xvfb-run";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

} // namespace

// The smallest display the program takes: the frame is shown as the top window with its icon, the
// watcher starts with the main loop, the log and the four option files are made, and logs of the
// program older than 30 days go after the head of the run.
TEST_F(LiveAppTest, OnTheSmallestDisplayTheProgramStartsWithItsFilesAndLog)
{
    const VChildProcessHome home("LIVE_FIRST_START_HOME", ChildConfig());
    const fs::path logFolder = LogFolder(home);
    const fs::path outdated = logFolder / "live[20251101.101010.11].log";
    const fs::path recent = logFolder / "live[20251130.101010.12].log";
    if (home.IsParent())
    {
        fs::create_directories(logFolder);
        SetAge(outdated, 31 * DAY);
        SetAge(recent, 29 * DAY);
    }
    const auto child = [] {
        VChildChecks checks;
        auto* app = new VScriptedLiveApp([&checks](VScriptedLiveApp& app) {
            VLiveMainFrame* frame = app.GetMainFrame();
            checks.Expect(frame && app.GetTopWindow() == frame, "the main window is the top window");
            checks.Expect(frame->IsShown(), "the main window is shown");
            checks.Expect(frame->GetTitle().StartsWith(L"Бортлайн"), "the title");
            checks.Expect(frame->GetIcons().GetIconCount() == 1, "the window icon");
            checks.Expect(frame->GetConfigWatcher().IsWatcherOwnedByFrame(), "the watcher runs with the loop");
            checks.Expect(frame->GetLayout() == VLiveLayout::COMPACT, "the compact layout");
            char number[16];
            std::snprintf(number, sizeof number, "%.1f", 1.5);
            checks.Expect(std::string(number) == "1.5", std::string("a number is written ") + number);
            const std::string log = WStringToUtf8(VLog::Instance().GetPath());
            checks.Expect(std::regex_match(log, std::regex(R"(.*/Sledix3/log/live\[\d{8}\.\d{6}\.)" +
                                                           std::to_string(::getpid()) + R"(\]\.log)")),
                          "the log's name " + log);
            checks.Expect(VLog::Instance().GetLevel() == LOG_LEVEL_DEBUG, "the log's level");
            frame->Close(true);
        });
        std::exit(checks.ExitCode(RunLive(app, wxSize(1024, 600))));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");

    const fs::path config = home.GetConfigFile("");
    ExpectEveryOptionOnce(config / ".calcoptions", VCalcOptions());
    ExpectEveryOptionOnce(config / ".detectoptions", VDetectOptions());
    ExpectEveryOptionOnce(config / ".reportoptions", VSystemOptions());
    ExpectEveryOptionOnce(config / ".exportoptions", VExportOptions());
    EXPECT_FALSE(fs::exists(outdated));
    EXPECT_TRUE(fs::exists(recent));
    std::set<fs::path> made = ProgramLogs(logFolder, "live");
    made.erase(recent);
    ASSERT_EQ(made.size(), 1u);
    const std::string log = ReadBytes(*made.begin());
    std::size_t at = 0;
    for (const std::string& line :
         {std::string("| info]  Начало работы (Бортлайн: "), std::string("| info]  Компьютер: "),
          std::string("| info]  Локальный сервер: "), std::string("| info]  Клиент: "),
          "| info]  Удален устаревший журнал: " + outdated.string() + "\r\n"})
    {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    // The width of the display forced the compact layout.
    EXPECT_NE(log.find("| warn]  Ширина экрана менее 1280 точек."), std::string::npos) << log;
}

// A display too small in both ways shows the width's message only, and the program ends before
// anything is made.
TEST_F(LiveAppTest, ADisplayTooSmallShowsWhyAndTheProgramDoesNotStart)
{
    const VChildProcessHome home("LIVE_SMALL_SCREEN_HOME", ChildConfig());
    const auto child = [] {
        auto* app = new VScriptedLiveApp([](VScriptedLiveApp&) { std::cerr << "the loop ran\n"; });
        std::exit(RunLive(app, wxSize(1000, 500)) == 0 ? 0 : 4);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(4),
                "^box Недопустимое разрешение экрана: Минимальная допустимая ширина экрана 1024px\n$");
    EXPECT_TRUE(ProgramLogs(LogFolder(home), "live").empty());
    EXPECT_FALSE(fs::exists(home.GetConfigFile(".calcoptions")));
}

// A log that cannot be opened (its folder is a file) ends the start with exit code 3 after its
// message; the loop never runs.
TEST_F(LiveAppTest, ALogThatCannotBeOpenedEndsTheStartWithExitCode3)
{
    const VChildProcessHome home("LIVE_NO_LOG_HOME", ChildConfig());
    if (home.IsParent())
        WriteBytes(LogFolder(home), "no folder\n");
    const auto child = [] {
        auto* app = new VScriptedLiveApp([](VScriptedLiveApp&) { std::cerr << "the loop ran\n"; });
        std::exit(RunLive(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(3), "box Ошибка: [^\n]*log");
}

namespace {

// The program's start over a home whose ".detectoptions" is there but cannot be read (a folder
// in its place, or a file without read rights): exit code 3 after the message with the reason,
// and no option file is written: the unreadable one keeps what it holds, the others are neither
// made nor completed, so the operator's settings are never replaced by the defaults.
void ExpectAnUnreadableOptionFileRefused(const std::string& variable, bool folder, const std::string& reason)
{
    const std::string calc = "// plan\r\nMIN_CURVE_ANGLE=47\r\n";
    const std::string detect = "// norms\r\nINSTRUCTION=ГН-617\r\n";
    const VChildProcessHome home(variable, ChildConfig({{".calcoptions", calc}}));
    const fs::path unreadable = home.GetConfigFile(".detectoptions");
    if (home.IsParent())
    {
        if (folder)
            fs::create_directory(unreadable);
        else
        {
            WriteBytes(unreadable, detect);
            fs::permissions(unreadable, fs::perms::owner_write);
        }
    }
    const auto child = [folder] {
        // The permission bits hold for root too, on the thread that starts the program.
        const VFileRightsApply rights;
        if (!folder && !rights.Apply())
            std::exit(5);
        auto* app = new VScriptedLiveApp([](VScriptedLiveApp&) { std::cerr << "the loop ran\n"; });
        std::exit(RunLive(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(3),
                "box Ошибка: Не удалось прочитать файл конфигурации " + unreadable.string() + ": " + reason);

    EXPECT_EQ(ReadBytes(home.GetConfigFile(".calcoptions")), calc);
    EXPECT_FALSE(fs::exists(home.GetConfigFile(".reportoptions")));
    EXPECT_FALSE(fs::exists(home.GetConfigFile(".exportoptions")));
    if (folder)
        EXPECT_TRUE(fs::is_directory(unreadable));
    else
        EXPECT_EQ(ReadBytes(unreadable), detect);
    // The message's whole text is in the program's log.
    const std::set<fs::path> logs = ProgramLogs(LogFolder(home), "live");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(ReadBytes(*logs.begin()).find("Не удалось прочитать файл конфигурации " + unreadable.string()),
              std::string::npos);
}

} // namespace

TEST_F(LiveAppTest, AFolderInPlaceOfAnOptionFileEndsTheStartWithExitCode3)
{
    ExpectAnUnreadableOptionFileRefused("LIVE_OPTIONS_FOLDER_HOME", true, "это папка, а не файл");
}

TEST_F(LiveAppTest, AnOptionFileWithoutReadRightsEndsTheStartWithExitCode3AndKeepsItsText)
{
    ExpectAnUnreadableOptionFileRefused("LIVE_OPTIONS_RIGHTS_HOME", false, "нет прав на чтение файла");
}

// What a command lets escape shows its box and the loop goes on; an exception of no known kind
// ends the program after the fatal box.
TEST_F(LiveAppTest, WhatACommandLetsEscapeIsShownAndOnlyTheUnknownEnds)
{
    const VChildProcessHome home("LIVE_LOOP_HOOK_HOME", ChildConfig());
    const auto child = [] {
        auto* app = new VScriptedLiveApp([](VScriptedLiveApp& app) {
            RunAsMenuCommands(*app.GetMainFrame(), {
                [] { throw VSimpleException(L"Отсутствует соединение с базой данных", L""); },
                [] { throw std::runtime_error("Нет места на диске"); },
                [] { throw L"Текст ошибки"; },
                [] { throw std::wstring(L"Строка ошибки"); },
                [] { throw 42; },
            });
        });
        std::exit(RunLive(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(255),
                "^box Ошибка: Отсутствует соединение с базой данных *\ngoes on\n"
                "box Ошибка: Нет места на диске\ngoes on\n"
                "box Ошибка: Текст ошибки\ngoes on\n"
                "box Ошибка: Строка ошибки\ngoes on\n"
                // The loop ends once the handler returns; then the program, after the fatal box.
                "goes on\n"
                "box Ошибка: Неизвестное исключение. Приложение будет закрыто\n$");
}

// A change in the configuration folder (here of ".reportoptions") reloads the calculation,
// detection and export options; the report options stay as loaded at the start. A watcher of the
// test's own tells when the events of the edits made while the frame's watcher was away have come.
TEST_F(LiveAppTest, AChangedConfigurationFileReloadsAllButTheReportOptions)
{
    const VChildProcessHome home("LIVE_WATCHER_HOME", ChildConfig());
    const auto child = [&] {
        static VChildChecks checks;
        static const auto value = [](VOptions& options, const wchar_t* key) {
            return options.GetOption(key).GetValue();
        };
        auto* app = new VScriptedLiveApp([&](VScriptedLiveApp& app) {
            VLiveMainFrame* frame = app.GetMainFrame();
            const std::wstring reportBefore = value(VSingleton<VSystemOptions>::Instance(), L"OPEN_MODE");
            {
                const VConfigWatcherAway away(frame->GetConfigWatcher());
                wxEvtHandler owner;
                int seen = 0;
                owner.Bind(wxEVT_FSWATCHER, [&](wxFileSystemWatcherEvent&) { ++seen; });
                wxFileSystemWatcher probe;
                probe.SetOwner(&owner);
                probe.Add(wxFileName::DirName(home.GetConfigFile("").string()), wxFSW_EVENT_MODIFY);
                WriteBytes(home.GetConfigFile(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=47\r\n");
                WriteBytes(home.GetConfigFile(".detectoptions"), "// norms\r\nINSTRUCTION=ГН-617\r\n");
                WriteBytes(home.GetConfigFile(".exportoptions"), "// x\r\nSAVE_FOLDER=/srv/exports\r\n");
                checks.Expect(WaitFor([&] { return seen >= 3; }, "the edits' events"), "the edits' events came");
                FlushWindows();
            }
            checks.Expect(value(VSingleton<VCalcOptions>::Instance(), L"MIN_CURVE_ANGLE") != L"47",
                          "nothing reloaded while the watcher was away");
            WriteBytes(home.GetConfigFile(".reportoptions"), "// view\r\nOPEN_MODE=Встроенный просмотр\r\n");
            WaitInTheLoop(
                [] {
                    return value(VSingleton<VCalcOptions>::Instance(), L"MIN_CURVE_ANGLE") == L"47" &&
                           value(VSingleton<VDetectOptions>::Instance(), L"INSTRUCTION") == L"ГН-617" &&
                           value(VSingleton<VExportOptions>::Instance(), L"SAVE_FOLDER") == L"/srv/exports";
                },
                std::chrono::seconds(10), [frame, reportBefore](bool held) {
                    checks.Expect(held, "the three sets reloaded");
                    checks.Expect(value(VSingleton<VSystemOptions>::Instance(), L"OPEN_MODE") == reportBefore,
                                  "the report options as loaded at the start");
                    frame->Close(true);
                });
        });
        std::exit(checks.ExitCode(RunLive(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
