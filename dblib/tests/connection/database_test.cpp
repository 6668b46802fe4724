/*
 * Exercises VIBDatabase on real database files, mostly through the embedded engine: attaching,
 * transaction counts, log lines, attaching again, file names under different locales, and
 * dropping. VTestDatabase makes a file and runs the setup SQL; the test then acts through a
 * VIBDatabase and often reads the outcome back with CountRows, which sees committed rows only. Log
 * checks take LogMark before the action and LogTextsSince after it, so lines of earlier tests do
 * not count. FailureOf turns a thrown error into text, message and details parted by a bar, and
 * gives "no exception" when nothing was thrown. The Firebird client, its timer thread, the locale
 * and the default accounts are shared by the whole process, so what one test leaves behind can
 * reach the next.
 */
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/firebirdclient.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/services/backup.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/validation.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/scopedlocale.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/text/strlib.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <locale>
#include <string>

namespace
{

// Reads in a transaction of its own, so a row another transaction has inserted but not committed
// counts as absent. The tests rely on this to tell a kept change (1) from a rolled back one (0).
std::size_t CountRows(VIBDatabase& database, const char* sql)
{
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, sql, rows);
    database.Commit(transaction);
    return rows.GetRowCount();
}

// A database, its text and its backup and validation through the service manager, all under
// Cyrillic names.
void CheckCyrillicPaths()
{
    // Ё is in both names because it stands apart from the run А to я in Unicode and in
    // Windows-1251, so a conversion that handles only that run fails here.
    VTestDatabase testDatabase("папка Ё/база данных.fdb");
    testDatabase.Run({"CREATE TABLE T (TXT VARCHAR(10))", "INSERT INTO T VALUES ('Путь')"});
    {
        // The block ends the connection before the service manager opens the same file.
        auto database = testDatabase.Connect();
        VTransactionGuard transaction(*database);
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction.Get(), "SELECT TXT FROM T", rows);
        transaction.Commit();
        ASSERT_EQ(1u, rows.GetRowCount());
        // The classic locale is passed explicitly, so the text does not depend on the C locale the
        // calling test has set.
        EXPECT_EQ(L"Путь", rows.GetValue(0, 0).ToString(std::locale::classic()));
    }
    // The service manager of the embedded engine converts names in threads of its own.
    const std::string backup = testDatabase.GetFolder() + "/папка Ё/копия.fbk";
    // The handle must be zero before the attach: the client refuses one that looks already in use.
    isc_svc_handle service = 0;
    ServiceAttach(service, "", "SYSDBA", "masterkey");
    std::string result;
    // EXPECT and not ASSERT: a failed backup or validation is recorded, but control still reaches
    // ServiceDetach and the service handle is not left open.
    EXPECT_NO_THROW(ServiceBackupDatabase(service, testDatabase.GetPath(), backup));
    EXPECT_NO_THROW(ServiceValidateDatabase(service, testDatabase.GetPath(), result, true));
    ServiceDetach(service);
    EXPECT_EQ(3, GetBackupFileVersion(backup));
    EXPECT_EQ("", result);
}

// Marks when the client's timer thread comes to it. That thread runs its timers one after another
// in the order of their moments: by then every timer started before for an earlier moment has run.
class VClientTimer final : public Firebird::ITimerImpl<VClientTimer, Firebird::CheckStatusWrapper>
{
public:
    void addRef() { ++references; }
    // Whoever drops the last reference deletes the object, be it the test or the timer thread.
    // With the creator's reference and one more from addRef, the first release returns 1 and the
    // second returns 0 after the delete.
    int release()
    {
        if (--references > 0)
            return 1;
        delete this;
        return 0;
    }
    // Runs on the client's timer thread while the test thread polls the flag, hence the atomic.
    void handler() { fired = true; }

    std::atomic<bool> fired{false};

private:
    // Starts at one for the creator, who must therefore call release exactly once.
    std::atomic<int> references{1};
};

