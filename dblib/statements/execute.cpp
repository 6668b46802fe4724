// Statement execution of VIBDatabase: every operation runs one statement in the caller's
// transaction and is timed; none of them starts or ends a transaction.

#include "dblib/connection/database.h"

#include "dblib/errors/enginefailure.h"
#include "dblib/errors/rowconflict.h"
#include "dblib/errors/statusvector.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/sqlwords.h"
#include "dblib/timing/querystatistics.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace
{

// A call that failed for a conflict after this long failed its lock wait: the engine ends a wait
// of the transaction's lock time-out (a step, database.cpp) one to two seconds after it began,
// whereas a conflict with a committed change fails at once.
constexpr std::chrono::milliseconds LOCK_WAIT_RAN_OUT(1000);

const wchar_t* const noTransactionMessage = L"Нет активной транзакции.";
const wchar_t* const executeFailedMessage = L"Не удалось выполнить запрос.";
const wchar_t* const fetchFailedMessage = L"Не удалось получить результаты запроса.";
const wchar_t* const notSelectMessage = L"Разрешены только запросы SELECT.";
// Thrown by BindParameters when the statement has more input markers than the caller gave cells.
const wchar_t* const tooFewParametersMessage = L"Не выделена память под результаты запроса.";
// The parameter's name, or its number when it has none, and the text's length in bytes.
const wchar_t* const tooLongTextMessage = L"Текст параметра %1% слишком длинный: %2% байт, допустимо не более 32767.";

struct VFreeDescriptor
{
    // The descriptor comes from calloc in MakeDescriptor, so it goes back through free. Whatever
    // its sqldata and sqlind entries point to is not released here.
    void operator()(XSQLDA* descriptor) const { std::free(descriptor); }
};
using VDescriptor = std::unique_ptr<XSQLDA, VFreeDescriptor>;

// Makes a zeroed descriptor with room for at least one entry, so that sqlvar[0] exists even for a
// count of 0. sqld stays 0 until a describe call or the caller sets it.
VDescriptor MakeDescriptor(int count)
{
    const int room = count > 0 ? count : 1;
    XSQLDA* descriptor = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(room)));
    if (!descriptor)
        throw BAD_ALLOCATION_ERROR;
    descriptor->version = SQLDA_VERSION1;
    // sqln is the room, sqld the number in use. A describe call that finds more columns than sqln
    // still reports their number in sqld, which is how a too small descriptor is noticed.
    descriptor->sqln = static_cast<ISC_SHORT>(room);
    return VDescriptor(descriptor);
}

// Frees a statement however the operation leaves; the normal way out frees it itself to
// report a failure.
class VStatementGuard
{
public:
    // The handle is held by reference: the guard is built while it is still 0, sees the statement
    // allocated later, and sees 0 again once FreeStatement has run or the cache has taken the
    // statement over.
    explicit VStatementGuard(isc_stmt_handle& handle) : handle(handle) {}
    ~VStatementGuard()
    {
        if (handle)
        {
            // A local vector leaves the connection's status untouched while a failure is on its
            // way out.
            ISC_STATUS_ARRAY status{};
            isc_dsql_free_statement(status, &handle, DSQL_drop);
        }
    }

private:
    isc_stmt_handle& handle;
};

// Closes the cursor of a kept statement however its rows end; a cursor never opened is no fault.
class VCursorGuard
{
public:
    explicit VCursorGuard(isc_stmt_handle handle) : handle(handle) {}
    ~VCursorGuard()
    {
        // DSQL_close ends only the cursor and leaves the statement prepared, whereas DSQL_drop
        // would destroy it. With the cursor left open, the next execution of the same cached
        // statement would fail.
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &handle, DSQL_close);
    }

private:
    isc_stmt_handle handle;
};

// Releases what PrepareOutputDescriptor set up for the columns, however the fetch loop ends. It
// has to be declared after the descriptor's owner, so that it is destroyed first, while the
// descriptor still exists.
class VOutputBuffersGuard
{
public:
    explicit VOutputBuffersGuard(XSQLDA* descriptor) : descriptor(descriptor) {}
    ~VOutputBuffersGuard() { FreeOutputDescriptor(descriptor); }

private:
    XSQLDA* descriptor;
};

std::wstring Wide(const VSqlText& sql)
{
    return Utf8ToWString(std::string(sql.View()));
}

// Has to run before the text goes to the client library: the text is passed there with length 0,
// meaning zero-terminated, so a NUL byte inside it would cut the statement short.
void CheckText(const VSqlText& sql)
{
    if (sql.View().size() > MaxStatementLength)
        throw STATEMENT_TOO_LONG_ERROR;
    CheckNoNulByte(sql.View());
}

