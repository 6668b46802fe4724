/*
 * Runs the commands that make a database from the SQL scripts or restore one from a backup,
 * against real files in a temporary folder. Three plain tests check the helper functions; the
 * others use a fixture whose SetUp attaches the frame to a copy and replaces the dialogs and
 * service attach with callbacks. A test adjusts what those callbacks return, runs a command, then
 * reads the result from the message boxes, the view, the recorded logins and the list reread from
 * disk. BackUpCopy has to run before a successful restore, because it makes the backup and sets
 * the path that the dialog callback enters. Refused and failed commands are mostly checked through
 * ExpectPreviousDatabase, which wants the old attachment back and the list unchanged.
 */
#include "keeper/commands/creation.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "dblib/services/backup.h"
#include "dblib/services/serverversion.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/scopedservergeneration.h"
#include "keeper/tests/connection/connectionfixture.h"
#include "uilib/controls/filepicker.h"
#include "uilib/databasedialogs/createbasefrombackupdialog.h"
#include "uilib/databasedialogs/editbasedialog.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compared with the whole text of the box, so a changed word or line break on either side fails
// the test. The adjacent literals join into one string, and the line breaks are only those written
// as \n.
constexpr wchar_t CREATION_NOTICE[] =
    L"Создание БД возможно только в Firebird 3!\n\nПоддержка Firebird 2.1 скоро будет прекращена.\nВсе используемые "
    L"БД необходимо конвертировать в формат Firebird 3\nв соответствии с инструкцией, опубликованной на сайте "
    L"https://пример.рф";

// The messages that the progress windows of a command were given, in order.
class VMessageRecordingProgress : public VQuietProgress
{
public:
    // Holds a reference, so the vector must outlive the window. The fixture passes its own member,
    // and several windows can append to that one list.
    explicit VMessageRecordingProgress(std::vector<std::wstring>& messages) : messages(messages) {}
    // The text is copied into a new string, so the caller's buffer may go away afterwards. A null
    // pointer is not allowed here, since the string is built directly from it.
    void SetMessage(unsigned, const wchar_t* text) override { messages.push_back(text); }

private:
    std::vector<std::wstring>& messages;
};

// One attachment of the service manager: where, as whom, and the handle it got.
struct VServiceLoginRecord
{
    std::string host;
    std::string user;
    // A copy of the value taken after the attach. It stays here when the command clears its own
    // variable, so a test can still ask about the attachment later.
    isc_svc_handle handle = 0;
};

// True when the handle no longer names an attachment: it was detached.
bool IsDetached(isc_svc_handle handle)
{
    // The parameter is a copy, so the detach below cannot change the handle kept in a record.
    ISC_STATUS_ARRAY status{};
    // The question is put by trying to detach: an error means the handle was already gone. A live
    // handle is detached by this very call and gives false, so asking twice about it would give
    // false and then true.
    return isc_service_detach(status, &handle) != 0;
}

} // namespace

// The expected number is the smallest one from 1 upwards with no entry of its own. With entries 1,
// 2 and 4 that is 3, where counting the entries and adding one would collide with 4. With entry 2
// alone it is 1.
TEST(DatabaseCreationTest, TheFirstFreeEntryNumberIsProbedFromOne)
{
    const struct
    {
        const char* what;
        std::wstring file;
        int number;
    } cases[] = {
        {"empty list", L"", 1},
        {"entries 1 and 2", L"Database1=a\nDatabase2=b\n", 3},
        {"entries 1, 2 and 4", L"Database1=a\nDatabase2=b\nDatabase4=d\n", 3},
        {"entry 2 only", L"Database2=b\n", 1},
        {"other keys of the root group are not entries", L"Database=x\nBackup=y\nDatabase1=a\nOther=z\n", 2},
    };
    for (const auto& c : cases)
    {
        // The list is parsed from memory, so no file is needed. Keys that stand before any group
        // header belong to the root group.
        wxStringInputStream in(c.file);
        wxFileConfig config(in);
        EXPECT_EQ(FreeDatabaseEntryNumber(config), c.number) << c.what;
    }
}