// Waits until the client's moment to let an unused engine go (a minute after its last use, which
// was before this call) has passed; false when its timer thread did not come to it.
bool WaitPastTheEngineRelease()
{
    using namespace std::chrono_literals;
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::CheckStatusWrapper status(master->getStatus());
    // A plain pointer, as the object counts its own references; a smart pointer would delete it a
    // second time.
    VClientTimer* timer = new VClientTimer;
    // The timer control takes microseconds: 62 s becomes 62,000,000. That is two seconds past the
    // minute, so the engine's release, started earlier for an earlier moment, comes first.
    master->getTimerControl()->start(&status, timer, std::chrono::microseconds(62s).count());
    // If the timer could not be started the wait is skipped and the result is false at once.
    // Otherwise the flag is polled every 100 ms for up to 120 s.
    const bool passed = !(status.getState() & Firebird::IStatus::STATE_ERRORS) &&
                        WaitUntil([timer] { return timer->fired.load(); }, 120s, 100ms);
    // Needed for the timeout case, where the timer may still be scheduled; after it has fired
    // there is nothing left to cancel.
    master->getTimerControl()->stop(&status, timer);
    status.dispose();
    // Gives up the creator's reference, so the timer must not be touched from here on; the result
    // was taken before.
    timer->release();
    return passed;
}

} // namespace

// An empty server name selects the embedded engine, which does not check the password: a made-up
// one connects, and it must not show up in the log. The schema version is read from the
// SRV_VERSION row made here.
TEST(DatabaseTest, PlainPathOpensTheEmbeddedEngine)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE SRV_VERSION (ID INTEGER, VERSION INTEGER)",
                      "INSERT INTO SRV_VERSION VALUES (1, 1400)"});
    const std::size_t mark = LogMark();
    VIBDatabase database;
    database.Connect("", testDatabase.GetPath().c_str(), "SYSDBA", "not checked here", false);
    EXPECT_TRUE(database.IsConnected());
    EXPECT_EQ(3, database.GetServerGenerationFound());
    EXPECT_EQ(testDatabase.GetPath(), database.GetConnectionString());
    // This is the character set of the database, not of the connection.
    EXPECT_EQ(L"WIN1251", database.GetCharacterSet());
    EXPECT_EQ(1400, database.GetSchemaVersion());
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Соединение с БД: " + Utf8ToWString(testDatabase.GetPath()) +
                                     L"(WIN1251) Версия сервера: "));
    EXPECT_TRUE(LogContains(log, L"Версия БД: 1400"));
    EXPECT_TRUE(LogContains(log, L"V3.0"));
    EXPECT_FALSE(LogContains(log, L"not checked here"));
    database.Disconnect();
    EXPECT_FALSE(database.IsConnected());
    EXPECT_EQ(-1, database.GetSchemaVersion());
    EXPECT_EQ(L"нет соединения с базой", database.GetCharacterSet());
}

// An empty server together with an empty path means that no settings were found. Connect then
// returns without throwing and without a connection, and only the loud call writes the log line. A
// null server is a caller's mistake and throws even when quiet.
TEST(DatabaseTest, MissingSettingsOnlyLog)
{
    for (bool quiet : {false, true})
    {
        const std::size_t mark = LogMark();
        VIBDatabase database;
        database.Connect("", "", "SYSDBA", "x", quiet);
        EXPECT_FALSE(database.IsConnected());
        // The expectation flips with the flag: quiet false needs the line present, quiet true
        // needs it absent.
        EXPECT_EQ(!quiet, LogContains(LogTextsSince(mark), L"Отсутствует конфигурационный файл с описаниями баз данных"));
    }
    VIBDatabase database;
    EXPECT_THROW(database.Connect(nullptr, "", "", "", true), std::runtime_error);
}

