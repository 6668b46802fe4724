/*
 * Exercises connecting to a database, the backup and check reminders, and the information box
 * against a scratch copy of a real database file. The fixture prepares the copy, the settings
 * folders and a context, then leaves the connection detached; a test changes the entry or the
 * stored dates, calls the functions under test and compares the recorded boxes. Test data is
 * written and read back over separate short connections, so the connection under test shows only
 * what those functions did to it. Message boxes and file choices go through process-wide
 * replaceable functions, so a replacement has to be in place before the call and restored after
 * it.
 */
#include "admin/databaseconnection.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/trees/tree.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <filesystem>
#include <locale>
#include <string>
#include <vector>

namespace {

const std::wstring BACKUP_CAPTION = L"Рекомендуется резервное копирование";
const std::wstring CHECK_CAPTION = L"Рекомендуется проверка БД";
const std::wstring START_CHECK_CAPTION = L"Начать проверку БД?";
// The day count is part of the text, so this constant matches only a backup age of 8 set through
// SetBackupAge.
const std::wstring BACKUP_8_DAYS = L"Выполнить резервное копирование?\nВремя с последнего резервного копирования (8 дней)";
const std::wstring NEVER_CHECKED = L"Выполнить проверку БД?\nБД ни разу не проверялась.";

// The process's accounts for the lifetime of the object.
class VScopedAccounts
{
public:
    // The member is initialised before the body runs, so it holds the accounts from before the
    // overwrite. A caller takes a copy of DatabaseAccounts(), changes it and passes it here.
    explicit VScopedAccounts(const VDatabaseAccounts& accounts) : saved(DatabaseAccounts())
    {
        DatabaseAccounts() = accounts;
    }
    // Restoring in the destructor also covers a test that an ASSERT leaves early; otherwise the
    // changed password would reach the tests that run later in the same process.
    ~VScopedAccounts() { DatabaseAccounts() = saved; }
    // Two copies would each write the accounts back, the later one possibly undoing a newer value.
    VScopedAccounts(const VScopedAccounts&) = delete;
    VScopedAccounts& operator=(const VScopedAccounts&) = delete;

private:
    VDatabaseAccounts saved;
};

// Answers every file choice with a path (empty: cancelled) and keeps the requests.
class VFileAnswer
{
public:
    // The installed function holds this, so the object must stay at its address and outlive each
    // file choice. The path is captured by value and needs no such care.
    explicit VFileAnswer(std::wstring path)
        : previous(SetFileChooserFunction([this, path](const VFileChoice& request) -> std::optional<VChosenFile> {
              // Recorded before the answer is chosen, so a cancelled choice is counted as well.
              requests.push_back(request);
              if (path.empty())
                  return std::nullopt;
              return VChosenFile{path, 0};
          }))
    {
    }
    // Puts the former chooser back before the members go; the installed lambda would otherwise
    // append to a destroyed vector.
    ~VFileAnswer() { SetFileChooserFunction(previous); }
    VFileAnswer(const VFileAnswer&) = delete;
    VFileAnswer& operator=(const VFileAnswer&) = delete;

