/*
 * Loads the administrative structure, lets the kinds collect period keys, deletion texts and
 * insert rows from the CSV tables, and then writes what they collected. Collecting comes entirely
 * before writing, and periods are written first, since the insert rows look up their period by the
 * import date. All of it shares one transaction, which RunCsvImport owns but which the body given
 * to it starts, commits or rolls back; an exception on the way leads to a rollback in
 * RunCsvImport. The trigger of the non-standard kilometres is suspended before the rows are
 * written, so the refresh of their starts must follow in the same transaction.
 */
#include "keeper/rmnk/csv/csvimport.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/errors/enginefailure.h"
#include "dblib/functions/nonstandardkm.h"
#include "dblib/statements/datahandler.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/importrun.h"
#include "keeper/imports/importspace.h"
#include "keeper/rmnk/csv/csvkinds.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <locale>
#include <map>
#include <optional>

VDistWayRecords LoadDistWayRecords(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                   const std::string& date)
{
    // Both date bounds are inclusive: a period from the 1st to the 31st is valid on either day.
    // The order by puts the rows of one direction, way and ПЧ next to each other, which the
    // merging below relies on.
    const std::string sql =
        "select adm_direction.code, adm_way.code, adm_distantion.code, adm_way.id, "
        "tpl_dist_section.start_km, tpl_dist_section.start_m, tpl_dist_section.end_km, tpl_dist_section.end_m, "
        "tpl_dist_section_period.start_date, tpl_dist_section_period.end_date "
        "from adm_direction inner join adm_way on adm_direction.id = adm_way.adm_direction_id "
        "inner join tpl_dist_section_period on tpl_dist_section_period.adm_way_id = adm_way.id "
        "inner join tpl_dist_section on tpl_dist_section.tpl_dist_section_period_id = tpl_dist_section_period.id "
        "inner join adm_distantion on tpl_dist_section.adm_distantion_id = adm_distantion.id "
        "where tpl_dist_section_period.start_date <= '" + date + "' "
        "and tpl_dist_section_period.end_date >= '" + date + "' "
        "order by adm_direction.code, adm_way.code, adm_distantion.code, tpl_dist_section.start_km, "
        "tpl_dist_section.start_m;";
    VIBDataHandlerParameter rows;
    try
    {
        database->ExecuteQuery(transaction, sql, rows);
    }
    catch (const VException&)
    {
        // The caught exception is dropped here, so the new one has to carry the query and the
        // database's own text.
        throw VSimpleException(L"Ошибка БД: " + Utf8ToWString(sql) + L"\n\n" + database->GetErrorTextW(), L"");
    }
    VDistWayRecords records;
    const std::locale& classic = std::locale::classic();
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        VDistWayRecord record;
        record.database = database;
        // The record keeps the address of the caller's transaction, so the records must not be
        // used after it is gone. In ConvertRmnkCsv they live inside the body, while the
        // transaction belongs to RunCsvImport around it.
        record.transaction = &transaction;
        record.direction = rows.GetValue(i, 0).ToString(classic);
        record.way = rows.GetValue(i, 1).ToString(classic);
        record.distance = rows.GetValue(i, 2).ToString(classic);
        record.wayId = rows.GetValue(i, 3).GetInt64();
        const VWaySection section{20,
                                  {static_cast<std::int32_t>(rows.GetValue(i, 4).GetInt64()),
                                   static_cast<float>(rows.GetValue(i, 5).GetDouble())},
                                  {static_cast<std::int32_t>(rows.GetValue(i, 6).GetInt64()),
                                   static_cast<float>(rows.GetValue(i, 7).GetDouble())}};
        record.periodStart = VTime(rows.GetValue(i, 8).GetTimestamp());
        record.periodEnd = VTime(rows.GetValue(i, 9).GetTimestamp());
        // Only the last record is compared, which is enough because the query sorts by the three
        // codes. Two rows of direction 90001, way 1, ПЧ 9 with sections 10 to 20 km and 30 to 40
        // km become one record with two sections. A merged row gives its section alone: the way's
        // id and the period's dates stay those of the first row.
        if (!records.empty() && records.back().SameCodes(record))
            records.back().AddSection(section);
        else
        {
            record.AddSection(section);
            records.push_back(std::move(record));
        }
    }
    return records;
}

VCsvCollections CollectCsvTables(const std::vector<VCsvTable>& tables, VDistWayRecords& records,
                                 const std::string& date, VProgressBox& progress)
{
    VCsvCollections collections;
    const auto& codes = CsvKindCodes();
    progress.SetRange(0, static_cast<int>(tables.size()));
    for (const VCsvTable& table : tables)
    {
        const auto code = codes.find(table.kind);
        // A kind without an entry among the codes is walked too, with a null code, and still takes
        // its step of the bar. All tables add to the same collections.
        WalkCsvTable(table, code == codes.end() ? nullptr : code->second, records, date, collections,
                     [&progress](const std::wstring& text) { progress.SetMessage(0, text); });
        progress.Step(0);
    }
    return collections;
}