// Only a backup of an older generation than the server changes the account: 2 on 3 gives the
// application user, while 3 on 3 and 2 on 2 give the administrator.
TEST(DatabaseCreationTest, AnOlderBackupIsRestoredAsTheProductAccount)
{
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    const struct
    {
        int backup;
        int server;
        std::string user;
    } cases[] = {
        {2, 3, accounts.applicationUser},
        {3, 3, accounts.administratorUser},
        {2, 2, accounts.administratorUser},
    };
    for (const auto& c : cases)
    {
        const VServiceLogin login = RestoreServiceLogin(c.backup, c.server);
        EXPECT_EQ(login.user, c.user) << c.backup << " on " << c.server;
        // The expected password follows from the expected user, so a login that mixes the name of
        // one account with the password of the other fails.
        EXPECT_EQ(login.password, c.user == accounts.applicationUser ? accounts.applicationPassword
                                                                      : accounts.administratorPassword);
    }
}

TEST(DatabaseCreationTest, ANewDatabaseStartsOnTheLocalServerWithoutReminders)
{
    VDatabaseAccounts accounts;
    accounts.localServer = "127.0.0.1/3051";
    // A named object, because a temporary would be destroyed at the end of its own statement,
    // before the description is made.
    const VScopedAccounts scoped(accounts);
    const VDatabaseDescription description = NewDatabaseDescription();
    // The whole line is compared, so the order of the fields counts too: the name, the server
    // taken from the accounts, then an empty database path. The last two fields hold the largest
    // signed 32-bit integer.
    EXPECT_EQ(description.ToString(), L"Новая база;127.0.0.1/3051;;;2147483647;2147483647");
}

// The creation commands with the frame attached to the copy "Пример" and a list of two entries.
class DatabaseCreationDialogTest : public VKeeperConnectionTest
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // Attached before the progress factory is replaced below, so progress windows of this
        // first attach do not get into the recorded titles and messages.
        AttachCopy();
        WriteEntries({1, 2});
        // Each window adds its title to one list, and all windows share the other list for their
        // messages. The order across several windows can therefore be checked.
        connection->GetSetup().connection.newProgress = [this](unsigned, const std::wstring& title, bool) {
            progressTitles.push_back(title);
            return std::make_unique<VMessageRecordingProgress>(progressMessages);
        };
        setup.sqlFolder = VFileName(Utf8ToWString(SLEDIX_SOURCE_DIR "/sql"), L"");
        // Stands for a user who fills in the dialog and saves. The description is read when the
        // dialog opens, so a test may change it after SetUp. The counter shows whether a command
        // got as far as a dialog.
        setup.showCreateDialog = [this](VEditBaseDialog& dialog) {
            ++dialogsShown;
            dialog.description = created;
            return wxID_SAVE;
        };
        setup.showBackupDialog = [this](VCreateBaseFromBackupDialog& dialog) {
            ++dialogsShown;
            dialog.description = created;
            // The picker is found by its type among the direct children of the dialog. One placed
            // inside a nested panel would be missed, and the command would then get no backup path
            // from here.
            for (wxWindow* child : dialog.GetChildren())
                if (auto* picker = dynamic_cast<VFilePicker*>(child))
                    picker->SetPath(Utf8ToWString(backup));
            return wxID_SAVE;
        };
        // The real attach still happens. It is recorded afterwards, when the handle has its value,
        // so an attach that throws leaves no record.
        setup.attachService = [this](isc_svc_handle& handle, const std::string& host, const std::string& user,
                                     const std::string& password) {
            ServiceAttach(handle, host, user, password);
            logins.push_back({host, user, handle});
        };
        // The fields are name, server, database path and trips folder. The empty second field
        // means no server, so the embedded engine does the work unless a test names one.
        created = VDatabaseDescription(L"Новая;;" + FromFsPath(folder / "new.fdb") + L";" +
                                       FromFsPath(folder / "trips"));
    }

    // Adds to the entries already there and removes none: SetUp writes 1 and 2, so a later call
    // with 4 leaves 1, 2 and 4. The flush is needed because Listed reads the file and not this
    // object.
    void WriteEntries(const std::vector<int>& numbers)
    {
        for (int number : numbers)
            databases->GetConfig().Write(DatabaseEntryKey(number),
                                         wxString(CopyLine(L"Запись " + std::to_wstring(number))));
        databases->Flush();
    }

    // The list as it is on disk.
    std::wstring Listed(int number) const
    {
        // A separate object reads the file again, so an entry that a command set but did not flush
        // counts as absent.
        VSettingsFile reread(databases->GetPath());
        wxString line;
        // Number 0 selects the key of the active database. A missing key leaves the line empty, so
        // an empty result means that there is no such entry.
        reread.GetConfig().Read(number == 0 ? std::wstring(ACTIVE_DATABASE_KEY) : DatabaseEntryKey(number), &line);
        return line.ToStdWstring();
    }

    // A temporary sql folder holding the two scripts.
    VFileName WriteScripts(const std::string& create, const std::string& insert) const
    {
        const std::filesystem::path sql = folder / "ownsql";
        std::filesystem::create_directories(sql);
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on return. A second call overwrites the scripts of the first.
        std::ofstream(sql / "create.sql") << create;
        std::ofstream(sql / "insert.sql") << insert;
        return VFileName(FromFsPath(sql), L"");
    }

    // The frame as it was before the command: attached to the copy as "Пример", a transaction
    // open, the list untouched.
    void ExpectPreviousDatabase() const
    {
        EXPECT_TRUE(connection->IsConnected());
        EXPECT_EQ(connection->GetDatabase()->GetDatabasePath(), copy.GetPath());
        EXPECT_EQ(connection->GetDescription().name, L"Пример");
        EXPECT_TRUE(connection->HasOpenTransaction());
        // The fixture sets no active database, and 3 is the first free number after entries 1 and
        // 2. An entry added by mistake would show up in one of these two places.
        EXPECT_EQ(Listed(0), L"");
        EXPECT_EQ(Listed(3), L"");
    }

    // A backup of the copy made through the embedded service manager.
    void BackUpCopy()
    {
        // Also sets the path that the backup dialog callback enters, so a test that needs another
        // file must assign it after this call.
        backup = (folder / "copy.fbk").string();
        isc_svc_handle handle = 0;
        const VDatabaseAccounts& accounts = DatabaseAccounts();
        // Attaches directly and not through the callback of the setup, so the recorded logins hold
        // only what the commands did.
        ServiceAttach(handle, "", accounts.administratorUser, accounts.administratorPassword);
        ServiceBackupDatabase(handle, copy.GetPath(), backup);
        ServiceDetach(handle);
    }

    // The first half of a backup of the copy.
    std::string CutBackup()
    {
        BackUpCopy();
        std::ifstream in(backup, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration. Binary mode keeps the bytes as they are on disk.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.substr(0, bytes.size() / 2);
    }

    VCreationSetup setup;
    // Both dialog callbacks return this description, and tests compare its text with the list
    // entries.
    VDatabaseDescription created;
    std::string backup;
    int dialogsShown = 0;
    std::vector<std::wstring> progressTitles;
    std::vector<std::wstring> progressMessages;
    std::vector<VServiceLoginRecord> logins;
};

