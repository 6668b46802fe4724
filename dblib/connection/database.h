#pragma once

#include "dblib/connection/transaction.h"
#include "dblib/statements/sqltext.h"
#include "dblib/values/field.h"

#include <ibase.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VIBBlob;
class VIBDataHandler;

// The one connection of a program to a Firebird database: settings, attachment, transactions
// and statement execution. A database path without a server opens the embedded engine, which
// other programs may have open at the same time (see firebirdclient.h); "server" with a path
// attaches to that server. Narrow texts (paths, names, SQL) are UTF-8, the connection's
// character set. Failures are thrown; see the operations.
class VIBDatabase
{
public:
    VIBDatabase();
    ~VIBDatabase();
    VIBDatabase(const VIBDatabase&) = delete;
    VIBDatabase& operator=(const VIBDatabase&) = delete;

    // Stores the settings and opens the connection. User names are limited to 128 bytes,
    // passwords to 32. Quiet leaves out the log records of a missing setting and of the
    // established connection.
    void Connect(const char* server, const char* databasePath, const char* user, const char* password,
                 bool quiet);
    // (Re)opens with the stored settings; without a database path or user it only logs.
    void Open(bool quiet);
    void Attach(bool quiet);
    // Creates a database (a plain path, or "server:path") with the default character set,
    // owned by the user, and detaches from it; "Не удалось создать БД." with the server's
    // text when that fails.
    static void CreateDatabaseFile(const std::string& connectionString, const std::string& user,
                                   const std::string& password, const std::string& defaultCharacterSet);
    // Rolls back every transaction still open, detaches and logs the query statistics. A
    // transaction that does not roll back (the server ended the connection) is logged and ends
    // with the detach, so that the object can attach again.
    void Disconnect();
    bool IsConnected() const { return attachment != 0; }
    // Whether the attachment still answers (an information request): false when detached, or when
    // the server ended it or the network to it failed, which every later call would meet too.
    bool IsAttachmentAlive();
    // Gives up an attachment that no longer answers: its handles are released as far as the
    // client lets them go and forgotten, so that the object is detached and can attach again.
    // Nothing is thrown; the failures are logged at debug level.
    void ForgetAttachment() noexcept;

    // "server:path", or the bare path for the embedded engine.
    std::string GetConnectionString() const;
    const std::string& GetServer() const { return server; }
    const std::string& GetDatabasePath() const { return databasePath; }
    // The server's text of the last failed call, constraint names replaced by their messages.
    std::string GetErrorText() const;
    // The same as wide text.
    std::wstring GetErrorTextW() const;

    void SetRole(const std::string& value) { role = value; }
    void SetCharacterSet(const std::string& value) { characterSet = value; }

    // A read-write snapshot transaction that waits for a row another transaction holds: until that
    // one ends, or as long as the lock wait source says.
    VIBTransaction& StartTransaction(VIBTransaction& transaction);
    // The bound of those waits in seconds, asked at each StartTransaction; none, or 0 and less,
    // waits without bound. A statement waits in steps of up to two seconds and tells the lock
    // wait observer after each; once the bound has passed (by up to a step) it fails with the
    // conflict the engine reports (a deadlock and an update conflict: VRowConflict::Lock, or the
    // held key's violation: VRowConflict::Key). The writing programs set it from their settings.
    using VLockWaitSource = std::function<int()>;
    void SetLockWaitSource(VLockWaitSource source) { lockWaitSource = std::move(source); }
    // Told while a statement waits so: the whole seconds waited, after each step, and 0 when the
    // wait is over (the statement ran or failed). It must run no statement of the connection.
    // Returns the observer in force before.
    using VLockWaitObserver = std::function<void(int seconds)>;
    VLockWaitObserver SetLockWaitObserver(VLockWaitObserver observer);
    // The same, failing at once with the server's text where a row it changes is locked by another
    // transaction instead of waiting for that one to end: for edits a user is waiting on.
    VIBTransaction& StartNoWaitTransaction(VIBTransaction& transaction);
    // A transaction that can only read: for SQL text that a user wrote.
    VIBTransaction& StartReadOnlyTransaction(VIBTransaction& transaction);
    // The same, reading what other transactions committed up to each statement instead of a
    // snapshot: for user SQL that is run again to show what was saved since.
    VIBTransaction& StartReadOnlyReadCommittedTransaction(VIBTransaction& transaction);
    // A read-write transaction reading what other transactions committed up to each statement:
    // the database editor's one long transaction, which a reload must show the others' work in.
    // A row that another transaction holds changed fails at once instead of waiting, so that the
    // window never hangs on a transaction of its own program.
    VIBTransaction& StartReadCommittedTransaction(VIBTransaction& transaction);
    void Commit(VIBTransaction& transaction);
    void Rollback(VIBTransaction& transaction);
    // Commits; when that fails, logs the failure and rolls the transaction back.
    void CommitOrRollback(VIBTransaction transaction);
    // Savepoints inside a transaction, so that one step of a longer change can be undone alone.
    // The name is the program's own identifier: a capital Latin letter, then capital letters,
    // digits and "_", at most 31 bytes (Firebird 3's identifier limit); any other name throws
    // VSimpleException before anything is sent. A failure of the statement throws as
    // ExecuteImmediate does.
    void Savepoint(VIBTransaction& transaction, const std::string& name);
    // Undoes every change since the savepoint; the savepoint stays and can be used again.
    void RollbackToSavepoint(VIBTransaction& transaction, const std::string& name);
    // Forgets the savepoint and keeps the changes made since it.
    void ReleaseSavepoint(VIBTransaction& transaction, const std::string& name);
    // The transaction number as text.
    std::string GetTransactionInfo(const VIBTransaction& transaction);
    std::size_t GetOpenTransactionCount() const { return openTransactions.size(); }
    std::uint64_t GetMaximumOpenTransactions() const { return maximumOpen; }