// After a successful run. A statement such as COMMIT or ROLLBACK ends the transaction on the
// server, which zeroes the handle: the connection then no longer counts it as open, so that
// Disconnect does not try to roll it back.
// Returns whether the statement ended the transaction.
bool MarkExecuted(std::set<isc_tr_handle>& openTransactions, isc_tr_handle handle, VIBTransaction& transaction)
{
    transaction.executed = true;
    if (transaction.handle != 0)
        return false;
    // The library has already zeroed transaction.handle, so the entry can only be found by the
    // value the caller saved before the call.
    openTransactions.erase(handle);
    transaction.executed = false;
    VLogStream(LOG_LEVEL_DEBUG) << L"Транзакция завершена запросом: " << std::to_wstring(handle)
                                << L". Текущих транзакций: " << std::to_wstring(openTransactions.size());
    // On true each caller drops the cached statements, so a reference to one must not be used
    // after that.
    return true;
}

// The statement may become the details of the failure, which are shown and logged: a password
// in it is masked as in the log of statements. It is widened only then.
void CheckTransaction(const VIBTransaction& transaction, std::string_view statement)
{
    if (transaction.handle == 0)
        throw VSimpleException(noTransactionMessage, MaskPasswords(Utf8ToWString(std::string(statement))), V_SOURCE);
}

// Copies the caller's cells over the described input markers; more markers than cells fail.
void BindParameters(XSQLDA* input, const std::vector<VIBField>& params)
{
    // Three markers with two cells fail; two markers with three cells pass, as the server reads
    // only the first sqld entries.
    if (input->sqld > static_cast<int>(params.size()))
        throw VSimpleException(tooFewParametersMessage, L"", V_SOURCE);
    // The bound on sqln matters for a cached descriptor, whose room was set by the number of cells
    // in the call that first prepared the statement: surplus cells of a later call are not copied
    // past its end.
    for (std::size_t i = 0; i < params.size() && i < static_cast<std::size_t>(input->sqln); ++i)
    {
        // A text longer than the 16-bit length of a parameter keeps the length -1.
        if (params[i].sqllen < 0)
        {
            const std::wstring name = params[i].GetName();
            // A nameless cell is told by its position counted from 1, so the cell at index 0 is
            // parameter 1.
            const std::wstring label = name.empty() ? std::to_wstring(i + 1) : name;
            const std::wstring text = (boost::wformat(tooLongTextMessage) % label % params[i].GetTextLength()).str();
            throw VSimpleException(text, L"", V_SOURCE);
        }
        // This copies the pointers and not the data behind them, so the cells must stay alive and
        // unchanged until the statement has run. The cell's type and length replace the described
        // ones.
        std::memcpy(&input->sqlvar[i], &params[i], sizeof(XSQLVAR));
    }
}

// Checks that the described output is one integer column without a scale and binds it to the
// value: it arrives as a BIGINT whatever the column's integer type; the server converts it.
void BindReturnedInteger(XSQLDA* output, std::int64_t& value, short& indicator)
{
    // With no output column sqld is 0 and the check below refuses it; reading the entry is still
    // valid because MakeDescriptor leaves room for one.
    XSQLVAR& column = output->sqlvar[0];
    const short type = static_cast<short>(column.sqltype & ~1);
    if (output->sqld != 1 || column.sqlscale != 0 || (type != SQL_INT64 && type != SQL_LONG && type != SQL_SHORT))
        throw VSimpleException(executeFailedMessage, L"Запрос должен возвращать одно целое значение.", V_SOURCE);
    // The odd type code is the nullable form of BIGINT: a NULL then arrives as -1 in the indicator
    // instead of passing for a number.
    column.sqltype = SQL_INT64 + 1;
    column.sqllen = sizeof(value);
    // The library writes straight to these addresses when the statement runs, so value and
    // indicator must not move or die before that. ExecuteReturningInt64 passes its locals, the
    // cache the fields of a heap-allocated entry.
    column.sqldata = reinterpret_cast<ISC_SCHAR*>(&value);
    column.sqlind = &indicator;
}

} // namespace

// Returns -1 when the request itself failed, with the reason in status and known left as it was; 0
// with known false when the answer does not hold the type; otherwise the isc_info_sql_stmt_ value
// with known true. Operations that deliver rows treat an unknown type like a select, while
// ExecuteWithParams, ExecuteText and RunCached do not run such a statement.
int VIBDatabase::GetStatementType(isc_stmt_handle* statement, bool& known)
{
    const char item = isc_info_sql_stmt_type;
    // Just enough for the item byte, two bytes of length, a four-byte value and the end mark.
    char buffer[8] = {};
    if (isc_dsql_sql_info(status, statement, 1, &item, sizeof(buffer), buffer))
        return -1;
    // The length is stored low byte first: after the item byte, the bytes 4, 0, 1, 0, 0, 0 give
    // length 4 and value 1, which is isc_info_sql_stmt_select.
    const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    // The value must lie inside the answer; anything else is an answer without the type.
    known = buffer[0] == isc_info_sql_stmt_type && length > 0 && length <= 4;
    if (!known)
        return 0;
    return static_cast<int>(isc_vax_integer(buffer + 3, length));
}

