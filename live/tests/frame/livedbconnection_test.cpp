#include "live/frame/livedbconnection.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "live/settings/liveconfig.h"
#include "live/tests/fixtures/productdatabase.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/peertestsettings.h"
#include "uilib/tests/fixtures/upgradeanswer.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring BACKUP_8_DAYS =
    L"Выполнить резервное копирование?\nВремя с последнего резервного копирования (8 дней)";
const std::wstring NEVER_CHECKED = L"Выполнить проверку БД?\nБД ни разу не проверялась.";
const std::wstring OUTDATED = L"Вы используете устаревшую версию базы данных.";
const std::wstring UPGRADE_NEEDS_FIREBIRD3 =
    L"Обновление БД возможно только в Firebird 3!\n\nПоддержка Firebird 2.1 скоро будет прекращена.\nВсе "
    L"используемые БД необходимо конвертировать в формат Firebird 3\nв соответствии с инструкцией, "
    L"опубликованной на сайте https://пример.рф";

std::vector<std::wstring> Texts(const std::vector<VMessageBox>& boxes)
{
    std::vector<std::wstring> texts;
    for (const VMessageBox& box : boxes)
        texts.push_back(box.text);
    return texts;
}

// The level-1 log records written since the mark, each with its continuation lines.
std::vector<std::wstring> ErrorLinesSince(std::size_t mark)
{
    std::vector<std::wstring> lines;
    for (std::size_t i = mark; i < VLog::Instance().GetRecordCount(); ++i)
    {
        const VLogRecord record = VLog::Instance().GetRecord(i);
        if (record.GetLevel() != LOG_LEVEL_ERROR)
            continue;
        // The further lines of one failure (the engine's words under the system's) are its own.
        if (record.IsContinuation() && !lines.empty())
            lines.back() += L"\n" + record.GetText();
        else
            lines.push_back(record.GetText());
    }
    return lines;
}

std::string Joined(const std::vector<std::wstring>& lines)
{
    std::string text;
    for (const std::wstring& line : lines)
        text += WStringToUtf8(line) + "\n";
    return text;
}

// Records the title that the command gives the frame.
class VTitleRecorder : public VLiveDatabaseView
{
public:
    void ShowFrameTitle(const std::wstring& title) override { titles.push_back(title); }
    std::vector<std::wstring> titles;
};

// A private copy of the product database as the entry "Пример" (four fields: a backup reminder
// after 7 days, never a check reminder), a fresh connection for the steps, the product account
// with a password that nothing may show, and folders for the settings and the scripts.
class LiveDatabaseConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder / "config");
        std::filesystem::create_directory(folder / "sql");
        description = VDatabaseDescription(L"Пример;;" + Utf8ToWString(copy.GetPath()) + L";" +
                                           FromFsPath(folder.GetPath()));
        setup.connection.configFolder = VFileName(FromFsPath(folder / "config"), L"");
        setup.connection.sqlFolder = VFileName(FromFsPath(folder / "sql"), L"");
        setup.connection.backupFolder = VFileName(FromFsPath(folder.GetPath()), L"");
        setup.connection.makerAddress = L"https://пример.рф";
        setup.connection.showUpgradeDialog = [this](VUpdateDBDialog&) {
            ++upgradeOffers;
            return wxID_NO;
        };
        SetBackupAge(0);
        mark = LogMark();
    }

    void SetVersion(int version) const { copy.Run({"update srv_version set version = " + std::to_string(version)}); }
    // The last backup that many days ago, at noon, so that the day count is whole.
    void SetBackupAge(int days) const
    {
        copy.Run({"delete from srv_backup",
                  "insert into srv_backup (filename, time_backup) values ('earlier.fbk', cast(current_date as "
                  "timestamp) + 1 - " +
                      std::to_string(days) + ")"});
    }
    int Version() const { return std::stoi(copy.SelectOne("select max(version) from srv_version")); }

    bool Connect(VLiveConnectionCause cause = VLiveConnectionCause::FRAME_START)
    {
        return ConnectCurrentDatabase(database, description, setup, cause);
    }

    // No box and no log line since the mark holds the password.
    void ExpectNoPasswordShown(const VMessageBoxRecorder& boxes) const
    {
        ExpectNoPasswordIn(Texts(boxes.GetBoxes()));
        ExpectNoPasswordIn(LogTextsSince(mark));
    }

    const VScopedAccounts accounts{SecretAccounts()};
    const VProductDatabase copy;
    VScratchFolder folder;
    VDatabaseDescription description;
    VLiveDatabaseSetup setup;
    std::shared_ptr<VIBDatabase> database = std::make_shared<VIBDatabase>();
    int upgradeOffers = 0;
    std::size_t mark = 0;
};

} // namespace

