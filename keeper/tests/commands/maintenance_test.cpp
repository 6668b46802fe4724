#include "keeper/commands/maintenance.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/transaction.h"
#include "dblib/services/backup.h"
#include "dblib/services/serviceconnection.h"
#include "dblib/services/validation.h"
#include "dblib/tests/fixtures/damageddatabase.h"
#include "dblib/tests/fixtures/embeddedservice.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/repairdialog.h"
#include "uilib/databasedialogs/restoredialog.h"
#include "uilib/tests/databasedialogs/filenamedialogtest.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The embedded engine stands for the local server: its service manager serves the tests.
VDatabaseAccounts EmbeddedAccounts()
{
    VDatabaseAccounts accounts;
    accounts.localServer.clear();
    return accounts;
}

std::string Today()
{
    return VTime::CurrentTime().FormatDateISONarrow();
}

// The main frame as the commands see it, over a database of the test: every step the frame owns
// is recorded in order ("close <caption>", "disconnect", "connect", "restart", "reload"), the
// open-transaction check answers as the test says and commits what is pending when it agrees.
class VRecordedFrame
{
public:
    explicit VRecordedFrame(std::shared_ptr<VIBDatabase> connected) : database(std::move(connected))
    {
        description.name = L"Тест";
        description.databasePath = Utf8ToWString(database->GetDatabasePath());
        database->StartTransaction(*transaction);
    }
    ~VRecordedFrame()
    {
        if (database->IsConnected() && transaction->handle != 0)
            database->Rollback(*transaction);
    }

    VMaintenanceFrame Frame()
    {
        VMaintenanceFrame frame;
        frame.database = database;
        frame.description = description;
        frame.closeTransaction = [this](const std::wstring& caption) {
            steps.push_back("close " + WStringToUtf8(caption));
            if (agree && transaction->handle != 0)
                database->Commit(*transaction);
            return agree;
        };
        frame.disconnect = [this] {
            steps.push_back("disconnect");
            if (transaction->handle != 0)
                database->Commit(*transaction);
            database->Disconnect();
        };
        frame.connect = [this] {
            steps.push_back("connect");
            database->Open(true);
        };
        frame.restartTransaction = [this] {
            steps.push_back("restart");
            *transaction = VIBTransaction();
            database->StartTransaction(*transaction);
        };
        frame.reloadGrids = [this] { steps.push_back("reload"); };
        frame.newProgress = QuietProgressFactory();
        return frame;
    }

    // A change waiting in the frame's transaction.
    void Change() { database->ExecuteImmediate(*transaction, "insert into srv_backup (filename) values ('pending')"); }

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    VDatabaseDescription description;
    std::vector<std::string> steps;
    bool agree = true;
};

} // namespace

namespace {

using VSteps = std::vector<std::string>;

std::string LastCheck(const VAprinfoTestDatabaseCopy& copy)
{
    return WStringToUtf8(SingleText(*copy.Connect(), "select cast(cast(last_check as date) as varchar(10)) from srv_version"));
}

// The frame over a copy of the fixture database, the embedded engine as the local server, the
// boxes and file dialogs answered.
class KeeperMaintenanceTest : public ::testing::Test
{
protected:
    KeeperMaintenanceTest() { copy.Run({"update srv_version set last_check = '1970-01-01'"}); }

    void Choose(const std::wstring& path) { chooser.answers.push_back(VChosenFile{path, 0}); }

    const VScopedAccounts accounts{EmbeddedAccounts()};
    VAprinfoTestDatabaseCopy copy;
    VRecordedFrame frame{copy.Connect()};
    VMessageBoxRecorder boxes{wxYES};
    VFileChooserRecorder chooser;
    VScratchFolder folder;
    std::size_t mark = LogMark();
};

} // namespace

