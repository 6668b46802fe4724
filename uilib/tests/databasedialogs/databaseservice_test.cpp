/*
 * Runs the backup, validation and check-record functions against real database files and compares
 * what they return, show and store. The file chooser and the message boxes are replaced by
 * scripted answers, and a progress factory is passed in, so no test waits for a user. A typical
 * test prepares srv_backup or srv_version, calls the service, then looks at the result, the
 * recorded boxes and the rows left behind. The schema version stored in the copy steers where a
 * backup or a check is recorded, so tests set it before the call. The chooser function and the
 * accounts are shared by the whole process, which is why their replacements are tied to scopes.
 */
#include "uilib/databasedialogs/databaseservice.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "dblib/services/backup.h"
#include "dblib/tests/fixtures/damageddatabase.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Has the signature of the progress factory the service expects. The arguments are ignored, and
// every call makes a new recorder that the caller owns.
std::unique_ptr<VProgressInterface> RecordingProgress(unsigned, const std::wstring&, bool)
{
    return std::make_unique<VRecordingProgress>();
}

// The messages of the progress windows that KeepingProgress made, kept after the windows end.
std::vector<std::wstring> keptMessages;

// The service owns its progress window and may destroy it before returning, so a test cannot
// question the window afterwards. This one copies its messages out at the last moment.
class VKeptMessagesProgress : public VRecordingProgress
{
public:
    ~VKeptMessagesProgress() override
    {
        // Reading here is possible because the base part, which holds the messages, is destroyed
        // only after this body ends.
        const std::vector<std::wstring> messages = Messages(0);
        // Appending keeps the messages of several windows in the order in which the windows end.
        // Nothing empties the list between tests, so a test that reads it clears it first.
        keptMessages.insert(keptMessages.end(), messages.begin(), messages.end());
    }
};

std::unique_ptr<VProgressInterface> KeepingProgress(unsigned, const std::wstring&, bool)
{
    return std::make_unique<VKeptMessagesProgress>();
}

// Answers the save-file choice with a path (empty: cancelled) and keeps the requests.
class VSaveFileAnswer
{
public:
    // Installing the new chooser returns the former one, which is kept for the destructor. The
    // lambda holds this object's address, so the object must stay where it is for as long as the
    // chooser is installed.
    explicit VSaveFileAnswer(std::wstring path)
        : previous(SetFileChooserFunction([this, path](const VFileChoice& request) -> std::optional<VChosenFile> {
              requests.push_back(request);
              // The request is stored before this choice, so a cancelled dialog still counts as
              // one request.
              if (path.empty())
                  return std::nullopt;
              return VChosenFile{path, 0};
          }))
    {
    }
    // Puts the former chooser back. When two answers are alive together they must end in reverse
    // order, or the chooser of a dead object would be installed again.
    ~VSaveFileAnswer() { SetFileChooserFunction(previous); }

    // Declared before the former chooser, so the list already exists when the constructor installs
    // a lambda that writes to it.
    std::vector<VFileChoice> requests;

private:
    VFileChooserFunction previous;
};

// Joins caption and text of the boxes in the order held, as in "Ошибка: text|". No boxes give an
// empty string, so one comparison checks both the wording and the number of boxes.
std::wstring Texts(const VMessageBoxRecorder& boxes)
{
    std::wstring texts;
    for (const VMessageBox& box : boxes.GetBoxes())
        texts += box.caption + L": " + box.text + L"|";
    return texts;
}

// Only std::runtime_error and its descendants become text; another exception type leaves the
// function and fails the test. A normal return gives "no exception", so a missing refusal shows up
// as a readable mismatch.
std::string FailureOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no exception";
}

// Must have the form that the queries below get by casting a date to varchar(10), as in
// "1970-01-01", because the two are compared as strings.
std::string Today()
{
    return VTime::CurrentTime().FormatDateISONarrow();
}