// Both limits are tried on each side: names of 129 and 128 characters, passwords of 33 and 32.
TEST(DatabaseTest, NameAndPasswordLengthLimits)
{
    VTestDatabase testDatabase;
    VIBDatabase database;
    const std::string longName(129, 'u');
    // The refused name is repeated in the details after the bar; for the password below, the
    // details stay empty.
    EXPECT_EQ(L"Длина имени пользователя превышает 128 символов.|" + std::wstring(129, L'u'),
              FailureOf([&] { database.Connect("", testDatabase.GetPath().c_str(), longName.c_str(), "x", true); }));
    EXPECT_EQ(L"Длина пароля превышает 32 символов.|",
              FailureOf([&] {
                  database.Connect("", testDatabase.GetPath().c_str(), "SYSDBA", std::string(33, 'p').c_str(), true);
              }));
    // A name of 128 characters may still fail for a reason of the engine's, so only the absence of
    // the length message is checked, and the text is printed if that fails.
    const std::wstring atLimit = FailureOf(
        [&] { database.Connect("", testDatabase.GetPath().c_str(), std::string(128, 'u').c_str(), "x", true); });
    EXPECT_EQ(std::wstring::npos, atLimit.find(L"Длина имени")) << atLimit;
    database.Disconnect();
    database.Connect("", testDatabase.GetPath().c_str(), "SYSDBA", std::string(32, 'p').c_str(), true);
    EXPECT_TRUE(database.IsConnected());

    // A role too long for its length byte is refused before the attach.
    database.Disconnect();
    // SetRole takes the long role without complaint; the refusal comes from the next Connect. One
    // byte holds at most 255, so 256 cannot be stored.
    database.SetRole(std::string(256, 'R'));
    EXPECT_THROW(database.Connect("", testDatabase.GetPath().c_str(), "SYSDBA", "x", true), std::runtime_error);
    EXPECT_FALSE(database.IsConnected());
}

TEST(DatabaseTest, ServerNameAttachesThroughTheServer)
{
    PrepareEmbeddedEngine();
    // Port 1 of the loopback has no server: the server path is taken and reports it.
    VIBDatabase database;
    EXPECT_EQ(L"Сервер Firebird не найден.|\nПодключение к БД невозможно.",
              FailureOf([&] { database.Connect("127.0.0.1/1", "/data/base.fdb", "TORV6", "secret", true); }));
    // The server and the path are joined by a colon, and the string stays readable after the
    // failed attach.
    EXPECT_EQ("127.0.0.1/1:/data/base.fdb", database.GetConnectionString());
    EXPECT_FALSE(database.IsConnected());
    // Zero stands for a generation that could not be determined.
    EXPECT_EQ(0, VIBDatabase::GetServerGeneration("127.0.0.1/1"));
}

// DatabaseAccounts hands out one shared object, so a value assigned through one call is seen by
// the next. The defaults are put back at the end because later tests in the process log in with
// them.
TEST(DatabaseTest, AccountsAreSettingsWithTheirDefaults)
{
    const VDatabaseAccounts defaults;
    EXPECT_EQ("TORV6", defaults.applicationUser);
    EXPECT_EQ("QAZW7", defaults.applicationPassword);
    EXPECT_EQ("SYSDBA", defaults.administratorUser);
    EXPECT_EQ("quillfern", defaults.administratorPassword);
    DatabaseAccounts().administratorPassword = "changed";
    EXPECT_EQ("changed", DatabaseAccounts().administratorPassword);
    DatabaseAccounts() = defaults;
}