namespace
{

// The ids the rows look up, each select run once, when a row first asks for it.
class VCsvLookupIds
{
public:
    VCsvLookupIds(VIBDatabase& database, VIBTransaction& transaction) : database(database), transaction(transaction)
    {
    }

    // The one id of the lookup's key; none when the key finds none or several. A failing select
    // throws VSimpleException with the select and the database's text.
    std::optional<std::int64_t> Find(const VCsvIdLookup& lookup)
    {
        // The select's text is the key of the cache, so lookups share one read only when their
        // texts are equal to the letter. The ids stay as first read: rows entered later are not
        // seen, which is why the periods must be in place before the first lookup.
        auto ids = selects.find(lookup.select);
        if (ids == selects.end())
            ids = selects.emplace(lookup.select, Read(lookup.select)).first;
        const auto found = ids->second.find(lookup.key);
        // Several ids for a key count as none, since nothing here tells which of them is meant.
        if (found == ids->second.end() || found->second.size() != 1)
            return std::nullopt;
        return found->second.front();
    }

private:
    using VIds = std::map<std::vector<std::wstring>, std::vector<std::int64_t>>;

    // The last column of the select is the id and the columns before it form the key, in their
    // order. Rows (57, 301), (57, 302) and (58, 303) give the key "57" two ids, which Find turns
    // down, and the key "58" the id 303.
    VIds Read(const std::string& select)
    {
        VIBDataHandlerParameter rows;
        try
        {
            database.ExecuteQuery(transaction, select, rows);
        }
        catch (const VException&)
        {
            throw VSimpleException(L"Ошибка БД: " + Utf8ToWString(select) + L"\n\n" + database.GetErrorTextW(), L"");
        }
        VIds ids;
        // The classic locale does not group digits, so way 12345 reads "12345", the same text
        // std::to_wstring puts into the key in AddCsvPeriodColumn. With a grouping locale the keys
        // would not meet.
        const std::locale& classic = std::locale::classic();
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            const std::size_t last = rows.GetColumnCount() - 1;
            std::vector<std::wstring> key;
            for (std::size_t column = 0; column < last; ++column)
                key.push_back(rows.GetValue(i, column).ToString(classic));
            ids[key].push_back(rows.GetValue(i, last).GetInt64());
        }
        return ids;
    }

    VIBDatabase& database;
    VIBTransaction& transaction;
    // By the select's text, the ids of each key. It lives for one WriteCsvCollections call and is
    // never emptied in between.
    std::map<std::string, VIds> selects;
};

} // namespace