TEST_F(KeeperMaintenanceTest, ABackupAsksFirstAndIsWrittenIntoTheBackupFolderAndRecorded)
{
    struct Case
    {
        int answer;
        bool agree;
        VSteps steps;
        bool written;
    };
    const Case cases[] = {
        {wxNO, true, {}, false},
        {wxYES, false, {"close Резервное копирование БД"}, false},
        {wxYES, true, {"close Резервное копирование БД"}, true},
    };
    const std::wstring backup = FromFsPath(folder / "копия.fbk");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        frame.steps.clear();
        frame.agree = c.agree;
        chooser.choices.clear();
        Choose(backup);
        EXPECT_EQ(BackupFrameDatabase(frame.Frame(), FromFsPath(folder.GetPath())), c.written) << boxes.Texts();
        ASSERT_FALSE(boxes.GetBoxes().empty());
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Начать резервное копирование БД?");
        EXPECT_EQ(boxes.GetBoxes()[0].text,
                  L"Резервное копирование БД может занять длительное время.\n\nНачать резервное копирование БД?");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxICON_WARNING);
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(frame.steps, c.steps);
        EXPECT_EQ(chooser.choices.size(), c.written ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(folder / "копия.fbk"), c.written);
        chooser.answers.clear();
    }
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].folder, FromFsPath(folder.GetPath()));
    EXPECT_EQ(GetBackupFileVersion(WStringToUtf8(backup)), 3);
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from srv_backup where filename = '" + WStringToUtf8(backup) + "'"),
              L"1");
    EXPECT_TRUE(frame.database->IsConnected());
}

TEST_F(KeeperMaintenanceTest, AnotherFileIsCheckedOnItsOwnConnectionAndRecorded)
{
    // The product account holds the role in every database of the programs.
    VAprinfoTestDatabaseCopy other;
    other.Run({"update srv_version set last_check = '1970-01-01'", "GRANT RDB$ADMIN TO USER TORV6"});
    Choose(Utf8ToWString(other.GetPath()));
    CheckDatabase(frame.Frame());
    EXPECT_EQ(frame.steps, VSteps{"close Проверка БД"});
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Выберите файл БД");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы Interbase(*.fdb;*.gdb)|*.fdb;*.gdb");
    EXPECT_EQ(chooser.choices[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Проверка БД может занять длительное время.\nВо время проверки работа с БД "
                                        L"невозможна.\nНе прерывайте операцию!\n\nНачать проверку БД?");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxICON_WARNING);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Проверка завершена");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Ошибок БД не обнаружено.");
    EXPECT_EQ(LastCheck(other), Today());
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
    // The frame's connection was not touched.
    EXPECT_TRUE(frame.database->IsConnected());
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Начало проверки БД (" + Utf8ToWString(other.GetPath()) + L")"));
    EXPECT_TRUE(LogContains(log, L"Проверка БД завершена"));
}

TEST_F(KeeperMaintenanceTest, ACancelledFileOrQuestionChecksNothing)
{
    struct Case
    {
        bool chosen;
        bool agree;
        int answer;
        std::size_t boxCount;
    };
    const Case cases[] = {{true, false, wxYES, 0}, {false, true, wxYES, 0}, {true, true, wxNO, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        frame.agree = c.agree;
        chooser.answers.clear();
        if (c.chosen)
            Choose(Utf8ToWString(copy.GetPath()));
        CheckDatabase(frame.Frame());
        EXPECT_EQ(boxes.GetBoxes().size(), c.boxCount) << boxes.Texts();
        EXPECT_TRUE(frame.database->IsConnected());
    }
    EXPECT_EQ(frame.steps, (VSteps{"close Проверка БД", "close Проверка БД", "close Проверка БД"}));
    EXPECT_EQ(chooser.choices.size(), 2u);
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
}

TEST_F(KeeperMaintenanceTest, TheFramesOwnFileIsCheckedDetachedAndTheFrameAttachedAgain)
{
    frame.Change();
    Choose(Utf8ToWString(copy.GetPath()));
    CheckDatabase(frame.Frame());
    EXPECT_EQ(frame.steps, (VSteps{"close Проверка БД", "disconnect", "connect", "reload"}));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Ошибок БД не обнаружено.");
    EXPECT_TRUE(frame.database->IsConnected());
    EXPECT_EQ(LastCheck(copy), Today());
    // The question came first and kept the pending change.
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from srv_backup where filename = 'pending'"), L"1");
}

TEST_F(KeeperMaintenanceTest, ACheckThatFailsAfterTheDisconnectStillAttachesTheFrame)
{
    Choose(Utf8ToWString(copy.GetPath()));
    VMaintenanceFrame broken = frame.Frame();
    broken.newProgress = [](unsigned, const std::wstring&, bool) -> std::unique_ptr<VProgressInterface> {
        throw std::runtime_error("нет окна");
    };
    CheckDatabase(broken);
    EXPECT_EQ(frame.steps, (VSteps{"close Проверка БД", "disconnect", "connect", "reload"}));
    EXPECT_TRUE(frame.database->IsConnected());
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"нет окна");
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
}