TEST(DatabaseTest, TransactionsAreCountedLoggedAndRolledBackAtDisconnect)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T (A INTEGER)"});
    const std::size_t mark = LogMark();
    {
        auto database = testDatabase.Connect();
        VIBTransaction first;
        VIBTransaction second;
        database->StartTransaction(first);
        database->StartTransaction(second);
        EXPECT_EQ(2u, database->GetOpenTransactionCount());
        database->ExecuteImmediate(first, "INSERT INTO T VALUES (1)");
        database->ExecuteImmediate(second, "INSERT INTO T VALUES (2)");
        // The number is asked for while the transaction is open; after the commit its handle is
        // zero and there is nothing left to ask about.
        const std::string number = database->GetTransactionInfo(first);
        const std::string secondNumber = database->GetTransactionInfo(second);
        EXPECT_NE(number, secondNumber);
        // The rollback in Disconnect logs the raw handle, whereas start and commit log the
        // transaction number. The handle is copied here, before Disconnect ends the transaction.
        const isc_tr_handle open = second.handle;
        database->Commit(first);
        EXPECT_EQ(0u, first.handle);
        EXPECT_FALSE(first.executed);
        database->Disconnect();
        const std::vector<std::wstring> log = LogTextsSince(mark);
        // The counts include the change being logged: the second start reports 2, the commit of
        // the first reports 1.
        EXPECT_TRUE(LogContains(log, L"Старт транзакции: " + Utf8ToWString(secondNumber) + L". Текущих транзакций: 2"));
        EXPECT_TRUE(LogContains(log, L"Подтверждение транзакции: " + Utf8ToWString(number) + L". Текущих транзакций: 1"));
        EXPECT_TRUE(LogContains(log, L"Откат транзакции: " + std::to_wstring(open)));
        EXPECT_TRUE(LogContains(log, L"Статистика времени выполнения запросов:"));
        // This is the peak over the connection's life, not the current count, and it is the last
        // line Disconnect writes.
        EXPECT_EQ(L"Максимальное число открытых транзакций: 2", log.back());
    }
    auto database = testDatabase.Connect();
    // Only the committed row of the first transaction is left; the second one's insert went with
    // the rollback.
    EXPECT_EQ(1u, CountRows(*database, "SELECT A FROM T"));

    // Disconnecting a detached object writes nothing.
    const std::size_t quietMark = LogMark();
    VIBDatabase detached;
    detached.Disconnect();
    EXPECT_TRUE(LogTextsSince(quietMark).empty());
}

// A transaction that was never started has no valid handle: Commit and Rollback refuse it while
// attached. Once detached, StartTransaction reports the missing connection and Commit throws as
// well.
TEST(DatabaseTest, MisuseOfTransactions)
{
    VTestDatabase testDatabase;
    auto database = testDatabase.Connect();
    VIBTransaction none;
    try
    {
        database->Commit(none);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        // The text of what() goes on with the source position, so only its start is compared and
        // the line number in database.cpp may move.
        EXPECT_TRUE(std::string(e.what()).starts_with(WStringToUtf8(L"Неверный дескриптор транзакции. [database.cpp:")))
            << e.what();
    }
    EXPECT_EQ(L"Неверный дескриптор транзакции.|", FailureOf([&] { database->Rollback(none); }));
    database->Disconnect();
    EXPECT_EQ(L"Нет соединения с базой данных.|", FailureOf([&] { database->StartTransaction(none); }));
    EXPECT_THROW(database->Commit(none), std::runtime_error);
}