// The order of the phases matters. The insertions select periods that the first phase has brought
// up to date, and the deletions must come before the insertions, or they would remove new rows
// lying in the same sections.
VCsvWriteCount WriteCsvCollections(VIBDatabase& database, VIBTransaction& transaction,
                                   const VCsvCollections& collections, const VDistWayRecords& records,
                                   const VTime& importDate, VProgressBox& progress)
{
    progress.SetMessage(0, L"Обновление периодов действия");
    progress.SetPosition(0, 0);
    progress.SetRange(0, static_cast<int>(collections.periods.size()));
    // The periods the import opens are rows it enters as well.
    std::size_t opened = 0;
    for (const VCsvPeriodKey& key : collections.periods)
    {
        std::wstring message;
        // A period that cannot be updated ends the import, as the rows to be entered depend on it;
        // the reason comes back in message.
        if (!UpdateImportPeriod(database, transaction, key, records, importDate, message, &opened))
            throw VSimpleException(message, L"");
        progress.Step(0);
    }
    progress.SetMessage(0, L"Удаление устаревших данных");
    progress.SetPosition(0, 0);
    // Deletions and insertions share one bar: with 3 deletions and 200 rows it runs to 203 and
    // stands at 3 when the insertions begin.
    progress.SetRange(0, static_cast<int>(collections.deletions.size() + collections.inserts.size()));
    for (const std::string& sql : collections.deletions)
    {
        try
        {
            database.ExecuteImmediate(transaction, sql);
        }
        catch (const VException&)
        {
            // Unlike a refused row, a failed deletion is not counted but stops everything, since
            // old rows left standing would mix with the new ones.
            throw VSimpleException(Utf8ToWString(sql) + L"\n\n" + database.GetErrorTextW(), L"");
        }
        progress.Step(0);
    }
    VCsvWriteCount count;
    // Set before the loop, so refused rows are included: 2 periods opened and 98 insert rows give
    // 100, and failures are later shown as a share of that number.
    count.rows = opened + collections.inserts.size();
    VCsvLookupIds ids(database, transaction);
    // A road's rows are hundreds of thousands: their debug lines are made only for a log that keeps them.
    const bool debug = VLog::Instance().Keeps(LOG_LEVEL_DEBUG);
    for (const VCsvInsertRow& insert : collections.inserts)
    {
        progress.SetMessage(0, insert.description);
        if (debug)
            VLogStream(LOG_LEVEL_DEBUG) << insert.description;
        // With its numbers and looked-up ids bound, a row shares its text with the other rows of
        // its table, which is then prepared once.
        std::map<std::string, VIBField> given;
        // A lookup without a single id leaves its column out of given, so GetBoundInsert gets no
        // id for it.
        for (const VCsvIdLookup& lookup : insert.lookups)
            if (const std::optional<std::int64_t> id = ids.Find(lookup))
                given.emplace(lookup.column, VIBField::FromInt64(*id));
        std::string sql;
        std::vector<VIBField> cells;
        // When the row cannot be given in bound form, its own insert text is run with its own
        // values instead. Both forms go through the statement cache.
        if (!insert.row.GetBoundInsert(sql, cells, given))
        {
            sql = insert.row.GetInsertSql();
            cells = insert.row.GetValues();
        }
        try
        {
            database.ExecuteCachedWithParams(transaction, sql, cells);
            if (debug)
                VLogStream(LOG_LEVEL_DEBUG) << L"INSERT OK";
        }
        catch (const VException& e)
        {
            // This must stay ahead of the counting: a failure that is no refusal of the row leaves
            // the loop here, and only refusals let the import go on with the next row.
            ThrowUnlessRowRefusal(e);
            ++count.failures;
            VLogStream error(LOG_LEVEL_ERROR);
            // The log takes the row's own insert text, because the bound one is shared by many
            // rows and would not show which was refused.
            error << Utf8ToWString(insert.row.GetInsertSql()) << L"\n\n" << database.GetErrorTextW();
            if (!insert.description.empty())
                error << L"\n\n" << insert.description;
        }
        progress.Step(0);
    }
    // The insert statements are no longer needed; the refresh that follows prepares its own.
    database.FreeCachedStatements();
    return count;
}

void RefreshCsvNstKmStarts(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                           const VCsvCollections& collections)
{
    // Period by period, so that each update finds its kilometres by their period's index rather
    // than testing every kilometre of the road for each way.
    for (const VCsvPeriodKey& key : collections.periods)
        if (key.table == "tpl_nst_km_period")
        {
            // The select has no date condition, so the starts are cleared in all periods of the
            // way, not just in the one valid on the import date.
            VIBDataHandlerParameter periods;
            database->ExecuteQuery(transaction,
                                   "select id from tpl_nst_km_period where adm_way_id = " + std::to_string(key.wayId),
                                   periods);
            for (std::size_t i = 0; i < periods.GetRowCount(); ++i)
                database->ExecuteCachedWithParams(
                    transaction, "update tpl_nst_km set abs_start = null where tpl_nst_km_period_id = ?",
                    {VIBField::FromInt64(periods.GetValue(i, 0).GetInt64())});
        }
    // The update has the period's id as its parameter, so its text is the same for each period and
    // the cached statement serves them all until here.
    database->FreeCachedStatements();
    // Runs once after all the clearing, and also when no way's kilometres were replaced.
    UpdateNstKmAbsStart(database, transaction);
}

std::wstring CsvTotalsMessage(const VCsvWriteCount& count, const std::vector<std::wstring>& notUtf8)
{
    const auto rows = static_cast<std::int64_t>(count.rows);
    const auto failures = static_cast<std::int64_t>(count.failures);
    // The percentage is an integer division: 7 failures of 300 rows give 700 / 300 = 2, shown as
    // [2%]. It needs rows above zero whenever there are failures, which WriteCsvCollections
    // ensures by counting each insert row in rows, refused or not.
    std::wstring text =
        count.failures == 0
            ? L"Всего " + NounForNumber(rows, {L"занесена", L"занесено", L"занесено"}) + L" " +
                  CountText(rows, {L"запись", L"записи", L"записей"})
            : L"При занесении данных неудачей " + NounForNumber(failures, {L"закончилась", L"закончились", L"закончились"}) +
                  L" " + CountText(failures, {L"операция", L"операции", L"операций"}) + L" из " +
                  std::to_wstring(count.rows) + L" [" + std::to_wstring(count.failures * 100 / count.rows) + L"%]";
    // A file that could not even be read as text is not one of another kind: the user is told.
    if (!notUtf8.empty())
        text += L"\nФайлы не в кодировке UTF-8 пропущены:";
    for (const std::wstring& path : notUtf8)
        text += L"\n" + path;
    return text;
}

