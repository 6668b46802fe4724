/*
 * Writes the messages of an import into SRV_REPORT through one prepared insert in the caller's
 * transaction. The Report variants pack their arguments into a VRow and end in Write, which turns
 * database exception texts into code and description, looks up the way id, binds the row and
 * executes the insert. Values set by the constructor and SetVersionBd stay bound from row to row,
 * while Write sets the rest anew each time. The positioned variants go through WriteAt, which
 * swaps the bound km and m for one row. Separate functions choose the next import number and clear
 * ids whose way is gone.
 */
#include "keeper/imports/srvreporter.h"

#include "keeper/imports/importwayids.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "dblib/statements/statement.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

namespace
{

const int DB_ERROR_CODE = -32766;
const int UNNUMBERED_DB_ERROR_CODE = -32767;
const std::wstring DB_ERROR_PREFIX = L"IB error: exception ";

// The message and code of a row: a database exception's own number and text when its message
// has the server's form, else the message as given.
void ParseDbError(const std::wstring& message, int& code, std::wstring& description)
{
    // Example: with code -32766, "IB error: exception 7 1042_NAME Нет пути At trigger" gives code
    // 1042 and the text "Нет пути". The number is what stands between the blank after the first
    // word and the next underscore. Any other code passes through with the message untouched.
    description = message;
    if (code != DB_ERROR_CODE || message.compare(0, DB_ERROR_PREFIX.size(), DB_ERROR_PREFIX) != 0)
        return;
    const std::size_t blank = message.find(L' ', DB_ERROR_PREFIX.size() + 1);
    const std::size_t underscore = blank == std::wstring::npos ? std::wstring::npos : message.find(L'_', blank + 1);
    std::optional<int> number;
    if (underscore != std::wstring::npos)
    {
        try
        {
            number = boost::lexical_cast<int>(message.substr(blank + 1, underscore - blank - 1));
        }
        catch (const boost::bad_lexical_cast&)
        {
        }
    }
    const std::size_t textBlank = number ? message.find(L' ', underscore + 1) : std::wstring::npos;
    // A missing number and a missing text after the name both end here, with the whole message
    // kept as the description and code -32767.
    if (textBlank == std::wstring::npos)
    {
        code = UNNUMBERED_DB_ERROR_CODE;
        return;
    }
    code = static_cast<std::int16_t>(*number);
    // The search starts after the text's first character, so the cut leaves at least one
    // character; without " At " the text runs to the end of the message.
    const std::size_t end = message.find(L" At ", textBlank + 2);
    description = message.substr(textBlank + 1, end == std::wstring::npos ? std::wstring::npos : end - textBlank - 1);
}

// The value of a one-value query, empty for NULL or no row.
std::wstring SingleValue(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const std::string& sql, const std::vector<VIBField>& params = {})
{
    std::vector<std::wstring> values;
    QueryColumnTexts(database, transaction, sql, values, params);
    // More than one value also gives the empty text. An aggregate such as max returns one row even
    // from an empty table, and its NULL arrives here as empty.
    return values.size() == 1 ? values.front() : std::wstring();
}

// The stored import number at one end of the journal, or none.
std::optional<int> StoredImportNumber(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                      const std::string& sql)
{
    const std::wstring value = SingleValue(database, transaction, sql);
    if (value.empty())
        return std::nullopt;
    try
    {
        return boost::lexical_cast<int>(value);
    }
    catch (const boost::bad_lexical_cast&)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter: Не удалось определить номер импорта.";
        return std::nullopt;
    }
}

} // namespace

std::string JournalText(const std::wstring& text)
{
    std::wstring kept = Cp1251ToWString(WStringToCp1251(text.substr(0, JOURNAL_TEXT_LIMIT)));
    return WStringToUtf8(kept);
}

