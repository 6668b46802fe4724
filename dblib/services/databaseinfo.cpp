// The service-table readers of VIBDatabase (backup and check ages, due tests) and the free
// readers over a database.

#include "dblib/services/databaseinfo.h"

#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <climits>
#include <locale>

namespace
{

// Schema versions from which the tables hold what the readers need.
constexpr int firstVersionWithBackupDue = 594;
// From this version GetDaysSinceBackup reads srv_backup; below it, the last_backup column of
// srv_version.
constexpr int firstVersionWithBackupTable = 606;
constexpr int firstVersionWithChecks = 769;
// As the limit given to IsCheckDue this turns the reminder off, even for a database with no
// recorded check.
constexpr int neverCheck = INT_MAX;

// The difference of two timestamps is a number of days, which the cast makes whole. The row with
// the largest id counts as the latest backup, whatever its time. On an empty table max(id) is NULL
// and equals nothing, so no row comes back and ReadNumber returns false.
const wchar_t* const lastBackupQuery =
    L"select cast((cast(current_date+0.5 as timestamp) - time_backup) as integer) from srv_backup "
    L"where id=(select max(id) from srv_backup);";
// The row with the smallest id stands for the start of the database; its date_comp is the fallback
// when srv_backup has no row.
const wchar_t* const databaseAgeQuery =
    L"select cast((cast(current_date as timestamp) - date_comp) as integer) from srv_version "
    L"where id=(select min(id) from srv_version);";
const wchar_t* const oldLastBackupQuery =
    L"select cast((cast(current_date as timestamp) - last_backup) as integer) from srv_version "
    L"where version=(select max(version) from srv_version);";
// A NULL or 1970 date means that no check was recorded. Such a row is filtered out here, so the
// answer is empty and GetDaysSinceCheck keeps its -1 instead of reporting an age of many thousand
// days.
const wchar_t* const lastCheckQuery =
    L"select cast((cast(current_date as timestamp) - last_check) as integer) from srv_version "
    L"where version=(select max(version) from srv_version) and last_check is not null and "
    L"last_check != '01-01-1970';";
const wchar_t* const databaseIdQuery = L"select cast(db_id as varchar(32)) from srv_db_info;";
const wchar_t* const localFolderQuery = L"select path from srv_local_folder;";

// The number of a one-row answer, narrowed to 32 bits; the default for any other answer.
bool ReadNumber(VIBDatabase& database, VIBTransaction& transaction, const wchar_t* sql, int& value)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryW(transaction, sql, rows);
    // On false the value is left untouched, so callers set their default before the call.
    if (rows.GetRowCount() != 1)
        return false;
    value = static_cast<int>(rows.GetValue(0, 0).GetInt64());
    return true;
}

// Column 0 of the last row; empty without rows or connection.
std::wstring ReadLastText(VIBDatabase& database, const wchar_t* sql)
{
    // Tested before the guard is made, because starting a transaction on a closed connection
    // throws and this reader promises an empty text instead.
    if (!database.IsConnected())
        return {};
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQueryW(transaction.Get(), sql, rows);
    std::wstring text;
    if (rows.GetRowCount() > 0)
        text = rows.GetValue(rows.GetRowCount() - 1, 0).ToString(std::locale::classic());
    transaction.Commit();
    return text;
}

void AppendSingleColumn(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                        std::vector<std::wstring>& values)
{
    // AppendColumnTexts tells a wrong column count by false; here it becomes an exception, and the
    // list has not been touched by then.
    if (!AppendColumnTexts(database, transaction, sql, values))
        throw RUNTIME_ERROR(WStringToUtf8(L"Запрос должен возвращать одно значение"));
}

} // namespace

bool AppendColumnTexts(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                       std::vector<std::wstring>& values, const std::vector<VIBField>& params)
{
    VIBDataHandlerParameter rows;
    // Without parameters the wide text is run as it is; the call that binds parameters takes the
    // SQL as UTF-8.
    if (params.empty())
        database.ExecuteQueryW(transaction, sql, rows);
    else
        database.ExecuteQueryWithParams(transaction, WStringToUtf8(sql), params, rows);
    // Checked before the first append, so a refused result leaves the list as it was. A one-column
    // result without rows passes and adds nothing.
    if (rows.GetColumnCount() != 1)
        return false;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        values.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
    return true;
}

std::wstring GetMaxVektonVersion(VIBDatabase& database)
{
    return ReadLastText(database, L"select max(vekton_ver) from srv_vekton;");
}

