/*
 * Follows the connection of the program to a database from the attach to the filled windows, using
 * a database file of its own for each test. ReconnectDatabase attaches, the following steps check
 * the schema, remind of backup and validation and look up the road, and ConnectAndFillDatabase
 * adds the road box, the trees and the trip lists. The tested code attaches and detaches one
 * shared VIBDatabase, while the tests prepare and inspect data over short connections of their
 * own. Message boxes, file choices, progress windows and the upgrade question are answered by
 * replaced functions, so their texts and order can be compared. The window tests put a frame with
 * the real controls on top of the same fixture.
 */
#include "uilib/databasedialogs/databaseconnection.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/databasedialogs/updatedbdialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/upgradeanswer.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/defs.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <locale>
#include <string>
#include <vector>

namespace {

const std::wstring BACKUP_CAPTION = L"Рекомендуется резервное копирование";
const std::wstring CHECK_CAPTION = L"Рекомендуется проверка БД";
const std::wstring START_CHECK_CAPTION = L"Начать проверку БД?";
// Compared as a whole text, so it belongs to SetBackupAge(8) and to no other age.
const std::wstring BACKUP_8_DAYS = L"Выполнить резервное копирование?\nВремя с последнего резервного копирования (8 дней)";
const std::wstring NEVER_CHECKED = L"Выполнить проверку БД?\nБД ни разу не проверялась.";

// Answers every file choice with a path (empty: cancelled) and keeps the requests.
class VFileAnswer
{
public:
    // The installed function captures this, so it is valid only while the object lives and stays
    // in place: the destructor puts the earlier chooser back, and copying is deleted.
    explicit VFileAnswer(std::wstring path)
        : previous(SetFileChooserFunction([this, path](const VFileChoice& request) -> std::optional<VChosenFile> {
              // Kept before the answer is chosen, so a cancelled choice is counted as well.
              requests.push_back(request);
              if (path.empty())
                  return std::nullopt;
              return VChosenFile{path, 0};
          }))
    {
    }
    ~VFileAnswer() { SetFileChooserFunction(previous); }
    VFileAnswer(const VFileAnswer&) = delete;
    VFileAnswer& operator=(const VFileAnswer&) = delete;