    // 0 server not reachable, 1 other, 2 Firebird 2.1, 3 Firebird 3.
    static int GetServerGeneration(const std::string& server);
    int GetServerGenerationFound() const { return serverGeneration; }

    // The default character set of the database; "нет соединения с базой" when detached.
    std::wstring GetCharacterSet();
    // Highest applied schema version: -1 when detached, 0 when unknown.
    int GetSchemaVersion();
    // Days since the last backup, or since the first schema version when none is recorded;
    // starts its transaction first, so it throws when detached.
    int GetDaysSinceBackup();
    // Days since the last check; -1 when none is recorded or the schema records no checks.
    int GetDaysSinceCheck();
    // Whether the last backup or check is more than the given number of days old.
    bool IsBackupDue(int days);
    bool IsCheckDue(int days);

    // Statement execution. Every value from outside goes in as a bound parameter ("?"). A text
    // holding a NUL byte is refused before anything is sent.
    void ExecuteQuery(VIBTransaction& transaction, const VSqlText& sql, VIBDataHandler& handler);
    void ExecuteQueryW(VIBTransaction& transaction, const std::wstring& sql, VIBDataHandler& handler);
    // ExecuteQuery for SQL text that a user wrote: a statement the server does not report as a
    // plain SELECT (an update, a procedure call, a transaction statement, a definition, or one
    // of unknown type) throws VSimpleException "Разрешены только запросы SELECT." with the
    // text as details, after it was prepared and before it runs; so does a SELECT that moves a
    // sequence, which no transaction undoes (CheckReadOnlySql of sqlwords.h: "Запрос изменяет
    // данные и не может быть выполнен"). A failure to prepare is the user-visible execution
    // failure. A selectable procedure or EXECUTE BLOCK that writes still counts as a SELECT, and
    // so does one that locks its rows: run such texts in a read-only transaction.
    void ExecuteSelect(VIBTransaction& transaction, const VSqlText& sql, VIBDataHandler& handler);
    void ExecuteSelectW(VIBTransaction& transaction, const std::wstring& sql, VIBDataHandler& handler);
    void ExecuteQueryWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                const std::vector<VIBField>& params, VIBDataHandler& handler);
    // ExecuteSelect with bound cells: anything but a plain SELECT is refused after it was
    // prepared and before the cells are bound or anything runs.
    void ExecuteSelectWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                 const std::vector<VIBField>& params, VIBDataHandler& handler);
    // Gives the number of rows the statement inserted, updated or deleted (0 for any other kind),
    // so that an edit can tell a row it did not find from one it changed.
    std::int64_t ExecuteWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                   const std::vector<VIBField>& params);
    void ExecuteText(VIBTransaction& transaction, const VSqlText& sql);
    void ExecuteImmediate(VIBTransaction& transaction, const VSqlText& sql);
    void ExecuteImmediateW(VIBTransaction& transaction, const std::wstring& sql);
    void ExecuteImmediateWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                    const std::vector<VIBField>& params);
    // Runs a statement with bound cells that returns one row of one integer column, such as
    // "insert into t (a) values (?) returning id", and gives that value as a 64-bit integer
    // (BIGINT, INTEGER or SMALLINT without a scale). A statement that returns no column, more
    // than one or another type throws VSimpleException before it runs; a NULL returned throws
    // after it ran, and the caller's transaction then decides what stays.
    std::int64_t ExecuteReturningInt64(VIBTransaction& transaction, const VSqlText& sql,
                                       const std::vector<VIBField>& params);
    // ExecuteWithParams and ExecuteReturningInt64 for statements run once per row, whose rows
    // differ only in their cells: each text is prepared once and kept prepared until a
    // transaction of the connection ends (so that no table stays in use after it) or the
    // connection closes. The cells and failures are those of the uncached operations.
    void ExecuteCachedWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                 const std::vector<VIBField>& params);
    // ExecuteCachedWithParams that also gives the number of rows this run inserted, updated or
    // deleted, as ExecuteWithParams does; asking for it costs a call to the server per run.
    std::int64_t ExecuteCachedCountingChanges(VIBTransaction& transaction, const VSqlText& sql,
                                              const std::vector<VIBField>& params);
    // Frees every kept statement: called whenever a transaction ends, and by callers whose rows
    // are done while their transaction goes on, so that nothing they prepared holds a table.
    void FreeCachedStatements() noexcept;
    std::int64_t ExecuteCachedReturningInt64(VIBTransaction& transaction, const VSqlText& sql,
                                             const std::vector<VIBField>& params);
    // ExecuteQueryWithParams for a select run again with other cells (a grid reloaded for each
    // row chosen above it), kept prepared as the statements above are; its cursor is closed
    // however the rows end. The handler must run no statement of the connection.
    void ExecuteCachedQueryWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                      const std::vector<VIBField>& params, VIBDataHandler& handler);
    void PrepareStatement(VIBTransaction& transaction, isc_stmt_handle* statement, const VSqlText& sql,
                          XSQLDA* output);
    void ExecutePrepared(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input);
    void ExecutePreparedReturning(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input,
                                  XSQLDA* output);

    // Creates a BLOB of the bytes in 4096-byte segments and fills its id, which the caller then
    // stores into a BLOB column. A failure cancels the BLOB and throws.
    ISC_QUAD& WriteBlob(ISC_QUAD& blobId, VIBTransaction& transaction, const VIBBlob& blob);
    // Replaces the value with the whole BLOB; a failure throws and leaves the value as it was.
    void ReadBlob(VIBTransaction& transaction, ISC_QUAD blobId, VIBBlob& blob);

    // Runs every statement of a UTF-8 SQL script file in the transaction.
    void RunScript(VIBTransaction& transaction, const std::string& path);

    isc_db_handle* GetAttachment() { return &attachment; }

    // The database editor's additions: new databases, statement handles of its own, retaining
    // commits.

    // A detached connection with these settings; nothing is sent to a server. User names are
    // limited to 128 bytes, passwords to 32 ("Длина пароля превышает 32 символов.").
    VIBDatabase(const char* server, const char* databasePath, const char* user, const char* password);
    // Creates an empty database on the server (an empty server: the embedded engine) with the
    // default character set WIN1251, as the administrator account, grants the user the role
    // RDB$ADMIN in it and leaves the connection attached as that user. Refuses a Firebird
    // 2.1 server, a server that does not answer, an empty path or user name and a password
    // over 32 bytes ("Длина пароля превышает 32 символа.") before any file is made; after a
    // refused server the connection holds the new settings and is detached. When the grant fails, the administrator's attachment is rolled
    // back and closed and the error names the file made.
    void Create(const char* server, const char* databasePath, const char* user, const char* password);
    // Removes the attached database: the server deletes its file and the object is detached.
    // Open transactions are rolled back first; a failure is thrown and leaves the attachment.
    void Drop();
    const std::string& GetUser() const { return user; }
    // For attaching again with the same login; never to be logged or shown.
    const std::string& GetPassword() const { return password; }

    // How GetServerGeneration finds a server's generation. Replaced by tests, since no server
    // but Firebird 3 can be had here; an empty function brings back the server's own answer.
    // Returns the way in force before.
    using VServerGenerationSource = std::function<int(const std::string& server)>;
    static VServerGenerationSource SetServerGenerationSource(VServerGenerationSource source);

    // A statement handle of the caller's own, for a statement prepared once and executed per
    // row: AllocateStatement, PrepareStatement, DescribeBind, Describe, then ExecutePrepared
    // per row, DropStatement at the end. The handle must be zero to be allocated ("Не удалось
    // выделить память под запрос.\nNot NULL." without contacting the server); DropStatement
    // zeroes it. Failures throw VSimpleException with the server's text as details and leave
    // the handle as it was.
    void AllocateStatement(isc_stmt_handle* statement);
    void DescribeBind(isc_stmt_handle* statement, XSQLDA* input);
    void Describe(isc_stmt_handle* statement, XSQLDA* output);
    void DropStatement(isc_stmt_handle* statement);
    // Commits the work so far and keeps the transaction open under the same handle, so that a
    // long import can make its rows permanent every so many; a failure leaves it open and
    // unchanged.
    void CommitRetaining(VIBTransaction& transaction);
    void ExecuteTextW(VIBTransaction& transaction, const std::wstring& sql);
    void ExecuteImmediateWithParamsW(VIBTransaction& transaction, const std::wstring& sql,
                                     const std::vector<VIBField>& params);