TEST_F(DatabaseCreationDialogTest, CreatesFillsAttachesAndListsTheNewDatabase)
{
    EXPECT_TRUE(CreateAndConnectDatabase(*connection, *databases, setup));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_TRUE(std::filesystem::exists(folder / "new.fdb"));
    // Stops the test on failure, because the lines below dereference the database of the
    // connection.
    ASSERT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetDatabase()->GetDatabasePath(), (folder / "new.fdb").string());
    EXPECT_EQ(connection->GetDatabase()->GetSchemaVersion(), 1400);
    // This row and the next come from the insert script. Comparing Cyrillic text also shows that
    // the encoding survived the way into the database and back.
    EXPECT_EQ(SingleText(*connection->GetDatabase(), "select name from enu_dir_type where id = 2"),
              L"Парковый путь");
    EXPECT_EQ(SingleText(*connection->GetDatabase(), "select s_name from enu_dist_name where id = 2"), L"ИЧ");
    EXPECT_EQ(connection->GetDescription().name, L"Новая");
    EXPECT_TRUE(connection->HasOpenTransaction());
    // The same line is stored twice, once as the active database and once under the first free
    // number, while the older entries keep their text.
    EXPECT_EQ(Listed(0), created.ToString());
    EXPECT_EQ(Listed(3), created.ToString());
    EXPECT_EQ(Listed(1), CopyLine(L"Запись 1"));
    // Exactly one title is expected, so detaching the old database must not set one of its own.
    EXPECT_EQ(view.titles, std::vector<std::wstring>{AttachedTitle(L"Новая")});
    EXPECT_EQ(view.reloads, std::vector<bool>{true});
    EXPECT_EQ(progressTitles, std::vector<std::wstring>{L"Создание БД"});
    EXPECT_EQ(progressMessages, (std::vector<std::wstring>{L"Создание структуры...", L"Заполнение справочников..."}));
}

