/*
 * Wraps the database calls of the measurement loaders so that a thrown failure becomes a logged
 * text, with the empty text for success. Row inserts, clearing and counter updates go through the
 * guarded runners, so a caller tests one string after each step and returns it when it is not
 * empty. Refused rows and skipped kinds travel beside that result, through thread-local pointers
 * to the innermost scope object. The reload check looks for stored rows when it is constructed and
 * weighs the asked codes against the state of the file later. The progress class forwards to an
 * interface that may be null.
 */
#include "calclib/measurements/loaderframe.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "dblib/statements/statement.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>

const std::wstring MEASUREMENTS_ROLLBACK_TEXT = L"Откат измерений";
const std::wstring OPERATION_INTERRUPTED_TEXT = L"Операция прервана";
const std::wstring UNKNOWN_EXCEPTION_TEXT = L"Неизвестное исключение";
const std::wstring LOADER_TEXT_SEPARATOR = L"\n\n";
const std::wstring DAMAGED_SOURCE_KEPT_TEXT = L"данные в файле повреждены, записи в базе сохранены";

namespace
{

// Runs the call and turns a failure of the layer into the failure text of the statement that
// makeSql gives: made only on a failure, since a row's text costs as much as its insert.
template <class MakeSql, class Call>
std::wstring GuardedAs(MakeSql makeSql, Call call)
{
    // VException has its own handler because its details may hold the server's text, which a plain
    // what() would not give. An exception of any other type passes through to the loader's caller,
    // as does one thrown by makeSql itself.
    try
    {
        call();
        return std::wstring();
    }
    catch (const VException& failure)
    {
        return LoaderStatementFailure(makeSql(), LoaderFailureReason(failure));
    }
    catch (const std::exception& failure)
    {
        return LoaderStatementFailure(makeSql(), Utf8ToWString(failure.what()));
    }
}

template <class Call>
std::wstring Guarded(const std::string& sql, Call call)
{
    // The statement text is copied by this lambda on the failure path alone; a successful call
    // costs no copy.
    return GuardedAs([&sql] { return sql; }, call);
}

} // namespace

std::wstring LoaderFailureReason(const VException& failure)
{
    return failure.GetDetails().empty() ? failure.GetMessage() : failure.GetDetails();
}

std::wstring LogLoaderFailure(const std::wstring& text)
{
    // A parameter the file lacks leaves the kind out without a fault: the driver skips it.
    VLogStream(IsAbsentParameterText(text) ? LOG_LEVEL_INFO : LOG_LEVEL_ERROR) << text;
    return text;
}

namespace
{

// Each pointer names the innermost living scope of its own thread, null when there is none, so
// trips loaded in different threads never mix their counts or reasons.
thread_local VRowsNotWrittenScope* rowsNotWritten = nullptr;
thread_local VKindSkipScope* kindSkips = nullptr;

} // namespace

void CountRowNotWritten()
{
    // The innermost scope alone gets the row; an outer scope neither sees it now nor receives it
    // when the inner one ends.
    if (rowsNotWritten)
        ++rowsNotWritten->count;
}

VRowsNotWrittenScope::VRowsNotWrittenScope() : outer(rowsNotWritten)
{
    // The scopes form a stack through their outer pointers: the constructor puts this one on top
    // and the destructor puts the previous one back. They must therefore end in the reverse order
    // of their creation and in the thread that made them, as local variables do.
    rowsNotWritten = this;
}

VRowsNotWrittenScope::~VRowsNotWrittenScope()
{
    rowsNotWritten = outer;
}

void SkipKind(const std::wstring& reason, int level)
{
    VLogStream(level) << reason;
    // The log gets the reason every time, while the scope keeps the first occurrence, which
    // preserves the order in which the reasons came up.
    if (kindSkips && std::find(kindSkips->reasons.begin(), kindSkips->reasons.end(), reason) == kindSkips->reasons.end())
        kindSkips->reasons.push_back(reason);
}

VKindSkipScope::VKindSkipScope() : outer(kindSkips)
{
    kindSkips = this;
}

VKindSkipScope::~VKindSkipScope()
{
    kindSkips = outer;
}

bool IsAbsentParameterText(const std::wstring& text)
{
    // Built once, on the first call. Only the start and the end of the text are compared, so the
    // parameter's title between them may be anything; the same start with another reason in the
    // brackets is not taken for an absent parameter.
    static const std::wstring absent = std::wstring(L" (") + statustext::MISSING_BLOCK + L")";
    return text.starts_with(NOT_LOADED_TEXT) && text.ends_with(absent);
}