    // Declared before previous on purpose: members are initialised in this order, so the list
    // exists by the time the chooser that writes to it is installed.
    std::vector<VFileChoice> requests;

private:
    VFileChooserFunction previous;
};

// Keeps the order in which the boxes appeared, so comparing the result checks the sequence of
// questions and not only their wording.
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
        // Four fields separated by ";": name, server (empty here), database path and trip folder.
        // The fifth and sixth, the backup and check periods, are left to their defaults.
        description = VDatabaseDescription(L"Пример;;" + Utf8ToWString(copy.GetPath()) + L";" +
                                           FromFsPath(folder.GetPath()));
        context.configFolder = VFileName(FromFsPath(folder / "config"), L"");
        context.sqlFolder = VFileName(FromFsPath(folder / "sql"), L"");
        context.backupFolder = VFileName(FromFsPath(folder / "backup"), L"");
        // Each progress window asked for leaves its title in windows, so an empty list shows that
        // no long operation was begun.
        context.newProgress = [this](unsigned, const std::wstring& title, bool) {
            windows.push_back(title);
            return std::make_unique<VRecordingProgress>();
        };
        // As the database editor's installation leaves it for the product account.
        Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        // Nothing is due unless a test says so.
        SetBackupAge(0);
        // Last in the set-up, so that a connection seen later in a test was made by the code under
        // test.
        copy.GetDatabase()->Disconnect();
    }

    // The same object the tested functions receive through copy.GetDatabase(); it remains while
    // its connection comes and goes.
    VIBDatabase& Database() const { return *copy.GetDatabase(); }

    // Runs statements over a connection of its own.
    void Run(const std::vector<std::string>& statements) const
    {
        // A separate SYSDBA connection leaves the connection under test as it is, attached or not,
        // and does not add to its open transactions.
        VIBDatabase database;
        database.Connect("", copy.GetPath().c_str(), "SYSDBA", "", true);
        for (const std::string& sql : statements)
        {
            // One transaction per statement, committed at once: Firebird carries out schema
            // changes at commit, so a later statement could not rely on an earlier one before
            // that.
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
        // Reports a wrong row count without ending the function; the value below then falls back
        // to an empty text instead of reading a cell that is not there.
        EXPECT_EQ(rows.GetRowCount(), 1u) << sql;
        // The classic locale writes numbers without group separators, so 1400 comes out as "1400"
        // and can be given to std::stoi or compared as text.
        const std::string value =
            rows.GetRowCount() == 1 ? WStringToUtf8(rows.GetValue(0, 0).ToString(std::locale::classic())) : "";
        transaction.Commit();
        return value;
    }

    // There is no WHERE clause: every row of srv_version gets the number, so no older row with a
    // higher one can remain the current version.
    void SetVersion(int version) const { Run({"update srv_version set version = " + std::to_string(version)}); }
    // The last backup that many days ago, at noon, so that the day count is whole.
    void SetBackupAge(int days) const
    {
        // Earlier rows are removed first, so the inserted one is the latest backup. The time is
        // today's midnight plus one day minus the age: age 0 gives the coming midnight, age 8 the
        // midnight seven days before today, which the question reports as 8 days.
        Run({"delete from srv_backup",
             "insert into srv_backup (filename, time_backup) values ('earlier.fbk', cast(current_date as timestamp) + 1 - " +
                 std::to_string(days) + ")"});
    }
    // The value is pasted in as an SQL expression, so both "NULL" and "current_date - 31" work.
    // Only the row with the highest version receives it.
    void SetLastCheck(const std::string& value) const
    {
        Run({"update srv_version set last_check = " + value + " where version = (select max(version) from srv_version)"});
    }
    // max() skips nulls, so "NULL" comes back only when no row has a check date. The cast to a
    // date drops the time of day, which lets the result be compared with the current date.
    std::string LastCheck() const
    {
        return SelectOne("select coalesce(cast(cast(max(last_check) as date) as varchar(10)), 'NULL') from srv_version");
    }

    // Attaches anew at each call, so calling it twice plays two successive connections of the
    // program. That is how the tests see whether a question returns.
    bool Remind()
    {
        ReconnectDatabase(Database(), description, context);
        return RemindBackupAndCheck(copy.GetDatabase(), description, context);
    }

    VMeasurementDatabase copy;
    VScratchFolder folder;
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
    // Detaching a database that is already detached is allowed and shows no box.
    DisconnectDatabase(Database());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A database of this version that an older schema left without an index gets it on connecting,
// as the product account; the schema's own indices are never made twice.
TEST_F(DatabaseConnectionTest, ConnectingAddsTheIndicesTheSchemaLacks)
{
    VMessageBoxRecorder boxes;
    // The fixture leaves the folder of scripts empty; the schema script has to be there before the
    // program connects.
    std::filesystem::copy_file(SLEDIX_SOURCE_DIR "/sql/create.sql", folder / "sql" / "create.sql");
    const std::string index = "select count(*) from rdb$indices where rdb$index_name = 'IDX_MSR_TRAIL_DATE_TRAIL'";
    Run({"drop index IDX_MSR_TRAIL_DATE_TRAIL"});
    // Counted after the drop. One more than this after connecting means that the missing index was
    // made and nothing else; the same number after the second connection means that nothing was
    // made twice.
    const std::string all = SelectOne("select count(*) from rdb$indices");
    EXPECT_TRUE(Remind());
    EXPECT_EQ(SelectOne(index), "1");
    EXPECT_EQ(std::stoi(SelectOne("select count(*) from rdb$indices")), std::stoi(all) + 1);
    DisconnectDatabase(Database());
    EXPECT_TRUE(Remind());
    EXPECT_EQ(std::stoi(SelectOne("select count(*) from rdb$indices")), std::stoi(all) + 1);
    DisconnectDatabase(Database());
}

// Schema 1400 with a four-field entry: a backup question once more than 7 days passed, never a
// check question; the sixth field 30 on a database never checked asks for the check each time.
TEST_F(DatabaseConnectionTest, TheRemindersFollowThePeriodsOfTheEntry)
{
    struct VCase
    {
        const char* name;
        // Appended to the four-field entry: ";10;30" sets the backup period to 10 days and the
        // check period to 30, while an empty tail leaves both to the defaults.
        const wchar_t* entryTail;
        int backupAge;
        const char* lastCheck;
        std::vector<std::wstring> questions;
    };
    // A period has to be exceeded, not just reached: 7 days of 7 and 30 of 30 ask nothing, 8 of 7
    // and 31 of 30 do. When both are due, the backup question comes before the check question.
    const std::vector<VCase> cases = {
        {"four fields, 7 days", L"", 7, "NULL", {}},
        {"four fields, 8 days", L"", 8, "NULL", {BACKUP_8_DAYS}},
        {"five fields, 8 of 10 days", L";10", 8, "NULL", {}},
        {"six fields, never checked", L";10;30", 3, "NULL", {NEVER_CHECKED}},
        {"six fields, checked 31 days ago", L";10;30", 3, "current_date - 31",
         {L"Выполнить проверку БД?\nВремя с последней проверки БД: 31 день"}},
        {"six fields, checked 30 days ago", L";10;30", 3, "current_date - 30", {}},
        {"both due", L";7;30", 8, "NULL", {BACKUP_8_DAYS, NEVER_CHECKED}},
    };
    const std::wstring entry = description.ToString();
    // ToString writes all six fields, so the last two are cut off: the inner rfind finds the last
    // ";", the outer one searches from just before it and finds the one in front of the fifth
    // field. "N;S;P;T;7;0" becomes "N;S;P;T".
    const std::wstring fourFields = entry.substr(0, entry.rfind(L';', entry.rfind(L';') - 1));
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        description = VDatabaseDescription(fourFields + test.entryTail);
        SetBackupAge(test.backupAge);
        // Written for every case, "NULL" included, so the date set by the previous case is
        // cleared.
        SetLastCheck(test.lastCheck);
        VMessageBoxRecorder boxes(wxNO);
        EXPECT_TRUE(Remind());
        EXPECT_EQ(Texts(boxes.GetBoxes()), test.questions);
        for (const VMessageBox& box : boxes.GetBoxes())
        {
            EXPECT_EQ(box.style, wxYES_NO | wxICON_WARNING);
            // The plain fixture sets no parent window in the context; the window fixture does.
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
    for (const bool keeper : {true, false})
    {
        SCOPED_TRACE(keeper ? "Backup_directory of .keeper" : "no .keeper");
        // Each pass has a folder of its own, so the backup file of the first pass cannot satisfy
        // the check of the second.
        const std::filesystem::path target = folder / (keeper ? "keeper" : "own");
        std::filesystem::create_directory(target);
        if (keeper)
            WriteBytes(folder / "config" / ".keeper", "Backup_directory=" + target.string() + "\n");
        // The first pass records a new backup, after which nothing would be due; this makes the
        // last backup 8 days old again, past the period of 7.
        SetBackupAge(8);
        VMessageBoxRecorder boxes(wxYES);
        // The answer is the same kind of path in both passes. What differs, and is checked below,
        // is the folder in which the file choice opens.
        VFileAnswer chooser(FromFsPath(target / "copy.fbk"));
        EXPECT_TRUE(Remind());
        ASSERT_EQ(chooser.requests.size(), 1u);
        // With .keeper the choice starts in its Backup_directory, without it in the context's
        // backup folder.
        EXPECT_EQ(chooser.requests[0].folder, keeper ? FromFsPath(target) : context.backupFolder.GetPath());
        EXPECT_TRUE(std::filesystem::exists(target / "copy.fbk"));
        EXPECT_EQ(SelectOne("select count(*) from srv_backup where filename = '" + (target / "copy.fbk").string() + "'"),
                  "1");
        EXPECT_EQ(Captions(boxes.GetBoxes()), std::vector<std::wstring>{BACKUP_CAPTION});
        EXPECT_TRUE(Database().IsConnected());
        // Removed so that the second pass runs without it.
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
        // A function of its own instead of the recorder, because the two questions need different
        // answers: Yes to the reminder, No to the start of the check.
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
        // Put back inside the block: the function refers to asked, which ends with it.
        SetMessageBoxFunction(previous);
        // The reminder and the confirmation, and no third box: the check was not run, so there is
        // no result to show.
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(LastCheck(), never);
    }
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_TRUE(Remind());
    EXPECT_EQ(Captions(boxes.GetBoxes()),
              (std::vector<std::wstring>{CHECK_CAPTION, START_CHECK_CAPTION, L"Проверка завершена"}));
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"Ошибок БД не обнаружено.");
    // The list was not cleared after the refused attempt, so the single entry also shows that no
    // progress window was opened then.
    EXPECT_EQ(windows, std::vector<std::wstring>{L"Проверка БД"});
    EXPECT_TRUE(Database().IsConnected());
    // Today's date is taken from the database engine, the same clock as the other date expressions
    // here, not from the C++ library.
    EXPECT_EQ(LastCheck(), SelectOne("select cast(current_date as varchar(10)) from rdb$database"));
    // Recorded: no question at the next connection.
    boxes.Clear();
    EXPECT_TRUE(Remind());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The service manager is reached on this computer only: a database of another server is refused
// before anything is detached, and no check is recorded.
TEST_F(DatabaseConnectionTest, TheCheckOfARemoteDatabaseKeepsTheConnection)
{
    description.checkPeriodDays = 30;
    ReconnectDatabase(Database(), description, context);
    // Only the description names another server; the attached database is still the local copy.
    // The refusal therefore rests on the entry and no remote host is needed.
    VDatabaseDescription remote = description;
    const std::string never = LastCheck();
    remote.server = L"db.example.org";
    VMessageBoxRecorder boxes(wxYES);
    // Called directly, not through Remind(), which would first try to attach to the other server.
    EXPECT_TRUE(RemindBackupAndCheck(copy.GetDatabase(), remote, context));
    // The refusal comes third, after both questions were answered with Yes. No backup question
    // precedes them because the set-up recorded a fresh backup.
    EXPECT_EQ(Texts(boxes.GetBoxes()),
              (std::vector<std::wstring>{NEVER_CHECKED,
                                         L"Проверка БД займет длительное время.\nВо время проверки работа с БД будет "
                                         L"невозможна!\n\nНачать проверку БД?",
                                         L"Проверка удаленных баз данных не поддерживается."}));
    EXPECT_TRUE(Database().IsConnected());
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(LastCheck(), never);
}

// Below 1000 and above 1400 only the check's message, the reminders all the same, and then the
// database is detached: nothing reads or writes a schema the program does not know.
TEST_F(DatabaseConnectionTest, ARefusedSchemaIsDetachedAfterTheReminders)
{
    // Cuts the sixth field off and puts 30 in its place, so a check is due for a database never
    // checked. The backup period before it keeps its default, which 8 days exceed.
    description = VDatabaseDescription(description.ToString().substr(0, description.ToString().rfind(L';')) + L";30");
    struct VCase
    {
        int version;
        std::wstring message;
    };
    // The nearest versions outside the accepted range of 1000 to 1400, one on each side.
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
        // The message about the version comes first, then the backup question, then the check
        // question; with No as the answer nothing more follows.
        EXPECT_EQ(Texts(boxes.GetBoxes()), (std::vector<std::wstring>{test.message, BACKUP_8_DAYS, NEVER_CHECKED}));
        EXPECT_FALSE(Database().IsConnected());
        // The road is handed back as it was given, not replaced by ALL_ROADS: without a connection
        // there is nothing to look it up in.
        EXPECT_EQ(road, L"Тестовая железная дорога");
    }
}

TEST_F(DatabaseConnectionTest, TheRoadIsLookedUpAsABoundName)
{
    // Doubled quotes are the SQL way of writing one, so the stored name is Дорога 'К'.
    Run({"insert into adm_road (id, code, name) values (9901, '99', 'Дорога ''К''')"});
    VMessageBoxRecorder boxes;
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"Тестовая железная дорога", context),
              L"Тестовая железная дорога");
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"Дорога 'К'", context), L"Дорога 'К'");
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"Снесённая дорога", context), ALL_ROADS);
    // Pasted into the statement, this text would close the literal and make the condition true for
    // every road. Bound as a parameter it is just a name that no road has, so the result is
    // ALL_ROADS.
    EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), description, L"x' or '1'='1", context), ALL_ROADS);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(Database().IsConnected());
    // The lookups must end their transactions, those that find no road included.
    EXPECT_EQ(Database().GetOpenTransactionCount(), 0u);
}