TEST_F(LiveDatabaseConnectionTest, TheTitleNamesTheCurrentDatabase)
{
    EXPECT_EQ(LiveFrameTitle(description, true), L"Бортлайн [Пример]");
    EXPECT_EQ(LiveFrameTitle(VDatabaseDescription(), true), L"Бортлайн []");
    // A database that is not connected is not named.
    EXPECT_EQ(LiveFrameTitle(description, false), L"Бортлайн [нет соединения с базой данных]");
}

// A connection that cannot be made is one level-1 line naming the cause, and one box naming the
// database and the reason: the program runs without a database, and the crew knows it before a
// ride. A description without a database gives the connection layer's line alone.
TEST_F(LiveDatabaseConnectionTest, AConnectionThatFailsIsLoggedOnceAndSaidInABox)
{
    const VTestDatabase otherSchema("empty.fdb");
    WriteBytes(folder / "notes.fdb", "это не база данных\n");
    struct VCase
    {
        const char* name;
        std::wstring server;
        std::wstring path;
        VLiveConnectionCause cause;
        std::wstring line;
        // The start of the box's text; none without a database path.
        std::wstring box;
    };
    const std::wstring path = Utf8ToWString(copy.GetPath());
    const std::wstring unreachable = L"127.0.0.1/" + std::to_wstring(FreeLocalPort());
    const std::wstring named = L"Не удалось подключиться к базе данных \"Пример\": ";
    const std::vector<VCase> cases = {
        {"unreachable server at start", unreachable, path, VLiveConnectionCause::FRAME_START,
         L"Не удалось подключиться к текущей базе: Сервер Firebird не найден.",
         named + L"Сервер Firebird не найден."},
        {"unreachable server from the command", unreachable, path, VLiveConnectionCause::CONNECT_COMMAND,
         L"Не удалось подключиться к базе: Сервер Firebird не найден.", named + L"Сервер Firebird не найден."},
        {"missing file", L"", FromFsPath(folder / "missing.fdb"), VLiveConnectionCause::FRAME_START,
         L"Не удалось подключиться к текущей базе: Файл базы данных " + FromFsPath(folder / "missing.fdb") +
             L" не найден.",
         named + L"Файл базы данных " + FromFsPath(folder / "missing.fdb") + L" не найден."},
        {"not a database", L"", FromFsPath(folder / "notes.fdb"), VLiveConnectionCause::FRAME_START,
         L"Не удалось подключиться к текущей базе: Не удалось открыть файл базы данных " +
             FromFsPath(folder / "notes.fdb"),
         named + L"Не удалось открыть файл базы данных " + FromFsPath(folder / "notes.fdb")},
        {"a database of no schema", L"", Utf8ToWString(otherSchema.GetPath()), VLiveConnectionCause::FRAME_START,
         L"Не удалось подключиться к текущей базе: ", named},
        {"no database described", L"", L"", VLiveConnectionCause::FRAME_START,
         L"Отсутствует конфигурационный файл с описаниями баз данных", L""},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        description.server = c.server;
        description.databasePath = c.path;
        mark = LogMark();
        VMessageBoxRecorder boxes;
        EXPECT_FALSE(Connect(c.cause));
        EXPECT_FALSE(database->IsConnected());
        if (c.box.empty())
        {
            EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        }
        else
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
            const VMessageBox& box = boxes.GetBoxes()[0];
            EXPECT_TRUE(box.text.starts_with(c.box)) << WStringToUtf8(box.text);
            EXPECT_TRUE(box.text.ends_with(L"\nБез базы данных поездку не начать: выберите базу командой "
                                           L"\"Подключить БД\" меню \"Настройки\"."))
                << WStringToUtf8(box.text);
            EXPECT_EQ(box.caption, L"Нет соединения с базой данных");
            EXPECT_NE(box.style & wxICON_ERROR, 0);
        }
        const std::vector<std::wstring> lines = ErrorLinesSince(mark);
        ASSERT_EQ(lines.size(), 1u) << Joined(lines);
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << WStringToUtf8(lines[0]);
        EXPECT_EQ(upgradeOffers, 0);
        ExpectNoPasswordShown(boxes);
    }
}

