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

#include "keeper/imports/importperiods.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/rmnkconversionchoices.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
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

// A section of a way, from its start to its end kilometre and metre.
struct VRmnkSectionExtent
{
    int startKm = 0;
    int startM = 0;
    int endKm = 0;
    int endM = 0;

    bool operator==(const VRmnkSectionExtent&) const = default;
};

// What the row rule makes of one export row: the values in the order of the converter's columns
// (the period column's place left empty), or a skip with the line that tells why.
struct VRmnkMappedRow
{
    std::vector<VRmnkTargetValue> values;
    bool skipped = false;
    std::wstring reason;
    // A skipped row the schema would refuse: counted among the run's refused statements, so that
    // the user is asked whether to keep the run.
    bool refused = false;
    // For a converter that stores a section as its centre and length: the section, which the
    // frame places on the way's kilometres to fill those values.
    std::optional<VRmnkSectionExtent> extent;
};

// The fields of one export row by column name; one the row lacks reads "NULL".
using VRmnkExportFields = std::function<std::wstring(const std::wstring& column)>;

struct VRmnkTableConverter;
struct VRmnkConversionRun;
using VRmnkConverterRule = std::function<VRmnkMappedRow(const VRmnkTableConverter& converter,
                                                        const VRmnkExportFields& fields)>;

// The source of a column whose value the row rule alone gives (a constant, a value worked out from
// another file): no export row has a field of this name, so it reads "NULL" there.
inline constexpr wchar_t RMNK_RULE_VALUE[] = L"=";

struct VRmnkTargetColumn
{
    std::string name;
    // The export column of the value; empty for the period column, RMNK_RULE_VALUE for a value of
    // the rule's own.
    std::wstring source;
    // Whether a stored row must hold the same value to be the exported row's twin.
    bool compared = true;
};

// The places among a converter's columns of the centre (kilometre, metre) and the length of a
// section stored that way, and what its rows are called in the lines of their skips ("Мост").
struct VRmnkCentreColumns
{
    std::wstring what;
    std::size_t km = 0;
    std::size_t m = 0;
    std::size_t length = 0;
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
    // A file that several converters share: only the rows whose kind column holds exactly one of
    // the kinds are this converter's, the others are passed over without a line.
    std::wstring kindColumn;
    std::vector<std::wstring> kinds;
    // A missing file is told at level error, "Не найден файл <path>"; otherwise it is silent.
    bool reportMissing = false;
    // Set: the rule gives each row's section (VRmnkMappedRow::extent), and the frame stores its
    // centre and length as the way's kilometres place them (half the length from the start,
    // taken towards zero); a start after the end as the kilometres run is skipped with a line.
    std::optional<VRmnkCentreColumns> centre;
    // The closing deletes: with the kept-ID list and the period id, and with the period id alone.
    std::string deleteKept;
    std::string deleteAll;
    // Empty: every column takes its source's text, "NULL" as NULL.
    VRmnkConverterRule rule;
    // For a rule that needs more than the row (an enumeration of the database, the other files of
    // the folder): reads that once per table and direction, in the run's transaction and from the
    // run's exports, and gives the rule bound to it, or none when the converter is to leave the
    // table as it is (a missing file it cannot go without told once per run). Called when the
    // export file exists, before the period is looked up; its database failures and parse errors
    // break the run.
    std::function<std::optional<VRmnkConverterRule>(VRmnkConversionRun& run, const std::wstring& wayKey)> prepare;
};

// The row rule of the converter applied to one export row (for a converter that prepares its
// rule, the columns alone: the prepared rule is applied by the caller that prepared it).
VRmnkMappedRow MapRmnkExportRow(const VRmnkTableConverter& converter, const VRmnkExportFields& fields);
// The rule of a converter without one: each column its source's text, "NULL" as NULL; the start
// of the rules that change some of the values.
VRmnkMappedRow MapRmnkColumns(const VRmnkTableConverter& converter, const VRmnkExportFields& fields);
// The value of a field as the frame binds it: "NULL" is none.
std::optional<std::wstring> RmnkExportText(const std::wstring& value);

// The closing delete of a run that kept these ids: no IN list holds more than 1499 of them.
std::string RmnkClosingDelete(const VRmnkTableConverter& converter, const std::vector<std::int64_t>& keptIds,
                              const std::wstring& periodId);

// A row's section that ends before it starts, as the reason of its skip: "<what> <start> -
// <end> не загружен: начало позже конца".
std::wstring RmnkStartAfterEnd(const std::wstring& what, const VRmnkSectionExtent& extent);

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
    // The export files by name as the run's folder held them when first looked for.
    std::map<std::wstring, VPackageFile> exportFiles;
    // The files whose absence the log has told in this run.
    std::set<std::wstring> missingTold;
    // The ways found or made in this run by their keys: a way once had stays for the run.
    std::map<std::wstring, std::wstring> wayIds;
    // The current periods found or made in this run by way key and period table: the run's own
    // transaction changes no period once it has it.
    std::map<std::pair<std::wstring, std::string>, std::wstring> periodIds;
    // The current periods of every way by period table, read on the table's first lookup: each
    // way's is looked up once, and only the run's lookups make periods.
    std::map<std::string, VCurrentPeriods> currentPeriods;
    // What a converter's prepare reads once for every direction of the run (a directory of the
    // folder), under the name of its file.
    std::map<std::wstring, std::any> prepared;
};

// The export of the path as the run reads it: parsed on the first call of the run (a file that
// does not parse throws), its reader rewound to the first row on each call.
VRmnkRunExport& RmnkRunExport(VRmnkConversionRun& run, const std::wstring& path);

// How far ConvertRmnkTable got with a table.
enum class VRmnkTableOutcome
{
    NO_FILE,
    NO_PERIOD,
    // The file holds no row: the table is left as it was.
    NO_ROWS,
    CONVERTED
};

// Converts the rows of the direction (PUTGL_ID) of the converter's file into the current period
// of the way of the key (or the way, for a table without periods). A missing file or a way
// without a period changes nothing; a file that does not parse, a failing delete or a stop of the
// progress throws, the run then breaks.
VRmnkTableOutcome ConvertRmnkTable(VRmnkConversionRun& run, const VRmnkTableConverter& converter,
                                   const std::wstring& putglId, const std::wstring& wayKey);

// The current period of the way of the key in the period table, found or made by the imports'
// rule in the run's transaction, once per run; false when the way cannot be had.
bool RmnkConversionPeriod(VRmnkConversionRun& run, const std::wstring& wayKey, const std::string& periodTable,
                          std::wstring& periodId);

// RmnkAdmWayProcessing in the run, each way looked up (or made) once per run.
bool RmnkConversionWay(VRmnkConversionRun& run, std::wstring& wayId, const std::wstring& wayKey);

// Throws the break of Cancel when the run's progress window asks to stop.
void ThrowIfRmnkRunStopped(const VRmnkConversionRun& run);

// Passes over a row its rule skipped: the reason goes to the log at level error, and a row the
// schema would refuse is counted among the refused statements.
void PassOverRmnkRow(VRmnkConversionRun& run, const VRmnkMappedRow& row);

// The way's work of a kind whose converters depend on each other.
using VRmnkKindConversion =
    std::function<void(VRmnkConversionRun& run, const std::wstring& putglId, const std::wstring& wayKey)>;

// A table kind of the check list: its progress text and the converters it runs, one after
// another, or, when convert is set, as it runs them (the converters then list its row rules).
struct VRmnkConversionKind
{
    const wchar_t* progressText;
    std::vector<const VRmnkTableConverter*> converters;
    VRmnkKindConversion convert;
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