// Sums the rows inserted, updated and deleted by the last run of the statement; the count of
// selected rows in the same answer is left out. It has to be asked while the statement still
// exists, thus before FreeStatement. An answer of another kind counts as 0.
std::int64_t VIBDatabase::GetChangedRowCount(isc_stmt_handle* statement)
{
    const char item = isc_info_sql_records;
    char buffer[64] = {};
    if (isc_dsql_sql_info(status, statement, 1, &item, sizeof(buffer), buffer))
        ThrowStepFailure(true);
    if (buffer[0] != isc_info_sql_records)
        return 0;
    // The counts follow as items of a type byte, a two-byte length and the value.
    std::int64_t changed = 0;
    // Skips the isc_info_sql_records byte and the two-byte length of the whole block.
    std::size_t position = 3;
    // With four-byte values each item takes 7 bytes, so the counts start at 3, 10, 17 and 24. An
    // update of 3 rows has 3 in one of them and 0 in the others, which makes changed 3.
    while (position + 3 <= sizeof(buffer) && buffer[position] != isc_info_end)
    {
        const char kind = buffer[position];
        const short length = static_cast<short>(isc_vax_integer(buffer + position + 1, 2));
        // A length outside 1 to 8, or one reaching past the buffer, ends the walk with the sum so
        // far; a length below 1 could otherwise keep the position from advancing properly.
        if (length <= 0 || length > 8 || position + 3 + length > sizeof(buffer))
            break;
        const std::int64_t count = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buffer + position + 3), length);
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
            kind == isc_info_req_delete_count)
            changed += count;
        position += 3 + length;
    }
    return changed;
}

// Describes the output, opens the cursor and feeds the handler until the rows end. It neither
// closes the cursor nor frees the statement: that is left to the caller, which drops the statement
// or, for a cached one, closes the cursor.
void VIBDatabase::RunSelect(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input,
                            VIBDataHandler& handler)
{
    // Room for one column is enough to learn the real number: a select of 5 columns sets sqld to 5
    // with sqln 1, and is then described again into a descriptor with room for 5.
    VDescriptor output = MakeDescriptor(1);
    if (isc_dsql_describe(status, statement, SQLDA_VERSION1, output.get()))
        throw VEngineException(executeFailedMessage, status, V_SOURCE);
    if (output->sqld > output->sqln)
    {
        output = MakeDescriptor(output->sqld);
        if (isc_dsql_describe(status, statement, SQLDA_VERSION1, output.get()))
            throw VEngineException(executeFailedMessage, status, V_SOURCE);
    }
    // Only the opening of the cursor is repeated for a lock wait. No row has reached the handler
    // yet, so a repeat cannot give it the same row twice; the fetches below run once each.
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute(status, &transaction.handle, statement, SQLDA_VERSION1, input);
        }))
        throw VEngineException(executeFailedMessage, status, V_SOURCE);
    // The guard comes before the preparation, so that what was set up is released even if the
    // preparation throws half way.
    VOutputBuffersGuard buffersGuard(output.get());
    PrepareOutputDescriptor(output.get());
    // A statement of unknown type can get here without output columns. It has been executed by
    // now, and the handler receives no call at all, not even SetColumns.
    if (output->sqld == 0)
        return;
    handler.SetConnection(this, &transaction);
    handler.SetColumns(output.get());
    for (;;)
    {
        const ISC_STATUS result = isc_dsql_fetch(status, statement, SQLDA_VERSION1, output.get());
        // 100 is how a fetch reports the end of the rows; it is no error.
        if (result == 100)
            break;
        if (result != 0)
            throw VEngineException(fetchFailedMessage, status, V_SOURCE);
        // The next fetch overwrites the same column buffers, so a handler must copy what it wants
        // to keep before it returns.
        handler.AddRow(output.get(), &attachment, &transaction.handle);
    }
}

