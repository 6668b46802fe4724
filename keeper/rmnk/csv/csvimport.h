#pragma once

// The CSV passport import of РМН-К tables, in this order: the administrative structure of the
// ways valid on the import date, the reading of every chosen file, the walk of the recognised
// tables by ascending kind, then the three write phases (period rows, deletions, insertions) in
// one transaction of its own, and the kilometres' starts refreshed once at its end. A break (an
// unreadable file, a failing structure query, period update or deletion, any other database
// failure) rolls everything back; a row the database refuses is counted, and the user then
// decides whether the rest is kept.

#include "baselib/progress/progressbox.h"
#include "keeper/rmnk/csv/csvtables.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class wxWindow;

// The user's side of the import.
struct VCsvImportUser
{
    // The parent of the boxes.
    wxWindow* parent = nullptr;
    // The progress window "Импорт паспортных данных РМНК (CSV)" with one line and bar and no
    // Cancel button (NewProgressWindow when empty).
    std::function<std::unique_ptr<VProgressInterface>()> newProgress;
};

// The records of the ПЧ sections valid on the date ("YYYY-MM-DD"), one per direction, way and ПЧ
// with all of its sections. A failing query throws VSimpleException with the query and the
// database's text.
VDistWayRecords LoadDistWayRecords(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                   const std::string& date);

// Walks every table with its kind's code; the bar steps once per table.
VCsvCollections CollectCsvTables(const std::vector<VCsvTable>& tables, VDistWayRecords& records,
                                 const std::string& date, VProgressBox& progress);

struct VCsvWriteCount
{
    std::size_t failures = 0;
    // The rows entered: the periods opened and the rows inserted.
    std::size_t rows = 0;
};

// The period rows, then the deletions, then the insertions, each row with the ids it looks up
// read once per select (VCsvIdLookup). A failing period update, deletion or lookup throws
// VSimpleException with its reason; a refused row is logged and counted.
VCsvWriteCount WriteCsvCollections(VIBDatabase& database, VIBTransaction& transaction,
                                   const VCsvCollections& collections, const VDistWayRecords& records,
                                   const VTime& importDate, VProgressBox& progress);

// After the rows were written with the trigger of the non-standard kilometres suspended: the
// starts of every kilometre of the ways whose kilometres were replaced computed afresh.
void RefreshCsvNstKmStarts(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                           const VCsvCollections& collections);

// "Всего занесено <n> записей" ("Всего занесена 1 запись", the noun and verb in the forms the
// number asks), or with failures "При занесении данных неудачей закончились <f> операций из <n>
// [<p>%]" (likewise "закончилась 1 операция"), the percentage rounded down; then, one a line, the files passed over
// because they are no UTF-8 text, after "Файлы не в кодировке UTF-8 пропущены:".
std::wstring CsvTotalsMessage(const VCsvWriteCount& count, const std::vector<std::wstring>& notUtf8 = {});

// Runs an import in a transaction of its own, which body starts and ends: a break rolls back what
// it left open and shows the box "Ошибка" with "Импорт не выполнен, база данных не изменена: " and
// the reason, or, after a storage failure during the import, the box of AskCheckAfterStorageFailure;
// true when its Yes asks for "Проверить БД".
bool RunCsvImport(const std::shared_ptr<VIBDatabase>& database, wxWindow* parent,
                  const std::function<void(VIBTransaction& transaction)>& body);

// The whole import of the files on the import date (the caller's clock). When the database's
// disk may not hold the files' lines, the box "Ошибка" of ImportSpaceRefusal and nothing written.
// A break shows a box "Ошибка" as RunCsvImport does; the totals end in a box, or, after refused
// rows, in the question "...\nСохранить результат?" whose Yes commits. True when the user asked
// for "Проверить БД".
bool ConvertRmnkCsv(const std::shared_ptr<VIBDatabase>& database, const std::vector<std::wstring>& paths,
                    const VCsvImportUser& user, const VTime& importDate);