TEST_F(KeeperMaintenanceTest, AFrameThatCannotAttachAgainIsShown)
{
    Choose(Utf8ToWString(copy.GetPath()));
    VMaintenanceFrame broken = frame.Frame();
    broken.connect = [] { throw std::runtime_error("сервер недоступен"); };
    CheckDatabase(broken);
    ASSERT_EQ(boxes.GetBoxes().size(), 3u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Ошибок БД не обнаружено.");
    EXPECT_EQ(boxes.GetBoxes()[2].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"сервер недоступен");
    // Nothing is recorded through a connection that is not there.
    EXPECT_EQ(LastCheck(copy), "1970-01-01");
}

TEST(KeeperMaintenanceDamageTest, ADamagedDatabaseShowsItsCountsAndTheRecommendationAndIsNotRecorded)
{
    const VScopedAccounts accounts{EmbeddedAccounts()};
    VTestDatabase damaged;
    ASSERT_NO_THROW(DamageDataPage(damaged));
    for (const bool own : {false, true})
    {
        SCOPED_TRACE(own);
        VAprinfoTestDatabaseCopy other;
        VRecordedFrame frame(own ? damaged.Connect() : other.Connect());
        VMessageBoxRecorder boxes(wxYES);
        VFileChooserRecorder chooser;
        chooser.answers.push_back(VChosenFile{Utf8ToWString(damaged.GetPath()), 0});
        CheckDatabase(frame.Frame());
        ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Проверка завершена");
        EXPECT_EQ(boxes.GetBoxes()[1].text, L"Количество ошибок database page : 1\n\nРекомендуется исправить ошибки БД.");
        EXPECT_TRUE(frame.database->IsConnected());
        EXPECT_EQ(frame.steps.size(), own ? 4u : 1u);
    }
}

TEST_F(KeeperMaintenanceTest, TheFileInfoDescribesABackupAndRefusesADatabaseFile)
{
    const std::string backup = (folder / "copy.fbk").string();
    {
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, copy.GetPath(), backup);
    }
    WriteBytes(folder / "empty.fbk", "");
    struct Case
    {
        std::wstring path;
        std::wstring caption;
        std::wstring part;
    };
    const Case cases[] = {
        {Utf8ToWString(copy.GetPath()), Utf8ToWString(copy.GetPath()), L"DB files are not supported."},
        {Utf8ToWString(backup), Utf8ToWString(backup), L"Дата резервного копирования: "},
        {FromFsPath(folder / "empty.fbk"), FromFsPath(folder / "empty.fbk"), L"Файл пуст."},
        {FromFsPath(folder / "missing.fbk"), L"Ошибка", L"Не удалось открыть файл резервной копии."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        boxes.Clear();
        chooser.choices.clear();
        Choose(c.path);
        ShowFirebirdFileInfo(nullptr);
        ASSERT_EQ(chooser.choices.size(), 1u);
        EXPECT_EQ(chooser.choices[0].message, L"Выберите файл БД или файл резервной копии");
        EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы Interbase(*.fdb;*.gdb)|*.fdb;*.gdb|Файлы "
                                                L"Interbase(*.fbk;*.gbk)|*.fbk;*.gbk|Все файлы(*.*)|*.*");
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, c.caption);
        EXPECT_NE(boxes.GetBoxes()[0].text.find(c.part), std::wstring::npos) << boxes.Texts();
        if (c.caption != L"Ошибка")
            EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_INFORMATION);
    }
    // The database file gives exactly the refusal; the backup names the file it was made of.
    boxes.Clear();
    Choose(Utf8ToWString(copy.GetPath()));
    ShowFirebirdFileInfo(nullptr);
    EXPECT_EQ(boxes.GetBoxes().at(0).text, L"DB files are not supported.");
    boxes.Clear();
    Choose(Utf8ToWString(backup));
    ShowFirebirdFileInfo(nullptr);
    EXPECT_NE(boxes.GetBoxes().at(0).text.find(L"Файл БД: " + Utf8ToWString(copy.GetPath())), std::wstring::npos)
        << boxes.Texts();
    // Cancelled: no box.
    boxes.Clear();
    ShowFirebirdFileInfo(nullptr);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(KeeperMaintenanceTest, IndexStatisticsInformTwiceAndLeaveAFreshFrameTransaction)
{
    for (const bool agree : {false, true})
    {
        SCOPED_TRACE(agree);
        boxes.Clear();
        frame.steps.clear();
        frame.agree = agree;
        RefreshIndexStatistics(frame.Frame());
        if (!agree)
        {
            EXPECT_EQ(frame.steps, VSteps{"close "});
            EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
            continue;
        }
        EXPECT_EQ(frame.steps, (VSteps{"close ", "restart"}));
        ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Операция может занять продолжительное время.");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_WARNING);
        EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Внимание");
        EXPECT_EQ(boxes.GetBoxes()[1].text, L"Обновление статистики индексов завершено.");
        EXPECT_EQ(boxes.GetBoxes()[1].style, wxOK | wxICON_INFORMATION);
    }
    // The connection is the frame's again and its new transaction works.
    ASSERT_TRUE(frame.database->IsConnected());
    frame.Change();
    frame.database->Commit(*frame.transaction);
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from srv_backup where filename = 'pending'"), L"1");
}