// Makes the call and repeats it while its lock waits run out, until lockWaitSeconds of the
// transaction are used up. The last result is returned, with its details in status, and turning it
// into an exception is left to the caller. The call must write to the connection's status and must
// be repeatable with the same arguments; with lockWaitSeconds 0 it is made once.
ISC_STATUS VIBDatabase::RunWaitingForLocks(VIBTransaction& transaction, const std::function<ISC_STATUS()>& call)
{
    // Runs over all repeats and is compared with the bound, whereas the time taken inside the loop
    // measures a single call and tells a lock wait from an immediate conflict.
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    // The observer's window may not touch the vector the failure is read from.
    auto tell = [this](int seconds) {
        ISC_STATUS_ARRAY kept;
        std::memcpy(kept, status, sizeof(kept));
        lockWaitObserver(seconds);
        std::memcpy(status, kept, sizeof(kept));
    };
    for (;;)
    {
        const auto called = std::chrono::steady_clock::now();
        const ISC_STATUS result = call();
        const auto now = std::chrono::steady_clock::now();
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
        // The engine reports a wait that ran out as the conflict itself (a deadlock and an update
        // conflict, or the key violation of a held key): only the time the call took tells it from
        // a conflict with a committed change, which fails at once. A statement that failed so was
        // undone whole by the engine and can run again.
        // Each step that ran out is told, the last one too: a bound within one step is still a wait.
        if (result != 0 && transaction.lockWaitSeconds > 0 && FindRowConflict(status) != VRowConflict::None &&
            now - called >= LOCK_WAIT_RAN_OUT)
        {
            if (lockWaitObserver)
            {
                // At least 1 is told, because 0 means to the observer that the waiting is over.
                tell(std::max(static_cast<int>(waited), 1));
                told = true;
            }
            // With a bound of 5 and calls that each fail after 1.5 s, waited is 1, 3, 4 and then 6
            // whole seconds: the first three are repeated, the fourth is the final failure. The
            // bound is looked at only between calls, so the total may exceed it by part of a step.
            if (waited < transaction.lockWaitSeconds)
                continue;
        }
        // The end is told after success and failure alike, but only to an observer that heard of a
        // wait before.
        if (told && lockWaitObserver)
            tell(0);
        if (result != 0)
        {
            // The transaction keeps the greatest conflict value of all its failures and the first
            // key found, so a later failure does not wipe out what an earlier one recorded.
            transaction.conflict = std::max(transaction.conflict, FindRowConflict(status));
            if (transaction.conflictKey.empty())
                transaction.conflictKey = FindConflictKey(status);
        }
        return result;
    }
}

// Throws on both paths, so callers need no return after it. With userFailure the caller gets a
// VEngineException; without it the failure is counted by CountStorageFailure and becomes a plain
// runtime error. Both read the connection's status, so no other library call may write to that
// vector in between.
void VIBDatabase::ThrowStepFailure(bool userFailure)
{
    if (userFailure)
        throw VEngineException(executeFailedMessage, status, V_SOURCE);
    CountStorageFailure(status);
    throw RUNTIME_ERROR(GetErrorText());
}

// Allocates and prepares a statement and returns its type, never a negative one. The handle goes
// straight into the caller's variable, which the caller has already put under a VStatementGuard,
// so a statement whose preparation fails is dropped as the exception leaves.
int VIBDatabase::AllocateAndPrepare(VIBTransaction& transaction, const char* sql, isc_stmt_handle& statement,
                                    bool& known, bool userFailure)
{
    // The operations differ only in how a failure of these first steps reaches the caller.
    if (isc_dsql_allocate_statement(status, &attachment, &statement))
        ThrowStepFailure(userFailure);
    // Length 0 makes the library read up to the terminating zero. Without an output descriptor the
    // columns are described later, by those operations that need them.
    if (isc_dsql_prepare(status, &transaction.handle, &statement, 0, sql, SQL_DIALECT_V6, nullptr))
        ThrowStepFailure(userFailure);
    const int type = GetStatementType(&statement, known);
    if (type < 0)
        ThrowStepFailure(userFailure);
    return type;
}

void VIBDatabase::ExecuteStatement(VIBTransaction& transaction, isc_stmt_handle& statement, XSQLDA* input,
                                   bool userFailure)
{
    // Saved before the run, because a COMMIT zeroes transaction.handle and MarkExecuted needs the
    // old value to find the open transaction.
    const isc_tr_handle handle = transaction.handle;
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute(status, &transaction.handle, &statement, SQLDA_VERSION1, input);
        }))
        ThrowStepFailure(userFailure);
    if (MarkExecuted(openTransactions, handle, transaction))
        FreeCachedStatements();
}

// Used on the normal way out, where a failed drop should reach the caller. Zeroing the handle
// tells the VStatementGuard that nothing is left to drop.
void VIBDatabase::FreeStatement(isc_stmt_handle& statement)
{
    if (isc_dsql_free_statement(status, &statement, DSQL_drop))
        ThrowStepFailure(true);
    statement = 0;
}

// The description comes first, since it sets sqld to the number of markers that BindParameters
// compares with the cells. For 3 markers and 2 cells the descriptor has sqln 2 and sqld 3, and the
// binding throws before anything runs.
void VIBDatabase::DescribeAndBind(isc_stmt_handle& statement, XSQLDA* input, const std::vector<VIBField>& params)
{
    if (isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, input))
        ThrowStepFailure(true);
    BindParameters(input, params);
}