std::int16_t NextVektonImportNumber(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    // The numbers of the other source have the other sign and do not count.
    const std::optional<int> last =
        StoredImportNumber(database, transaction, "select max(import_num) from srv_report where import_num > 0");
    // Tested before the addition: 32766 still gives 32767, the largest value the cast can hold,
    // and 32767 is refused.
    if (last && *last >= INT16_MAX)
        throw VSimpleException(L"Журнал импорта заполнен: номер импорта ВЕКТОН 32767 последний.",
                               L"Удалите старые записи журнала SRV_REPORT.", V_SOURCE);
    return static_cast<std::int16_t>(last ? *last + 1 : 1);
}

std::int16_t NextRmnkImportNumber(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    const std::optional<int> last =
        StoredImportNumber(database, transaction, "select min(import_num) from srv_report where import_num < 0");
    // The mirror case: -32767 still gives -32768, while -32768 is refused and the message names
    // the -32769 that would come next. Without a stored number the first one is -1.
    if (last && *last <= INT16_MIN)
        throw VSimpleException(L"Номер импорта выходит за пределы журнала импорта (SRV_REPORT.IMPORT_NUM): " +
                                   std::to_wstring(*last - 1),
                               L"", V_SOURCE);
    return static_cast<std::int16_t>(last ? *last - 1 : -1);
}

void ClearLostWayIds(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& journalTransaction,
                     std::int16_t importNumber)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    // Only the rows of this import that carry an id are touched, so rows of other runs keep theirs
    // even when their way is gone.
    database->ExecuteImmediateWithParams(journalTransaction,
                                         "update srv_report r set r.adm_way_id = null "
                                         "where r.import_num = ? and r.adm_way_id is not null and "
                                         "not exists (select 1 from adm_way w where w.id = r.adm_way_id)",
                                         {VIBField::FromLong(importNumber)});
}

// The parameter database is moved from, so the statement takes this->database; that member is
// declared before statement in the class and is therefore already set. The journal transaction is
// held by reference and must outlive the reporter.
VSrvReporter::VSrvReporter(std::shared_ptr<VIBDatabase> database, VIBTransaction& journalTransaction,
                           VWayIdCache* wayCache, std::int16_t importNumber, const std::string& entity,
                           bool updateMode, const VImportWayIds* importWays)
    : database(std::move(database)), transaction(journalTransaction), wayCache(wayCache), importWays(importWays),
      statement(std::make_unique<VIBStatement>(this->database, &journalTransaction, "SRV_REPORT"))
{
    statement->AddParamLong("adm_way_id", VIBStatement::InputNullable);
    statement->AddParamShort("import_num", VIBStatement::InputNotNull);
    statement->AddParamString("description", VIBStatement::InputNotNull, 1000);
    statement->AddParamChar("type_bug", VIBStatement::InputNotNull, 1);
    statement->AddParamShort("code_bug", VIBStatement::InputNotNull);
    statement->AddParamString("version_bd", VIBStatement::InputNotNull, 30);
    statement->AddParamString("sql_string", VIBStatement::InputNullable, 1000);
    statement->AddParamString("entity", VIBStatement::InputNullable, 50);
    statement->AddParamLong("km", VIBStatement::InputNullable);
    statement->AddParamLong("m", VIBStatement::InputNullable);
    statement->AddParamInt64("rowstamp", VIBStatement::InputNullable);
    statement->AddParamShort("update_mode", VIBStatement::InputNullable);
    statement->Init();

    // These values hold for the later rows of this reporter unless a setter changes them. The four
    // nulls only give their parameters a first value, since Write binds them again for each row.
    statement->SetShort("import_num", importNumber);
    statement->SetString("entity", JournalText(Utf8ToWString(entity)));
    statement->SetShort("update_mode", updateMode ? 1 : 0);
    statement->SetString("version_bd", "");
    statement->SetNull("adm_way_id");
    statement->SetNull("km");
    statement->SetNull("m");
    statement->SetNull("rowstamp");
}

// Defined here, where VIBStatement is a complete type, because the unique_ptr in the class must be
// able to delete it.
VSrvReporter::~VSrvReporter() = default;

void VSrvReporter::SetVersionBd(const std::wstring& version)
{
    // Cut to the 30 characters the version_bd parameter is declared with, as JournalText alone
    // would let 998 through.
    statement->SetString("version_bd", JournalText(version.substr(0, 30)));
}