TEST_F(DatabaseCreationDialogTest, AListWithAGapGetsTheFirstFreeNumber)
{
    // SetUp already wrote 1 and 2, so the gap is at 3. Entry 4 must keep its text, and nothing may
    // be appended at 5.
    WriteEntries({4});
    EXPECT_TRUE(CreateAndConnectDatabase(*connection, *databases, setup));
    EXPECT_EQ(Listed(3), created.ToString());
    EXPECT_EQ(Listed(4), CopyLine(L"Запись 4"));
    EXPECT_EQ(Listed(5), L"");
}

// A failing stage: the first failure ends the command, the half-made file goes, nothing is listed
// and the frame has its database again.
TEST_F(DatabaseCreationDialogTest, AFailingScriptLeavesNoFileNoEntryAndThePreviousDatabase)
{
    // In the first case one statement succeeds before the broken one, and the message of the fill
    // stage must not appear. In the second the structure is made, and the insert fails on a table
    // that does not exist.
    const struct
    {
        const char* what;
        std::string create;
        std::string insert;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"create.sql fails", "create table made (id integer);\ncreate tablx broken (id integer);\n",
         "insert into made (id) values (1);\n", {L"Создание структуры..."}},
        {"insert.sql fails", "create table made (id integer);\n", "insert into missing (id) values (1);\n",
         {L"Создание структуры...", L"Заполнение справочников..."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the recorders are emptied to keep the results of one
        // case out of the next.
        boxes.Clear();
        view.titles.clear();
        progressMessages.clear();
        setup.sqlFolder = WriteScripts(c.create, c.insert);
        EXPECT_FALSE(CreateAndConnectDatabase(*connection, *databases, setup));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(progressMessages, c.messages);
        EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
        ExpectPreviousDatabase();
        // The title of the old database is set once more, which shows that the command attached it
        // again after the failure.
        EXPECT_EQ(view.titles, std::vector<std::wstring>{AttachedTitle(L"Пример")});
    }
}

TEST_F(DatabaseCreationDialogTest, AFirebird21ServerGetsTheNoticeAndNothingChanges)
{
    created.server = L"localhost";
    const VScopedServerGeneration generation(2);
    EXPECT_FALSE(CreateAndConnectDatabase(*connection, *databases, setup));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, CREATION_NOTICE);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Прекращение поддержки Firebird 2.1");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_WARNING);
    EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
    ExpectPreviousDatabase();
    // No title at all, unlike after a failed script: the refusal comes before the frame gives up
    // its database.
    EXPECT_TRUE(view.titles.empty());
}

TEST_F(DatabaseCreationDialogTest, RefusalsBeforeAnythingIsTouched)
{
    // The content is read back at the end, which shows that the existing file was neither
    // overwritten nor removed.
    std::ofstream(folder / "taken.fdb") << "someone's file";
    const struct
    {
        const char* what;
        std::wstring databasePath;
        bool ownScripts;
        std::wstring error;
    } cases[] = {
        {"an existing file", FromFsPath(folder / "taken.fdb"), false,
         L"Файл базы данных с заданным именем уже существует"},
        {"a missing script", FromFsPath(folder / "new.fdb"), true,
         L"Не найден файл сценария: " + FromFsPath(folder / "noscripts" / "create.sql")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        created.databasePath = c.databasePath;
        // The noscripts folder is never created, so the lookup fails on the create script, which
        // the error names.
        setup.sqlFolder = c.ownScripts ? VFileName(FromFsPath(folder / "noscripts"), L"")
                                       : VFileName(Utf8ToWString(SLEDIX_SOURCE_DIR "/sql"), L"");
        EXPECT_FALSE(CreateAndConnectDatabase(*connection, *databases, setup));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.error);
        ExpectPreviousDatabase();
    }
    std::ifstream taken(folder / "taken.fdb");
    std::string kept;
    std::getline(taken, kept);
    EXPECT_EQ(kept, "someone's file");
}

TEST_F(DatabaseCreationDialogTest, PendingChangesAnsweredCancelCreateNothing)
{
    // With a change waiting, both commands must stop at the question. They can run one after the
    // other because cancelling keeps the change, as the last check confirms.
    ChangeInFrame();
    boxes.SetAnswer(wxCANCEL);
    EXPECT_FALSE(CreateAndConnectDatabase(*connection, *databases, setup));
    EXPECT_FALSE(CreateDatabaseFromBackup(*connection, *databases, setup));
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(connection->HasChanges());
}

