/*
 * Replaces the content of adm_vekton_code with the records of a CSV file. The file is parsed
 * first, its records are resolved to road and way ids, and the resolved ones are inserted after
 * the old rows are deleted, all in one transaction. One set of counters passes through these steps
 * and decides the end: with nothing resolved the old table stays, without failed inserts the
 * result is committed, and otherwise the user chooses.
 */
#include "keeper/rmnk/csv/vektonwayids.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "keeper/imports/importspace.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/rmnk/csv/csvtables.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <cstdint>
#include <locale>
#include <map>
#include <optional>

VVektonWayIdsFile ParseVektonWayIdsCsv(const std::string& bytes)
{
    const std::vector<VCsvLine> lines = SplitCsvLines(bytes);
    // A heading line alone counts as an empty table.
    if (lines.size() < 2)
        throw VSimpleException(L"Таблица кодов путей ВЕКТОН пуста", L"");
    // The vectors are compared whole, so the four headings must agree in number, order and text.
    if (lines.front() != VCsvLine{L"Код дороги", L"Идентификатор главного пути в ВЕКТОН", L"Код направления",
                                  L"Номер пути"})
        throw VSimpleException(L"Неверный формат кодов путей ВЕКТОН", L"");
    VVektonWayIdsFile file;
    // Blank and malformed lines are included, so the total in the summary can exceed the sum of
    // its other figures: ten lines with one blank and one malformed give a total of 10 but 8
    // records.
    file.dataLines = lines.size() - 1;
    // The heading has index 0, so the line numbers kept for messages count the data lines from 1.
    for (std::size_t line = 1; line < lines.size(); ++line)
    {
        const VCsvLine& fields = lines[line];
        if (fields.size() == 1 && fields.front().empty())
            continue;
        if (fields.size() != 4)
            file.badLines.push_back(line);
        else
            file.records.push_back({line, fields[0], fields[1], fields[2], fields[3]});
    }
    return file;
}

std::wstring VektonWayIdsLineError(std::size_t line)
{
    return L"Неверный формат кодов путей ВЕКТОН: строка " + std::to_wstring(line);
}

std::wstring VektonWayIdsSummary(const VVektonWayIdsCount& count)
{
    return L"Из " + std::to_wstring(count.dataLines) + L" записей пропущено (отсутствующая дорога) " +
           std::to_wstring(count.missingRoads) + L", пропущено (отсутствующий путь) " +
           std::to_wstring(count.missingWays) + L", ошибка при занесении " + std::to_wstring(count.failures) +
           L", добавлено " + std::to_wstring(count.added);
}

namespace
{

// A record with the ids of its road and way.
struct VResolvedWayId
{
    // Kept so that a failed insert can name its line of the file.
    std::size_t line = 0;
    std::int64_t roadId = 0;
    std::int64_t wayId = 0;
    std::wstring vektonId;
};

// A failing statement: the import breaks. The selects run through ExecuteSelect, whose failures
// are VException as the other statements'.
[[noreturn]] void ThrowDatabaseError(VIBDatabase& database, const std::string& sql)
{
    throw VSimpleException(L"Ошибка БД: " + Utf8ToWString(sql) + L"\n\n" + database.GetErrorTextW(), L"");
}

// Road code -> id; of two roads of one code the first.
std::map<std::wstring, std::int64_t> LoadRoads(VIBDatabase& database, VIBTransaction& transaction)
{
    const std::string sql = "select id, code from adm_road order by id";
    VIBDataHandlerParameter rows;
    try
    {
        database.ExecuteSelect(transaction, sql, rows);
    }
    catch (const VException&)
    {
        ThrowDatabaseError(database, sql);
    }
    std::map<std::wstring, std::int64_t> roads;
    // emplace does not overwrite, and the rows come ordered by id, so the lowest id of a repeated
    // code stays: ids 3 and 8 with one code give 3.
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        roads.emplace(rows.GetValue(i, 1).ToString(std::locale::classic()), rows.GetValue(i, 0).GetInt64());
    return roads;
}

// Looks a way up by its own code together with the code of its direction; if several match, the
// ordering makes the lowest id win. The codes come from the file and are passed as parameters, so
// a quote in them cannot alter the statement. No match gives an empty result, while a failing
// query throws.
std::optional<std::int64_t> FindWay(VIBDatabase& database, VIBTransaction& transaction,
                                    const VVektonWayIdRecord& record)
{
    const std::string sql = "select adm_way.id from adm_way inner join adm_direction on adm_way.adm_direction_id = "
                            "adm_direction.id where adm_way.code = ? and adm_direction.code = ? order by adm_way.id";
    VIBDataHandlerParameter rows;
    try
    {
        database.ExecuteSelectWithParams(transaction, sql,
                                        {VIBField::FromText(record.way), VIBField::FromText(record.direction)}, rows);
    }
    catch (const VException&)
    {
        ThrowDatabaseError(database, sql);
    }
    if (rows.GetRowCount() == 0)
        return std::nullopt;
    return rows.GetValue(0, 0).GetInt64();
}

// Skipped records are counted by their reason and the rest keep the order of the file. Records
// that lead to the same way are not merged.
std::vector<VResolvedWayId> ResolveRecords(VIBDatabase& database, VIBTransaction& transaction,
                                           const VVektonWayIdsFile& file, VVektonWayIdsCount& count)
{
    const std::map<std::wstring, std::int64_t> roads = LoadRoads(database, transaction);
    std::vector<VResolvedWayId> resolved;
    for (const VVektonWayIdRecord& record : file.records)
    {
        // The road is checked first, so a record with neither road nor way counts once, as a
        // missing road, and costs no way query.
        const auto road = roads.find(record.road);
        if (road == roads.end())
        {
            ++count.missingRoads;
            continue;
        }
        const std::optional<std::int64_t> way = FindWay(database, transaction, record);
        if (!way)
        {
            ++count.missingWays;
            continue;
        }
        resolved.push_back({record.line, road->second, *way, record.vektonId});
    }
    return resolved;
}

// Expects a started transaction and a list that is not empty, because the deletion runs before the
// list is looked at. It neither commits nor rolls back; the caller does so by the counters.
void WriteWayIds(VIBDatabase& database, VIBTransaction& transaction, const std::vector<VResolvedWayId>& ids,
                 VVektonWayIdsCount& count, VProgressBox& progress)
{
    const std::string deletion = "delete from adm_vekton_code";
    progress.SetMessage(0, L"Импорт данных");
    progress.SetPosition(0, 0);
    // The extra step is for the deletion: 25 ids give a range of 26.
    progress.SetRange(0, static_cast<int>(ids.size() + 1));
    try
    {
        database.ExecuteImmediate(transaction, deletion);
    }
    catch (const VException&)
    {
        // Inserted over the old rows the records would give twins.
        ThrowDatabaseError(database, deletion);
    }
    progress.Step(0);
    const std::string insert = "insert into adm_vekton_code (adm_way_id, adm_road_id, vekton_id) values (?, ?, ?)";
    for (const VResolvedWayId& id : ids)
    {
        // Unlike the deletion, a failing insert does not end the import: it is counted and logged,
        // and the next record follows. The caller later asks the user whether to keep such a
        // partial result.
        try
        {
            database.ExecuteCachedWithParams(
                transaction, insert,
                {VIBField::FromInt64(id.wayId), VIBField::FromInt64(id.roadId), VIBField::FromText(id.vektonId)});
            ++count.added;
        }
        catch (const VException&)
        {
            ++count.failures;
            VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(insert) << L"\n\n"
                                        << database.GetErrorTextW() << L"\n\nстрока " << std::to_wstring(id.line);
        }
        progress.Step(0);
    }
    database.FreeCachedStatements();
}

} // namespace

