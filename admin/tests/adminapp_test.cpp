/*
 * Runs the whole program in child processes and checks its start, its running and its end. A test
 * prepares a home folder and starts a scripted application inside EXPECT_EXIT; the script works on
 * the main window once the event loop runs, then usually closes it. The child answers through its
 * exit code and error output, after which the parent reads the option files, settings and logs
 * left in the home. In the "threadsafe" style the child runs the test body again from the top, so
 * steps meant for one side only ask IsParent() first. Two tests at the end of the range do without
 * a display.
 */
#include "admin/adminapp.h"

#include "admin/mainframe.h"
#include "admin/sample/sample.h"
#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/settings/logrecordlimit.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scopedlocale.h"
#include "baselib/text/strlib.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/optionfilecheck.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "dblib/connection/accounts.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "t6flib/debug/developermode.h"
#include "uilib/app/endsignals.h"
#include "uilib/charts/canvas.h"
#include "uilib/charts/drawingframe.h"
#include "uilib/charts/graphtreectrl.h"
#include "uilib/http/peersettings.h"
#include "uilib/importexport/graphselectdialog.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/childapp.h"
#include "uilib/tests/fixtures/programlogs.h"
#include "uilib/tests/fixtures/testframe.h"
#include "uilib/tests/fixtures/treecontrol.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/trees/directiontree.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program's entry in this (child) process over the given application object: start-up,
// event loop and end, as the toolkit's entry runs them. Returns the exit code of the entry; a run
// of more than 30 seconds ends by SIGALRM.
int RunAdmin(VAdminApp* app)
{
    return RunChildProgram(app, "admin", 30);
}

// The program with a script that runs once the main event loop has started; the second argument,
// where given, checks the parameter registry in its place.
class VScriptedAdminApp : public VScriptedApp<VAdminApp, VScriptedAdminApp>
{
public:
    using VScriptedApp::VScriptedApp;
    // Whether the watcher was there before the main loop, after start-up and a dialog's loop
    // (as a box shown during start-up runs one).
    bool watcherBeforeTheMainLoop = true;
    // After the real start-up it calls the hook for entering a loop with a loop that is not the
    // main one, as a modal dialog would, and notes whether the frame took a watcher then. The loop
    // is never run. The result of the start-up is passed on unchanged.
    bool OnInit() override
    {
        const bool result = VAdminApp::OnInit();
        wxGUIEventLoop dialogLoop;
        OnEventLoopEnter(&dialogLoop);
        watcherBeforeTheMainLoop = GetMainFrame()->IsWatcherOwnedByFrame();
        return result;
    }
};

fs::path SledixFolder(const VChildProcessHome& home)
{
    return home.GetConfigFile("").parent_path().parent_path();
}

// The program's windows need an X display (xvfb-run).
class AdminAppTest : public ::testing::Test
{
protected:
    // A skip in the set-up keeps the test body from running, so no child is started without a
    // display.
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the program's windows need an X display: run the tests under xvfb-run";
    }
};

} // namespace