void VSrvReporter::SetPosition(const std::int32_t* km, const std::int32_t* m)
{
    // Keeps the addresses, not the values: Write reads them anew for each row, so a loop counter
    // bound once is followed. The variables must outlive the binding; pass null before they go out
    // of scope.
    kmRef = km;
    mRef = m;
}

bool VSrvReporter::Report(char type, int code, const std::wstring& message, const std::wstring& direction,
                          const std::wstring& way, const std::string& sql, const std::wstring& rowstamp)
{
    return Write({type, code, message, direction, way, sql, rowstamp}, true);
}

bool VSrvReporter::ReportAt(char type, int code, std::int32_t km, std::int32_t m, const std::wstring& message,
                            const std::wstring& direction, const std::wstring& way, const std::string& sql,
                            const std::wstring& rowstamp)
{
    return WriteAt({type, code, message, direction, way, sql, rowstamp}, km, m, false);
}

bool VSrvReporter::ReportDbErrorAt(char type, std::int32_t km, std::int32_t m, const std::wstring& message,
                                   const std::wstring& direction, const std::wstring& way, const std::string& sql,
                                   const std::wstring& rowstamp)
{
    return ReportAt(type, DB_ERROR_CODE, km, m, message, direction, way, sql, rowstamp);
}

bool VSrvReporter::ReportInfo(const std::wstring& message)
{
    return Report('I', -1, message, L"", L"", "", L"");
}

bool VSrvReporter::ReportRmnk(char type, int code, const std::wstring& message, const std::wstring& direction,
                              const std::wstring& way, const std::string& sql, const std::wstring& rowstamp)
{
    // Decided on the code as passed in, before Write replaces -32766 with the exception's own
    // number. positionOnce is cleared in either case, so it serves exactly one row.
    const bool withPosition = code == DB_ERROR_CODE || positionOnce;
    positionOnce = false;
    return Write({type, code, message, direction, way, sql, rowstamp}, withPosition);
}

bool VSrvReporter::ReportRmnkAt(char type, int code, std::int32_t km, std::int32_t m, const std::wstring& message,
                                const std::wstring& direction, const std::wstring& way, const std::string& sql,
                                const std::wstring& rowstamp)
{
    return WriteAt({type, code, message, direction, way, sql, rowstamp}, km, m, true);
}

bool VSrvReporter::ReportRmnkDbErrorAt(char type, std::int32_t km, std::int32_t m, const std::wstring& message,
                                       const std::wstring& direction, const std::wstring& way, const std::string& sql,
                                       const std::wstring& rowstamp)
{
    return ReportRmnkAt(type, DB_ERROR_CODE, km, m, message, direction, way, sql, rowstamp);
}

bool VSrvReporter::ReportRmnkInfo(const std::wstring& message)
{
    return ReportRmnk('I', -1, message, L"", L"", "", L"");
}

std::int32_t VSrvReporter::GetAdmWayId(const std::wstring& direction, const std::wstring& way)
{
    // Example: direction "101" and way "2" give the key "101 - 2". The cache is asked first, then
    // the ways the import itself has made, then the database. Only an id from the database is put
    // into the cache here.
    const std::wstring key = direction + L" - " + way;
    if (wayCache)
        if (const auto found = wayCache->find(key); found != wayCache->end())
            return found->second;
    if (importWays)
        if (const std::optional<std::int64_t> kept = importWays->KeptWay(key))
        {
            // An id past 32 bits has no journal column value.
            return *kept >= std::numeric_limits<std::int32_t>::min() && *kept <= std::numeric_limits<std::int32_t>::max()
                       ? static_cast<std::int32_t>(*kept)
                       : -1;
        }
    const std::string sql = "select first 1 w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                            "where d.code = ? and w.code = ?";
    std::wstring value;
    // Both handlers turn a failed query into -1, so a failed lookup costs the journal row its way
    // id and not the row itself.
    try
    {
        value = SingleValue(database, transaction, sql, {VIBField::FromText(direction), VIBField::FromText(way)});
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter: не удалось определить AdmWay.Id - ошибка выполнения запроса";
        VLogStream(LOG_LEVEL_DEBUG) << L"Query: " << Utf8ToWString(sql);
        VLogStream(LOG_LEVEL_DEBUG) << L"VException: " << e.GetFullDescription();
        return -1;
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter: не удалось определить AdmWay.Id - ошибка выполнения запроса";
        VLogStream(LOG_LEVEL_DEBUG) << L"Query: " << Utf8ToWString(sql);
        VLogStream(LOG_LEVEL_DEBUG) << L"std::exception: " << Utf8ToWString(e.what());
        return -1;
    }
    std::int32_t id = -1;
    try
    {
        // An empty value, which means no such way, fails this conversion too and gives -1. Nothing
        // is cached then, so a way created later can still be found.
        id = boost::lexical_cast<std::int32_t>(value);
    }
    catch (const boost::bad_lexical_cast&)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter: не удалось определить AdmWay.Id";
        return -1;
    }
    if (wayCache)
        (*wayCache)[key] = id;
    return id;
}