TEST(KeeperMaintenanceServiceTest, OnlyTheEmbeddedEngineIsReachedWithoutAServer)
{
    VDatabaseAccounts accounts;
    accounts.localServer = "127.0.0.1/3051";
    const VScopedAccounts scoped(accounts);
    EXPECT_EQ(MaintenanceServiceHost(""), "");
    EXPECT_EQ(MaintenanceServiceHost("localhost"), "127.0.0.1/3051");
    EXPECT_EQ(MaintenanceServiceHost("127.0.0.1/3051"), "127.0.0.1/3051");
}

TEST(KeeperMaintenanceServiceTest, ABackupOlderThanTheServerIsRestoredAsTheProductAccount)
{
    struct Case
    {
        int format;
        int generation;
        bool product;
    };
    const Case cases[] = {{2, 3, true}, {3, 3, false}, {0, 3, false}, {1, 3, true}, {2, 2, false}, {3, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(RestoresAsProductAccount(c.format, c.generation), c.product) << c.format << " " << c.generation;
}

namespace {

// The service logins of a command, each attached for real.
class VRecordedLogins
{
public:
    VMaintenanceServices Services(VMaintenanceServices services = {})
    {
        services.connectService = [this](const std::string& host, const std::string& user, const std::string& password) {
            users.push_back(user);
            return std::make_unique<VServiceConnection>(host, user, password);
        };
        return RealMaintenanceServices(services);
    }

    std::vector<std::string> users;
};

class KeeperRestoreDialogTest : public VFileNameDialogTest
{
protected:
    void SetUp() override
    {
        VFileNameDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, source.GetPath(), WStringToUtf8(Path("copy.fbk")));
    }

    // Fills the dialog's two fields and presses its OK; the dialog's end code.
    VMaintenanceServices Answering(const std::wstring& backup, const std::wstring& target)
    {
        VMaintenanceServices services;
        services.showRestoreDialog = [this, backup, target](VRestoreDatabaseDialog& dialog) {
            return RunModalSteps(dialog, {[&] {
                const std::vector<VFilePicker*> pickers = Pickers(dialog);
                ASSERT_EQ(pickers.size(), 2u);
                proposed = pickers[0]->GetPath();
                pickers[0]->SetPath(backup);
                pickers[1]->SetPath(target);
                Press(dialog, wxID_OK);
                if (dialog.IsModal())
                    Press(dialog, wxID_CANCEL);
            }});
        };
        return logins.Services(services);
    }

    const VScopedAccounts accounts{EmbeddedAccounts()};
    VAprinfoTestDatabaseCopy source;
    VRecordedLogins logins;
    std::wstring proposed;
};

} // namespace

TEST_F(KeeperRestoreDialogTest, ABackupIsRestoredIntoTheNewFileAsTheAdministrator)
{
    EXPECT_TRUE(RestoreBackupIntoNewFile(nullptr, Path("backups"), Answering(Path("copy.fbk"), Path("new.fdb"))))
        << boxes.Texts();
    EXPECT_EQ(proposed, Path("backups") + L"/");
    EXPECT_EQ(logins.users, std::vector<std::string>{"SYSDBA"});
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    VIBDatabase restored("", WStringToUtf8(Path("new.fdb")).c_str(), "SYSDBA", "");
    restored.Open(true);
    ASSERT_TRUE(restored.IsConnected());
    EXPECT_EQ(restored.GetSchemaVersion(), 1400);
    EXPECT_EQ(SingleText(restored, "select name from adm_road where code = '17'"),
              SingleText(*source.Connect(), "select name from adm_road where code = '17'"));
}

TEST_F(KeeperRestoreDialogTest, AnOlderBackupLogsInAsTheProductAccountAndItsFailureIsShown)
{
    // A Firebird 2.1 backup: the header of format 8 alone, which the restore cannot read through.
    WriteBytes(folder / "old.fbk", std::string("\x00\x02\x04\x08\x00\x00\x00\x00", 8));
    const VEmptyStandardInput input;
    EXPECT_FALSE(RestoreBackupIntoNewFile(nullptr, L"", Answering(Path("old.fbk"), Path("new.fdb"))));
    EXPECT_EQ(logins.users, std::vector<std::string>{"TORV6"});
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_TRUE(proposed.empty());
}

TEST_F(KeeperRestoreDialogTest, AnExistingTargetIsRefusedAndNothingIsRestored)
{
    WriteBytes(folder / "exists.fdb", "x");
    EXPECT_FALSE(RestoreBackupIntoNewFile(nullptr, L"", Answering(Path("copy.fbk"), Path("exists.fdb"))));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл базы данных " + Path("exists.fdb") + L" уже существует.");
    EXPECT_TRUE(logins.users.empty());
    EXPECT_EQ(ReadBytes(folder / "exists.fdb"), "x");
}

namespace {

// The database damaged before anything attaches it.
const VTestDatabase& Damaged(const VTestDatabase& database, void (*damage)(const VTestDatabase&))
{
    damage(database);
    return database;
}

class KeeperRepairDialogTest : public VFileNameDialogTest
{
protected:
    // Checks the proposed damaged file, names the two new ones and presses OK (the dialog's
    // question is answered by the recorder), or cancels.
    VMaintenanceServices Answering(bool ok)
    {
        VMaintenanceServices services;
        services.showRepairDialog = [this, ok](VRepairDatabaseDialog& dialog) {
            return RunModalSteps(dialog, {[&] {
                const std::vector<VFilePicker*> pickers = Pickers(dialog);
                ASSERT_EQ(pickers.size(), 3u);
                proposed = pickers[0]->GetPath();
                pickers[1]->SetPath(Path("temporary.fbk"));
                pickers[2]->SetPath(Path("repaired.fdb"));
                Press(dialog, ok ? wxID_OK : wxID_CANCEL);
            }});
        };
        return logins.Services(services);
    }

    const VScopedAccounts accounts{EmbeddedAccounts()};
    VTestDatabase damaged;
    // A damaged record, which a repair leaves out.
    VRecordedFrame frame{Damaged(damaged, DamageRecord).Connect()};
    VRecordedLogins logins;
    std::wstring proposed;
    std::size_t mark = LogMark();
};

} // namespace

TEST_F(KeeperRepairDialogTest, TheDamagedDatabaseIsRepairedIntoACleanFileAndTheFrameAttachedAgain)
{
    EXPECT_TRUE(RepairDatabase(frame.Frame(), Answering(true))) << boxes.Texts();
    EXPECT_EQ(proposed, Utf8ToWString(damaged.GetPath()));
    EXPECT_EQ(frame.steps, (VSteps{"close ", "disconnect", "connect", "reload", "restart"}));
    EXPECT_EQ(logins.users, std::vector<std::string>{"SYSDBA"});
    // The dialog's question only.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_FALSE(std::filesystem::exists(folder / "temporary.fbk"));
    {
        VEmbeddedService service;
        std::string result;
        ServiceValidateDatabase(service.handle, WStringToUtf8(Path("repaired.fdb")), result, true);
        EXPECT_EQ(result, "");
    }
    EXPECT_EQ(ShutdownMode(damaged), 0);
    ASSERT_TRUE(frame.database->IsConnected());
    EXPECT_EQ(frame.database->GetDatabasePath(), damaged.GetPath());
    EXPECT_NE(frame.transaction->handle, 0u);
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Начало исправления БД"));
    EXPECT_TRUE(LogContains(log, L"Исправление БД завершено"));
}

TEST_F(KeeperRepairDialogTest, ACancelInTheDialogOrAtTheQuestionRepairsNothing)
{
    EXPECT_FALSE(RepairDatabase(frame.Frame(), Answering(false)));
    EXPECT_TRUE(frame.steps.empty());
    frame.agree = false;
    EXPECT_FALSE(RepairDatabase(frame.Frame(), Answering(true)));
    EXPECT_EQ(frame.steps, VSteps{"close "});
    EXPECT_TRUE(logins.users.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "repaired.fdb"));
    EXPECT_TRUE(frame.database->IsConnected());
    EXPECT_FALSE(LogContains(LogTextsSince(mark), L"Начало исправления БД"));
}