// A copy of the schema database at a schema version of the test's choice, a folder for the
// backups, the boxes answered and the log checked for the administrator's password.
class DatabaseServiceTest : public ::testing::Test
{
protected:
    // Has no where clause, so it sets all rows of srv_version. Only the number changes; the tables
    // of the copy stay as they are.
    void SetVersion(int version) const { copy.Run({"update srv_version set version = " + std::to_string(version)}); }

    // Runs after the test body, when its local account settings have ended, so the password looked
    // for is the one in force by then. It must not be empty, since an empty text is found in any
    // line. Boxes that a test has cleared are no longer covered.
    void TearDown() override
    {
        for (const std::wstring& line : LogTextsSince(mark))
            EXPECT_EQ(line.find(Utf8ToWString(DatabaseAccounts().administratorPassword)), std::wstring::npos) << line;
        EXPECT_EQ(Texts(boxes).find(Utf8ToWString(DatabaseAccounts().administratorPassword)), std::wstring::npos);
    }

    std::wstring BackupPath() const { return FromFsPath(folder / "копия.fbk"); }

    // The first member, so the mark is taken before the copy is made and the log lines of that
    // work are searched too.
    std::size_t mark = LogMark();
    VMeasurementDatabase copy;
    // Refers to an object reached through the copy, so the copy has to be declared above it.
    VIBDatabase& database = *copy.GetDatabase();
    VScratchFolder folder;
    VMessageBoxRecorder boxes{wxYES};
};

} // namespace