    // Declared before the saved function and therefore constructed before the lambda that fills it
    // is installed.
    std::vector<VFileChoice> requests;

private:
    VFileChooserFunction previous;
};

// Comparing the resulting vector as a whole checks the number of boxes, their order and their
// wording in one expectation, and an empty vector means that no box came up.
std::vector<std::wstring> Texts(const std::vector<VMessageBox>& boxes)
{
    std::vector<std::wstring> texts;
    for (const VMessageBox& box : boxes)
        texts.push_back(box.text);
    return texts;
}

std::vector<std::wstring> Captions(const std::vector<VMessageBox>& boxes)
{
    std::vector<std::wstring> captions;
    for (const VMessageBox& box : boxes)
        captions.push_back(box.caption);
    return captions;
}

// A private copy of the a-priori database described as the entry "Пример" without a server, its
// connection detached so that the steps attach it as the product account, and a folder for the
// settings, the scripts and the backups.
class DatabaseConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder / "config");
        std::filesystem::create_directory(folder / "backup");
        std::filesystem::create_directory(folder / "sql");
        // The fields are split by semicolons: name, server, database path, folder. The server
        // between the first two semicolons is empty, which makes the file a local one. No period
        // is given here; tests that need one set it or append it.
        description = VDatabaseDescription(L"Пример;;" + Utf8ToWString(copy.GetPath()) + L";" +
                                           FromFsPath(folder.GetPath()));
        context.configFolder = VFileName(FromFsPath(folder / "config"), L"");
        context.sqlFolder = VFileName(FromFsPath(folder / "sql"), L"");
        context.backupFolder = VFileName(FromFsPath(folder / "backup"), L"");
        // Stands in for the progress window and keeps its title, so an empty list proves that no
        // long operation was started. The lambda captures the fixture, which owns the context and
        // so lives as long as it does.
        context.newProgress = [this](unsigned, const std::wstring& title, bool) {
            windows.push_back(title);
            return std::make_unique<VRecordingProgress>();
        };
        // As the database editor's installation leaves it for the product account.
        Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        // Nothing is due unless a test says so.
        SetBackupAge(0);
        // Has to come last, so that each test starts detached and its first attachment is made by
        // the code under test.
        copy.GetDatabase()->Disconnect();
    }

    // The attachment under test. Run and SelectOne do not use it, so they see its work only once
    // that is committed.
    VIBDatabase& Database() const { return *copy.GetDatabase(); }

    // Runs statements over a connection of its own.
    void Run(const std::vector<std::string>& statements) const
    {
        // Local to the call, so no attachment of the helper remains when the code under test goes
        // on to validate or detach the file.
        VIBDatabase database;
        database.Connect("", copy.GetPath().c_str(), "SYSDBA", "", true);
        for (const std::string& sql : statements)
        {
            // One transaction per statement: a later statement sees the committed result of the
            // earlier ones, as the insert after the delete in SetBackupAge does.
            VIBTransaction transaction;
            database.StartTransaction(transaction);
            database.ExecuteImmediate(transaction, sql.c_str());
            database.Commit(transaction);
        }
    }
    // The only cell of a query over a connection of its own.
    std::string SelectOne(const std::string& sql) const
    {
        VIBDatabase database;
        database.Connect("", copy.GetPath().c_str(), "SYSDBA", "", true);
        VTransactionGuard transaction(database);
        VIBDataHandlerParameter rows;
        database.ExecuteQuery(transaction.Get(), sql.c_str(), rows);
        // An EXPECT rather than an ASSERT, because a fatal assertion cannot be used in a function
        // that returns a value. The test continues, so the cell is read only if there is exactly
        // one row, and otherwise the result is an empty string.
        EXPECT_EQ(rows.GetRowCount(), 1u) << sql;
        const std::string value =
            rows.GetRowCount() == 1 ? WStringToUtf8(rows.GetValue(0, 0).ToString(std::locale::classic())) : "";
        transaction.Commit();
        return value;
    }

    // Without a where clause the update reaches every row, so the highest version found is the
    // given one too.
    void SetVersion(int version) const { Run({"update srv_version set version = " + std::to_string(version)}); }
    // The last backup that many days ago, at noon, so that the day count is whole.
    void SetBackupAge(int days) const
    {
        // The delete leaves the inserted row as the only backup, whatever an earlier call or a
        // real backup stored. For 8 the expression is midnight at the start of the date seven days
        // back: between 7 and 8 days have passed, which the reminder reports as 8.
        Run({"delete from srv_backup",
             "insert into srv_backup (filename, time_backup) values ('earlier.fbk', cast(current_date as timestamp) + 1 - " +
                 std::to_string(days) + ")"});
    }
    // The value is pasted in as an SQL expression, not as quoted text, so both NULL and
    // current_date - 31 work. Only the row with the highest version is changed.
    void SetLastCheck(const std::string& value) const
    {
        Run({"update srv_version set last_check = " + value + " where version = (select max(version) from srv_version)"});
    }
    std::string LastCheck() const
    {
        // Casting to date first drops the time of day, so two checks on one day compare equal. A
        // database never checked yields the text NULL instead of a null cell, which lets tests
        // compare plain strings.
        return SelectOne("select coalesce(cast(cast(max(last_check) as date) as varchar(10)), 'NULL') from srv_version");
    }

    // Goes through a fresh connection as a program start would. Both calls read the description at
    // that moment, so a test changes the entry before calling this.
    bool Remind()
    {
        ReconnectDatabase(Database(), description, context);
        return RemindBackupAndCheck(copy.GetDatabase(), description, context);
    }

    VMeasurementDatabase copy;
    VScratchFolder folder;
    // Tests change this freely: the framework builds a new fixture object for each test, so
    // nothing carries over. Within one test the changes do last from one loop pass to the next.
    VDatabaseDescription description;
    VConnectionContext context;
    std::vector<std::wstring> windows;
};

} // namespace

