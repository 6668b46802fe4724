#include "keeper/app/keeperapp.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/optionfilecheck.h"
#include "dblib/connection/database.h"
#include "keeper/frame/mainframe.h"
#include "keeper/layout/keeperlayout.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/childapp.h"
#include "uilib/tests/fixtures/programlogs.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The accounts of every child: no server answers on port 1 of the loopback, so that no test
// reaches a server of the machine.
std::map<std::string, std::string> ChildConfig(std::map<std::string, std::string> files = {})
{
    files.emplace(".database_accounts", "LocalServer=127.0.0.1/1\n");
    return files;
}

// The program's entry in this (child) process over the given application object; the boxes go to
// the standard error. A run of more than 60 seconds ends by SIGALRM.
int RunKeeper(VKeeperApp* app)
{
    return RunChildProgram(app, "keeper", 60);
}

// The program with a script that runs once the main event loop has started; the second argument,
// where given, makes the main window.
class VScriptedKeeperApp : public VScriptedApp<VKeeperApp, VScriptedKeeperApp>
{
public:
    using VScriptedApp::VScriptedApp;
};

// The program's windows need an X display (xvfb-run).
class KeeperAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the program's windows need an X display: run the tests under xvfb-run";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// The keys of a settings file with their values.
std::map<std::string, std::string> SettingsOf(const fs::path& file)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadBytes(file));
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    return keys;
}

} // namespace