// The reminders after a connection at the program's own schema on the embedded engine (a
// Firebird 3 engine): no upgrade offer, and the questions follow the periods of the entry alone.
TEST_F(LiveDatabaseConnectionTest, TheRemindersFollowOnlyThePeriodsAtTheCurrentSchema)
{
    struct VCase
    {
        const char* name;
        const wchar_t* periods;
        int backupAge;
        std::vector<std::wstring> questions;
    };
    const std::vector<VCase> cases = {
        {"nothing due", L"", 3, {}},
        {"the backup due, the default check period", L"", 8, {BACKUP_8_DAYS}},
        {"no to the backup, then the check", L";7;30", 8, {BACKUP_8_DAYS, NEVER_CHECKED}},
        {"only the check due", L";7;30", 3, {NEVER_CHECKED}},
    };
    const std::wstring entry = description.ToString();
    const std::wstring fourFields = entry.substr(0, entry.rfind(L';', entry.rfind(L';') - 1));
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        description = VDatabaseDescription(fourFields + c.periods);
        SetBackupAge(c.backupAge);
        VMessageBoxRecorder boxes(wxNO);
        EXPECT_TRUE(Connect());
        EXPECT_EQ(Texts(boxes.GetBoxes()), c.questions);
        EXPECT_EQ(upgradeOffers, 0);
        EXPECT_EQ(database->GetSchemaVersion(), 1400);
        ExpectNoPasswordShown(boxes);
    }
}

// A schema the program does not use (older than it can raise, newer than it knows) gets the
// check's message and the reminders, and the database stays attached: the rides still read their
// ways from it.
TEST_F(LiveDatabaseConnectionTest, ARefusedSchemaGetsItsMessageAndTheRemindersAndStaysConnected)
{
    description = VDatabaseDescription(description.ToString().substr(0, description.ToString().rfind(L';')) + L";30");
    SetBackupAge(8);
    struct VCase
    {
        int version;
        std::wstring message;
    };
    const std::vector<VCase> cases = {
        {999, L"База данных устарела и не может быть использована"},
        {1401, L"Используемая база более новая, чем поддерживает программа.\nНеобходимо обновить программу."},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        SetVersion(c.version);
        VMessageBoxRecorder boxes(wxNO);
        EXPECT_TRUE(Connect());
        EXPECT_EQ(Texts(boxes.GetBoxes()), (std::vector<std::wstring>{c.message, BACKUP_8_DAYS, NEVER_CHECKED}));
        EXPECT_EQ(upgradeOffers, 0);
        EXPECT_TRUE(database->IsConnected());
        EXPECT_EQ(database->GetSchemaVersion(), c.version);
    }
}

// A Firebird 2.1 server (the generation given through the seam): a schema that needs the upgrade
// gets the notice alone, stays as it is and connected, and no reminder is asked; at the program's
// own schema the reminders come as on any server.
TEST_F(LiveDatabaseConnectionTest, OnFirebird21AnOlderSchemaGetsTheNoticeAndNoReminders)
{
    description = VDatabaseDescription(description.ToString().substr(0, description.ToString().rfind(L';')) + L";30");
    SetBackupAge(8);
    setup.serverGeneration = [](const VIBDatabase&) { return 2; };
    struct VCase
    {
        int version;
        std::vector<std::wstring> boxes;
    };
    const std::vector<VCase> cases = {
        {1399, {UPGRADE_NEEDS_FIREBIRD3}},
        {1000, {UPGRADE_NEEDS_FIREBIRD3}},
        {1400, {BACKUP_8_DAYS, NEVER_CHECKED}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        SetVersion(c.version);
        VMessageBoxRecorder boxes(wxNO);
        EXPECT_TRUE(Connect());
        EXPECT_EQ(Texts(boxes.GetBoxes()), c.boxes);
        EXPECT_EQ(boxes.GetBoxes()[0].caption,
                  c.version == 1400 ? L"Рекомендуется резервное копирование" : L"Прекращение поддержки Firebird 2.1");
        EXPECT_NE(boxes.GetBoxes()[0].style & wxICON_WARNING, 0);
        EXPECT_EQ(upgradeOffers, 0);
        EXPECT_EQ(database->GetSchemaVersion(), c.version);
    }
}

namespace {

// The same with the upgrade dialog and the database list dialog shown on the display.
class LiveDatabaseConnectionWindowTest : public LiveDatabaseConnectionTest
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        LiveDatabaseConnectionTest::SetUp();
    }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }
};

// Runs the database list dialog: selects the row and presses the button inside its modal loop.
std::function<int(VOpenBaseDialog&)> AnswerDatabaseList(long row, int button)
{
    return [row, button](VOpenBaseDialog& dialog) {
        dialog.CallAfter([&dialog, row, button] {
            WaitForPainted(dialog);
            dialog.GetList()->Select(row);
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            wxCommandEvent event(wxEVT_BUTTON, button);
            event.SetEventObject(dialog.FindWindow(button));
            dialog.FindWindow(button)->GetEventHandler()->ProcessEvent(event);
        });
        return ShowModalWithin(dialog);
    };
}

} // namespace