TEST_F(DatabaseConnectionTest, TheProductAccountAttachesTheDescribedFile)
{
    VMessageBoxRecorder boxes;
    ReconnectDatabase(Database(), description, context);
    ASSERT_TRUE(Database().IsConnected());
    EXPECT_EQ(Database().GetDatabasePath(), copy.GetPath());
    EXPECT_EQ(Database().GetServer(), "");
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // A second call attaches again rather than keeping two attachments.
    ReconnectDatabase(Database(), description, context);
    EXPECT_TRUE(Database().IsConnected());
    DisconnectDatabase(Database());
    EXPECT_FALSE(Database().IsConnected());
    // Detaching what is already detached must be harmless, with neither an exception nor a box.
    DisconnectDatabase(Database());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// Schema 1400 with a four-field entry: a backup question once more than 7 days passed, never a
// check question; the sixth field 30 on a database never checked asks for the check each time.
TEST_F(DatabaseConnectionTest, TheRemindersFollowThePeriodsOfTheEntry)
{
    struct VCase
    {
        const char* name;
        const wchar_t* entryTail;
        int backupAge;
        // An SQL expression for SetLastCheck, not a value.
        const char* lastCheck;
        // The expected texts in order; if both are due, the backup question precedes the check
        // question.
        std::vector<std::wstring> questions;
    };
    // The pairs sit on both sides of each limit, since a question is due only when more days have
    // passed than the period allows. With a period of 30, 31 days ask and 30 do not; a period of
    // 10 keeps a backup of 8 days quiet where the four-field entry asks.
    const std::vector<VCase> cases = {
        {"four fields, 7 days", L"", 7, "NULL", {}},
        {"four fields, 8 days", L"", 8, "NULL", {BACKUP_8_DAYS}},
        {"five fields, 8 of 10 days", L";10", 8, "NULL", {}},
        {"six fields, never checked", L";10;30", 3, "NULL", {NEVER_CHECKED}},
        {"six fields, checked 31 days ago", L";10;30", 3, "current_date - 31",
         {L"Выполнить проверку БД?\nВремя с последней проверки БД: 31 дней"}},
        {"six fields, checked 30 days ago", L";10;30", 3, "current_date - 30", {}},
        {"both due", L";7;30", 8, "NULL", {BACKUP_8_DAYS, NEVER_CHECKED}},
    };
    const std::wstring entry = description.ToString();
    // Cuts the last two fields: the inner rfind finds the last semicolon, the outer one starts
    // just before it and finds the one ahead. From "a;;b;c;d;e" this leaves "a;;b;c", to which
    // each case adds its own tail.
    const std::wstring fourFields = entry.substr(0, entry.rfind(L';', entry.rfind(L';') - 1));
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        description = VDatabaseDescription(fourFields + test.entryTail);
        SetBackupAge(test.backupAge);
        SetLastCheck(test.lastCheck);
        // Answers No to each question, so neither a backup nor a check starts and the stored dates
        // stay as set for the second round below.
        VMessageBoxRecorder boxes(wxNO);
        EXPECT_TRUE(Remind());
        EXPECT_EQ(Texts(boxes.GetBoxes()), test.questions);
        for (const VMessageBox& box : boxes.GetBoxes())
        {
            EXPECT_EQ(box.style, wxYES_NO | wxICON_WARNING);
            EXPECT_EQ(box.parent, nullptr);
        }
        EXPECT_TRUE(Database().IsConnected());
        // Answered No, nothing is recorded and the question comes again at the next connection.
        const std::string lastCheck = LastCheck();
        boxes.Clear();
        EXPECT_TRUE(Remind());
        EXPECT_EQ(Texts(boxes.GetBoxes()), test.questions);
        EXPECT_EQ(LastCheck(), lastCheck);
    }
}

