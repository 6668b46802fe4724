#include "report/reportapp.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scopedlocale.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/systemoptions.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/optionfilecheck.h"
#include "dblib/connection/accounts.h"
#include "report/mainframe.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/childapp.h"
#include "uilib/tests/fixtures/programlogs.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/fswatcher.h>
#include <wx/timer.h>
#include <wx/uilocale.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program's entry in this (child) process over the given application object: start-up,
// event loop and end, as the toolkit's entry runs them; the boxes go to the given function. A run
// of more than 60 seconds ends by SIGALRM.
int RunReport(VReportApp* app, VMessageBoxFunction boxes = PrintBox)
{
    return RunChildProgram(app, "report", 60, std::move(boxes));
}

// The program with a script that runs once the main event loop has started; the second argument,
// where given, makes the main window.
class VScriptedReportApp : public VScriptedApp<VReportApp, VScriptedReportApp>
{
public:
    using VScriptedApp::VScriptedApp;
    // Whether the watcher was there before the main loop, after start-up and a dialog's loop.
    bool watcherBeforeTheMainLoop = true;
    bool OnInit() override
    {
        const bool result = VReportApp::OnInit();
        wxGUIEventLoop dialogLoop;
        OnEventLoopEnter(&dialogLoop);
        watcherBeforeTheMainLoop = GetMainFrame()->GetConfigWatcher().IsWatcherOwnedByFrame();
        return result;
    }
};

std::string AllLogs(const fs::path& folder)
{
    std::string text;
    for (const fs::path& log : ProgramLogs(folder, "report"))
        text += ReadBytes(log);
    return text;
}

// The program's windows need an X display (xvfb-run).
class ReportAppTest : public ::testing::Test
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