TEST_F(DatabaseConnectionTest, AnEmptyConnectionTextLeavesTheFrameWithoutADatabase)
{
    VMessageBoxRecorder boxes;
    // Attached first, so that the detached state below is the work of the call and not what the
    // set-up left.
    ReconnectDatabase(Database(), description, context);
    // Server and path are both empty, which means "no database": the old connection is dropped
    // without a box and the road comes back unchanged.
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
    // A text that occurs nowhere else, so finding it in a box or a log line can only mean that the
    // password was written out.
    accounts.applicationPassword = "pw-Hidden-5";
    const VScopedAccounts scoped(accounts);
    WriteBytes(folder / "notes.fdb", "это не база данных\n");
    // A proper Firebird file without the program's tables: the engine can open it, yet it has to
    // be turned down like the other two.
    VTestDatabase otherSchema("empty.fdb");
    struct VCase
    {
        const char* name;
        std::wstring path;
        // Empty where the wording is not compared; the count of boxes and the missing connection
        // are checked all the same.
        std::wstring message;
    };
    const std::vector<VCase> cases = {
        {"missing", FromFsPath(folder / "missing.fdb"),
         L"Файл базы данных " + FromFsPath(folder / "missing.fdb") + L" не найден."},
        {"not a database", FromFsPath(folder / "notes.fdb"),
         L"Не удалось открыть файл базы данных " + FromFsPath(folder / "notes.fdb") + L"."},
        {"a database of no schema", Utf8ToWString(otherSchema.GetPath()), L""},
    };
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        VDatabaseDescription entry = description;
        entry.databasePath = test.path;
        // Makes a check reminder possible, and the recorder answers Yes. If a reminder were asked
        // after the failure, it would show as a second box or as a progress window.
        entry.checkPeriodDays = 30;
        const std::size_t mark = LogMark();
        VMessageBoxRecorder boxes(wxYES);
        EXPECT_EQ(ConnectCheckedDatabase(copy.GetDatabase(), entry, L"Тестовая железная дорога", context),
                  L"Тестовая железная дорога");
        // Stops here when there is no box, since the lines below read the first one.
        ASSERT_FALSE(boxes.GetBoxes().empty());
        EXPECT_FALSE(Database().IsConnected()) << boxes.GetBoxes()[0].text;
        if (!test.message.empty())
        {
            // The system's line alone; the engine's English words go under it.
            EXPECT_EQ(boxes.GetBoxes()[0].text, test.message);
            EXPECT_FALSE(boxes.GetBoxes()[0].details.empty());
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
    // rfind with position 0 tests only the start of the text: the path must come first, whatever
    // information follows it.
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Путь к базе данных: " + Utf8ToWString(copy.GetPath()) + L"\n", 0), 0u);
    EXPECT_EQ(boxes.GetBoxes()[0].text.find(Utf8ToWString(DatabaseAccounts().applicationPassword)), std::wstring::npos);
}

namespace {

// The frame's windows that a connection fills, on a frame of their own.
class DatabaseConnectionWindowTest : public DatabaseConnectionTest
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // Creates the folders, the entry and the context that the lines below extend, so it has to
        // run before them.
        DatabaseConnectionTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, L"Окно");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        roadBox = new wxComboBox(frame, wxID_ANY);
        directionTree = new VDirectionTree(frame, wxID_ANY);
        stationTree = new VStationTree(frame, wxID_ANY);
        trailList = new VTrailListCtrl(frame, 0, 75, nullptr, copy.GetDatabase());
        stationTrailList = new VTrailListCtrl(frame, 1, 77, nullptr, copy.GetDatabase());
        for (wxWindow* window : std::initializer_list<wxWindow*>{roadBox, directionTree, stationTree, trailList,
                                                                 stationTrailList})
            sizer->Add(window, 1, wxEXPAND);
        // At least the room of every control: a tree or a list given less has no room for its
        // scroll bar.
        frame->SetSizerAndFit(sizer);
        frame->Show();
        context.parent = frame;
        views.roadBox = roadBox;
        views.directionTree = directionTree;
        views.stationTree = stationTree;
        views.trailList = trailList;
        views.stationTrailList = stationTrailList;
        views.tripFolder = FromFsPath(folder.GetPath());
        // Takes the place of the factory set by the base class and so must come after its SetUp.
        // It records the number of levels and the cancel flag too: a one-level window that can be
        // cancelled gives "Загрузка направлений/1/отмена". The calls go to progressCalls, where
        // they can be read after the progress object is gone.
        context.newProgress = [this](unsigned levels, const std::wstring& title, bool cancel) {
            windows.push_back(title + L"/" + std::to_wstring(levels) + (cancel ? L"/отмена" : L""));
            return std::make_unique<VKeptRecordingProgress>(progressCalls);
        };
    }
    void TearDown() override
    {
        // The frame is null when the set-up ended early. Destroy takes the child controls with it
        // but only schedules the deletion of a top-level window; FlushWindows below gives it the
        // chance to happen.
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    std::vector<std::wstring> BoxEntries() const
    {
        std::vector<std::wstring> entries;
        for (unsigned i = 0; i < roadBox->GetCount(); ++i)
            entries.push_back(roadBox->GetString(i).ToStdWstring());
        return entries;
    }
    // Builds the expected entries of the road box: ALL_ROADS first, then the names as the engine
    // returns them, since the query has no ORDER BY.
    std::vector<std::wstring> RoadNames() const
    {
        std::vector<std::wstring> names = {ALL_ROADS};
        VIBDatabase database;
        database.Connect("", copy.GetPath().c_str(), "SYSDBA", "", true);
        VTransactionGuard transaction(database);
        VIBDataHandlerParameter rows;
        database.ExecuteQuery(transaction.Get(), "select name from adm_road", rows);
        for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            names.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
        transaction.Commit();
        return names;
    }
    // Direct children only, not the levels below them. The cookie holds the place in the list and
    // has to be the same one from the first call to the last.
    std::vector<std::wstring> Children(wxTreeCtrl& tree, const wxTreeItemId& item) const
    {
        std::vector<std::wstring> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
            texts.push_back(tree.GetItemText(child).ToStdWstring());
        return texts;
    }
    std::wstring Connect(const std::wstring& road)
    {
        return ConnectAndFillDatabase(copy.GetDatabase(), description, road, context, views);
    }
    // The number of trips the database holds of a kind.
    std::size_t Trips(const std::string& table) const
    {
        // The text lands after FROM, so a subquery in brackets serves as well as a table name.
        return static_cast<std::size_t>(std::stoul(SelectOne("select count(*) from " + table)));
    }

    wxFrame* frame = nullptr;
    wxComboBox* roadBox = nullptr;
    VDirectionTree* directionTree = nullptr;
    VStationTree* stationTree = nullptr;
    VTrailListCtrl* trailList = nullptr;
    VTrailListCtrl* stationTrailList = nullptr;
    VDatabaseViews views;
    std::vector<VProgressCall> progressCalls;
};

} // namespace