bool LoadOptionalInput(VDataSet& dataSet, std::int32_t code)
{
    if (dataSet.Load(code))
        return true;
    VLogStream(dataSet.FileHasParameter(code) ? LOG_LEVEL_WARN : LOG_LEVEL_DEBUG) << dataSet.GetLastError();
    return false;
}

std::wstring CurrentFailureWords(const std::wstring& unknown)
{
    try
    {
        // Rethrows the exception being handled so that the handlers below can sort it by type.
        // With no exception in flight a bare throw ends the program through std::terminate, hence
        // the rule to call this inside a catch block.
        throw;
    }
    catch (const VException& failure)
    {
        return failure.GetMessage() + L" (" + failure.GetDetails() + L")";
    }
    catch (const std::exception& failure)
    {
        return Utf8ToWString(failure.what());
    }
    catch (...)
    {
        return unknown;
    }
}

std::wstring NotConnectedText(const VIBDatabase& database)
{
    const std::wstring reason = database.GetErrorTextW();
    return reason.empty() ? L"Нет соединения с базой данных." : reason;
}

std::wstring LoaderStatementFailure(const std::string& sql, const std::wstring& reason)
{
    return LogLoaderFailure(Utf8ToWString(sql) + LOADER_TEXT_SEPARATOR + reason);
}

std::wstring RunLoaderStatement(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql,
                                const std::vector<VIBField>& cells)
{
    return Guarded(sql, [&] {
        // The empty cell list, which is the default argument, selects the call without parameters;
        // a statement with placeholders must come with its cells.
        if (cells.empty())
            database.ExecuteImmediate(transaction, sql);
        else
            database.ExecuteImmediateWithParams(transaction, sql, cells);
    });
}

std::wstring RunLoaderQuery(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql,
                            const std::vector<VIBField>& cells, VIBDataHandlerParameter& rows)
{
    return Guarded(sql, [&] { database.ExecuteQueryWithParams(transaction, sql, cells, rows); });
}

std::wstring PrepareLoaderInsert(VIBStatement& statement)
{
    return Guarded(statement.GetSql(), [&] { statement.Init(); });
}

std::wstring ExecLoaderInsert(VIBStatement& statement)
{
    try
    {
        // The text with the values is put together in the handlers, while the statement still
        // holds those of the row that failed, so the thousands of rows that succeed do not pay for
        // it.
        statement.Exec();
        return std::wstring();
    }
    catch (const VException& failure)
    {
        return LoaderStatementFailure(statement.GetSqlWithValues(), LoaderFailureReason(failure));
    }
    catch (const std::exception& failure)
    {
        return LoaderStatementFailure(statement.GetSqlWithValues(), Utf8ToWString(failure.what()));
    }
}

namespace
{

// The insert text before its ";" with " returning id".
std::string WithReturningId(std::string sql)
{
    // The insert text always ends in ";".
    sql.pop_back();
    // Turns "insert into t (a) values (?);" into "insert into t (a) values (?) returning id;". The
    // last character is dropped unseen, so a text without its ";" would lose part of the
    // statement, and an empty one must never come here.
    return sql + " returning id;";
}

} // namespace

// The rows of a kind share a few shapes: with the numbers bound, each shape is prepared once.
// A failure names the row's text with its numbers, as the statement would have read.
std::wstring InsertRow(VIBDatabase& database, VIBTransaction& transaction, const VSqlRowBuilder& row)
{
    std::string sql;
    std::vector<VIBField> cells;
    // Without a bound form the row runs as its full insert text with the cells of GetValues. The
    // cells of GetBoundInsert belong to its own text, so the two pairs must not be mixed.
    if (!row.GetBoundInsert(sql, cells))
        return RunLoaderStatement(database, transaction, row.GetInsertSql(), row.GetValues());
    return GuardedAs([&row] { return row.GetInsertSql(); },
                     [&] { database.ExecuteCachedWithParams(transaction, sql, cells); });
}

std::string InsertReturningIdSql(const VSqlRowBuilder& row)
{
    return WithReturningId(row.GetInsertSql());
}