TEST_F(DatabaseCreationDialogTest, ABackupOfTheFixtureIsRestoredAttachedAndListedAtAFreeNumber)
{
    VDatabaseAccounts accounts = DatabaseAccounts();
    // With no local server configured, the restore goes to the embedded engine, which is why the
    // recorded host is empty.
    accounts.localServer.clear();
    const VScopedAccounts embedded(accounts);
    BackUpCopy();
    // A gap and other keys in the root group: the count of keys would name entry 4.
    WriteEntries({4});
    databases->GetConfig().Write(L"Other", L"x");
    databases->Flush();

    EXPECT_TRUE(CreateDatabaseFromBackup(*connection, *databases, setup));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetDatabase()->GetDatabasePath(), (folder / "new.fdb").string());
    // The row comes from the copy, so finding it in the new file shows that the data passed
    // through the backup.
    EXPECT_EQ(SingleText(*connection->GetDatabase(), "select count(*) from adm_direction where code = '90001'"),
              L"1");
    EXPECT_EQ(connection->GetDescription().name, L"Новая");
    EXPECT_TRUE(connection->HasOpenTransaction());
    EXPECT_EQ(Listed(0), created.ToString());
    EXPECT_EQ(Listed(3), created.ToString());
    EXPECT_EQ(Listed(4), CopyLine(L"Запись 4"));
    EXPECT_EQ(view.titles.back(), AttachedTitle(L"Новая"));
    EXPECT_EQ(view.reloads, std::vector<bool>{true});
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].host, "");
    EXPECT_EQ(logins[0].user, accounts.administratorUser);
    EXPECT_TRUE(IsDetached(logins[0].handle));
}

// The README's set-up has no server: a description without a server is restored by the embedded
// engine's service manager; one that names the local server, which does not answer, is refused in
// the program's words, naming the set-up command, before anything is attached or written.
TEST_F(DatabaseCreationDialogTest, WithoutAServerOnlyADatabaseWithoutAServerIsRestored)
{
    VDatabaseAccounts accounts = DatabaseAccounts();
    // Nothing listens on port 1 of the loopback.
    accounts.localServer = "127.0.0.1/1";
    const VScopedAccounts noServer(accounts);
    BackUpCopy();

    created.server = L"localhost";
    EXPECT_FALSE(CreateDatabaseFromBackup(*connection, *databases, setup));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    // A search from the end that may match only at position 0 is a test for a prefix, so the box
    // may add further words after this text.
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(NO_RESTORE_SERVER_TEXT, 0), 0u) << boxes.Texts();
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"keeper install"), std::wstring::npos);
    // The attach made by BackUpCopy is not recorded, so an empty list means that the command
    // itself never attached.
    EXPECT_TRUE(logins.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
    ExpectPreviousDatabase();

    // The second half goes on in the same fixture. The refused attempt recorded no login, so the
    // single one expected below belongs to this restore.
    boxes.Clear();
    created.server.clear();
    EXPECT_TRUE(CreateDatabaseFromBackup(*connection, *databases, setup));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetDatabase()->GetDatabasePath(), (folder / "new.fdb").string());
    EXPECT_EQ(SingleText(*connection->GetDatabase(), "select count(*) from adm_direction where code = '90001'"),
              L"1");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].host, "");
}

TEST_F(DatabaseCreationDialogTest, AFailedRestoreAttachesAndListsNothing)
{
    // The accounts are replaced before the table of cases, because building the table already runs
    // a backup.
    VDatabaseAccounts accounts = DatabaseAccounts();
    accounts.localServer.clear();
    const VScopedAccounts embedded(accounts);
    const struct
    {
        const char* what;
        // Kept as a string with an explicit length, since the content may hold zero bytes. Built
        // from a plain literal, it would end at the first of them.
        std::string bytes;
        std::string user;
        // Whether the restore had made a file, which the box then says is removed.
        bool fileMade;
    } cases[] = {
        // A Firebird 2.1 header with nothing after it: the older format logs in as the product
        // account, and the restore then fails.
        {"an older backup that is only a header", std::string("\x00\x02\x04\x08\x00\x00\x00\x00", 8),
         accounts.applicationUser, false},
        {"a file that is no backup", "text\n", accounts.applicationUser, false},
        // The restore starts, makes the file and fails part of the way.
        {"a backup cut in half", CutBackup(), accounts.administratorUser, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        logins.clear();
        // Building the cases left the path at the complete backup, so it is pointed at the damaged
        // file here.
        backup = (folder / "broken.fbk").string();
        // Each case replaces the content of the one before. The temporary stream is closed before
        // the command opens the file.
        std::ofstream(backup, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(CreateDatabaseFromBackup(*connection, *databases, setup));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        // Under the system's line with the engine's words, or on it.
        const std::wstring shown = boxes.GetBoxes()[0].text + L"\n" + boxes.GetBoxes()[0].details;
        // Text and details were joined with a line break, so the sentence is found even when it
        // opens the details. The comparison works both ways: it must be there when a file was made
        // and absent otherwise.
        EXPECT_EQ(shown.find(L"\nНеполный файл удалён.") != std::wstring::npos, c.fileMade) << boxes.Texts();
        EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
        ExpectPreviousDatabase();
        // Even a file that is no backup gets as far as one login, and the failure must still
        // release it.
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].user, c.user);
        EXPECT_TRUE(IsDetached(logins[0].handle));
    }
}