TEST_F(ReportAppTest, FirstStartPreparesTheFilesTheLogAndTheWindow)
{
    const VScopedLocaleEnvironment russian("ru_RU.UTF-8");
    const VChildProcessHome home("REPORT_FIRST_START_HOME", {});
    const fs::path logFolder = LogFolder(home);
    // 31 days go, 29 stay, and so does a log of the other program however old.
    const fs::path outdated = logFolder / "report[20251101.101010.11].log";
    const fs::path recent = logFolder / "report[20251130.101010.12].log";
    const fs::path admins = logFolder / "admin[20251101.101010.13].log";
    if (home.IsParent())
    {
        fs::create_directories(logFolder);
        SetAge(outdated, 31 * DAY);
        SetAge(recent, 29 * DAY);
        SetAge(admins, 31 * DAY);
    }
    const auto child = [] {
        VChildChecks checks;
        auto* app = new VScriptedReportApp([&checks](VScriptedReportApp& app) {
            ReportMainFrame* frame = app.GetMainFrame();
            checks.Expect(frame && app.GetTopWindow() == frame, "the main window is the top window");
            checks.Expect(frame->IsShown(), "the main window is shown");
            checks.Expect(frame->GetIcons().GetIconCount() == 1,
                          "the window icon " + std::to_string(frame->GetIcons().GetIconCount()));
            checks.Expect(frame->GetConfigWatcher().IsWatcherOwnedByFrame(), "the watcher runs with the loop");
            checks.Expect(!app.watcherBeforeTheMainLoop, "no watcher before the main loop");
            // Numbers are written with a point, the rest follows the user's environment.
            char number[16];
            std::snprintf(number, sizeof number, "%.1f", 1.5);
            checks.Expect(std::string(number) == "1.5", std::string("a number is written ") + number);
            checks.Expect(std::string(std::setlocale(LC_CTYPE, nullptr)) == "ru_RU.UTF-8", "the text locale");
            checks.Expect(wxUILocale::GetCurrent().GetName().StartsWith("ru"), "the toolkit's locale");
            const std::string log = WStringToUtf8(VLog::Instance().GetPath());
            const std::regex name(R"(.*/Sledix3/log/report\[\d{8}\.\d{6}\.)" + std::to_string(::getpid()) +
                                  R"(\]\.log)");
            checks.Expect(std::regex_match(log, name), "the log's name " + log);
            frame->Close(true);
        });
        std::exit(checks.ExitCode(RunReport(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");

    const fs::path config = home.GetConfigFile("");
    ExpectEveryOptionOnce(config / ".calcoptions", VCalcOptions());
    ExpectEveryOptionOnce(config / ".detectoptions", VDetectOptions());
    ExpectEveryOptionOnce(config / ".reportoptions", VSystemOptions());
    EXPECT_FALSE(fs::exists(config / ".exportoptions"));

    EXPECT_FALSE(fs::exists(outdated));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(admins));
    std::set<fs::path> made = ProgramLogs(logFolder, "report");
    made.erase(recent);
    ASSERT_EQ(made.size(), 1u);
    // The head of the run, then the theme and what start-up removed.
    const std::string log = ReadBytes(*made.begin());
    std::size_t at = 0;
    for (const std::string& line :
         {std::string("| info]  Начало работы (Отчетные формы: "), std::string("| info]  Компьютер: "),
          std::string("| info]  Локальный сервер: "), std::string("| info]  Клиент: "),
          std::string("| info]  Тема интерфейса: 0\r\n"),
          "| info]  Удален устаревший журнал: " + outdated.string() + "\r\n"})
    {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.find(recent.string()), std::string::npos);
    EXPECT_EQ(log.find(admins.string()), std::string::npos);
}

// Two starts, however close, write two logs: the names differ by the process id.
TEST_F(ReportAppTest, EachStartHasALogOfItsOwn)
{
    const VChildProcessHome home("REPORT_TWO_STARTS_HOME", {});
    const auto child = [] {
        std::exit(RunReport(new VScriptedReportApp([](VScriptedReportApp& app) { app.GetMainFrame()->Close(true); })));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    const std::set<fs::path> logs = ProgramLogs(LogFolder(home), "report");
    ASSERT_EQ(logs.size(), 2u);
    std::set<std::string> pids;
    for (const fs::path& log : logs)
    {
        const std::string name = log.filename().string();
        pids.insert(name.substr(name.rfind('.', name.size() - 5) + 1));
    }
    EXPECT_EQ(pids.size(), 2u);
}

// An exception from the construction of the main window ends the start with exit code 3 after
// its message, as its kind says; the loop never runs, and the option files written before stay.
TEST_F(ReportAppTest, AMainWindowThatCannotBeBuiltEndsTheStartWithExitCode3)
{
    const VChildProcessHome home("REPORT_FAILED_FRAME_HOME", {});
    struct Case
    {
        const char* name;
        std::function<void()> thrower;
        const char* output;
    };
    const Case cases[] = {
        {"interrupted", [] { throw VUserException(L"Построение окна прервано"); },
         "^box Ошибка: Построение окна прервано\n$"},
        {"the system's own", [] { throw VSimpleException(L"Не найден файл", L"a.xml"); },
         "^Не найден файл a\\.xml\nbox Ошибка: Не найден файл a\\.xml\n$"},
        {"standard", [] { throw std::runtime_error("Нет места на диске"); },
         "^Нет места на диске\nbox Ошибка: Нет места на диске\n$"},
        {"unknown", [] { throw 42; }, "^box Ошибка: Неизвестное исключение. Приложение будет закрыто\n$"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto child = [&c] {
            auto* app = new VScriptedReportApp([](VScriptedReportApp&) { std::cerr << "the loop ran\n"; },
                                               [&c]() -> ReportMainFrame* {
                                                   c.thrower();
                                                   return nullptr;
                                               });
            std::exit(RunReport(app));
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(3), c.output);
    }
    EXPECT_TRUE(fs::is_regular_file(home.GetConfigFile(".calcoptions")));
    EXPECT_TRUE(fs::is_regular_file(home.GetConfigFile(".reportoptions")));
    // No frame, so no settings of it.
    EXPECT_FALSE(fs::exists(home.GetConfigFile(".report")));
}

TEST_F(ReportAppTest, WhatACommandLetsEscapeIsSortedAndOnlyTheUnknownEnds)
{
    const VChildProcessHome home("REPORT_LOOP_HOOK_HOME", {});
    const auto child = [] {
        auto* app = new VScriptedReportApp([](VScriptedReportApp& app) {
            ReportMainFrame* frame = app.GetMainFrame();
            // A command of the frame, as a menu item would run it.
            const int id = wxWindow::NewControlId();
            std::function<void()> thrower;
            frame->Bind(wxEVT_MENU, [&thrower](wxCommandEvent&) { thrower(); }, id);
            const std::function<void()> cases[] = {
                [] { throw VUserException(L"Операция прервана пользователем"); },
                [] { throw VSimpleException(L"Не найден файл", L"a.xml"); },
                [] { throw std::runtime_error("Нет места на диске"); },
                [] { throw 42; },
            };
            for (const auto& c : cases)
            {
                thrower = c;
                wxCommandEvent command(wxEVT_MENU, id);
                frame->HandleWindowEvent(command);
                const VLog& log = VLog::Instance();
                const VLogRecord last = log.GetRecord(log.GetRecordCount() - 1);
                std::cerr << "goes on, last log line " << last.GetLevel() << " " << WStringToUtf8(last.GetText()) << "\n";
            }
        });
        std::exit(RunReport(app));
    };
    // The interrupted operation is only logged at the information level; the unknown exception
    // ends the loop and then the program with the toolkit's failure code.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(255),
                "^goes on, last log line 3 Операция прервана пользователем\n"
                "box Ошибка: Не найден файл a\\.xml\ngoes on, last log line [^\n]*\n"
                "box Ошибка: Нет места на диске\ngoes on, last log line [^\n]*\n"
                "goes on, last log line [^\n]*\n"
                "box Ошибка: Неизвестное исключение. Приложение будет закрыто\n$");
}

// An edit of any file of the configuration folder reloads the three option sets, with the
// watcher's notice at the debug level in the log; nothing is written back, neither by the reloads
// nor at the end, whatever the sets hold in memory then.
TEST_F(ReportAppTest, AFileOfTheConfigurationFolderEditedWhileTheProgramRunsReloadsTheOptions)
{
    const VChildProcessHome home("REPORT_WATCHER_HOME", {});
    const std::string calculation = "// plan\r\nMIN_CURVE_ANGLE=47\r\n";
    const std::string report = "// view\r\nOPEN_MODE=Встроенный просмотр\r\n";
    const auto child = [&] {
        static VChildChecks checks;
        static const auto angle = [] { return VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE"); };
        static const auto mode = [] { return VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE"); };
        auto* app = new VScriptedReportApp([&](VScriptedReportApp& app) {
            checks.Expect(angle().GetValue() != L"47", "the default at the start");
            WriteBytes(home.GetConfigFile(".calcoptions"), calculation);
            WaitInTheLoop([] { return angle().GetValue() == L"47"; }, std::chrono::seconds(10), [&](bool held) {
                checks.Expect(held, "the edited option file is read");
                // A file of no option set reloads all three as well.
                angle().SetValue(L"48");
                WriteBytes(home.GetConfigFile(".reportoptions"), report);
                WriteBytes(home.GetConfigFile("notes.txt"), "заметка\n");
                WaitInTheLoop([] { return angle().GetValue() == L"47" && mode().GetValue() == L"Встроенный просмотр"; },
                              std::chrono::seconds(10), [&app](bool held) {
                                  checks.Expect(held, "an edit of another file reloads the options");
                                  // A choice held in memory only.
                                  VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
                                  app.GetMainFrame()->Close(true);
                              });
            });
        });
        std::exit(checks.ExitCode(RunReport(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(home.GetConfigFile(".calcoptions")), calculation);
    EXPECT_EQ(ReadBytes(home.GetConfigFile(".reportoptions")), report);
    const std::string detection = ReadBytes(home.GetConfigFile(".detectoptions"));
    EXPECT_NE(detection.find("\nINSTRUCTION=УТН-436/р\r\n"), std::string::npos) << detection;
    const std::string log = AllLogs(LogFolder(home));
    EXPECT_NE(log.find("|debug]  FSW_EVT type="), std::string::npos) << log;
    EXPECT_NE(log.find(home.GetConfigFile(".calcoptions").string()), std::string::npos) << log;
}

// While "Настройка системы" is open the options dialog owns the option values: an edit of a file
// of the folder then reloads nothing, not even once the dialog is closed; after it the watcher
// reloads again. A watcher of the test's own tells when the edit's event has come.
TEST_F(ReportAppTest, NothingIsReloadedWhileTheSystemSettingsAreOpen)
{
    const VChildProcessHome home("REPORT_SETTINGS_OPEN_HOME", {});
    const std::string calculation = "// plan\r\nMIN_CURVE_ANGLE=47\r\n";
    const auto child = [&] {
        static VChildChecks checks;
        static const auto angle = [] {
            return VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue();
        };
        static bool dialogShown = false;
        const auto makeFrame = [&]() -> ReportMainFrame* {
            VReportFrameSetup setup = DefaultReportFrameSetup();
            setup.showOptions = [&](VOptionsDialog&) {
                dialogShown = true;
                wxEvtHandler owner;
                bool seen = false;
                owner.Bind(wxEVT_FSWATCHER, [&](wxFileSystemWatcherEvent& event) {
                    seen = seen || event.GetPath().GetFullName() == ".calcoptions";
                });
                wxFileSystemWatcher probe;
                probe.SetOwner(&owner);
                probe.Add(wxFileName::DirName(home.GetConfigFile("").string()), wxFSW_EVENT_MODIFY);
                WriteBytes(home.GetConfigFile(".calcoptions"), calculation);
                checks.Expect(WaitFor([&] { return seen; }, "the edit's event"), "the edit's event came");
                FlushWindows();
                checks.Expect(angle() != L"47", "no reload while the dialog is open");
                return wxID_CANCEL;
            };
            return new ReportMainFrame(setup);
        };
        auto* app = new VScriptedReportApp(
            [&](VScriptedReportApp& app) {
                ReportMainFrame* frame = app.GetMainFrame();
                wxCommandEvent command(wxEVT_MENU, 39);
                frame->HandleWindowEvent(command);
                checks.Expect(dialogShown, "the dialog was shown");
                FlushWindows();
                checks.Expect(angle() != L"47", "no reload after the dialog");
                WriteBytes(home.GetConfigFile("notes.txt"), "заметка\n");
                WaitInTheLoop([] { return angle() == L"47"; }, std::chrono::seconds(10), [frame](bool held) {
                    checks.Expect(held, "the watcher reloads again after the dialog");
                    frame->Close(true);
                });
            },
            makeFrame);
        std::exit(checks.ExitCode(RunReport(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// The accounts of the configuration folder's settings file hold before the main window connects
// with them; a file that others may read is named in the log, its password never.
TEST_F(ReportAppTest, TheDatabaseAccountsAreReadBeforeTheMainWindow)
{
    const VChildProcessHome home("REPORT_ACCOUNTS_HOME",
                                 {{".database_accounts", "ApplicationUser=KEEPER7\nApplicationPassword=Секрет-42\n"}});
    fs::permissions(home.GetConfigFile(".database_accounts"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto child = [] {
        static bool readFirst = false;
        auto* app = new VScriptedReportApp([](VScriptedReportApp& app) { app.GetMainFrame()->Close(true); },
                                           [] {
                                               const VDatabaseAccounts& accounts = DatabaseAccounts();
                                               readFirst = accounts.applicationUser == "KEEPER7" &&
                                                           accounts.applicationPassword == WStringToUtf8(L"Секрет-42");
                                               return new ReportMainFrame(DefaultReportFrameSetup());
                                           });
        const int code = RunReport(app);
        std::exit(readFirst ? code : 4);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    const std::string log = AllLogs(LogFolder(home));
    EXPECT_NE(log.find("Файл учетных записей БД доступен другим пользователям: " +
                       home.GetConfigFile(".database_accounts").string()),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Секрет-42"), std::string::npos) << log;
}

// Damaged settings never keep the program from starting: a database line that does not parse and
// a page that is no number leave no database and page 0, and the main loop runs.
TEST_F(ReportAppTest, DamagedSettingsStartTheProgramAllTheSame)
{
    const VChildProcessHome home("REPORT_DAMAGED_SETTINGS_HOME",
                                 {{".databases", "Database=не запись\n"}, {".report", "SelectedPage=abc\n"}});
    const auto child = [] {
        auto* app = new VScriptedReportApp([](VScriptedReportApp& app) {
            std::cerr << "the loop ran\n";
            app.GetMainFrame()->Close(true);
        });
        std::exit(RunReport(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "the loop ran\n");
}

// A database that cannot be attached is shown in a box and the program goes on without it; the
// product account's password appears neither in the box nor in the log.
TEST_F(ReportAppTest, AFailedAttachmentIsShownWithoutThePassword)
{
    const VChildProcessHome home("REPORT_FAILED_ATTACH_HOME", {});
    const fs::path missing = home.GetConfigFile("").parent_path() / "нет" / "missing.fdb";
    if (home.IsParent())
    {
        WriteBytes(home.GetConfigFile(".database_accounts"), "ApplicationUser=KEEPER7\nApplicationPassword=Секрет-42\n");
        fs::permissions(home.GetConfigFile(".database_accounts"), fs::perms::owner_read | fs::perms::owner_write);
        WriteBytes(home.GetConfigFile(".databases"), "Database=Пропавшая;;" + missing.string() + ";/tmp\n");
    }
    const auto child = [] {
        static std::vector<VMessageBox> boxes;
        static VChildChecks checks;
        auto* app = new VScriptedReportApp([](VScriptedReportApp& app) {
            checks.Expect(boxes.size() == 1, "one box, not " + std::to_string(boxes.size()));
            for (const VMessageBox& box : boxes)
            {
                const std::string text = WStringToUtf8(box.text);
                checks.Expect(box.caption == L"Ошибка", "the caption " + WStringToUtf8(box.caption));
                checks.Expect(text.find("missing.fdb") != std::string::npos, "the box names the file: " + text);
                checks.Expect(text.find(WStringToUtf8(L"Секрет-42")) == std::string::npos, "no password: " + text);
            }
            const std::wstring title = app.GetMainFrame()->GetTitle().ToStdWstring();
            checks.Expect(title.find(L"Пропавшая") == std::wstring::npos, "no database in the title " + WStringToUtf8(title));
            app.GetMainFrame()->Close(true);
        });
        std::exit(checks.ExitCode(RunReport(app, [](const VMessageBox& box) {
            boxes.push_back(box);
            return wxOK;
        })));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    const std::string log = AllLogs(LogFolder(home));
    EXPECT_EQ(log.find("Секрет-42"), std::string::npos) << log;
}

// An outdated log that cannot be deleted is logged as an error and the program starts all the same.
TEST_F(ReportAppTest, AnOldLogThatCannotBeDeletedIsLoggedAndTheProgramStartsAllTheSame)
{
    const VChildProcessHome home("REPORT_KEPT_LOG_HOME", {});
    const fs::path kept = LogFolder(home) / "report[20251101.101010.13].log";
    // The immutable flag keeps even the superuser from deleting the file; it goes before the home.
    struct VImmutable
    {
        fs::path file;
        bool set = false;
        ~VImmutable()
        {
            if (set)
                RunProgram({"chattr", "-i", file.string()});
        }
    } immutable{kept};
    if (home.IsParent())
    {
        fs::create_directories(LogFolder(home));
        SetAge(kept, 31 * DAY);
        try
        {
            RunProgram({"chattr", "+i", kept.string()});
            immutable.set = true;
        }
        catch (const std::runtime_error& e)
        {
            GTEST_SKIP() << "the file system cannot keep a file from deletion here: " << e.what();
        }
    }
    const auto child = [] {
        std::exit(RunReport(new VScriptedReportApp([](VScriptedReportApp& app) { app.GetMainFrame()->Close(true); })));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    EXPECT_TRUE(fs::exists(kept));
    std::string log;
    for (const fs::path& file : ProgramLogs(LogFolder(home), "report"))
        if (file != kept)
            log += ReadBytes(file);
    EXPECT_NE(log.find("|error]  Не удалось удалить устаревший журнал: "), std::string::npos) << log;
}