bool VSrvReporter::WriteAt(const VRow& row, std::int32_t km, std::int32_t m, bool rmnk)
{
    const std::int32_t* const oldKm = kmRef;
    const std::int32_t* const oldM = mRef;
    // km and m are parameters of this call, so the old pointers have to be back before it ends, or
    // later rows would read dead memory. Write catches VException and std::exception, so the
    // restoring lines are also reached when a row fails.
    kmRef = &km;
    mRef = &m;
    bool written = false;
    if (rmnk)
    {
        positionOnce = true;
        written = ReportRmnk(row.type, row.code, row.message, row.direction, row.way, row.sql, row.rowstamp);
    }
    else
        written = Write(row, true);
    kmRef = oldKm;
    mRef = oldM;
    return written;
}

bool VSrvReporter::Write(const VRow& row, bool withPosition)
{
    // Counted before any exit, so requested covers failed rows too; each path that returns false
    // also raises unwritten once.
    ++requested;
    if (transaction.handle == 0)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter.Report(): транзакция неактивна";
        ++unwritten;
        return false;
    }
    try
    {
        int code = row.code;
        std::wstring description;
        ParseDbError(row.message, code, description);

        const std::int32_t* km = withPosition ? kmRef : nullptr;
        const std::int32_t* m = withPosition ? mRef : nullptr;
        statement->SetLong("km", km ? *km : 0, km == nullptr);
        statement->SetLong("m", m ? *m : 0, m == nullptr);
        statement->SetChar("type_bug", row.type);
        statement->SetShort("code_bug", code);
        statement->SetString("description", JournalText(description));
        statement->SetString("sql_string", JournalText(Utf8ToWString(row.sql)), row.sql.empty());

        std::int32_t wayId = -1;
        // A way needs both codes; -1 stands for no id and is bound as NULL. Without a cache no
        // lookup is made, and the row is still written, with an error in the log.
        if (!row.direction.empty() && !row.way.empty())
        {
            if (wayCache)
                wayId = GetAdmWayId(row.direction, row.way);
            else
                VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter.Report(): список направлений-путей не инициализирован!";
        }
        statement->SetLong("adm_way_id", wayId, wayId < 0);

        // A text that is no integer, such as "12a", is logged and the row still goes in, with a
        // NULL rowstamp.
        std::optional<std::int64_t> rowstamp;
        if (!row.rowstamp.empty())
        {
            try
            {
                rowstamp = boost::lexical_cast<std::int64_t>(row.rowstamp);
            }
            catch (const boost::bad_lexical_cast&)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter: ROWSTAMP не является целым числом: " << row.rowstamp;
            }
        }
        statement->SetInt64("rowstamp", rowstamp.value_or(0), !rowstamp);

        statement->Exec();
        return true;
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter.Report(): " << e.GetFullDescription();
        ++unwritten;
        return false;
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"VSrvReporter.Report(): " << Utf8ToWString(e.what());
        ++unwritten;
        return false;
    }
}