TEST_F(AdminAppTest, FirstStartPreparesTheFilesTheLogAndTheWindow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set in the environment before the child is started, which inherits it; the locale checks in
    // the script depend on it.
    const VScopedLocaleEnvironment russian("ru_RU.UTF-8");
    const VChildProcessHome home("ADMIN_FIRST_START_HOME", {});
    const fs::path logFolder = SledixFolder(home) / "log";
    const fs::path outdated = logFolder / "admin[20251101.101010.11].log";
    const fs::path recent = logFolder / "admin[20251130.101010.12].log";
    const fs::path other = logFolder / "adminx.txt";
    // Only the parent makes the files. The child comes through here again, and its start-up must
    // find the folder as the parent left it.
    if (home.IsParent())
    {
        fs::create_directories(logFolder);
        // The ages of 31 and 29 days lie on either side of the limit for old logs. The third file
        // is as old as the first but has no log's name, so its age must not matter.
        SetAge(outdated, 31 * DAY);
        SetAge(recent, 29 * DAY);
        SetAge(other, 31 * DAY);
    }
    const auto child = [] {
        VChildChecks checks;
        // The checks may be held by reference: RunAdmin returns only after the script has run,
        // while this function is still active.
        auto* app = new VScriptedAdminApp([&checks](VScriptedAdminApp& app) {
            VAdminMainFrame* frame = app.GetMainFrame();
            checks.Expect(frame && app.GetTopWindow() == frame, "the main window is the top window");
            checks.Expect(frame->IsShown(), "the main window is shown");
            checks.Expect(frame->GetIcons().GetIconCount() == 1, "the window icon " + std::to_string(frame->GetIcons().GetIconCount()));
            checks.Expect(frame->IsWatcherOwnedByFrame(), "the watcher runs with the loop");
            checks.Expect(!app.watcherBeforeTheMainLoop, "no watcher before the main loop");
            // Numbers are written with a point, the rest follows the user's environment.
            char number[16];
            std::snprintf(number, sizeof number, "%.1f", 1.5);
            checks.Expect(std::string(number) == "1.5", std::string("a number is written ") + number);
            checks.Expect(std::string(std::setlocale(LC_CTYPE, nullptr)) == "ru_RU.UTF-8", "the text locale");
            checks.Expect(wxUILocale::GetCurrent().GetName().StartsWith("ru"), "the toolkit's locale");
            checks.Expect(VLog::Instance().GetLevel() == LOG_LEVEL_INFO, "the log level");
            const std::string log = WStringToUtf8(VLog::Instance().GetPath());
            // The log is named after the program, eight digits, six digits and the process number,
            // as in admin[20251130.101010.12].log.
            const std::regex name(R"(.*/Sledix3/log/admin\[\d{8}\.\d{6}\.)" + std::to_string(::getpid()) + R"(\]\.log)");
            checks.Expect(std::regex_match(log, name), "the log's name " + log);
            // Closing the main window ends the loop, so RunAdmin returns and the child can report.
            frame->Close(true);
        });
        std::exit(checks.ExitCode(RunAdmin(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");

    const fs::path config = home.GetConfigFile("");
    // None of these files existed before the start; each must now list its registered options,
    // once each.
    ExpectEveryOptionOnce(config / ".calcoptions", VCalcOptions());
    ExpectEveryOptionOnce(config / ".detectoptions", VDetectOptions());
    ExpectEveryOptionOnce(config / ".reportoptions", VSystemOptions());
    ExpectEveryOptionOnce(config / ".exportoptions", VExportOptions());

    // The outdated log went; the one of 29 days and the file of another kind stay.
    EXPECT_FALSE(fs::exists(outdated));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(other));
    std::vector<fs::path> made;
    for (const fs::directory_entry& entry : fs::directory_iterator(logFolder))
        if (entry.path() != recent && entry.path() != other)
            made.push_back(entry.path());
    // Exactly one new log. The outdated file is not left out of the collection above, so it would
    // be counted here if it were still there.
    ASSERT_EQ(made.size(), 1u);
    // The head of the run, then what start-up removed.
    const std::string log = ReadBytes(made[0]);
    // Each search begins where the line before it was found, so the loop checks the order of the
    // lines as well as their presence.
    std::size_t at = 0;
    for (const std::string& line : {std::string("]  Начало работы (Следикс: 3.77.29223)\r\n"), std::string("]  Компьютер: "),
                                    std::string("]  Локальный сервер: "), std::string("]  Клиент: "),
                                    std::string("]  Тема интерфейса: 0\r\n"),
                                    "]  Удален устаревший журнал: " + outdated.string() + "\r\n"})
    {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    // The log that is young enough is not mentioned either, so it was not even tried.
    EXPECT_EQ(log.find(recent.string()), std::string::npos);
}

TEST_F(AdminAppTest, AnOldLogThatCannotBeDeletedIsLoggedAndTheProgramStartsAllTheSame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_KEPT_LOG_HOME", {});
    const fs::path logFolder = SledixFolder(home) / "log";
    const fs::path kept = logFolder / "admin[20251101.101010.13].log";
    // The immutable flag keeps even the superuser from deleting the file; it goes before the home.
    struct VImmutable
    {
        fs::path file;
        // Becomes true only after the flag was really set. It stays false in the child and when
        // the command fails, and the destructor then has nothing to undo.
        bool set = false;
        ~VImmutable()
        {
            if (set)
                RunProgram({"chattr", "-i", file.string()});
        }
    } immutable{kept};
    if (home.IsParent())
    {
        fs::create_directories(logFolder);
        SetAge(kept, 31 * DAY);
        try
        {
            // Throws when the command fails, for example without the needed rights or on a file
            // system without such flags; the test is then skipped, as it could not show anything.
            RunProgram({"chattr", "+i", kept.string()});
            immutable.set = true;
        }
        catch (const std::runtime_error& e)
        {
            GTEST_SKIP() << "the file system cannot keep a file from deletion here: " << e.what();
        }
    }
    const auto child = [] {
        auto* app = new VScriptedAdminApp([](VScriptedAdminApp& app) { app.GetMainFrame()->Close(true); });
        std::exit(RunAdmin(app));
    };
    // Nothing may appear on the error output. Boxes are printed there in the child, so this also
    // proves that the failed deletion shows no box.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    EXPECT_TRUE(fs::exists(kept));
    // All the logs but the kept one are joined, so the name of the new log need not be known.
    std::string log;
    for (const fs::directory_entry& entry : fs::directory_iterator(logFolder))
        if (entry.path() != kept)
            log += ReadBytes(entry.path());
    EXPECT_NE(log.find("|error]  Не удалось удалить устаревший журнал: "), std::string::npos) << log;
}

TEST_F(AdminAppTest, AnOptionFileWithUnknownAndMissingKeysHoldsExactlyTheRegisteredOnesAfterTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One key the program does not know and one known key with a value of its own; all other
    // options are missing from the file.
    const VChildProcessHome home("ADMIN_OPTION_KEYS_HOME",
                                 {{".calcoptions", "// old\r\nNO_SUCH_OPTION=1\r\n// plan\r\nMIN_CURVE_ANGLE=45\r\n"}});
    const auto child = [] {
        auto* app = new VScriptedAdminApp([](VScriptedAdminApp& app) { app.GetMainFrame()->Close(true); });
        std::exit(RunAdmin(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    VCalcOptions expected;
    // The expected file is the set of defaults with the one value that was given, which must
    // survive the rewriting.
    expected.GetOption(L"MIN_CURVE_ANGLE").SetValue(L"45");
    ExpectEveryOptionOnce(home.GetConfigFile(".calcoptions"), expected);
    // The start writes the file from the registered options, so a key that is not among them
    // disappears.
    EXPECT_EQ(ReadBytes(home.GetConfigFile(".calcoptions")).find("NO_SUCH_OPTION"), std::string::npos);
}

// The accounts of the configuration folder's settings file hold before the main window connects;
// a file that others may read is named in the log, its password never.
TEST_F(AdminAppTest, TheDatabaseAccountsAreReadAtTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_ACCOUNTS_HOME",
                                 {{".database_accounts", "ApplicationUser=KEEPER7\nApplicationPassword=Секрет-42\n"}});
    // Reading by the group is what brings about the line in the log checked below. The owner keeps
    // both rights, so the program can still read the file.
    fs::permissions(home.GetConfigFile(".database_accounts"), fs::perms::owner_read | fs::perms::owner_write |
                                                                   fs::perms::group_read);
    const auto child = [] {
        auto* app = new VScriptedAdminApp([](VScriptedAdminApp& app) {
            const VDatabaseAccounts& accounts = DatabaseAccounts();
            // A mismatch ends the child at once with a code that differs from the expected 0. The
            // password is compared in UTF-8, as the file holds it.
            if (accounts.applicationUser != "KEEPER7" || accounts.applicationPassword != WStringToUtf8(L"Секрет-42"))
                std::exit(4);
            app.GetMainFrame()->Close(true);
        });
        std::exit(RunAdmin(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    std::string log;
    for (const fs::directory_entry& entry : fs::directory_iterator(SledixFolder(home) / "log"))
        log += ReadBytes(entry.path());
    EXPECT_NE(log.find("Файл учетных записей БД доступен другим пользователям: " +
                       home.GetConfigFile(".database_accounts").string()),
              std::string::npos)
        << log;
    // The log lines about the file may name its path but not what it contains.
    EXPECT_EQ(log.find("Секрет-42"), std::string::npos) << log;
}

TEST_F(AdminAppTest, ADamagedSettingsFileIsLoggedAndTheProgramStartsAllTheSame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Four kinds of bad value: a word for a number, a number with a letter after it, a date with
    // month 45 and a word for the layout.
    const VChildProcessHome home("ADMIN_DAMAGED_SETTINGS_HOME",
                                 {{".admin", "mainSortType=abc\nstSortType=1x\nDateFrom=13.45.2024\nCurLayout=wide\n"}});
    const auto child = [] {
        auto* app = new VScriptedAdminApp([](VScriptedAdminApp& app) { app.GetMainFrame()->Close(true); });
        std::exit(RunAdmin(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    std::string log;
    for (const fs::directory_entry& entry : fs::directory_iterator(SledixFolder(home) / "log"))
        log += ReadBytes(entry.path());
    // Each bad value is reported with its key and the text as written, so one of them does not
    // hide the others. The exit code 0 above shows that the start went on.
    for (const char* line : {"Неверное значение mainSortType в файле настроек: \"abc\"",
                             "Неверное значение stSortType в файле настроек: \"1x\"",
                             "Неверное значение DateFrom в файле настроек: \"13.45.2024\"",
                             "Неверное значение CurLayout в файле настроек: \"wide\""})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(AdminAppTest, AFailedStartShowsWhyAndEndsWithExitCode3)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_FAILED_START_HOME", {});
    const char* const limitBefore = std::getenv(LOG_RECORD_LIMIT_VARIABLE);
    // Copied into a string, because the pointer from getenv need not stay valid once setenv or
    // unsetenv changes the variable.
    const std::optional<std::string> saved = limitBefore ? std::optional<std::string>(limitBefore) : std::nullopt;
    struct Case
    {
        const char* name;
        // The log's record limit in the environment; none when null.
        const char* logLimit;
        // Runs in place of the program's own registry check, so a case can make the start fail at
        // that point.
        VAdminApp::VRegistryCheck checkRegistry;
        // The whole error output, anchored at both ends: the message itself and then the box with
        // the same words. Any further line, such as the script's "the loop ran", breaks the match.
        const char* box;
    };
    const Case cases[] = {
        {"a registry without a code", nullptr,
         [] {
             VParameterRegistry registry;
             BuildParameterRegistry(registry);
             // A complete registry is built first, so the missing code 17 is the only thing the
             // check can object to.
             registry.erase(17);
             CheckParameterRegistry(registry);
         },
         // On the error output too, and neither there nor in the box with the source location.
         "^Параметр 17 не имеет описания\nbox Ошибка: Параметр 17 не имеет описания\n$"},
        {"a log setting that is no number", "много", [] { CheckParameterRegistry(); },
         "^Число записей журнала в памяти должно быть целым числом больше нуля SLEDIX_LOG_RECORD_LIMIT=много\n"
         "box Ошибка: Число записей журнала в памяти должно быть целым числом больше нуля "
         "SLEDIX_LOG_RECORD_LIMIT=много\n$"},
    };
    for (const Case& c : cases)
    {
        // Each case sets or clears the variable for itself, so the first does not depend on the
        // caller's environment nor the second on the first.
        SCOPED_TRACE(c.name);
        if (c.logLimit)
            setenv(LOG_RECORD_LIMIT_VARIABLE, c.logLimit, 1);
        else
            unsetenv(LOG_RECORD_LIMIT_VARIABLE);
        // The loop is never reached.
        EXPECT_EXIT(std::exit(RunAdmin(new VScriptedAdminApp([](VScriptedAdminApp&) { std::cerr << "the loop ran\n"; },
                                                              c.checkRegistry))),
                    ::testing::ExitedWithCode(3), c.box);
    }
    // The environment belongs to the whole test process, so later tests must find it as it was.
    if (saved)
        setenv(LOG_RECORD_LIMIT_VARIABLE, saved->c_str(), 1);
    else
        unsetenv(LOG_RECORD_LIMIT_VARIABLE);
}

TEST_F(AdminAppTest, WhatACommandLetsEscapeIsSortedAndOnlyTheUnknownEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_LOOP_HOOK_HOME", {});
    const auto child = [] {
        // Throws one exception of each kind from a menu command. The first leaves only "goes on"
        // in the output; the next four each show a box and then go on. The number 42 is of no kind
        // the program knows, and its box is the last line.
        auto* app = new VScriptedAdminApp([](VScriptedAdminApp& app) {
            RunAsMenuCommands(*app.GetMainFrame(), {
                [] { throw VUserException(L"Операция прервана пользователем"); },
                [] { throw VSimpleException(L"Не найден файл", L"a.t6f"); },
                [] { throw std::runtime_error("Нет места на диске"); },
                [] { throw L"Текст ошибки"; },
                [] { throw std::wstring(L"Строка ошибки"); },
                [] { throw 42; },
            });
        });
        // An exit status keeps only the low eight bits, so a code of -1 from RunAdmin reaches the
        // parent as 255.
        std::exit(RunAdmin(app));
    };
    // The interrupted operation shows nothing; the unknown exception ends the loop and then the
    // program with the toolkit's failure code.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(255),
                "^goes on\n"
                "box Ошибка: Не найден файл a.t6f\ngoes on\n"
                "box Ошибка: Нет места на диске\ngoes on\n"
                "box Ошибка: Текст ошибки\ngoes on\n"
                "box Ошибка: Строка ошибки\ngoes on\n"
                "goes on\n"
                "box Ошибка: Неизвестное исключение. Приложение будет закрыто\n$");
}

TEST_F(AdminAppTest, AnInterruptedCommandIsLoggedAtTheInformationLevel)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_INTERRUPTED_HOME", {});
    const auto child = [] {
        VChildChecks checks;
        auto* app = new VScriptedAdminApp([&checks](VScriptedAdminApp& app) {
            VAdminMainFrame* frame = app.GetMainFrame();
            // A newly reserved identifier cannot meet one of the frame's own commands.
            const int id = wxWindow::NewControlId();
            frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw VUserException(L"Загрузка прервана"); }, id);
            wxCommandEvent command(wxEVT_MENU, id);
            // HandleWindowEvent hands an exception from the handler to the application's hook for
            // the main loop and does not let it out, so the script goes on to the lines below.
            frame->HandleWindowEvent(command);
            const VLog& log = VLog::Instance();
            // The last record must be the interruption itself: nothing may be logged after it.
            const VLogRecord last = log.GetRecord(log.GetRecordCount() - 1);
            checks.Expect(last.GetText() == L"Загрузка прервана" && last.GetLevel() == LOG_LEVEL_INFO,
                          "the last log line " + WStringToUtf8(last.GetText()));
            frame->Close(true);
        });
        std::exit(checks.ExitCode(RunAdmin(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
}

// A logout while a command runs: the end signal makes the command's progress window answer
// stopped at the command's next step, so the command ends there rather than at its end; the
// frame then closes from the main loop, its settings saved, and the program ends with exit code 0.
// The same when the signal comes while the stop question "Прервать текущую операцию?" is open: the
// question (the program's own box, which the end can close) ends unanswered and the command stops.
TEST_F(AdminAppTest, AnEndSignalStopsTheRunningCommandAtItsNextStepAndEndsTheProgram)
{
    // The test runs twice, with the signal sent during the work and with it sent while the
    // question is open. In both rounds the script plays a long command inside the main loop.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool questionOpen : {false, true})
    {
        SCOPED_TRACE(questionOpen ? "the stop question open" : "the command running");
        const VChildProcessHome home("ADMIN_END_SIGNAL_HOME", {});
        const auto child = [questionOpen] {
            // Static, as the box function below captures nothing and can reach only such
            // variables.
            static VChildChecks checks;
            static int questions = 0;
            // The box shown as the toolkit shows it, once the signal is sent.
            static VMessageBoxFunction toolkitBox;
            auto* app = new VScriptedAdminApp([questionOpen](VScriptedAdminApp& app) {
                // With a pause of a millisecond or more at each step, all of them take at least
                // 100 seconds, past the 30 seconds RunAdmin allows. A command that is not stopped
                // therefore cannot pass by simply finishing.
                constexpr int STEPS = 100000;
                constexpr int SIGNALLED_AT = 10;
                // The empty function brings back the toolkit's box in place of the printing one of
                // the child program. The next call returns it as the function it replaces, and the
                // wrapper passes every box on to it.
                SetMessageBoxFunction({});
                toolkitBox = SetMessageBoxFunction([](const VMessageBox& box) {
                    if (box.text == STOP_QUESTION_TEXT)
                    {
                        // Counted before the signal goes out. The signal is sent ahead of the
                        // box's opening, so the question is closed by the end of the program and
                        // not by an answer.
                        ++questions;
                        ::kill(::getpid(), SIGTERM);
                    }
                    return toolkitBox(box);
                });
                const auto progress = NewProgressWindow(1, L"Перешифровка", true);
                // The plain progress interface has no buttons; the window behind it is needed to
                // find Cancel.
                auto* window = dynamic_cast<VProgressWindow*>(progress.get());
                progress->SetRange(0, STEPS);
                int step = 0;
                // The stop flag is asked before each step, as a real command does, so the step in
                // progress is still completed.
                for (; step < STEPS && !progress->GetStopFlag(); ++step)
                {
                    if (step == SIGNALLED_AT && !questionOpen)
                        ::kill(::getpid(), SIGTERM);
                    if (step == SIGNALLED_AT && questionOpen)
                    {
                        // Cancel pressed: its question opens in the next update.
                        auto* press = new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL);
                        press->SetEventObject(window->FindWindow(wxID_CANCEL));
                        // QueueEvent takes ownership of the event, which is why it is made with
                        // new and not deleted here. The press is handled later, when Update lets
                        // events through.
                        window->FindWindow(wxID_CANCEL)->GetEventHandler()->QueueEvent(press);
                    }
                    progress->SetPosition(0, step);
                    progress->Update();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // The signal falls in step 10, so the count is at least 11 afterwards. The upper
                // margin is wide because the end of the question and the signal's arrival take
                // some time.
                checks.Expect(step > SIGNALLED_AT && step < SIGNALLED_AT + 5000,
                              "the command stops soon after the signal, at step " + std::to_string(step));
                checks.Expect(IsProgramEndRequested(), "the end is requested");
                // The script still runs as the command, so the frame must not have been closed
                // beneath it; it goes once the main loop has control again.
                checks.Expect(app.GetMainFrame()->IsShown(), "the frame stays until the command has ended");
                checks.Expect(questions == (questionOpen ? 1 : 0),
                              "the stop question asked " + std::to_string(questions) + " times");
            });
            std::exit(checks.ExitCode(RunAdmin(app)));
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
        // The child of the second round passes over the first EXPECT_EXIT without running its
        // program, so the checks of the files are left to the parent.
        if (!home.IsParent())
            continue;
        // The home starts without this file, so its being there with a layout value proves that
        // the settings were saved at the end.
        const std::string settings = ReadBytes(home.GetConfigFile(".admin"));
        EXPECT_NE(settings.find("CurPerspective=0\n"), std::string::npos) << settings;
        std::string log;
        for (const fs::directory_entry& entry : fs::directory_iterator(SledixFolder(home) / "log"))
            log += ReadBytes(entry.path());
        EXPECT_NE(log.find("Получен сигнал завершения " + std::to_string(SIGTERM)), std::string::npos) << log;
    }
}

namespace {

// Counts the progress windows titled "Обновление файлов" that are made while it exists.
class VRefreshWindowCount : public wxEventFilter
{
public:
    // Event filters form one list for the whole program, so the object must take itself out again
    // before it goes.
    VRefreshWindowCount() { wxEvtHandler::AddFilter(this); }
    ~VRefreshWindowCount() override { wxEvtHandler::RemoveFilter(this); }
    // Returning Event_Skip lets every event go on to its handlers as if there were no filter. The
    // cast gives null for other windows, which are not counted.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_CREATE)
            if (auto* window = dynamic_cast<VProgressWindow*>(event.GetEventObject());
                window != nullptr && window->GetTitle() == L"Обновление файлов")
                ++count;
        return Event_Skip;
    }
    int count = 0;
};

} // namespace

// The ends of the program with a chart window open over the sample's first trip, opened by the
// chart command of the folder list: SIGTERM (a logout), "Выход" of the menu "Файл", and the main
// window's close as the window manager asks for it, with the chart's data edited and not. The
// chart window closes with the main window and refreshes nothing: no progress window, no database
// after it is detached. After an end signal no box is shown (the chart's question takes its safe
// answer: the edits are not kept); "Выход" and the close ask it, and No keeps nothing either, nor
// does Cancel, which the main window's close does not wait for (the chart window goes first). The
// program ends with exit code 0, its settings saved, and the trip file is as it was. A chart window
// closed alone while the program goes on re-reads its file under the progress window.
TEST_F(AdminAppTest, EveryEndWithAChartWindowOpenEndsTheProgramAndRefreshesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class End
    {
        Signal,
        Exit,
        Close,
    };
    struct Case
    {
        const char* name;
        End end;
        // Edited data is what makes the chart ask its question, so the cases come in pairs with
        // and without it.
        bool edited;
        // The chart window is closed by itself first, while the program goes on.
        bool closedAlone;
        // The number of times the chart's question is expected: 0 after a signal even with edits,
        // 1 for an edited chart when the user ends the program.
        int questions;
        // Only the chart window that closes while the program goes on re-reads its file, so one
        // case alone expects a refresh.
        int refreshWindows;
        // The answer to the chart's question.
        int answer = wxNO;
    };
    const std::vector<Case> cases = {
        {"SIGTERM", End::Signal, false, false, 0, 0},
        {"SIGTERM, edited", End::Signal, true, false, 0, 0},
        {"Выход", End::Exit, false, false, 0, 0},
        {"Выход, edited", End::Exit, true, false, 1, 0},
        {"the frame's close", End::Close, false, false, 0, 0},
        {"the frame's close, edited", End::Close, true, false, 1, 0},
        {"Выход, edited, the chart's question cancelled", End::Exit, true, false, 1, 0, wxCANCEL},
        {"the chart window closed alone, then SIGTERM", End::Signal, false, true, 0, 1},
    };
    // One home serves all the cases: the sample is made once by the parent, and each case starts
    // the program on it again. Hence the trip file must be unchanged after every case and not only
    // after the last.
    const VChildProcessHome home("ADMIN_END_CHART_HOME", {});
    const std::wstring trip = L"2026_10_13_way1.t6f";
    static fs::path tripFile;
    if (home.IsParent())
    {
        const VNormOptions options{L"ГН-617"};
        const VSampleReport made = MakeSample(
            {SledixFolder(home), home.GetConfigFile(".databases"), fs::path(SLEDIX_SOURCE_DIR) / "sql"});
        tripFile = made.folder / "trips" / trip;
    }
    // The path is known only where the sample was made, so the child takes an empty string and
    // never compares it.
    const std::string tripBytes = home.IsParent() ? ReadBytes(tripFile) : std::string();
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        const Case c = cases[index];
        SCOPED_TRACE(c.name);
        // Removed before each case, so the settings found afterwards were written by this case's
        // run.
        if (home.IsParent())
            fs::remove(home.GetConfigFile(".admin"));
        const auto child = [c, trip] {
            static VChildChecks checks;
            // Made before the application starts, so a refresh window is counted from the first
            // one on. Static, because it is still needed after the script has returned.
            static VRefreshWindowCount refreshes;
            static int questions = 0;
            static int boxes = 0;
            // The three ways to end. The close is not forced, so the windows may ask their
            // questions, unlike Close(true) in the paths that give up.
            const auto end = [c](VAdminMainFrame& frame) {
                if (c.end == End::Signal)
                    ::kill(::getpid(), SIGTERM);
                else if (c.end == End::Exit)
                    SendMenuCommand(frame, frame.GetMenuBar()->FindMenuItem(L"Файл", L"Выход"));
                else
                    frame.Close();
            };
            auto* app = new VScriptedAdminApp([c, trip, end](VScriptedAdminApp& app) {
                VAdminMainFrame& frame = *app.GetMainFrame();
                checks.Expect(frame.GetDatabase()->IsConnected(), "the sample's database is connected");
                wxTreeCtrl& tree = *frame.GetDirectionTree();
                const wxTreeItemId direction =
                    ChildItemStartingWith(tree, ChildItemStartingWith(tree, tree.GetRootItem(), L"Главные пути"), L"24100");
                const wxTreeItemId way = ChildItemStartingWith(tree, direction, L"1");
                checks.Expect(way.IsOk(), "the sample's first way is in the tree");
                if (!way.IsOk())
                {
                    // Without the way nothing below can work. The forced close ends the child at
                    // once with the failed check on record, where a bare return would leave it
                    // running until its time is up.
                    frame.Close(true);
                    return;
                }
                tree.SelectItem(way);
                VFileListCtrl& list = *frame.GetFileList();
                // Exactly one row ends up selected: the loop selects the sample's trip and clears
                // the mark on every other row.
                const auto& rows = list.GetShownRows().Items();
                for (long row = 0; row < static_cast<long>(rows.size()); ++row)
                    list.SetItemState(row, rows[row]->file.GetName() == trip ? wxLIST_STATE_SELECTED : 0,
                                      wxLIST_STATE_SELECTED);
                // The layout "Геометрия рельсовой колеи" chosen in the dialog of the command.
                wxTimer chooser;
                // The chart command opens a modal dialog and returns only after it closes, so the
                // choice has to come from a timer that fires inside the dialog's own loop.
                chooser.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
                    for (wxWindow* window : wxTopLevelWindows)
                        if (auto* dialog = dynamic_cast<VGraphSelectDialog*>(window); dialog && dialog->IsModal())
                        {
                            wxTreeCtrl& tree = *dialog->GetTree();
                            const wxTreeItemId group = ChildItemStartingWith(tree, tree.GetRootItem(), L"Геометрия");
                            const wxTreeItemId layout = ChildItemStartingWith(tree, group, L"Геометрия рельсовой колеи");
                            // The layout is not in the tree at this tick; the next one tries
                            // again.
                            if (!layout.IsOk())
                                return;
                            tree.SelectItem(layout);
                            Press(*dialog, wxID_OK);
                        }
                });
                // Started before the command, which would otherwise wait in the dialog with nobody
                // to answer. It repeats every 20 ms, so it does not matter how long the dialog
                // takes to appear.
                chooser.Start(20);
                wxCommandEvent command(wxEVT_MENU);
                frame.OnParameterCharts(command);
                // The timer has done its work once the command is back; stopping it keeps it from
                // answering another dialog.
                chooser.Stop();
                std::vector<VDrawingFrame*> charts;
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* chart = dynamic_cast<VDrawingFrame*>(window))
                        charts.push_back(chart);
                // The toolkit's list of windows and the frame's own list must agree on the single
                // chart.
                checks.Expect(charts.size() == 1 && frame.GetChartWindows().size() == 1,
                              "the command opened one chart window");
                if (charts.size() != 1)
                {
                    frame.Close(true);
                    return;
                }
                if (c.edited)
                {
                    auto drawing = std::dynamic_pointer_cast<VParameterDrawing>(charts[0]->GetCanvas()->GetDrawing());
                    // Marks the parameter as changed without touching a value; that is enough for
                    // the chart to ask about saving.
                    drawing->GetActiveDataSet()->MarkChanged(WIDTH);
                    checks.Expect(drawing->IsChanged(), "the chart's data is edited");
                }
                if (!c.closedAlone)
                {
                    end(frame);
                    return;
                }
                // The window is closed while the main window stays, which is the one situation
                // where its file is read again.
                charts[0]->Close();
                // The closing and the refresh finish in later turns of the loop, so the script
                // returns and the program is ended from the continuation, whether or not the wait
                // succeeded in time.
                WaitInTheLoop([&frame] { return frame.GetChartWindows().empty() && refreshes.count == 1; },
                              WINDOW_DEADLINE, [&frame, end](bool held) {
                                  checks.Expect(held, "the chart window closed alone re-read its file");
                                  end(frame);
                              });
            });
            // Every box is counted, but only the chart's question gets the case's answer; others
            // are printed. Equal totals below then mean that no other box appeared.
            const int code = RunChildProgram(app, "admin", 40, [c](const VMessageBox& box) {
                ++boxes;
                if (box.text == L"Были внесены изменения в исходные данные. Сохранить?")
                {
                    ++questions;
                    return c.answer;
                }
                return PrintBox(box);
            });
            checks.Expect(boxes == questions, "no other box, " + std::to_string(boxes) + " shown");
            checks.Expect(questions == c.questions, "the chart's question asked " + std::to_string(questions));
            checks.Expect(refreshes.count == c.refreshWindows,
                          "progress windows of the refresh: " + std::to_string(refreshes.count));
            std::exit(checks.ExitCode(code));
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "case " << index;
        if (!home.IsParent())
            continue;
        const std::string settings = ReadBytes(home.GetConfigFile(".admin"));
        EXPECT_NE(settings.find("CurPerspective=0\n"), std::string::npos) << settings;
        // Neither No nor Cancel nor an unanswered question may write the edits into the trip.
        EXPECT_TRUE(ReadBytes(tripFile) == tripBytes) << "the trip file changed";
    }
    if (!home.IsParent())
        return;
    // Read once after the last case, so the two checks below speak for the logs of all the runs
    // together.
    std::string log;
    for (const fs::directory_entry& entry : fs::directory_iterator(SledixFolder(home) / "log"))
        log += ReadBytes(entry.path());
    EXPECT_EQ(log.find("Нет соединения с базой данных"), std::string::npos) << log;
    // Left by the edited case that ends with the signal: the question is not shown, and the log
    // says so.
    EXPECT_NE(log.find("Программа завершается, сообщение не показано: Были внесены изменения"), std::string::npos)
        << log;
}

TEST_F(AdminAppTest, AFileOfTheConfigurationFolderEditedWhileTheProgramRunsReloadsTheOptions)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_WATCHER_HOME", {});
    const std::string edited = "// plan\r\nMIN_CURVE_ANGLE=47\r\n";
    const auto child = [&] {
        static VChildChecks checks;
        // The waits run after the script has returned: they keep no reference into it.
        static const auto angle = [] { return VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE"); };
        auto* app = new VScriptedAdminApp([&home, &edited](VScriptedAdminApp& app) {
            // If 47 were already the value, the wait below would succeed without any reload.
            checks.Expect(angle().GetValue() != L"47", "the default at the start");
            // Written behind the program's back, as an editor would; only the watcher can bring
            // the new value in.
            WriteBytes(home.GetConfigFile(".calcoptions"), edited);
            WaitInTheLoop([] { return angle().GetValue() == L"47"; }, WINDOW_DEADLINE, [&home, &app](bool held) {
                checks.Expect(held, "the edited option file is read");
                // Any other file of the folder reloads the sets as well.
                angle().SetValue(L"48");
                // The memory holds 48 and the option file still 47, so a return to 47 can come
                // only from reading the options again, set off by a change to a different file.
                WriteBytes(home.GetConfigFile(".admin"), "ShowLog=0\n");
                WaitInTheLoop([] { return angle().GetValue() == L"47"; }, WINDOW_DEADLINE, [&app](bool held) {
                    checks.Expect(held, "an edit of the settings file reloads the options");
                    // A choice held in memory only.
                    VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
                    app.GetMainFrame()->Close(true);
                });
            });
        });
        std::exit(checks.ExitCode(RunAdmin(app)));
    };
    // The child ends only after both waits have reported, and a wait that ran out fails its check.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    // Nothing was written back, neither by the reloads nor at the end.
    EXPECT_EQ(ReadBytes(home.GetConfigFile(".calcoptions")), edited);
    const std::string detection = ReadBytes(home.GetConfigFile(".detectoptions"));
    EXPECT_NE(detection.find("\nINSTRUCTION=УТН-436/р\r\n"), std::string::npos) << detection;
}

TEST_F(AdminAppTest, TheDarkThemeIsReadBeforeTheMainWindowIsBuilt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_DARK_THEME_HOME", {{".debug", "DEBUG_DARK_THEME = 1\n"}});
    const auto child = [] {
        VChildChecks checks;
        SetAppearanceFunction([] { return true; });
        auto* app = new VScriptedAdminApp([&checks](VScriptedAdminApp& app) {
            VAdminMainFrame* frame = app.GetMainFrame();
            checks.Expect(IsDarkWindowTheme(), "the dark theme is on");
            const wxColour background = frame->GetBackgroundColour();
            // The sum of the three channels stays below 384, so on average each is in the darker
            // half: a grey of 40 gives 120 and passes, one of 240 gives 720 and does not.
            checks.Expect(background.Red() + background.Green() + background.Blue() < 3 * 128,
                          "the main window is dark: " + background.GetAsString(wxC2S_HTML_SYNTAX).ToStdString());
            frame->Close(true);
        });
        std::exit(checks.ExitCode(RunAdmin(app)));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// Needs no display: the application object is made but never started, and the box goes to the
// error output through the printing function.
TEST(AdminAppHeadlessTest, TheFatalHookShowsItsBox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [] {
        SetMessageBoxFunction(PrintBox);
        VAdminApp app;
        app.OnFatalException();
        // Ends the process without leaving the scope, so the application that was never started is
        // not destroyed either.
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^box Ошибка: Неисправимая ошибка. Приложение будет закрыто\n$");
}

TEST(AdminAppHeadlessTest, TheDeveloperModeKeepsWhatTheFileSaidAtItsFirstReading)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ADMIN_DEVELOPER_MODE_HOME", {{".debug", "DEVELOPER_MODE = 1\n"}});
    // Run in a child because the mode is kept for the life of the process once it has been read;
    // the other tests of this program must not inherit it.
    const auto child = [&home] {
        const bool first = GetDeveloperMode();
        WriteBytes(home.GetConfigFile(".debug"), "DEVELOPER_MODE = 0\n");
        // The file says 0 by now, so a second reading of it would turn the mode off.
        const bool second = GetDeveloperMode();
        std::cerr << "first " << first << " second " << second << "\n";
        std::exit(first && second ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "first 1 second 1");
}

// The network peers of ".admin" are in force once the program has started; a key not written
// keeps its default.
TEST_F(AdminAppTest, ThePeerSettingsOfTheSettingsFileHoldAfterTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two keys are given and the read timeout is left out, so the script expects 2121 and 1500 ms
    // from the file and the default of 30000 ms for the third.
    const VChildProcessHome home("ADMIN_PEER_SETTINGS_HOME", {{".admin", "FtpPort=2121\nConnectTimeout=1500\n"}});
    const auto child = [] {
        auto* app = new VScriptedAdminApp([](VScriptedAdminApp& app) {
            const VPeerSettings peers = GetPeerSettings();
            // Ends the child with 4 on any difference, so wrong settings cannot pass for the clean
            // end with 0 that the parent expects.
            if (peers.ftpPort != 2121 || peers.connectTimeout != std::chrono::milliseconds(1500) ||
                peers.readTimeout != std::chrono::milliseconds(30000))
                std::exit(4);
            app.GetMainFrame()->Close(true);
        });
        std::exit(RunAdmin(app));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
}