private:
    // The creation step of Create with the stored settings.
    void CreateDatabase();

    void WriteConnectionRecord();
    // Rolls back every transaction still open (logging one that does not) and frees the kept
    // statements: the step before the attachment ends.
    void RollbackOpenTransactions();
    VIBTransaction& StartTransactionWith(VIBTransaction& transaction, const std::string& parameters);
    int GetStatementType(isc_stmt_handle* statement, bool& known);
    // The rows an executed statement inserted, updated and deleted together.
    std::int64_t GetChangedRowCount(isc_stmt_handle* statement);
    // Allocates and prepares a statement and tells its type; a failure is thrown as the
    // user-visible execution failure or, when userFailure is false, as an internal error.
    int AllocateAndPrepare(VIBTransaction& transaction, const char* sql, isc_stmt_handle& statement, bool& known,
                           bool userFailure);
    void DescribeAndBind(isc_stmt_handle& statement, XSQLDA* input, const std::vector<VIBField>& params);
    void ExecuteStatement(VIBTransaction& transaction, isc_stmt_handle& statement, XSQLDA* input, bool userFailure);
    // Frees a statement on the normal way out, reporting a failure; zeroes the handle.
    void FreeStatement(isc_stmt_handle& statement);
    [[noreturn]] void ThrowStepFailure(bool userFailure);
    // Runs a client call that executes a statement in the transaction: again after each step of a
    // lock wait that has not reached the transaction's bound, telling the observer. A failure
    // that remains records its conflict in the transaction. The call's result.
    ISC_STATUS RunWaitingForLocks(VIBTransaction& transaction, const std::function<ISC_STATUS()>& call);
    void RunSelect(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input, VIBDataHandler& handler);
    // ExecuteQuery, or with selectOnly ExecuteSelect: anything but a SELECT is then refused before
    // it runs, and a failure to prepare is the user's.
    void RunQueryText(VIBTransaction& transaction, const VSqlText& sql, VIBDataHandler& handler, bool selectOnly);
    // ExecuteQueryWithParams, or with selectOnly ExecuteSelectWithParams.
    void RunQueryWithParams(VIBTransaction& transaction, const VSqlText& sql, const std::vector<VIBField>& params,
                            VIBDataHandler& handler, bool selectOnly);

    // A statement kept prepared by the cached operations: its text, type, the described input
    // markers and, for one returning an integer, the output bound to the value it returns.
    struct VCachedStatement
    {
        std::string sql;
        isc_stmt_handle handle = 0;
        int type = 0;
        bool known = false;
        XSQLDA* input = nullptr;
        XSQLDA* output = nullptr;
        std::int64_t returned = 0;
        short returnedIndicator = 0;
    };
    // The prepared statement of the text, prepared (and, returning, checked) on first use.
    VCachedStatement& FindCachedStatement(VIBTransaction& transaction, const VSqlText& sql,
                                          const std::vector<VIBField>& params, bool returning);
    // ExecuteCachedWithParams, with count the number of rows changed, else 0.
    std::int64_t RunCached(VIBTransaction& transaction, const VSqlText& sql, const std::vector<VIBField>& params,
                           bool count);
    // Frees the statement and its descriptors; failures are left to the attachment's end.
    void ReleaseCachedStatement(VCachedStatement& cached) noexcept;

    std::string server;
    std::string databasePath;
    std::string user;
    std::string password;
    std::string role = "RDB$ADMIN";
    std::string characterSet = "UTF8";
    isc_db_handle attachment = 0;
    mutable ISC_STATUS_ARRAY status{};
    std::set<isc_tr_handle> openTransactions;
    bool maximumSet = false;
    std::uint64_t maximumOpen = 0;
    int serverGeneration = 0;
    std::vector<std::unique_ptr<VCachedStatement>> cachedStatements;
    VLockWaitSource lockWaitSource;
    VLockWaitObserver lockWaitObserver;
};

// The longest statement text the layer sends, in bytes.
constexpr std::size_t MaxStatementLength = 65536;