TEST_F(DatabaseConnectionTest, YesBacksUpIntoTheKeepersFolderOrTheProgramsOwn)
{
    description.backupPeriodDays = 7;
    // The pass with the settings file runs first and removes it at its end, so the second pass
    // finds none and falls back to the context's folder.
    for (const bool keeper : {true, false})
    {
        SCOPED_TRACE(keeper ? "Backup_directory of .keeper" : "no .keeper");
        const std::filesystem::path target = folder / (keeper ? "keeper" : "own");
        std::filesystem::create_directory(target);
        if (keeper)
            WriteBytes(folder / "config" / ".keeper", "Backup_directory=" + target.string() + "\n");
        // Needed in both passes: the backup made in the first one is recorded as recent and would
        // silence the question in the second.
        SetBackupAge(8);
        VMessageBoxRecorder boxes(wxYES);
        // The answer lies in the target folder in both passes. Which folder the program proposed
        // is seen from the request alone, and in the second pass the two differ.
        VFileAnswer chooser(FromFsPath(target / "copy.fbk"));
        EXPECT_TRUE(Remind());
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].folder, keeper ? FromFsPath(target) : context.backupFolder.GetPath());
        EXPECT_TRUE(std::filesystem::exists(target / "copy.fbk"));
        // Counts by file name, so the row put in by SetBackupAge does not satisfy it.
        EXPECT_EQ(SelectOne("select count(*) from srv_backup where filename = '" + (target / "copy.fbk").string() + "'"),
                  "1");
        EXPECT_EQ(Captions(boxes.GetBoxes()), std::vector<std::wstring>{BACKUP_CAPTION});
        EXPECT_TRUE(Database().IsConnected());
        std::filesystem::remove(folder / "config" / ".keeper");
    }
}