int VIBDatabase::GetDaysSinceBackup()
{
    // The transaction comes first: a closed connection fails here.
    VTransactionGuard transaction(*this);
    // Stays 0 when none of the queries gives exactly one row, which reads as backed up today.
    int days = 0;
    if (GetSchemaVersion() >= firstVersionWithBackupTable)
    {
        // A database never backed up counts from its first schema version.
        if (!ReadNumber(*this, transaction.Get(), lastBackupQuery, days))
            ReadNumber(*this, transaction.Get(), databaseAgeQuery, days);
    }
    else
        ReadNumber(*this, transaction.Get(), oldLastBackupQuery, days);
    transaction.Commit();
    return days;
}

int VIBDatabase::GetDaysSinceCheck()
{
    // An older schema gives the same -1 as a database without a recorded check. Callers that must
    // tell the two apart test the schema version themselves, as IsCheckDue does.
    if (GetSchemaVersion() < firstVersionWithChecks)
        return -1;
    VTransactionGuard transaction(*this);
    int days = -1;
    ReadNumber(*this, transaction.Get(), lastCheckQuery, days);
    transaction.Commit();
    return days;
}

bool VIBDatabase::IsBackupDue(int days)
{
    if (GetSchemaVersion() < firstVersionWithBackupDue)
        return false;
    // The limit itself is not yet due: with days = 7, a backup 7 days old gives false and one 8
    // days old gives true.
    return GetDaysSinceBackup() > days;
}

bool VIBDatabase::IsCheckDue(int days)
{
    // The version test must come first: GetDaysSinceCheck returns -1 for an older schema, which
    // the last line would take for a check that is due.
    if (GetSchemaVersion() < firstVersionWithChecks || days == neverCheck)
        return false;
    const int since = GetDaysSinceCheck();
    // -1 is never greater than a limit of 0 or more, so a database without a recorded check needs
    // its own test to count as due.
    return since > days || since == -1;
}

std::wstring GetDatabaseCharset(VIBDatabase& database)
{
    return database.GetCharacterSet();
}

std::wstring GetDatabaseId(VIBDatabase& database)
{
    return ReadLastText(database, databaseIdQuery);
}

std::wstring GetLocalFolder(VIBDatabase& database)
{
    return ReadLastText(database, localFolderQuery);
}

// Each table reader called here opens and ends its own transaction, so the lines are not one
// snapshot of the database. An exception from any of them leaves the caller without any text.
std::wstring GetDatabaseInfo(VIBDatabase& database)
{
    const std::wstring unknown = L"информация отсутствует";
    std::wstring text = L"Путь к базе данных: " + Utf8ToWString(database.GetDatabasePath()) + L"\n";
    const int version = database.GetSchemaVersion();
    // A negative version stands for a database that cannot be reached, 0 for one whose version is
    // not known.
    text += L"Версия базы данных: " +
            (version < 0 ? std::wstring(L"база данных недоступна") : version == 0 ? unknown : std::to_wstring(version)) +
            L"\n";
    text += L"ID базы данных: " + GetDatabaseId(database) + L"\n";
    text += L"Кодовая страница: " + GetDatabaseCharset(database) + L"\n";
    const int backup = database.GetDaysSinceBackup();
    text += L"Время с последнего резервного копирования: " +
            (backup < 0 ? unknown : std::to_wstring(backup) + L" дней(я)") + L"\n";
    // The -1 of GetDaysSinceCheck covers both an old schema and a missing check, so both show as
    // unknown.
    const int check = database.GetDaysSinceCheck();
    text += L"Время с последней проверки: " + (check < 0 ? unknown : std::to_wstring(check) + L" дней") + L"\n";
    text += L"Путь к файлам через БД: " + GetLocalFolder(database) + L"\n";
    return text;
}

std::vector<std::wstring> QuerySingleValue(const std::shared_ptr<VIBDatabase>& database, const std::wstring& sql)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    // The second argument makes the transaction read-only, so a statement that changes data is
    // refused by the server.
    VTransactionGuard transaction(*database, true);
    std::vector<std::wstring> values;
    AppendSingleColumn(*database, transaction.Get(), sql, values);
    transaction.Commit();
    return values;
}

void QuerySingleValue(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                      const std::wstring& sql, std::vector<std::wstring>& values)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    // No commit here: the transaction stays the caller's to end, also after an exception.
    AppendSingleColumn(*database, transaction, sql, values);
}