TEST(DatabaseService, TheDefaultBackupNameHoldsTheFileTheVersionAndTheDate)
{
    VTime date;
    date.year = 2026;
    date.month = 12;
    date.day = 16;
    struct Case
    {
        std::string path;
        int version;
        std::wstring name;
    };
    // Both kinds of slash end the folder part, and only the last extension is cut:
    // "/data/a.b/road.v2.fdb" leaves "road.v2". A name without a dot is kept whole, and version 0
    // is printed like any other.
    const Case cases[] = {
        {"/data/road.fdb", 1400, L"road[1400_2026-12-16].fbk"},
        {"road.fdb", 1399, L"road[1399_2026-12-16].fbk"},
        {"C:\\Базы\\Дорога.gdb", 600, L"Дорога[600_2026-12-16].fbk"},
        {"/data/a.b/road.v2.fdb", 1400, L"road.v2[1400_2026-12-16].fbk"},
        {"/data/noextension", 0, L"noextension[0_2026-12-16].fbk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultBackupFileName(c.path, c.version, date), c.name) << c.path;
}

TEST(DatabaseService, OnlyTheEmbeddedEngineAndTheLoopbackNamesAreLocal)
{
    char host[256] = {};
    // One byte less than the buffer is offered, so the last zero stays and the name is terminated
    // even if it was cut.
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    struct Case
    {
        std::string server;
        bool local;
    };
    // The comparison respects case, so "localhost" is local and "LOCALHOST" is not. A port after
    // the address does not matter, and "localhost" inside a longer name is enough. The machine's
    // own name counts as remote, so this case needs a machine whose name does not contain one of
    // the local ones.
    const Case cases[] = {
        {"", true},           {"127.0.0.1", true},      {"127.0.0.1/3051", true}, {"localhost", true},
        {"db.localhost.lan", true}, {"LOCALHOST", false}, {"Localhost", false},   {"127.0.0.2", false},
        {host, false},        {"db.example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLocalServer(c.server), c.local) << c.server;
}

TEST(DatabaseService, ARemoteDatabaseIsRefusedBeforeAnythingIsAsked)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    VScratchFolder folder;
    VMessageBoxRecorder boxes(wxYES);
    // The chooser would supply a usable path and the boxes would answer yes. Empty request and box
    // lists at the end therefore show that the refusal came before either question.
    VSaveFileAnswer answer(FromFsPath(folder / "a.fbk"));
    // Port 1 refuses at once; the settings stay with the object.
    for (const std::string& server : {std::string("LOCALHOST/1"), std::string(host) + "/1"})
    {
        SCOPED_TRACE(server);
        VIBDatabase database;
        // The attempt has to fail, yet it leaves the server name in the object. The refusals below
        // thus depend on that name and not on an open connection.
        EXPECT_ANY_THROW(database.Connect(server.c_str(), "/data/road.fdb", "TORV6", "pw", true));
        ASSERT_EQ(database.GetServer(), server);
        // rfind with position 0 returns 0 only if the message begins with the given text, so what
        // follows the bracket is left open.
        EXPECT_EQ(FailureOf([&] { BackupDatabase(nullptr, database, L"/tmp", RecordingProgress); })
                      .rfind("Резервное копирование удаленных баз данных не поддерживается. [", 0),
                  0u);
        EXPECT_EQ(FailureOf([&] { CheckLocalDatabase(database, true, RecordingProgress); })
                      .rfind("Проверка удаленных баз данных не поддерживается. [", 0),
                  0u);
    }
    EXPECT_TRUE(answer.requests.empty());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << Texts(boxes);
}

// A file's size in bytes under 1 MB, in MB to one decimal from 1 MB on; a missing file has none.
TEST(FileSizeTextTest, BytesUnderAMegabyteThenMegabytes)
{
    const VScratchFolder folder;
    // The unit changes at 1024 * 1024 = 1048576 bytes: one byte less is still printed in bytes,
    // and 1572864 / 1048576 gives "1.5 МБ".
    const struct
    {
        std::size_t bytes;
        const wchar_t* text;
    } cases[] = {{0, L"0 байт"}, {1023, L"1023 байт"}, {1048575, L"1048575 байт"}, {1048576, L"1.0 МБ"},
                 {1572864, L"1.5 МБ"}};
    for (const auto& c : cases)
    {
        const std::filesystem::path path = folder.GetPath() / ("f" + std::to_string(c.bytes));
        // Creates an empty file and closes it at once, since the stream is a temporary. The resize
        // then gives it the wanted length without writing contents.
        std::ofstream{path};
        std::filesystem::resize_file(path, c.bytes);
        EXPECT_EQ(FileSizeText(FromFsPath(path)), c.text) << c.bytes;
    }
    EXPECT_EQ(FileSizeText(FromFsPath(folder.GetPath() / "missing")), L"размер неизвестен");
    // Uses the file of 1023 bytes left by the loop. The size in the text is that of the restored
    // database; the backup path is only quoted and need not exist.
    EXPECT_EQ(RestoredText(L"/b/copy.fbk", FromFsPath(folder.GetPath() / "f1023")),
              L"БД восстановлена из резервной копии /b/copy.fbk в файл " + FromFsPath(folder.GetPath() / "f1023") +
                  L" (1023 байт).");
}

TEST_F(DatabaseServiceTest, ABackupIsWrittenRestoresAndIsRecordedWithItsTime)
{
    // The copy may already hold backup rows, and the query at the end expects exactly one.
    copy.Run({"delete from srv_backup"});
    VSaveFileAnswer answer(BackupPath());
    // The list outlives tests, so leftovers would break the comparison with a single message.
    keptMessages.clear();
    EXPECT_EQ(BackupDatabase(nullptr, database, L"/backups", KeepingProgress), BackupPath()) << Texts(boxes);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << Texts(boxes);
    // The window says what it does.
    EXPECT_EQ(keptMessages, std::vector<std::wstring>{L"Резервное копирование БД " + Utf8ToWString(copy.GetPath()) +
                                                      L"\nв файл " + BackupPath()});
    const std::wstring written = BackupWrittenText(BackupPath());
    EXPECT_EQ(written.rfind(L"Резервная копия БД записана в файл " + BackupPath() + L" (", 0), 0u) << WStringToUtf8(written);
    // Either unit is accepted because the size of the backup is not fixed by the test.
    EXPECT_TRUE(written.find(L" байт).") != std::wstring::npos || written.find(L" МБ).") != std::wstring::npos)
        << WStringToUtf8(written);
    ASSERT_EQ(answer.requests.size(), 1u);
    EXPECT_EQ(answer.requests[0].message, L"Резервное копирование");
    EXPECT_EQ(answer.requests[0].folder, L"/backups");
    // 1400 is the version the copy comes with, as this test never sets one.
    EXPECT_EQ(answer.requests[0].fileName, DefaultBackupFileName(copy.GetPath(), 1400, VTime::CurrentTime()));
    EXPECT_EQ(answer.requests[0].fileTypes, L"Файлы Interbase(*.fbk;*.gbk)|*.fbk;*.gbk");

    EXPECT_EQ(GetBackupFileVersion(WStringToUtf8(BackupPath())), 3);
    const std::string restored = (folder / "restored.fdb").string();
    // gbak -c builds a new database from the backup, which tests the contents and not just the
    // presence of the file. If no database was made, file_size throws.
    RunProgram({"gbak", "-c", "-user", "SYSDBA", WStringToUtf8(BackupPath()), restored});
    EXPECT_GT(std::filesystem::file_size(restored), 0u);

    // The row holds the time of the backup, which the reminder reads.
    const auto rows = copy.Select("select filename, iif(abs(datediff(second from time_backup to current_timestamp)) "
                                  "< 120, 'now', coalesce(cast(time_backup as varchar(30)), 'null')) from srv_backup");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], WStringToUtf8(BackupPath()));
    // A time less than 120 seconds from the server's clock reads "now". Otherwise the stored value
    // itself comes back, or "null", so a failure shows what was written.
    EXPECT_EQ(rows[0][1], "now");
    // The age reader rounds today plus half a day up to the next midnight, so a backup made before
    // noon reads one day old and one after it none.
    EXPECT_LE(database.GetDaysSinceBackup(), 1);
    EXPECT_GE(database.GetDaysSinceBackup(), 0);
    // The age may be 0 or 1 here, so with a period of one day an age equal to the period must not
    // yet be due.
    EXPECT_FALSE(database.IsBackupDue(1));
}

TEST_F(DatabaseServiceTest, TheBackupRecordFollowsTheSchemaVersion)
{
    struct Case
    {
        int version;
        int backupRows;
        std::string lastBackup;
    };
    // Three ranges, with a case on both sides of each border: up to 593 nothing is recorded, from
    // 594 to 605 the date goes to srv_version, and from 606 a row goes to srv_backup while the old
    // date stays 1970-01-01.
    const Case cases[] = {
        {500, 0, "1970-01-01"}, {593, 0, "1970-01-01"}, {594, 0, Today()},
        {600, 0, Today()},      {605, 0, Today()},      {606, 1, "1970-01-01"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Both places are reset in every round, or the record of an earlier version would be taken
        // for one of this version.
        copy.Run({"delete from srv_backup", "update srv_version set last_backup = '1970-01-01'"});
        SetVersion(c.version);
        VSaveFileAnswer answer(BackupPath());
        EXPECT_TRUE(BackupDatabase(nullptr, database, L"/backups", RecordingProgress)) << Texts(boxes);
        EXPECT_EQ(copy.SelectOne("select count(*) from srv_backup"), std::to_string(c.backupRows));
        EXPECT_EQ(copy.SelectOne("select cast(cast(last_backup as date) as varchar(10)) from srv_version"), c.lastBackup);
        // All rounds use the same path, so the file is removed to let the next backup start
        // without one.
        std::filesystem::remove(folder / "копия.fbk");
    }
}

TEST_F(DatabaseServiceTest, ACancelledChoiceOrAFailedBackupReturnsFalse)
{
    // An administrator password too long for the attach block makes any attachment fail at once.
    VDatabaseAccounts accounts;
    accounts.administratorPassword = std::string(200, 'p');
    const VScopedAccounts scoped(accounts);
    {
        VSaveFileAnswer answer(L"");
        // The accounts are already unusable here, so a request without an error box shows that the
        // file is chosen before the service manager is attached.
        EXPECT_FALSE(BackupDatabase(nullptr, database, L"/backups", RecordingProgress));
        EXPECT_EQ(answer.requests.size(), 1u);
        // The service manager was not reached: its failure would have been shown.
        EXPECT_TRUE(boxes.GetBoxes().empty()) << Texts(boxes);
    }
    {
        VSaveFileAnswer answer(BackupPath());
        EXPECT_FALSE(BackupDatabase(nullptr, database, L"/backups", RecordingProgress));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    }
    boxes.Clear();
    // Gives back default accounts while the scoped ones are still alive, so that the next failure
    // can come only from the file path.
    DatabaseAccounts() = VDatabaseAccounts();
    // A backup file that cannot be made: shown, false, nothing recorded.
    const std::string before = copy.SelectOne("select count(*) from srv_backup");
    // The parent folder "missing" does not exist, so the backup file cannot be created in it.
    VSaveFileAnswer answer(FromFsPath(folder / "missing" / "a.fbk"));
    EXPECT_FALSE(BackupDatabase(nullptr, database, L"/backups", RecordingProgress));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(copy.SelectOne("select count(*) from srv_backup"), before);
}

TEST_F(DatabaseServiceTest, AHealthyDatabaseValidatesWithoutErrors)
{
    for (bool keepOnline : {true, false})
    {
        SCOPED_TRACE(keepOnline);
        boxes.Clear();
        // The caller closes its own connection first: the service cannot validate a database that
        // this process has attached.
        database.Disconnect();
        EXPECT_TRUE(CheckLocalDatabase(database, keepOnline, RecordingProgress));
        // The whole text is compared, so a second box would fail the test as well.
        EXPECT_EQ(Texts(boxes), L"Проверка завершена: Ошибок БД не обнаружено.|");
        // Neither a yes/no pair nor a cancel button may be set: the result is a notice, not a
        // question.
        EXPECT_EQ(boxes.GetBoxes()[0].style & (wxYES_NO | wxCANCEL), 0);
    }
}

TEST(DatabaseService, ADamagedDatabaseShowsItsCountsAndTheRecommendation)
{
    VTestDatabase damaged;
    // Without the damage the rest would prove nothing, so a failure here ends the test.
    ASSERT_NO_THROW(DamageDataPage(damaged));
    VMessageBoxRecorder boxes(wxYES);
    // The connection is opened only to fill the object with the settings of the damaged file; the
    // loop closes it before the check.
    auto database = damaged.Connect();
    for (bool keepOnline : {true, false})
    {
        SCOPED_TRACE(keepOnline);
        boxes.Clear();
        database->Disconnect();
        // Both rounds expect the same single error, so the first check must report the damage and
        // leave it in place.
        EXPECT_FALSE(CheckLocalDatabase(*database, keepOnline, RecordingProgress));
        EXPECT_EQ(Texts(boxes),
                  L"Проверка завершена: Количество ошибок database page : 1\n\nРекомендуется исправить ошибки БД.|");
    }
}

TEST_F(DatabaseServiceTest, TheCheckDateIsRecordedAbove768Only)
{
    // 768 is the last version without a record and 769 the first with one. The loop ends on 1400,
    // which the refused call below relies on.
    for (int version : {768, 769, 1400})
    {
        SCOPED_TRACE(version);
        copy.Run({"update srv_version set last_check = '1970-01-01'"});
        SetVersion(version);
        RecordDatabaseCheck(database);
        EXPECT_EQ(copy.SelectOne("select cast(cast(last_check as date) as varchar(10)) from srv_version"),
                  version > 768 ? Today() : "1970-01-01");
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << Texts(boxes);
    // A service manager that refuses: shown, nothing recorded.
    copy.Run({"update srv_version set last_check = '1970-01-01'"});
    VDatabaseAccounts accounts;
    accounts.administratorPassword = std::string(200, 'p');
    const VScopedAccounts scoped(accounts);
    // The version allows a record at this point, so an unchanged date can only come from the
    // refused service manager.
    RecordDatabaseCheck(database);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(copy.SelectOne("select cast(cast(last_check as date) as varchar(10)) from srv_version"), "1970-01-01");
}