// The common path of ExecuteQuery and ExecuteSelect for a text without parameters. The handler is
// called while the cursor is open, and an exception from it leaves through the statement guard.
void VIBDatabase::RunQueryText(VIBTransaction& transaction, const VSqlText& sql, VIBDataHandler& handler,
                               bool selectOnly)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, sql.View());

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    // selectOnly also picks the form of a preparation failure: a VEngineException for
    // ExecuteSelect, a counted runtime error for ExecuteQuery. Failures of the execution itself
    // are VEngineException for both.
    const int type = AllocateAndPrepare(transaction, sql.CStr(), statement, known, selectOnly);
    const bool select = known && type == isc_info_sql_stmt_select;
    // The type comes from the server's preparation and not from the text, and an unknown type is
    // refused as well. Nothing has been executed at this point.
    if (selectOnly && !select)
        throw VSimpleException(notSelectMessage, MaskPasswords(Wide(sql)), V_SOURCE);
    // Being of type select is not enough here; the text itself must also pass CheckReadOnlySql
    // before it runs.
    if (selectOnly)
        CheckReadOnlySql(sql.View());
    // An unknown type goes the way of a select, because RunSelect copes with both: it delivers
    // rows if there are output columns and otherwise only executes.
    if (select || !known)
        RunSelect(transaction, &statement, nullptr, handler);
    else
        ExecuteStatement(transaction, statement, nullptr, true);
    FreeStatement(statement);
}

void VIBDatabase::ExecuteQuery(VIBTransaction& transaction, const VSqlText& sql, VIBDataHandler& handler)
{
    RunQueryText(transaction, sql, handler, false);
}

void VIBDatabase::ExecuteQueryW(VIBTransaction& transaction, const std::wstring& sql, VIBDataHandler& handler)
{
    // The converted text is a temporary that lives until the whole call has returned, so it stays
    // valid for the execution.
    ExecuteQuery(transaction, WStringToUtf8(sql), handler);
}

void VIBDatabase::ExecuteSelect(VIBTransaction& transaction, const VSqlText& sql, VIBDataHandler& handler)
{
    RunQueryText(transaction, sql, handler, true);
}

void VIBDatabase::ExecuteSelectW(VIBTransaction& transaction, const std::wstring& sql, VIBDataHandler& handler)
{
    ExecuteSelect(transaction, WStringToUtf8(sql), handler);
}

// Follows the steps of RunQueryText with a bound input descriptor. Here a preparation failure is a
// VEngineException whatever selectOnly says, and a missing transaction is reported without the
// statement text.
void VIBDatabase::RunQueryWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                     const std::vector<VIBField>& params, VIBDataHandler& handler, bool selectOnly)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, "");

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql.CStr(), statement, known, true);
    const bool select = known && type == isc_info_sql_stmt_select;
    if (selectOnly && !select)
        throw VSimpleException(notSelectMessage, MaskPasswords(Wide(sql)), V_SOURCE);
    if (selectOnly)
        CheckReadOnlySql(sql.View());

    // Without cells the descriptor still has room for one entry; a statement without markers sets
    // sqld to 0, and the execution then reads no input.
    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    DescribeAndBind(statement, input.get(), params);

    if (select || !known)
        RunSelect(transaction, &statement, input.get(), handler);
    else
        ExecuteStatement(transaction, statement, input.get(), true);
    FreeStatement(statement);
}

void VIBDatabase::ExecuteQueryWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                         const std::vector<VIBField>& params, VIBDataHandler& handler)
{
    RunQueryWithParams(transaction, sql, params, handler, false);
}

void VIBDatabase::ExecuteSelectWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                          const std::vector<VIBField>& params, VIBDataHandler& handler)
{
    RunQueryWithParams(transaction, sql, params, handler, true);
}

// Returns the number of rows inserted, updated and deleted. A select, or a statement of unknown
// type, is prepared and bound but not run, and gives 0.
std::int64_t VIBDatabase::ExecuteWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                            const std::vector<VIBField>& params)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, "");

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql.CStr(), statement, known, true);

    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    DescribeAndBind(statement, input.get(), params);

    std::int64_t changed = 0;
    if (known && type != isc_info_sql_stmt_select)
    {
        ExecuteStatement(transaction, statement, input.get(), true);
        // The counts belong to the statement, so they are read before it is freed below.
        changed = GetChangedRowCount(&statement);
    }
    FreeStatement(statement);
    return changed;
}

void VIBDatabase::ExecuteText(VIBTransaction& transaction, const VSqlText& sql)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, sql.View());

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql.CStr(), statement, known, true);
    // A select is only prepared, so the server checks its text but no cursor is opened. Unlike the
    // preparation, a failed execution arrives here as a counted runtime error, because userFailure
    // is false.
    if (known && type != isc_info_sql_stmt_select)
        ExecuteStatement(transaction, statement, nullptr, false);
    FreeStatement(statement);
}

// Prepares and runs the text in a single library call. There is no statement handle to guard or
// free, and neither rows nor a count of changes come back.
void VIBDatabase::ExecuteImmediate(VIBTransaction& transaction, const VSqlText& sql)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, sql.View());
    const isc_tr_handle handle = transaction.handle;
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute_immediate(status, &attachment, &transaction.handle, 0, sql.CStr(), SQL_DIALECT_V6,
                                              nullptr);
        }))
        throw VEngineException(executeFailedMessage, status, V_SOURCE);
    if (MarkExecuted(openTransactions, handle, transaction))
        FreeCachedStatements();
}