TEST_F(KeeperRepairDialogTest, AFailedRepairIsShownAndTheFrameIsAttachedAgain)
{
    // A broken page stops the repair's backup.
    VTestDatabase broken;
    VRecordedFrame brokenFrame(Damaged(broken, DamageDataPage).Connect());
    EXPECT_FALSE(RepairDatabase(brokenFrame.Frame(), Answering(true)));
    EXPECT_EQ(proposed, Utf8ToWString(broken.GetPath()));
    EXPECT_EQ(brokenFrame.steps, (VSteps{"close ", "disconnect", "connect", "reload", "restart"}));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[1].text.find(L"wrong page type"), std::wstring::npos) << boxes.Texts();
    EXPECT_EQ(ShutdownMode(broken), 0);
    EXPECT_TRUE(brokenFrame.database->IsConnected());
    EXPECT_NE(brokenFrame.transaction->handle, 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "repaired.fdb"));
    EXPECT_FALSE(LogContains(LogTextsSince(mark), L"Исправление БД завершено"));
}

TEST_F(KeeperRepairDialogTest, AServiceManagerThatRefusesIsShownAndTheFrameIsAttachedAgain)
{
    VMaintenanceServices services = Answering(true);
    services.connectService = [](const std::string&, const std::string&, const std::string&)
        -> std::unique_ptr<VServiceConnection> { throw std::runtime_error("служба недоступна"); };
    EXPECT_FALSE(RepairDatabase(frame.Frame(), services));
    EXPECT_EQ(frame.steps, (VSteps{"close ", "disconnect", "connect", "reload", "restart"}));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"служба недоступна");
    EXPECT_TRUE(frame.database->IsConnected());
}