bool RunCsvImport(const std::shared_ptr<VIBDatabase>& database, wxWindow* parent,
                  const std::function<void(VIBTransaction& transaction)>& body)
{
    VIBTransaction transaction;
    // Taken before the body runs, so that only a storage failure during this import changes the
    // outcome, not one that was counted earlier.
    const std::uint64_t storageFailures = GetStorageFailureCount();
    try
    {
        body(transaction);
    }
    catch (const VException& e)
    {
        // After a storage failure the rollback may fail too: the box is shown all the same.
        RollbackQuietly(*database, transaction);
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        // After a failed write of its pages the file may be damaged whatever was rolled back.
        if (GetStorageFailureCount() != storageFailures)
            return AskCheckAfterStorageFailure(*database, IMPORT_STORAGE_FAILURE + ImportFailureReason(e), parent);
        // Reached only when the counter has not moved, so the promise of an unchanged database is
        // not made after a storage failure.
        ShowMessageBox(L"Импорт не выполнен, база данных не изменена: " + ImportFailureReason(e), L"Ошибка",
                       wxOK | wxICON_ERROR, parent);
    }
    catch (...)
    {
        // Nothing of a broken import stays open behind the caller.
        RollbackQuietly(*database, transaction);
        throw;
    }
    // False comes after a successful body as well as after the plain error box. It says that no
    // check of the database was asked for, not that the import succeeded.
    return false;
}

bool ConvertRmnkCsv(const std::shared_ptr<VIBDatabase>& database, const std::vector<std::wstring>& paths,
                    const VCsvImportUser& user, const VTime& importDate)
{
    const std::wstring title = L"Импорт паспортных данных РМНК (CSV)";
    // The structure query and the walk's selects use this one text, so they agree on which period
    // is valid.
    const std::string date = importDate.FormatDateISONarrow();
    return RunCsvImport(database, user.parent, [&](VIBTransaction& transaction) {
        // Every file is read before anything is written: one that cannot be read stops the
        // import, where skipping it would leave the user believing the whole set went in.
        std::vector<std::wstring> notUtf8;
        const std::vector<VCsvTable> tables = ReadCsvTables(paths, notUtf8);
        std::uint64_t lines = 0;
        for (const VCsvTable& table : tables)
            lines += table.rows.size();
        // Asked before the transaction is started, so a refusal leaves nothing to undo and
        // RunCsvImport returns false.
        if (const std::optional<std::wstring> refusal = ImportSpaceRefusal(*database, lines))
            return ShowImportSpaceRefusal(*refusal, user.parent);
        // Declared outside the inner block because the totals need it; the block ends the progress
        // window before a message box or the question appears.
        VCsvWriteCount count;
        {
            VProgressBox progress(user.newProgress ? user.newProgress() : NewProgressWindow(1, title, false));
            database->StartTransaction(transaction);
            // The kilometres' starts are refreshed once after the rows rather than after each one,
            // which would take a time of the square of a way's kilometres.
            SuspendNstKmTrigger(database, transaction);
            progress.SetMessage(0, L"Загрузка административной структуры");
            // Read inside the transaction just started, which the records then refer to during the
            // walk and the writing.
            VDistWayRecords records = LoadDistWayRecords(database, transaction, date);
            const VCsvCollections collections = CollectCsvTables(tables, records, date, progress);
            count = WriteCsvCollections(*database, transaction, collections, records, importDate, progress);
            progress.SetMessage(0, L"Обновление кэша нестандартных километров");
            RefreshCsvNstKmStarts(database, transaction, collections);
        }
        const std::wstring totals = CsvTotalsMessage(count, notUtf8);
        if (count.failures == 0)
        {
            VLogStream(LOG_LEVEL_INFO) << totals;
            // The commit comes before the box: if it throws, RunCsvImport reports the failure and
            // the user never sees totals of rows that were not kept.
            database->Commit(transaction);
            ShowMessageBox(totals, title, wxOK | wxICON_INFORMATION, user.parent);
        }
        else
        {
            VLogStream(LOG_LEVEL_WARN) << totals;
            // The transaction stays open while the question waits. Yes keeps the periods, the
            // deletions and the accepted rows together; No undoes all of them.
            if (AskYesNo(totals + L"\nСохранить результат?", user.parent))
                database->Commit(transaction);
            else
                database->Rollback(transaction);
        }
    });
}