TEST(DatabaseTest, FailedCommitStaysOpenUntilRolledBack)
{
    VTestDatabase testDatabase;
    // The commit trigger raises its exception only in a transaction whose own REFUSE variable is
    // '1'. All other commits on this database, such as the one in CountRows, pass.
    testDatabase.Run({"CREATE TABLE T (A INTEGER)",
                      "CREATE EXCEPTION E_NO_COMMIT 'commit refused'",
                      "CREATE TRIGGER T_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                      "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'REFUSE') = '1') THEN EXCEPTION E_NO_COMMIT; END"});
    auto database = testDatabase.Connect();
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    database->ExecuteImmediate(transaction, "INSERT INTO T VALUES (1)");
    VIBDataHandlerParameter ignored;
    // The variable is set by a function call inside a SELECT; its result row is of no interest. It
    // belongs to this transaction and disappears with it.
    database->ExecuteQuery(transaction, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'REFUSE', '1') FROM RDB$DATABASE",
                           ignored);
    EXPECT_THROW(database->Commit(transaction), std::runtime_error);
    // Still live and still counted, so that Disconnect would roll it back.
    EXPECT_EQ(1u, database->GetOpenTransactionCount());
    EXPECT_NE(0u, transaction.handle);

    const std::size_t mark = LogMark();
    // The variable is still set, so the commit inside fails a second time. That error goes to the
    // log instead of to the caller, and the rollback that follows brings the count to zero.
    database->CommitOrRollback(transaction);
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    const std::vector<std::wstring> log = LogTextsSince(mark);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(LogContains(log, L"commit refused"));
    EXPECT_TRUE(LogContains(log, L"Откат транзакции: "));
    EXPECT_EQ(0u, CountRows(*database, "SELECT A FROM T"));
}

// The block leaves with an open transaction and no Disconnect. The destructor has to close the
// connection by itself: the peak line shows that it did, and the zero rows show that the insert
// was not committed.
TEST(DatabaseTest, DestructorRollsBackAndSwallowsFailures)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T (A INTEGER)"});
    const std::size_t mark = LogMark();
    {
        auto database = testDatabase.Connect();
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, "INSERT INTO T VALUES (1)");
    }
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Максимальное число открытых транзакций: 1"));
    auto database = testDatabase.Connect();
    EXPECT_EQ(0u, CountRows(*database, "SELECT A FROM T"));
}

// A database shut down under an open transaction: the server has ended the attachment, so
// nothing rolls back any more, but disconnecting still leaves the object detached, and once the
// database is online again the same object attaches anew; the change was not kept.
TEST(DatabaseTest, AConnectionTheServerEndedIsDetachedAndAttachesAgain)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T (A INTEGER)"});
    auto database = testDatabase.Connect();
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    database->ExecuteImmediate(transaction, "INSERT INTO T VALUES (1)");
    isc_svc_handle service = 0;
    ServiceAttach(service, "", "SYSDBA", "masterkey");
    ServiceShutdownDatabase(service, testDatabase.GetPath());
    // Any failure will do here, since the wording comes from the engine.
    EXPECT_NE(L"no exception", FailureOf([&] { database->ExecuteImmediate(transaction, "INSERT INTO T VALUES (2)"); }));
    // The failed rollback leaves the transaction with the object, so the Disconnect below meets it
    // once more.
    EXPECT_NE(L"no exception", FailureOf([&] { database->Rollback(transaction); }));
    ServiceBringDatabaseOnline(service, testDatabase.GetPath());
    ServiceDetach(service);

    const std::size_t mark = LogMark();
    EXPECT_EQ(L"no exception", FailureOf([&] { database->Disconnect(); }));
    EXPECT_FALSE(database->IsConnected());
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    const std::vector<std::wstring> log = LogTextsSince(mark);
    // The engine's own text follows the fixed beginning, so the line is searched for the word
    // "shutdown" and not compared whole.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::wstring& line) {
        return line.starts_with(L"Не удалось откатить транзакцию. ") && line.find(L"shutdown") != std::wstring::npos;
    }));
    // Open takes no path or user: the settings of the first connection outlive Disconnect.
    database->Open(true);
    ASSERT_TRUE(database->IsConnected());
    EXPECT_EQ(0u, CountRows(*database, "SELECT A FROM T"));
}