TEST_F(DatabaseCreationDialogTest, ARestoreForAnotherServerIsRefused)
{
    created.server = L"remote.example";
    // A usable backup exists, so the server name is left as the reason for the refusal.
    BackUpCopy();
    EXPECT_FALSE(CreateDatabaseFromBackup(*connection, *databases, setup));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Создание БД из резервной копии возможно только на локальном сервере.");
    EXPECT_TRUE(logins.empty());
    ExpectPreviousDatabase();
}

TEST_F(DatabaseCreationDialogTest, ARestoredDatabaseThatCannotBeAttachedIsRemovedAndThePreviousOneAttached)
{
    VDatabaseAccounts accounts = DatabaseAccounts();
    accounts.localServer.clear();
    const VScopedAccounts embedded(accounts);
    BackUpCopy();
    // The restore runs on the embedded engine; the description names "localhost", which answers
    // as a Firebird 2.1 server, so that the attach is refused.
    created.server = L"localhost";
    // The answer depends on the server name: an empty one gives 3, so the restore may run, and
    // localhost gives 2, so the attach that follows is refused.
    const VIBDatabase::VServerGenerationSource previous = VIBDatabase::SetServerGenerationSource(
        [](const std::string& server) { return server.empty() ? 3 : 2; });
    const bool attached = CreateDatabaseFromBackup(*connection, *databases, setup);
    // Put back before the checks, because a failing ASSERT leaves the test at once and later tests
    // would then keep this source.
    VIBDatabase::SetServerGenerationSource(previous);
    EXPECT_FALSE(attached);
    // The notice comes first and the refusal of the attach second.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Прекращение поддержки Firebird 2.1");
    EXPECT_EQ(boxes.GetBoxes()[1].text.rfind(L"Firebird 2.1 не поддерживается. Требуется версия 3.0", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
    ExpectPreviousDatabase();
    EXPECT_EQ(view.titles.back(), AttachedTitle(L"Пример"));
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(IsDetached(logins[0].handle));
}

// The schema check after the restore attaches again while its question is open: the frame's
// transaction is the one of the attachment that stays.
TEST_F(DatabaseCreationDialogTest, AnOlderSchemaRestoredGetsTheUpgradeOfferAndAWorkingFrameTransaction)
{
    VDatabaseAccounts accounts = DatabaseAccounts();
    accounts.localServer.clear();
    const VScopedAccounts embedded(accounts);
    // Changed before the backup, so the restored database carries version 1300, below the 1400
    // that a newly created one has.
    copy.Run({"update srv_version set version = 1300"});
    BackUpCopy();
    int offers = 0;
    // Declines the upgrade, so the schema stays old and the command still has to succeed. The
    // counter shows that the question came exactly once.
    connection->GetSetup().connection.showUpgradeDialog = [&offers](VUpdateDBDialog&) {
        ++offers;
        return wxID_NO;
    };
    EXPECT_TRUE(CreateDatabaseFromBackup(*connection, *databases, setup));
    EXPECT_EQ(offers, 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Вы используете устаревшую версию базы данных.");
    ASSERT_TRUE(connection->IsConnected());
    // A change and a save go through the frame's transaction. If it still belonged to the
    // attachment that was closed, they would fail. The box count stays at 1, and the query finds
    // the saved row.
    ChangeInFrame();
    SaveKeeperChanges(*connection);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(SingleText(*connection->GetDatabase(), "select count(*) from adm_road where code = '77'"), L"1");
}