void VIBDatabase::ExecuteImmediateW(VIBTransaction& transaction, const std::wstring& sql)
{
    ExecuteImmediate(transaction, WStringToUtf8(sql));
}

void VIBDatabase::ExecuteImmediateWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                             const std::vector<VIBField>& params)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, sql.View());
    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    // No describe call sets the number of markers here, so it is taken from the cells. The count
    // check in BindParameters therefore always passes, and a text with a different number of
    // markers is left to the engine to refuse.
    input->sqld = static_cast<ISC_SHORT>(params.size());
    BindParameters(input.get(), params);
    const isc_tr_handle handle = transaction.handle;
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute_immediate(status, &attachment, &transaction.handle, 0, sql.CStr(), SQL_DIALECT_V6,
                                              params.empty() ? nullptr : input.get());
        }))
        throw VEngineException(executeFailedMessage, status, V_SOURCE);
    if (MarkExecuted(openTransactions, handle, transaction))
        FreeCachedStatements();
}

// Runs a statement that gives back one integer, such as an INSERT with RETURNING of a key.
// isc_dsql_execute2 places the single row in the output buffers during the execution, so there is
// no cursor to fetch from or close.
std::int64_t VIBDatabase::ExecuteReturningInt64(VIBTransaction& transaction, const VSqlText& sql,
                                                const std::vector<VIBField>& params)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, sql.View());

    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    AllocateAndPrepare(transaction, sql.CStr(), statement, known, true);

    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    DescribeAndBind(statement, input.get(), params);
    // Room for one column suffices: two columns show as sqld 2, and BindReturnedInteger refuses
    // them before the statement runs.
    VDescriptor output = MakeDescriptor(1);
    if (isc_dsql_describe(status, &statement, SQLDA_VERSION1, output.get()))
        ThrowStepFailure(true);
    std::int64_t value = 0;
    short indicator = 0;
    BindReturnedInteger(output.get(), value, indicator);
    const isc_tr_handle handle = transaction.handle;
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute2(status, &transaction.handle, &statement, SQLDA_VERSION1, input.get(),
                                     output.get());
        }))
        ThrowStepFailure(true);
    if (MarkExecuted(openTransactions, handle, transaction))
        FreeCachedStatements();
    FreeStatement(statement);
    // Judged last, after the transaction has been marked and the statement freed: the statement
    // has already done its work, and its changes stay in the transaction although this throws.
    if (indicator == -1)
        throw VSimpleException(executeFailedMessage, L"Запрос вернул NULL вместо целого значения.", V_SOURCE);
    return value;
}

// Prepares into a statement that the caller allocated and later drops. The output columns are
// described by the same call, so the caller must have set sqln to the room of its descriptor and
// should compare it with sqld afterwards.
void VIBDatabase::PrepareStatement(VIBTransaction& transaction, isc_stmt_handle* statement, const VSqlText& sql,
                                   XSQLDA* output)
{
    if (!statement || sql.IsNull() || !output)
        throw NULL_POINTER_ERROR;
    CheckText(sql);
    if (sql.View().empty())
        throw VSimpleException(L"Подготовка пустого запроса!.", L"", V_SOURCE);
    CheckTransaction(transaction, "");
    if (isc_dsql_prepare(status, &transaction.handle, statement, 0, sql.CStr(), SQL_DIALECT_V6, output))
        throw VEngineException(L"Не удалось подготовить запрос.", status, V_SOURCE);
}

// The input must already be bound. The statement stays prepared, so the caller can change the
// values behind the descriptor and run it again without another preparation.
void VIBDatabase::ExecutePrepared(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input)
{
    if (!statement || !input)
        throw NULL_POINTER_ERROR;
    CheckTransaction(transaction, "");
    const isc_tr_handle handle = transaction.handle;
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute(status, &transaction.handle, statement, SQLDA_VERSION1, input);
        }))
        throw VEngineException(executeFailedMessage, status, V_SOURCE);
    if (MarkExecuted(openTransactions, handle, transaction))
        FreeCachedStatements();
}

// Like ExecutePrepared, for a statement that gives back one row. The output entries must point to
// buffers and indicators before the call, because the row is written to them while the statement
// runs.
void VIBDatabase::ExecutePreparedReturning(VIBTransaction& transaction, isc_stmt_handle* statement, XSQLDA* input,
                                           XSQLDA* output)
{
    if (!statement || !input || !output)
        throw NULL_POINTER_ERROR;
    CheckTransaction(transaction, "");
    const isc_tr_handle handle = transaction.handle;
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute2(status, &transaction.handle, statement, SQLDA_VERSION1, input, output);
        }))
        throw VEngineException(executeFailedMessage, status, V_SOURCE);
    if (MarkExecuted(openTransactions, handle, transaction))
        FreeCachedStatements();
}