// An older schema is offered the upgrade with the database detached: "Нет" leaves it as it is;
// "Да" without the scripts names the missing one and leaves the schema untouched; both end with
// the outdated-version message, connected again.
TEST_F(LiveDatabaseConnectionWindowTest, AnOlderSchemaIsOfferedTheUpgradeAndStaysAsItWasWithoutIt)
{
    const std::wstring missing = FromFsPath(folder / "sql" / "alter_1400.sql");
    struct VCase
    {
        int version;
        int button;
        std::vector<std::wstring> boxes;
    };
    const std::vector<VCase> cases = {
        {1200, wxID_NO, {OUTDATED}},
        {1399, wxID_YES, {L"Отсутствует файл\n" + missing, OUTDATED}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        SetVersion(c.version);
        const auto rowsBefore = copy.Select("select id, version from srv_version order by id");
        const VUpgradeAnswer answer(setup.connection, *database, c.button);
        VMessageBoxRecorder boxes;
        EXPECT_TRUE(Connect());
        EXPECT_EQ(answer.shown, 1);
        EXPECT_TRUE(answer.detachedWhileShown);
        EXPECT_EQ(answer.version, c.version);
        EXPECT_EQ(Texts(boxes.GetBoxes()), c.boxes);
        EXPECT_EQ(boxes.GetBoxes().back().caption, L"Внимание");
        EXPECT_TRUE(database->IsConnected());
        EXPECT_EQ(database->GetSchemaVersion(), c.version);
        EXPECT_EQ(copy.Select("select id, version from srv_version order by id"), rowsBefore);
        ExpectNoPasswordShown(boxes);
    }
}

// "Подключить БД": "Открыть" on the chosen entry reads the current description again, retitles
// the frame and connects to it; "Отмена" changes nothing; an entry that does not connect is
// logged as the command's failure and said in a box, the frame titled without a database.
TEST_F(LiveDatabaseConnectionWindowTest, ConnectDatabaseOpensTheChosenEntryAndRetitlesTheFrame)
{
    VDatabaseDescription unreachable = description;
    unreachable.name = L"Удалённая";
    unreachable.server = L"127.0.0.1/" + std::to_wstring(FreeLocalPort());
    VSettingsFile databases(VFileName(FromFsPath(folder / "config" / ".databases")));
    WriteDatabaseEntry(databases.GetConfig(), 1, unreachable);
    WriteDatabaseEntry(databases.GetConfig(), 2, description);
    OpenDatabaseEntry(databases, 1);
    VLiveConfig config;
    config.LoadDatabase(databases);
    ASSERT_EQ(config.RegisteredDatabase->name, L"Удалённая");
    VTitleRecorder view;
    VMessageBoxRecorder boxes(wxNO);

    setup.showDatabaseList = AnswerDatabaseList(1, wxID_OPEN);
    EXPECT_TRUE(ChooseLiveDatabase(database, databases, config, view, setup));
    EXPECT_EQ(view.titles, std::vector<std::wstring>{L"Бортлайн [Пример]"});
    EXPECT_EQ(config.RegisteredDatabase->name, L"Пример");
    ASSERT_TRUE(database->IsConnected());
    EXPECT_EQ(database->GetDatabasePath(), copy.GetPath());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    setup.showDatabaseList = AnswerDatabaseList(0, wxID_CANCEL);
    EXPECT_FALSE(ChooseLiveDatabase(database, databases, config, view, setup));
    EXPECT_EQ(view.titles.size(), 1u);
    EXPECT_EQ(config.RegisteredDatabase->name, L"Пример");
    EXPECT_TRUE(database->IsConnected());

    mark = LogMark();
    setup.showDatabaseList = AnswerDatabaseList(0, wxID_OPEN);
    EXPECT_TRUE(ChooseLiveDatabase(database, databases, config, view, setup));
    // Not connected, the frame names no database, and the box says which one failed.
    EXPECT_EQ(view.titles.back(), L"Бортлайн [нет соединения с базой данных]");
    EXPECT_FALSE(database->IsConnected());
    const std::vector<std::wstring> lines = ErrorLinesSince(mark);
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_EQ(lines[0].rfind(L"Не удалось подключиться к базе: ", 0), 0u) << WStringToUtf8(lines[0]);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(L"Не удалось подключиться к базе данных \"Удалённая\": "))
        << boxes.Texts();
    ExpectNoPasswordShown(boxes);
}