// The first start over an empty configuration folder: the frame is the top window with its icon
// and title, in the main-ways layout with its ten default panes and no page, the focus on
// "Дороги", the watcher running with the loop; the log holds the head of the run and is at level
// 3 once the frame is built; logs older than 30 days go. At the end ".keeper" holds the six keys
// with their first values.
TEST_F(KeeperAppTest, TheFirstStartOpensTheMainWaysLayoutAndWritesItsSettings)
{
    const VChildProcessHome home("KEEPER_FIRST_START_HOME", ChildConfig());
    const fs::path logFolder = LogFolder(home);
    const fs::path outdated = logFolder / "keeper[20251101.101010.11].log";
    if (home.IsParent())
    {
        fs::create_directories(logFolder);
        SetAge(outdated, 31 * DAY);
    }
    const auto child = [] {
        VChildChecks checks;
        auto* app = new VScriptedKeeperApp([&checks](VScriptedKeeperApp& app) {
            VKeeperMainFrame* frame = app.GetMainFrame();
            checks.Expect(frame && app.GetTopWindow() == frame, "the main window is the top window");
            checks.Expect(frame->IsShown(), "the main window is shown");
            checks.Expect(frame->GetTitle() == L"Редактор БД",
                          "the title " + WStringToUtf8(frame->GetTitle().ToStdWstring()));
            checks.Expect(frame->GetIcons().GetIconCount() == 1, "the window icon");
            checks.Expect(frame->GetConfigWatcher().IsWatcherOwnedByFrame(), "the watcher runs with the loop");
            checks.Expect(frame->GetLayout().GetPerspective() == KEEPER_MAIN_WAYS, "the main-ways layout");
            std::vector<std::wstring> shown;
            const wxAuiPaneInfoArray& panes = frame->GetPaneManager().GetAllPanes();
            for (std::size_t pane = 0; pane < panes.GetCount(); ++pane)
                if (panes.Item(pane).IsShown())
                    shown.push_back(panes.Item(pane).name.ToStdWstring());
            checks.Expect(shown == frame->GetLayout().GetDefaultPanes(KEEPER_MAIN_WAYS) && shown.size() == 10,
                          "the ten default panes");
            checks.Expect(frame->GetTableEditors().objectNotebook->GetPageCount() == 0, "no page");
            checks.Expect(wxWindow::FindFocus() == frame->GetTableEditors().Grid(L"Дороги") ||
                              frame->GetTableEditors().Grid(L"Дороги")->IsDescendant(wxWindow::FindFocus()),
                          "the focus on Дороги");
            checks.Expect(!frame->GetDatabase()->IsConnected(), "no database");
            checks.Expect(VLog::Instance().GetLevel() == LOG_LEVEL_INFO, "the log's level");
            frame->Close(true);
        });
        std::exit(checks.ExitCode(RunKeeper(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");

    const fs::path config = home.GetConfigFile("");
    ExpectEveryOptionOnce(config / ".calcoptions", VCalcOptions());
    ExpectEveryOptionOnce(config / ".detectoptions", VDetectOptions());
    ExpectEveryOptionOnce(config / ".reportoptions", VSystemOptions());
    ExpectEveryOptionOnce(config / ".exportoptions", VExportOptions());
    EXPECT_FALSE(fs::exists(outdated));
    const std::set<fs::path> made = ProgramLogs(logFolder, "keeper");
    ASSERT_EQ(made.size(), 1u);
    const std::string log = ReadBytes(*made.begin());
    std::size_t at = 0;
    for (const std::string& line :
         {std::string("| info]  Начало работы (Редактор БД: 3.77.29223)"), std::string("| info]  Компьютер: "),
          std::string("| info]  Локальный сервер: "), std::string("| info]  Клиент: "),
          "| info]  Удален устаревший журнал: " + outdated.string() + "\r\n"})
    {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    const std::map<std::string, std::string> keeper = SettingsOf(config / ".keeper");
    EXPECT_EQ(keeper.size(), 6u);
    EXPECT_EQ(keeper.at("Backup_directory"), (home.GetConfigFile("").parent_path().parent_path() / "backup").string());
    EXPECT_EQ(keeper.at("log_debug"), "0");
    EXPECT_EQ(keeper.at("CurPerspective"), "0");
    EXPECT_EQ(keeper.at("Notebook"), "");
    EXPECT_NE(keeper.at("MainWaysPerspective_3_1_7"), "");
}

namespace {

// log_debug as stored gives the level at start; the level the log view leaves is written back.
void ExpectTheLogLevelWrittenBack(const std::string& variable, const std::string& stored, int levelAtStart,
                                  int levelSet, const std::string& written)
{
    const VChildProcessHome home(variable, ChildConfig({{".keeper", stored}}));
    const auto child = [&] {
        VChildChecks checks;
        auto* app = new VScriptedKeeperApp([&](VScriptedKeeperApp& app) {
            checks.Expect(VLog::Instance().GetLevel() == levelAtStart, "the level at start");
            VLog::Instance().SetLevel(levelSet);
            app.GetMainFrame()->Close(true);
        });
        std::exit(checks.ExitCode(RunKeeper(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    EXPECT_EQ(SettingsOf(home.GetConfigFile(".keeper")).at("log_debug"), written);
}

} // namespace

TEST_F(KeeperAppTest, LogDebugGivesTheDebugLevelAndTheLevelLeftIsWritten)
{
    ExpectTheLogLevelWrittenBack("KEEPER_LOG_DEBUG_ON_HOME", "log_debug=1\n", LOG_LEVEL_DEBUG, LOG_LEVEL_INFO, "0");
}

TEST_F(KeeperAppTest, WithoutLogDebugTheInfoLevelAndTheDebugLevelLeftIsWritten)
{
    ExpectTheLogLevelWrittenBack("KEEPER_LOG_DEBUG_OFF_HOME", "log_debug=0\n", LOG_LEVEL_INFO, LOG_LEVEL_DEBUG, "1");
}

// A ".keeper" that cannot be written (a folder of that name beside it blocks the rename) is logged
// at the error level and the program still ends normally.
TEST_F(KeeperAppTest, SettingsThatCannotBeWrittenAreLoggedAndTheProgramEndsWell)
{
    const VChildProcessHome home("KEEPER_UNWRITABLE_HOME", ChildConfig());
    if (home.IsParent())
        fs::create_directories(home.GetConfigFile(".keeper") / "blocked");
    const auto child = [] {
        auto* app = new VScriptedKeeperApp([](VScriptedKeeperApp& app) { app.GetMainFrame()->Close(true); });
        std::exit(RunKeeper(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    const std::set<fs::path> logs = ProgramLogs(LogFolder(home), "keeper");
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = ReadBytes(*logs.begin());
    EXPECT_NE(log.find("|error]  Запись файла .keeper: Не удалось записать файл настроек"), std::string::npos) << log;
}

// A frame that throws while it is built: its message, exit code 3, and the loop never runs.
TEST_F(KeeperAppTest, AFrameThatThrowsWhileBuiltEndsTheStartWith3)
{
    const VChildProcessHome home("KEEPER_FRAME_THROWS_HOME", ChildConfig());
    const auto child = [] {
        auto* app = new VScriptedKeeperApp([](VScriptedKeeperApp&) { std::cerr << "the loop ran\n"; },
                                           []() -> VKeeperMainFrame* {
                                               throw VSimpleException(L"Нет таблицы:", L"Дороги");
                                           });
        std::exit(RunKeeper(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(3), "box Ошибка: Нет таблицы: Дороги\n$");
}

// A Database line of the shared list that does not parse is shown, and the editor opens without a
// database instead of ending.
TEST_F(KeeperAppTest, ADamagedDatabaseLineIsShownAndTheFrameOpensUnconnected)
{
    const VChildProcessHome home("KEEPER_DAMAGED_LIST_HOME", ChildConfig({{".databases", "Database=одно поле\n"}}));
    const auto child = [] {
        VChildChecks checks;
        auto* app = new VScriptedKeeperApp([&checks](VScriptedKeeperApp& app) {
            checks.Expect(!app.GetMainFrame()->GetDatabase()->IsConnected(), "no database");
            checks.Expect(app.GetMainFrame()->GetTitle() == L"Редактор БД", "the first title");
            app.GetMainFrame()->Close(true);
        });
        std::exit(checks.ExitCode(RunKeeper(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^box Ошибка: Ошибка разбора строки: одно поле[^\n]*\n$");
    EXPECT_EQ(ReadBytes(home.GetConfigFile(".databases")), "Database=одно поле\n");
}

// What a command lets escape: an interrupted operation is only logged, a failure of the system's
// own or a standard one is shown under "Ошибка" and the loop goes on; only one of no known kind
// ends the program after its box.
TEST_F(KeeperAppTest, WhatACommandLetsEscapeIsShownAndOnlyTheUnknownEnds)
{
    const VChildProcessHome home("KEEPER_LOOP_HOOK_HOME", ChildConfig());
    const auto child = [] {
        auto* app = new VScriptedKeeperApp([](VScriptedKeeperApp& app) {
            RunAsMenuCommands(*app.GetMainFrame(), {
                                                       [] { throw VUserException(L"Импорт остановлен"); },
                                                       [] { throw VSimpleException(L"Нет соединения с БД", L""); },
                                                       [] { throw std::runtime_error("Нет места на диске"); },
                                                       [] { throw 42; },
                                                   });
        });
        std::exit(RunKeeper(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(255),
                "^goes on\n"
                "box Ошибка: Нет соединения с БД *\ngoes on\n"
                "box Ошибка: Нет места на диске\ngoes on\n"
                "goes on\n"
                "box Ошибка: Неизвестное исключение. Приложение будет закрыто\n$");
    const std::set<fs::path> logs = ProgramLogs(LogFolder(home), "keeper");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(ReadBytes(*logs.begin()).find("| info]  Импорт остановлен"), std::string::npos);
}

// A change of ".calcoptions" while the loop runs is seen by the next command; the export options
// stay as read at the start.
TEST_F(KeeperAppTest, AChangedOptionFileIsSeenByTheNextCommand)
{
    const VChildProcessHome home("KEEPER_WATCHER_HOME", ChildConfig());
    const auto child = [&] {
        static VChildChecks checks;
        auto* app = new VScriptedKeeperApp([&](VScriptedKeeperApp& app) {
            VKeeperMainFrame* frame = app.GetMainFrame();
            WriteBytes(home.GetConfigFile(".exportoptions"), "// x\r\nSAVE_FOLDER=/srv/exports\r\n");
            WriteBytes(home.GetConfigFile(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=47\r\n");
            WaitInTheLoop(
                [] { return VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue() == L"47"; },
                std::chrono::seconds(10), [frame](bool held) {
                    checks.Expect(held, "the calculation options reloaded");
                    checks.Expect(VSingleton<VExportOptions>::Instance().GetOption(L"SAVE_FOLDER").GetValue() == L"",
                                  "the export options as read at the start");
                    frame->Close(true);
                });
        });
        std::exit(checks.ExitCode(RunKeeper(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