TEST_F(DatabaseConnectionWindowTest, TheFixtureDatabaseFillsTheRoadBoxTheTreesAndBothLists)
{
    VMessageBoxRecorder boxes;
    EXPECT_EQ(Connect(L"Тестовая железная дорога"), L"Тестовая железная дорога");
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(BoxEntries(), RoadNames());
    EXPECT_EQ(roadBox->GetStringSelection(), L"Тестовая железная дорога");
    EXPECT_EQ(windows, std::vector<std::wstring>{L"Загрузка направлений/1/отмена"});
    std::vector<VProgressCall> titles;
    // Only the titles are kept, because the other progress calls depend on how much data the
    // fixture holds.
    std::copy_if(progressCalls.begin(), progressCalls.end(), std::back_inserter(titles),
                 [](const VProgressCall& call) { return call.operation == "SetTitle"; });
    // One window serves the whole filling: it opens with the title for the directions, then is
    // renamed for the trips, the stations and the station trips in that order.
    EXPECT_EQ(titles, (std::vector<VProgressCall>{{"SetTitle", 0, 0, L"Загрузка списка поездок"},
                                                 {"SetTitle", 0, 0, L"Загрузка станций"},
                                                 {"SetTitle", 0, 0, L"Загрузка списка поездок"}}));
    const std::vector<std::wstring> stations = Children(*stationTree, stationTree->GetRootItem());
    EXPECT_NE(std::find(stations.begin(), stations.end(), L"123 - Альфа"), stations.end());
    EXPECT_FALSE(Children(*directionTree, directionTree->GetRootItem()).empty());
    EXPECT_EQ(trailList->GetAllRows().Count(), Trips("msr_trail"));
    // One row per file name: the fixture stores one station trip twice.
    EXPECT_EQ(stationTrailList->GetAllRows().Count(), Trips("(select distinct filename from stw_trail)"));
    // Two empty counts would be equal as well; this makes sure that there was something to list.
    EXPECT_GT(stationTrailList->GetAllRows().Count(), 0u);
    EXPECT_EQ(Database().GetOpenTransactionCount(), 0u);
}

