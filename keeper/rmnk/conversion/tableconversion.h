#pragma once

// The conversion of a folder of РМН-К table exports into the database, direction by direction
// and table kind by table kind. A converter is a row of a literal table (VRmnkTableConverter: the
// export file, the target table and its period table, the target columns with their export
// columns and which of them are compared, the two exact closing deletes) and a row rule that maps
// one export row to its target values or to a skip with its reason, without the database. The
// frame (ConvertRmnkTable) does the database side: the period of the direction's way, the stored
// twin of each exported row of the direction (the period's rows read once and compared in memory
// as the database compares them, null-safe: a column the export lacks matches NULL), the delete of
// the stored rows no longer exported and the insert of the new ones.
// A whole run (ConvertRmnkTables) is one transaction of its own: committed at the end, or rolled
// back on a break, so that nothing is ever half converted.

#include "keeper/imports/rmnkconversionchoices.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VConvertFromRMNKToTORV6Dialog;
class VRmnkTableReader;
struct _xmlNode;
typedef struct _xmlNode xmlNode;
class VProgressBox;
class VProgressInterface;
class wxWindow;

// One target value of a mapped row: a text bound to the statement (none for NULL), or, when
// expression is not empty, a fragment of the program's own that stands in the statement, the
// text bound to its marker when it has one. An omitted value is left out of the row's select
// and insert: any stored value matches it, and an inserted row leaves the column unset.
struct VRmnkTargetValue
{
    std::optional<std::wstring> text;
    std::string expression;
    bool omitted = false;

    bool operator==(const VRmnkTargetValue&) const = default;
};

// What the row rule makes of one export row: the values in the order of the converter's columns
// (the period column's place left empty), or a skip with the line that tells why.
struct VRmnkMappedRow
{
    std::vector<VRmnkTargetValue> values;
    bool skipped = false;
    std::wstring reason;
};

// The fields of one export row by column name; one the row lacks reads "NULL".
using VRmnkExportFields = std::function<std::wstring(const std::wstring& column)>;

struct VRmnkTableConverter;
using VRmnkConverterRule = std::function<VRmnkMappedRow(const VRmnkTableConverter& converter,
                                                        const VRmnkExportFields& fields)>;

struct VRmnkTargetColumn
{
    std::string name;
    // The export column of the value; empty for the period column.
    std::wstring source;
    // Whether a stored row must hold the same value to be the exported row's twin.
    bool compared = true;
};

struct VRmnkTableConverter
{
    // The export file in the folder, found without regard to letter case.
    std::wstring file;
    std::string table;
    // Empty for a table keyed by the way itself: the way's id then stands where the period id
    // stands otherwise.
    std::string periodTable;
    // In the order of the insert.
    std::vector<VRmnkTargetColumn> columns;
    // The closing deletes: with the kept-ID list and the period id, and with the period id alone.
    std::string deleteKept;
    std::string deleteAll;
    // Empty: every column takes its source's text, "NULL" as NULL.
    VRmnkConverterRule rule;
    // The exports the converter cannot go without, its own file among them when its absence is
    // worth a line: a missing one is logged "Не найден файл <path>" and the converter does
    // nothing. The converter's own file, when not listed, may be missing without a line.
    std::vector<std::wstring> neededFiles;
    // When set, the rule of a run made from the other exports of the folder that the rule reads
    // (found, they are among the needed files); none when they give nothing to convert by, the
    // converter then doing nothing. A file that does not parse throws. Without it, rule.
    std::function<std::optional<VRmnkConverterRule>(const VRmnkTableConverter& converter,
                                                    const std::wstring& dataFolder)>
        folderRule;
};

// The row rule of the converter applied to one export row.
VRmnkMappedRow MapRmnkExportRow(const VRmnkTableConverter& converter, const VRmnkExportFields& fields);
// The rule of a converter without one: each column its source's text, "NULL" as NULL; the start
// of the rules that change some of the values.
VRmnkMappedRow MapRmnkColumns(const VRmnkTableConverter& converter, const VRmnkExportFields& fields);
// The value of a field as the frame binds it: "NULL" is none.
std::optional<std::wstring> RmnkExportText(const std::wstring& value);

// The closing delete of a run that kept these ids: no IN list holds more than 1499 of them.
std::string RmnkClosingDelete(const VRmnkTableConverter& converter, const std::vector<std::int64_t>& keptIds,
                              const std::wstring& periodId);

// What one table of a run did.
struct VRmnkTableCounts
{
    std::wstring wayKey;
    std::string table;
    std::size_t kept = 0;
    std::int64_t deleted = 0;
    std::size_t inserted = 0;
};

// An export as a run reads it: the document, and its rows by main way.
struct VRmnkRunExport
{
    std::shared_ptr<VRmnkTableReader> reader;
    std::map<std::wstring, std::vector<const xmlNode*>> rows;
};

// One run: its context with the run's own transaction, the progress (its stop flag read before
// each row), and what the converters did.
struct VRmnkConversionRun
{
    VRmnkTablesChoices context;
    VProgressBox* progress = nullptr;
    std::vector<VRmnkTableCounts> counts;
    // The row statements run and those the database refused.
    std::size_t statements = 0;
    std::size_t refused = 0;
    // The exports by path, each parsed once in the run, with its rows by PUTGL_ID in file order.
    std::map<std::wstring, VRmnkRunExport> exports;
};

// Converts the rows of the direction (PUTGL_ID) of the converter's file into the current period
// of the way of the key (or the way, for a table without periods). A missing file or a way
// without a period changes nothing; a file that does not parse, a failing delete or a stop of the
// progress throws, the run then breaks.
void ConvertRmnkTable(VRmnkConversionRun& run, const VRmnkTableConverter& converter, const std::wstring& putglId,
                      const std::wstring& wayKey);

// A table kind of the check list: its progress text and the converters it runs.
struct VRmnkConversionKind
{
    const wchar_t* progressText;
    std::vector<const VRmnkTableConverter*> converters;
};

// The thirteen kinds in the order of the check list.
const std::vector<VRmnkConversionKind>& RmnkConversionKinds();

// The user's side of a run.
struct VRmnkConversionUser
{
    wxWindow* parent = nullptr;
    // The progress window "Загрузка данных РМН-К в ТОРВ-6" with two lines and a Cancel button
    // (NewProgressWindow when empty).
    std::function<std::unique_ptr<VProgressInterface>()> newProgress;
};

enum class VRmnkConversionOutcome
{
    COMMITTED,
    ROLLED_BACK
};

// Runs the chosen directions and kinds in a transaction of its own on the context's database (the
// context's transaction is not used) and ends it: committed with "Конвертация выполнена" and the
// counts, or, when rows were refused, as the user answers; rolled back with "Конвертация не
// выполнена, база данных не изменена: <reason>" on a break.
VRmnkConversionOutcome ConvertRmnkTables(const VRmnkTablesChoices& context, const VRmnkConversionUser& user);
// The same on the dialog's choices, under the dialog's parent.
VRmnkConversionOutcome ConvertRmnkTables(VConvertFromRMNKToTORV6Dialog& dialog);

// The CSV import's totals of the refused statements (refused > 0), then ". Сохранить результат
// конвертации?".
std::wstring RmnkRefusalQuestion(std::size_t refused, std::size_t statements);