std::wstring InsertRowReturningId(VIBDatabase& database, VIBTransaction& transaction, const VSqlRowBuilder& row,
                                  std::int64_t& id)
{
    std::string sql;
    std::vector<VIBField> cells;
    if (!row.GetBoundInsert(sql, cells))
    {
        sql = InsertReturningIdSql(row);
        // The id is assigned after the call has returned, so an exception leaves the caller's
        // value untouched.
        return Guarded(sql, [&] { id = database.ExecuteReturningInt64(transaction, sql, row.GetValues()); });
    }
    sql = WithReturningId(std::move(sql));
    // The failure text is built from the row again, not from sql, because sql holds placeholders
    // where the reader needs the numbers.
    return GuardedAs([&row] { return InsertReturningIdSql(row); },
                     [&] { id = database.ExecuteCachedReturningInt64(transaction, sql, cells); });
}

std::wstring ClearTripRows(VIBDatabase& database, VIBTransaction& transaction, const std::string& table,
                           std::int64_t tripId)
{
    return RunLoaderStatement(database, transaction,
                              "delete from " + table + " where msr_trail_id = " + std::to_string(tripId) + ";");
}

std::wstring ResetCounters(VIBDatabase& database, VIBTransaction& transaction, const std::string& kind,
                           std::int64_t tripId)
{
    return RunLoaderStatement(database, transaction,
                              "update msr_trail set " + kind + "_count=0, " + kind + "_date=NULL where id=" +
                                  std::to_string(tripId) + ";");
}

std::string CountTripRowsSql(const std::string& table, std::int64_t tripId)
{
    // Ends without ";" because RefreshCounters puts it in brackets as a sub-select.
    return "select count(id) from " + table + " where msr_trail_id=" + std::to_string(tripId);
}

std::wstring RefreshCounters(VIBDatabase& database, VIBTransaction& transaction, const std::string& kind,
                             const std::string& countSql, std::int64_t tripId, const std::string& furtherAssignments)
{
    // The comma is added here, so the caller passes the assignment bare. For kind "otst", trip 7
    // and "enu_gn_515_id = 2" the statement reads "update msr_trail set otst_count = (...),
    // enu_gn_515_id = 2, otst_date = '...' where id=7;".
    const std::string further = furtherAssignments.empty() ? std::string() : furtherAssignments + ", ";
    return RunLoaderStatement(database, transaction,
                              "update msr_trail set " + kind + "_count = (" + countSql + "), " + further + kind +
                                  "_date = '" + VTime::CurrentTime().ToString(2) + "' where id=" +
                                  std::to_string(tripId) + ";");
}

VReloadSourceCheck::VReloadSourceCheck(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                                       const std::vector<std::string>& tables, std::int64_t tripId)
    : dataSet(dataSet)
{
    // One row in one table settles the question, so the search ends there and each query fetches
    // at most one row. A failed query also ends it, with stored still false: GetFailure has to be
    // looked at before HasStoredRows means anything.
    for (const std::string& table : tables)
    {
        VIBDataHandlerParameter rows;
        const std::string sql =
            "select first 1 1 from " + table + " where msr_trail_id = " + std::to_string(tripId) + ";";
        failure = RunLoaderQuery(database, transaction, sql, {}, rows);
        if (!failure.empty())
            return;
        if (rows.GetRowCount() > 0)
        {
            stored = true;
            break;
        }
    }
}

std::wstring VReloadSourceCheck::FindDamagedSource(const VDataSetAskedCodes& codes) const
{
    // A copy: FileHasParameter below is asked too.
    const std::set<std::int32_t> asked = codes.Get();
    std::wstring damage;
    // Nothing is loaded here: a load would put the file's a-priori information in place of the
    // working one, and a source the loader only asked about was not read.
    for (std::int32_t code : asked)
    {
        // A code without a block type has no source block in the file to be damaged, and a loaded
        // one was read.
        if (GetParameterBlockType(code) == 0 || dataSet.IsLoaded(code))
            continue;
        if (dataSet.FileHasParameter(code))
        {
            // A listed block without a recorded load failure is passed over, since nothing shows
            // that it is damaged. The codes come from a set, so the damage reported is that of the
            // lowest code.
            if (const std::wstring* failure = dataSet.GetLoadFailure(code))
            {
                damage = *failure;
                break;
            }
        }
        else if (dataSet.IsFileDamaged())
        {
            damage = VDataSet::FormatLoadError(code, L"блок не найден в поврежденном файле");
            break;
        }
    }
    if (damage.empty())
        return damage;
    // With no earlier rows to protect, the damage is a warning and the empty text lets the kind
    // stand as written.
    if (!stored)
    {
        VLogStream(LOG_LEVEL_WARN) << damage;
        return std::wstring();
    }
    return LogLoaderFailure(damage);
}