TEST_F(DatabaseConnectionWindowTest, ARoadThatIsGoneSelectsAllRoadsAndOneWithAQuoteIsFound)
{
    Run({"insert into adm_road (id, code, name) values (9901, '99', 'Дорога ''К''')"});
    VMessageBoxRecorder boxes;
    EXPECT_EQ(Connect(L"Снесённая дорога"), ALL_ROADS);
    // ALL_ROADS is the first entry of the box, so falling back to it selects item 0.
    EXPECT_EQ(roadBox->GetSelection(), 0);
    EXPECT_EQ(Connect(L"Дорога 'К'"), L"Дорога 'К'");
    EXPECT_EQ(roadBox->GetStringSelection(), L"Дорога 'К'");
    // Two connections have filled the box by now. The equal lists show that the second filling
    // replaced the entries of the first rather than adding to them.
    EXPECT_EQ(BoxEntries(), RoadNames());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A database that does not attach or that the check refuses: its messages, and then no road box,
// no trees and no database lists.
TEST_F(DatabaseConnectionWindowTest, WithoutAUsableDatabaseNothingIsFilled)
{
    // Counted beforehand instead of expecting zero, because a tree may hold an item of its own
    // before it is filled.
    const std::size_t directions = directionTree->GetCount();
    const std::size_t stations = stationTree->GetCount();
    // 999 and 1401 are refused by the schema check; 0 is no version but marks the pass with a
    // missing file.
    for (const int version : {999, 1401, 0})
    {
        SCOPED_TRACE(version);
        VDatabaseDescription entry = description;
        if (version == 0)
            entry.databasePath = FromFsPath(folder / "missing.fdb");
        else
            SetVersion(version);
        VMessageBoxRecorder boxes(wxNO);
        EXPECT_EQ(ConnectAndFillDatabase(copy.GetDatabase(), entry, L"Тестовая железная дорога", context, views),
                  L"Тестовая железная дорога");
        // One box each: the refusal or the failed attach. The reminders stay silent because the
        // set-up left nothing due.
        EXPECT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_FALSE(Database().IsConnected());
        EXPECT_EQ(roadBox->GetCount(), 0u);
        EXPECT_EQ(directionTree->GetCount(), directions);
        EXPECT_EQ(stationTree->GetCount(), stations);
        EXPECT_EQ(trailList->GetAllRows().Count(), 0u);
        EXPECT_EQ(stationTrailList->GetAllRows().Count(), 0u);
        EXPECT_TRUE(windows.empty());
    }
}

TEST_F(DatabaseConnectionWindowTest, AnOlderSchemaIsUpgradedOnlyWhenTheUserAgrees)
{
    // Each script ends by adding its own version row, and the highest row counts. From 1398 both
    // have to run, 1399 and then 1400, to arrive at 1400.
    WriteBytes(folder / "sql" / "alter_1399.sql", "CREATE TABLE upgrade_1399 (id INTEGER);\n"
                                                   "INSERT INTO srv_version (version) VALUES (1399);\n");
    WriteBytes(folder / "sql" / "alter_1400.sql", "INSERT INTO srv_version (version) VALUES (1400);\n");
    struct VCase
    {
        int version;
        int button;
        // How often the upgrade question is expected: not at all for a schema that is already at
        // 1400, once for an older one.
        int shown;
        std::vector<std::wstring> boxes;
        int versionAfter;
    };
    // 1200 is old but within the accepted range, so a refused upgrade brings a message and the
    // program still connects with that schema.
    const std::vector<VCase> cases = {
        {1400, wxID_YES, 0, {}, 1400},
        {1200, wxID_NO, 1, {L"Вы используете устаревшую версию базы данных."}, 1200},
        {1398, wxID_YES, 1, {L"Структура БД успешно обновлена"}, 1400},
    };
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(test.version);
        // SetVersion changes every row, so a single row is kept first; the scripts then add to one
        // known starting version.
        Run({"delete from srv_version where id <> (select min(id) from srv_version)"});
        SetVersion(test.version);
        const VUpgradeAnswer answer(context, Database(), test.button);
        VMessageBoxRecorder boxes;
        EXPECT_EQ(Connect(L"Тестовая железная дорога"), L"Тестовая железная дорога");
        EXPECT_EQ(answer.shown, test.shown);
        if (test.shown)
        {
            // The question is put while the database is detached, and the version it reports is
            // the one found before that.
            EXPECT_TRUE(answer.detachedWhileShown);
            EXPECT_EQ(answer.version, test.version);
        }
        EXPECT_EQ(Texts(boxes.GetBoxes()), test.boxes);
        EXPECT_TRUE(Database().IsConnected());
        EXPECT_EQ(Database().GetSchemaVersion(), test.versionAfter);
        // The program goes on with the schema it has: the lists are filled.
        EXPECT_EQ(trailList->GetAllRows().Count(), Trips("msr_trail"));
    }
}