// Finds a prepared statement by its text, compared byte for byte, and by whether it returns a
// value; a miss prepares and stores one. The cells count only on a miss, where their number sets
// the room of the input descriptor. The reference holds until the entry is pushed out or the cache
// is freed, so it must not be kept between operations.
VIBDatabase::VCachedStatement& VIBDatabase::FindCachedStatement(VIBTransaction& transaction, const VSqlText& sql,
                                                                const std::vector<VIBField>& params, bool returning)
{
    const std::string_view text = sql.View();
    // The same text may be stored twice, once with an output descriptor and once without, since
    // the two are executed by different calls.
    for (const auto& cached : cachedStatements)
        if (cached->sql == text && (cached->output != nullptr) == returning)
            return *cached;
    // A loader's rows take a few shapes, a window's grids a select each; a text beyond the room
    // pushes out the oldest one.
    constexpr std::size_t room = 128;
    // The 129th text releases the front entry, the one prepared longest ago, however recently it
    // was used.
    if (cachedStatements.size() >= room)
    {
        ReleaseCachedStatement(*cachedStatements.front());
        cachedStatements.erase(cachedStatements.begin());
    }
    isc_stmt_handle statement = 0;
    VStatementGuard statementGuard(statement);
    bool known = false;
    const int type = AllocateAndPrepare(transaction, sql.CStr(), statement, known, true);
    VDescriptor input = MakeDescriptor(static_cast<int>(params.size()));
    if (isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, input.get()))
        ThrowStepFailure(true);
    // The entry is created before the output is bound, because BindReturnedInteger stores the
    // addresses of its fields in the descriptor. The cache holds pointers to entries, so these
    // addresses stay valid when the vector grows or is shifted by an erase.
    auto cached = std::make_unique<VCachedStatement>();
    VDescriptor output;
    if (returning)
    {
        output = MakeDescriptor(1);
        if (isc_dsql_describe(status, &statement, SQLDA_VERSION1, output.get()))
            ThrowStepFailure(true);
        BindReturnedInteger(output.get(), cached->returned, cached->returnedIndicator);
    }
    cached->sql = std::string(text);
    cached->type = type;
    cached->known = known;
    // The entry now owns both descriptors as raw pointers; ReleaseCachedStatement gives them back.
    cached->input = input.release();
    cached->output = output.release();
    cached->handle = statement;
    // Tells the guard to leave alone the statement that the cache now holds.
    statement = 0;
    cachedStatements.push_back(std::move(cached));
    return *cachedStatements.back();
}

void VIBDatabase::ReleaseCachedStatement(VCachedStatement& cached) noexcept
{
    // A statement the server cannot free any more goes with the attachment.
    ISC_STATUS_ARRAY ignored{};
    // Without an attachment the handle means nothing any more, and only the memory is released.
    if (cached.handle != 0 && attachment != 0)
        isc_dsql_free_statement(ignored, &cached.handle, DSQL_drop);
    // Both come from calloc in MakeDescriptor. The output is null for an entry without a returned
    // value, which free accepts.
    std::free(cached.input);
    std::free(cached.output);
    cached.input = nullptr;
    cached.output = nullptr;
}

// Called whenever a statement has ended its transaction. Each reference obtained from
// FindCachedStatement is dangling afterwards.
void VIBDatabase::FreeCachedStatements() noexcept
{
    for (const auto& cached : cachedStatements)
        ReleaseCachedStatement(*cached);
    cachedStatements.clear();
}

void VIBDatabase::ExecuteCachedWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                          const std::vector<VIBField>& params)
{
    RunCached(transaction, sql, params, false);
}

std::int64_t VIBDatabase::ExecuteCachedCountingChanges(VIBTransaction& transaction, const VSqlText& sql,
                                                       const std::vector<VIBField>& params)
{
    return RunCached(transaction, sql, params, true);
}

// The common path of the two cached operations without rows. A select or a statement of unknown
// type is prepared and bound but not run. Without count the extra request for the changed rows is
// saved and the result is 0.
std::int64_t VIBDatabase::RunCached(VIBTransaction& transaction, const VSqlText& sql,
                                    const std::vector<VIBField>& params, bool count)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, "");
    VCachedStatement& cached = FindCachedStatement(transaction, sql, params, false);
    // Needed before each run: the cached descriptor still holds the pointers of the previous
    // call's cells, which may no longer exist.
    BindParameters(cached.input, params);
    if (!cached.known || cached.type == isc_info_sql_stmt_select)
        return 0;
    ExecuteStatement(transaction, cached.handle, cached.input, true);
    // A statement that ended the transaction freed the cache, this statement with it.
    if (!count || transaction.handle == 0)
        return 0;
    return GetChangedRowCount(&cached.handle);
}