TEST_F(DatabaseConnectionTest, TheCheckAsksTwiceValidatesReconnectsAndRecordsToday)
{
    description.checkPeriodDays = 30;
    const std::string never = LastCheck();
    {
        // No to the second question (its default): nothing is checked.
        int asked = 0;
        // A recorder gives the same answer to each box, but here the first question needs Yes and
        // the second No. The function refers to local variables, so the former one must be
        // restored before this block ends.
        const VMessageBoxFunction previous = SetMessageBoxFunction([&](const VMessageBox& box) {
            ++asked;
            if (box.caption == START_CHECK_CAPTION)
            {
                EXPECT_EQ(box.style, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
                return wxNO;
            }
            return wxYES;
        });
        EXPECT_TRUE(Remind());
        SetMessageBoxFunction(previous);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(LastCheck(), never);
    }
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_TRUE(Remind());
    EXPECT_EQ(Captions(boxes.GetBoxes()),
              (std::vector<std::wstring>{CHECK_CAPTION, START_CHECK_CAPTION, L"Проверка завершена"}));
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"Ошибок БД не обнаружено.");
    // Exactly one title after both rounds: the round refused at the second question opened no
    // progress window.
    EXPECT_EQ(windows, std::vector<std::wstring>{L"Проверка БД"});
    EXPECT_TRUE(Database().IsConnected());
    EXPECT_EQ(LastCheck(), SelectOne("select cast(current_date as varchar(10)) from rdb$database"));
    // Recorded: no question at the next connection.
    boxes.Clear();
    // The check was recorded today, so no day has passed against a period of 30.
    EXPECT_TRUE(Remind());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The service manager is reached on this computer only: a database of another server is refused
// before anything is detached, and no check is recorded.
TEST_F(DatabaseConnectionTest, TheCheckOfARemoteDatabaseKeepsTheConnection)
{
    description.checkPeriodDays = 30;
    ReconnectDatabase(Database(), description, context);
    // Only this copy names another server. The attachment was made with the local entry and stays
    // local, so the refusal rests on the entry's server field and no network is involved.
    VDatabaseDescription remote = description;
    const std::string never = LastCheck();
    remote.server = L"db.example.org";
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_TRUE(RemindBackupAndCheck(copy.GetDatabase(), remote, context));
    EXPECT_EQ(Texts(boxes.GetBoxes()),
              (std::vector<std::wstring>{NEVER_CHECKED,
                                         L"Проверка БД займет длительное время.\nВо время проверки работа с БД будет "
                                         L"невозможна!\n\nНачать проверку БД?",
                                         L"Проверка удаленных баз данных не поддерживается."}));
    EXPECT_TRUE(Database().IsConnected());
    // No progress window was opened, so the refusal came before the validation started.
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(LastCheck(), never);
}

// Below 1000 and above 1400 only the check's message, the reminders all the same, and then the
// database is detached: nothing reads or writes a schema the program does not know.
TEST_F(DatabaseConnectionTest, ARefusedSchemaIsDetachedAfterTheReminders)
{
    // Replaces only the last field, the check period: "a;;b;c;d;e" becomes "a;;b;c;d;30". The
    // backup period before it is kept, and a backup 8 days old still exceeds it.
    description = VDatabaseDescription(description.ToString().substr(0, description.ToString().rfind(L';')) + L";30");
    struct VCase
    {
        int version;
        std::wstring message;
    };
    const std::vector<VCase> cases = {
        {999, L"База данных устарела и не может быть использована"},
        {1401, L"Используемая база более новая, чем поддерживает программа.\nНеобходимо обновить программу."},
    };
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.version);
        SetVersion(test.version);
        SetBackupAge(8);
        VMessageBoxRecorder boxes(wxNO);
        const std::wstring road = ConnectCheckedDatabase(copy.GetDatabase(), description, L"Тестовая железная дорога",
                                                         context);
        // The order matters: first the verdict on the schema, then the backup question, then the
        // check question.
        EXPECT_EQ(Texts(boxes.GetBoxes()), (std::vector<std::wstring>{test.message, BACKUP_8_DAYS, NEVER_CHECKED}));
        EXPECT_FALSE(Database().IsConnected());
        // The road comes back as given, because a refused database is not searched for it.
        EXPECT_EQ(road, L"Тестовая железная дорога");
    }
}

TEST_F(DatabaseConnectionTest, TheRoadIsLookedUpAsABoundName)
{
    // A doubled apostrophe inside an SQL literal stands for one, so the stored name is Дорога 'К',
    // the same text the lookup below passes undoubled.
    Run({"insert into adm_road (id, code, name) values (9901, '99', 'Дорога ''К''')"});
    VMessageBoxRecorder boxes;
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"Тестовая железная дорога", context),
              L"Тестовая железная дорога");
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"Дорога 'К'", context), L"Дорога 'К'");
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"Снесённая дорога", context), ALL_ROADS);
    // Pasted between quotes into the statement, this text would turn the condition into one that
    // is true for every row. Bound as a parameter it is just a name that no road has, so the
    // result is the same as for an unknown road.
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"x' or '1'='1", context), ALL_ROADS);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(Database().IsConnected());
    // Each lookup has ended its transaction, the ones that found nothing included.
    EXPECT_EQ(Database().GetOpenTransactionCount(), 0u);
}