// The work runs in the function handed to RunCsvImport, on the transaction that RunCsvImport
// supplies. Errors of reading, parsing, the selects or the deletion leave that function as
// exceptions, before its own commit or rollback is reached.
bool ImportVektonWayIdsCsv(const std::shared_ptr<VIBDatabase>& database, const std::wstring& path,
                           const VCsvImportUser& user)
{
    return RunCsvImport(database, user.parent, [&](VIBTransaction& transaction) {
        // These three are declared outside the inner block because they are needed after it, when
        // the progress box is already destroyed and the messages are shown.
        VVektonWayIdsCount count;
        std::vector<VResolvedWayId> ids;
        std::optional<std::wstring> refusal;
        {
            VProgressBox progress(user.newProgress ? user.newProgress()
                                                   : NewProgressWindow(1, VEKTON_WAY_IDS_TITLE, false));
            progress.SetMessage(0, L"Подготовка данных");
            const std::optional<std::string> bytes = ReadPackageFile(path);
            if (!bytes)
                throw VSimpleException(L"Не удалось прочитать файл: " + path, L"");
            const VVektonWayIdsFile file = ParseVektonWayIdsCsv(*bytes);
            // Malformed lines are logged and left out, and the import goes on with the other
            // records; the summary has no figure of its own for them.
            for (const std::size_t line : file.badLines)
                VLogStream(LOG_LEVEL_ERROR) << VektonWayIdsLineError(line);
            count.dataLines = file.dataLines;

            // Asked before the transaction is started, so a refusal can return with nothing to
            // commit or roll back.
            refusal = ImportSpaceRefusal(*database, file.dataLines);
            if (!refusal)
            {
                progress.SetMessage(0, L"Подготовка запросов");
                database->StartTransaction(transaction);
                ids = ResolveRecords(*database, transaction, file, count);
                // Without this test a file in which no road or way was found would still run the
                // deletion.
                if (!ids.empty())
                    WriteWayIds(*database, transaction, ids, count, progress);
                progress.SetMessage(0, L"Завершение");
            }
        }
        // Told once the progress window is gone.
        if (refusal)
            return ShowImportSpaceRefusal(*refusal, user.parent);
        const std::wstring summary = VektonWayIdsSummary(count);
        VLogStream(count.failures == 0 ? LOG_LEVEL_INFO : LOG_LEVEL_WARN) << summary;
        // This case has to be tested first: without ids no insert was tried, so failures is 0 and
        // the next branch would report an ordinary success.
        if (ids.empty())
        {
            // Nothing to put in place of the old rows: the table stays as it was.
            database->Rollback(transaction);
            ShowMessageBox(summary + L"\nТаблица кодов путей ВЕКТОН не изменена", VEKTON_WAY_IDS_TITLE,
                           wxOK | wxICON_WARNING, user.parent);
        }
        else if (count.failures == 0)
        {
            // Missing roads and ways are not failures, so a run that skipped some records is
            // committed without a question and the summary alone tells of them. The commit
            // precedes the message, so that the success is shown after the result is stored.
            database->Commit(transaction);
            ShowMessageBox(summary, VEKTON_WAY_IDS_TITLE, wxOK | wxICON_INFORMATION, user.parent);
        }
        else if (AskYesNo(summary + L"\nСохранить результат?", user.parent))
            database->Commit(transaction);
        else
            database->Rollback(transaction);
    });
}