void VIBDatabase::ExecuteCachedQueryWithParams(VIBTransaction& transaction, const VSqlText& sql,
                                               const std::vector<VIBField>& params, VIBDataHandler& handler)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, "");
    VCachedStatement& cached = FindCachedStatement(transaction, sql, params, false);
    BindParameters(cached.input, params);
    // Anything known not to be a select runs without a cursor, and the handler receives no call.
    if (cached.known && cached.type != isc_info_sql_stmt_select)
    {
        ExecuteStatement(transaction, cached.handle, cached.input, true);
        return;
    }
    // A copy: a handler that broke the rule and pushed the statement out fails its fetch, no more.
    isc_stmt_handle handle = cached.handle;
    VCursorGuard cursor(handle);
    // The input is read when the cursor opens, before the handler's first call; from then on only
    // the copied handle is used and the cache entry is no longer touched.
    RunSelect(transaction, &handle, cached.input, handler);
}

std::int64_t VIBDatabase::ExecuteCachedReturningInt64(VIBTransaction& transaction, const VSqlText& sql,
                                                      const std::vector<VIBField>& params)
{
    if (sql.IsNull())
        throw NULL_POINTER_ERROR;
    VQueryTimer timer(sql.View(), transaction.handle);
    CheckText(sql);
    CheckTransaction(transaction, sql.View());
    // The last argument asks for the entry with an output descriptor, whose buffers are the
    // returned and returnedIndicator fields read below.
    VCachedStatement& cached = FindCachedStatement(transaction, sql, params, true);
    BindParameters(cached.input, params);
    const isc_tr_handle handle = transaction.handle;
    if (RunWaitingForLocks(transaction, [&] {
            return isc_dsql_execute2(status, &transaction.handle, &cached.handle, SQLDA_VERSION1, cached.input,
                                     cached.output);
        }))
        ThrowStepFailure(true);
    // Both results are copied out first, since a statement that ended its transaction makes the
    // next step free the cache and this entry with it.
    const std::int64_t value = cached.returned;
    const bool isNull = cached.returnedIndicator == -1;
    if (MarkExecuted(openTransactions, handle, transaction))
        FreeCachedStatements();
    if (isNull)
        throw VSimpleException(executeFailedMessage, L"Запрос вернул NULL вместо целого значения.", V_SOURCE);
    return value;
}

// Gives the caller a statement for PrepareStatement; the caller owns it until DropStatement. The
// handle must be 0 on entry.
void VIBDatabase::AllocateStatement(isc_stmt_handle* statement)
{
    if (!statement)
        throw NULL_POINTER_ERROR;
    // A handle still allocated would be lost with its statement.
    if (*statement != 0)
        throw VSimpleException(L"Не удалось выделить память под запрос.\nNot NULL.", L"", V_SOURCE);
    if (isc_dsql_allocate_statement(status, &attachment, statement))
    {
        *statement = 0;
        throw VEngineException(L"Не удалось выделить память под запрос.", status, V_SOURCE);
    }
}

// Fills the descriptor with the statement's input markers. The caller sets sqln to its room; if
// sqld comes back greater, the descriptor was too small and the call has to be repeated with a
// larger one.
void VIBDatabase::DescribeBind(isc_stmt_handle* statement, XSQLDA* input)
{
    if (!statement || !input)
        throw NULL_POINTER_ERROR;
    if (isc_dsql_describe_bind(status, statement, SQLDA_VERSION1, input))
        throw VEngineException(L"Не удалось связать входные параметры запроса.", status, V_SOURCE);
}

// The counterpart of DescribeBind for the output columns, with the same rule for sqln and sqld; a
// statement that returns nothing gives sqld 0.
void VIBDatabase::Describe(isc_stmt_handle* statement, XSQLDA* output)
{
    if (!statement || !output)
        throw NULL_POINTER_ERROR;
    if (isc_dsql_describe(status, statement, SQLDA_VERSION1, output))
        throw VEngineException(L"Не удалось связать выходные параметры запроса.", status, V_SOURCE);
}

void VIBDatabase::DropStatement(isc_stmt_handle* statement)
{
    // A handle of 0 is refused like a null pointer, so a second drop through the same variable
    // throws before it reaches the library.
    if (!statement || *statement == 0)
        throw NULL_POINTER_ERROR;
    if (isc_dsql_free_statement(status, statement, DSQL_drop))
        throw VEngineException(L"Не удалось освободить память из-под запроса.", status, V_SOURCE);
    *statement = 0;
}

void VIBDatabase::ExecuteTextW(VIBTransaction& transaction, const std::wstring& sql)
{
    ExecuteText(transaction, WStringToUtf8(sql));
}

void VIBDatabase::ExecuteImmediateWithParamsW(VIBTransaction& transaction, const std::wstring& sql,
                                              const std::vector<VIBField>& params)
{
    ExecuteImmediateWithParams(transaction, WStringToUtf8(sql), params);
}