TEST_F(DatabaseConnectionTest, AnEmptyConnectionTextLeavesTheFrameWithoutADatabase)
{
    VMessageBoxRecorder boxes;
    // Attaches first, so that the detached state expected below is the work of the call and not
    // what SetUp left behind.
    ReconnectDatabase(Database(), description, context);
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), VDatabaseDescription(L"Пустая;;;/t"), L"Любая", context),
              L"Любая");
    EXPECT_FALSE(Database().IsConnected());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A file that is missing or not a database: the system's message, no connection, and neither box
// nor log line holds the product account's password.
TEST_F(DatabaseConnectionTest, AFileThatDoesNotAttachIsShownWithoutThePassword)
{
    VDatabaseAccounts accounts = DatabaseAccounts();
    accounts.applicationPassword = "pw-Hidden-5";
    // Must outlive the loop, because the connection attempts read the accounts while they run. The
    // distinctive password makes a match in a box or a log line unambiguous.
    const VScopedAccounts scoped(accounts);
    WriteBytes(folder / "notes.fdb", "это не база данных\n");
    // A valid database file without the program's tables: it fails later than the other two, for a
    // reason other than the file format.
    VTestDatabase otherSchema("empty.fdb");
    struct VCase
    {
        const char* name;
        std::wstring path;
        // The expected beginning of the box text; empty means that the wording is not compared,
        // only that a box appears.
        std::wstring message;
    };
    const std::vector<VCase> cases = {
        {"missing", FromFsPath(folder / "missing.fdb"), L"Не удалось соединиться с базой."},
        {"not a database", FromFsPath(folder / "notes.fdb"), L"Не удалось соединиться с базой."},
        {"a database of no schema", Utf8ToWString(otherSchema.GetPath()), L""},
    };
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        VDatabaseDescription entry = description;
        entry.databasePath = test.path;
        // Makes a check question due if the code went on to the reminders, so the single box
        // expected below really shows that it stopped before them.
        entry.checkPeriodDays = 30;
        // Taken before the attempt, so that only log lines written by this case are searched.
        const std::size_t mark = LogMark();
        VMessageBoxRecorder boxes(wxYES);
        EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), entry, L"Тестовая железная дорога", context),
                  L"Тестовая железная дорога");
        // Fatal on purpose, since the following lines read the first box.
        ASSERT_FALSE(boxes.GetBoxes().empty());
        EXPECT_FALSE(Database().IsConnected()) << boxes.GetBoxes()[0].text;
        if (!test.message.empty())
        {
            // A search limited to position 0 is a prefix test: 0 means that the text starts with
            // the message, and whatever follows it is left open.
            EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(test.message, 0), 0u) << boxes.GetBoxes()[0].text;
        }
        // One box says why; no reminder is asked of a file that is no database of this program.
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.GetBoxes().back().text;
        for (const VMessageBox& box : boxes.GetBoxes())
            EXPECT_EQ(box.text.find(L"pw-Hidden-5"), std::wstring::npos) << box.text;
        for (const std::wstring& line : LogTextsSince(mark))
            EXPECT_EQ(line.find(L"pw-Hidden-5"), std::wstring::npos) << line;
        EXPECT_TRUE(windows.empty());
    }
}

TEST_F(DatabaseConnectionTest, TheInformationBoxShowsTheDatabasesDescription)
{
    ReconnectDatabase(Database(), description, context);
    VMessageBoxRecorder boxes;
    ShowDatabaseInfo(Database());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Информация о базе данных");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_INFORMATION);
    // The trailing line break is part of the prefix, so the path must end there and a longer one
    // would not match.
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Путь к базе данных: " + Utf8ToWString(copy.GetPath()) + L"\n", 0), 0u);
    EXPECT_EQ(boxes.GetBoxes()[0].text.find(Utf8ToWString(DatabaseAccounts().applicationPassword)), std::wstring::npos);
}