// A failure while the question is open (the database detached for it) leaves the database
// connected again, and is shown.
TEST_F(DatabaseConnectionWindowTest, AFailingUpgradeQuestionStillReconnects)
{
    SetVersion(1200);
    // Checks from inside the question that the database is detached, then throws in place of
    // returning a button. The text of the exception must arrive in a box, and Connect must still
    // attach again and return the road.
    context.showUpgradeDialog = [this](VUpdateDBDialog&) -> int {
        EXPECT_FALSE(Database().IsConnected());
        throw std::runtime_error("окно не открылось");
    };
    VMessageBoxRecorder boxes;
    EXPECT_EQ(Connect(L"Тестовая железная дорога"), L"Тестовая железная дорога");
    EXPECT_EQ(Texts(boxes.GetBoxes()), std::vector<std::wstring>{L"окно не открылось"});
    EXPECT_TRUE(Database().IsConnected());
    // The schema is still the old one: a failed question counts as no consent to the upgrade.
    EXPECT_EQ(Database().GetSchemaVersion(), 1200);
}

// The road box fills both trees for the chosen road and reads no database list again; the
// stations-without-parks command fills the station tree alone, without a progress window.
TEST_F(DatabaseConnectionWindowTest, TheRoadAndTheParkFlagRefillOnlyTheTrees)
{
    // A second road with a station of its own, so that filling the tree for one road can be seen
    // to leave out the stations of another.
    Run({"insert into adm_road (id, code, name) values (9901, '99', 'Другая дорога')",
         "insert into adm_station (id, adm_road_id, code, name) values (9901, 9901, '999', 'Омега')"});
    VMessageBoxRecorder boxes;
    Connect(ALL_ROADS);
    // One row that is not in the database, added to both lists. Reading the lists again would drop
    // it and lower the counts by one, so its presence at the end proves that they were left alone.
    const auto marker = std::make_shared<VTrailDescription>();
    trailList->GetAllRows().Add(marker);
    stationTrailList->GetAllRows().Add(marker);
    const std::uint64_t trails = trailList->GetAllRows().Count();
    const std::uint64_t stationTrails = stationTrailList->GetAllRows().Count();
    const auto stations = [this] { return Children(*stationTree, stationTree->GetRootItem()); };
    const auto has = [](const std::vector<std::wstring>& texts, const wchar_t* text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has(stations(), L"999 - Омега"));
    EXPECT_TRUE(has(stations(), L"456 - Бета"));

    // Forgets the progress window of the connection above, so the next comparison sees only the
    // window opened by FillTreesForRoad.
    windows.clear();
    FillTreesForRoad(copy.GetDatabase(), L"Тестовая железная дорога", views, context.newProgress);
    EXPECT_EQ(windows, std::vector<std::wstring>{L"Загрузка направлений/1/отмена"});
    std::vector<VProgressCall> titles;
    std::copy_if(progressCalls.begin(), progressCalls.end(), std::back_inserter(titles),
                 [](const VProgressCall& call) { return call.operation == "SetTitle"; });
    EXPECT_EQ(titles, (std::vector<VProgressCall>{{"SetTitle", 0, 0, L"Загрузка станций"}}));
    // "999" belongs to the other road, so it goes when the tree is filled for the test road.
    EXPECT_FALSE(has(stations(), L"999 - Омега"));
    EXPECT_TRUE(has(stations(), L"123 - Альфа"));
    const std::size_t directions = directionTree->GetCount();

    // Without the stations that have no park: "456" has none, "123" has "Парк А".
    windows.clear();
    views.stationsWithoutParks = false;
    FillStationTree(copy.GetDatabase(), L"Тестовая железная дорога", views);
    EXPECT_TRUE(windows.empty());
    EXPECT_FALSE(has(stations(), L"456 - Бета"));
    EXPECT_TRUE(has(stations(), L"123 - Альфа"));
    // The same number of items as before: the park flag concerns the station tree and leaves the
    // direction tree as it was.
    EXPECT_EQ(directionTree->GetCount(), directions);
    EXPECT_EQ(trailList->GetAllRows().Count(), trails);
    EXPECT_EQ(stationTrailList->GetAllRows().Count(), stationTrails);
    EXPECT_EQ(trailList->GetAllRows().Items().back(), marker);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// "Открыть" makes the chosen entry the active one, which the frame then connects to; any other
// end of the dialog leaves the list file as it was.
TEST_F(DatabaseConnectionWindowTest, TheDatabaseListOpensTheChosenEntryOnly)
{
    // "Database" is the active entry and the numbered keys are the list to choose from. At first
    // the active one equals entry 1; entry 2 has another name, so a change of the active entry can
    // be recognised.
    const std::string list = "Database=Пример;;/d/1.fdb;/t/1\nDatabase1=Пример;;/d/1.fdb;/t/1\n"
                             "Database2=Вторая;;" + copy.GetPath() + ";/t/2\n";
    WriteBytes(folder / "config" / ".databases", list);
    VSettingsFile databases(VFileName(FromFsPath(folder / "config" / ".databases")));
    // Makes the function that shows the dialog, given the button to end it with, so that one set
    // of steps serves both Cancel and Open.
    const auto answer = [](int button) {
        return [button](VOpenBaseDialog& dialog) {
            // Queued before the dialog is shown and run by its modal loop. Steps written after
            // ShowModalWithin would have to wait until the dialog had closed.
            dialog.CallAfter([&dialog, button] {
                WaitForPainted(dialog);
                dialog.GetList()->Select(1);
                // Update handlers otherwise run in idle time; forcing them here lets the controls
                // follow the new selection before the button event arrives.
                dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
                wxCommandEvent event(wxEVT_BUTTON, button);
                event.SetEventObject(dialog.FindWindow(button));
                if (button == wxID_CANCEL)
                    dialog.EndModal(wxID_CANCEL);
                else
                    dialog.FindWindow(button)->GetEventHandler()->ProcessEvent(event);
            });
            return ShowModalWithin(dialog);
        };
    };
    VMessageBoxRecorder boxes;
    // Cancel is tried first, because Open changes the file and the comparison below needs its
    // original bytes.
    EXPECT_FALSE(ChooseDatabaseEntry(frame, databases, answer(wxID_CANCEL)));
    EXPECT_EQ(ReadBytes(folder / "config" / ".databases"), list);
    EXPECT_TRUE(ChooseDatabaseEntry(frame, databases, answer(wxID_OPEN)));
    // Row 1 of the list is the second entry, so the active database is now the one named there.
    EXPECT_EQ(ReadActiveDatabase(databases.GetConfig()).name, L"Вторая");
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