bool IsOnLoadedCrossover(VDataSet& dataSet, double coordinate)
{
    if (!dataSet.IsLoaded(ABS_COORD) || !dataSet.IsLoaded(SIDEWAYS))
        return false;
    // Coordinate and side-track list meet through the frame index: the coordinate is turned into a
    // frame, and the list is asked about that frame. Both must be loaded for the index to mean
    // anything.
    return dataSet.GetSideways().IsOnCrossover(dataSet.GetAbsCoord().FindIndex(coordinate, true));
}

std::wstring FindSideId(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& shortName,
                        std::optional<std::int32_t>& id)
{
    VIBDataHandlerParameter rows;
    const std::wstring failure = RunLoaderQuery(database, transaction, "select id from enu_side where s_name = ?",
                                                {VIBField::FromText(shortName)}, rows);
    // A missing row or a NULL leaves id as the caller passed it and still counts as success, so
    // the caller has to pass it empty to tell the two outcomes apart.
    if (failure.empty() && rows.GetRowCount() > 0 && !rows.GetValue(0, 0).IsNull())
        id = static_cast<std::int32_t>(rows.GetValue(0, 0).GetInt64());
    return failure;
}

void WarnOnDefaultSpeed(const VDataSet& dataSet, const std::wstring& computation)
{
    if (dataSet.GetAprinfo().speedList.isDefault)
        VLogStream(LOG_LEVEL_WARN) << L"Скорость по приказу отсутствует; расчет " << computation
                                   << L" будет произведен под скорость по умолчанию";
}

// A null box and a box without an interface end up as the same null pointer, so the methods below
// test one thing.
VLoaderProgress::VLoaderProgress(VProgressBox* box) : progress(box ? box->GetInterface() : nullptr)
{
}

void VLoaderProgress::Start(const std::wstring& clearingText)
{
    if (!progress)
        return;
    progress->SetPosition(0, 0);
    progress->SetMessage(0, clearingText.c_str());
    progress->Update();
}

void VLoaderProgress::Message(const std::wstring& text)
{
    if (progress)
        progress->SetMessage(0, text.c_str());
}

void VLoaderProgress::Show(const std::wstring& text)
{
    if (!progress)
        return;
    progress->SetMessage(0, text.c_str());
    progress->Update();
}

void VLoaderProgress::Range(int itemCount)
{
    if (progress)
        progress->SetRange(0, itemCount);
}

void VLoaderProgress::Position(int index)
{
    if (progress)
        progress->SetPosition(0, index);
}

void VLoaderProgress::Step()
{
    if (progress)
        progress->Step(0);
}

void VLoaderProgress::Update()
{
    if (progress)
        progress->Update();
}

void VLoaderProgress::BeginItems(const std::wstring& text, int itemCount)
{
    // Kept even when nothing is shown; CountedItem builds its messages from these two, so
    // BeginItems has to come before it.
    loadingText = text;
    count = itemCount;
    if (!progress)
        return;
    progress->SetMessage(0, loadingText.c_str());
    progress->SetRange(0, count);
}

void VLoaderProgress::Item(int index)
{
    if (!progress)
        return;
    progress->SetPosition(0, index);
    progress->Update();
}

void VLoaderProgress::CountedItem(int index)
{
    if (!progress)
        return;
    // The index is shown as it comes, counted from 0: the first of 250 items reads "запись 0 из
    // 250".
    const std::wstring text =
        loadingText + L" :: запись " + std::to_wstring(index) + L" из " + std::to_wstring(count);
    progress->SetMessage(0, text.c_str());
    // Item moves the bar and calls Update after the message is set, so both changes appear in one
    // refresh.
    Item(index);
}

void VLoaderProgress::CountedItemOncePerSecond(int index)
{
    if (!progress)
        return;
    // Time is cut to whole seconds, so the test is for a new second and not for a full second gone
    // by. After a refresh at 12.9 an item at 13.0 refreshes again, and one at 13.9 does not. A
    // skipped item leaves the bar where it was as well.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The flag lets the first item through whatever the clock reads, since lastRefresh starts at 0
    // and a steady clock may start there too.
    if (refreshed && now <= lastRefresh)
        return;
    refreshed = true;
    lastRefresh = now;
    CountedItem(index);
}

bool VLoaderProgress::IsStopRequested() const
{
    // Without an interface the answer is false, so a loader run without a box goes to its end.
    return progress && progress->GetStopFlag();
}