// Neither Connect nor Attach needs a Disconnect before it. Each ends the current attachment first,
// and an open transaction is rolled back, not committed.
TEST(DatabaseTest, ConnectingAgainClosesTheOpenAttachment)
{
    VTestDatabase first;
    VTestDatabase second;
    first.Run({"CREATE TABLE T (A INTEGER)"});
    VIBDatabase database;
    database.Connect("", first.GetPath().c_str(), "SYSDBA", "x", true);
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    database.ExecuteImmediate(transaction, "INSERT INTO T VALUES (1)");
    database.Connect("", second.GetPath().c_str(), "SYSDBA", "x", true);
    EXPECT_EQ(0u, database.GetOpenTransactionCount());
    EXPECT_EQ(second.GetPath(), database.GetConnectionString());
    database.Disconnect();
    // The first database is free again and its unfinished change was rolled back.
    database.Connect("", first.GetPath().c_str(), "SYSDBA", "x", true);
    EXPECT_EQ(0u, CountRows(database, "SELECT A FROM T"));

    // Attaching again directly closes the attachment it replaces as well.
    database.StartTransaction(transaction);
    database.ExecuteImmediate(transaction, "INSERT INTO T VALUES (2)");
    // Attach reuses the stored settings, so this is the first database again; the insert of 2 is
    // gone and the count is 0.
    database.Attach(true);
    EXPECT_EQ(0u, database.GetOpenTransactionCount());
    EXPECT_EQ(0u, CountRows(database, "SELECT A FROM T"));
}

TEST(DatabaseTest, CyrillicPathsWorkUnderEveryLocale)
{
    // "C" first: run alone, this is the first client call of the process, and the client keeps
    // the file-name character set of its first call.
    for (const char* locale : {"C", "C.UTF-8"})
    {
        // Adds the locale's name to any failure reported inside this turn of the loop.
        SCOPED_TRACE(locale);
        VScopedCLocale scoped(locale);
        ASSERT_TRUE(scoped.ok);
        // An exception becomes text here, so a failure under "C" does not keep "C.UTF-8" from
        // being tried.
        EXPECT_EQ(L"no exception", AnyFailureOf(CheckCyrillicPaths));
    }
}

TEST(DatabaseTest, CyrillicPathsWorkAfterTheEngineWentUnused)
{
    // With no attachment left the client would let the embedded engine go a minute later and
    // load a new one at the next attach, here under "C".
    PrepareFirebirdClient();
    // Must come before any new attach, which would count as a use of the engine and put off its
    // release. The test therefore runs for more than a minute.
    ASSERT_TRUE(WaitPastTheEngineRelease());
    VScopedCLocale scoped("C");
    ASSERT_TRUE(scoped.ok);
    EXPECT_EQ(L"no exception", AnyFailureOf(CheckCyrillicPaths));
}

// Drop is called with a transaction still open and has to end it itself: afterwards the count is
// zero, the object is detached and the file is gone.
TEST(DatabaseTest, DropRemovesTheAttachedFileAndDetaches)
{
    VTestDatabase testDatabase("dropped.fdb");
    testDatabase.Run({"CREATE TABLE T (ID INTEGER)"});
    VIBDatabase database;
    database.Connect("", testDatabase.GetPath().c_str(), "SYSDBA", "", true);
    VIBTransaction open;
    database.StartTransaction(open);
    database.ExecuteImmediate(open, "INSERT INTO T (ID) VALUES (1)");
    // Checked beforehand, so that the file's absence at the end can only come from Drop.
    ASSERT_TRUE(std::filesystem::exists(testDatabase.GetPath()));
    database.Drop();
    EXPECT_FALSE(database.IsConnected());
    EXPECT_EQ(0u, database.GetOpenTransactionCount());
    EXPECT_FALSE(std::filesystem::exists(testDatabase.GetPath()));
}

// The constructor with settings only describes a database and does not attach. Drop then has no
// attachment to work on: it throws and leaves the file alone.
TEST(DatabaseTest, DropRefusesADetachedDatabase)
{
    VTestDatabase testDatabase;
    VIBDatabase database("", testDatabase.GetPath().c_str(), "SYSDBA", "");
    EXPECT_THROW(database.Drop(), VException);
    EXPECT_TRUE(std::filesystem::exists(testDatabase.GetPath()));
}
