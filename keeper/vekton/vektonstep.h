#pragma once

// The one frame of the steps of a ВЕКТОН import. A step is a row of a literal table (VVektonStep:
// its file and elements, its journal entity and texts, its table and columns) and a row rule that
// takes the fields of one package row to the values of its insert or to its journal findings,
// without the database. RunVektonStep does the rest for every step alike: the file and the road,
// the count, update or full import, the scope filter, the row id, the date check, the deletions,
// the period of each way, the insert through one prepared statement, the journal and the summary.
// Most steps write each row as it is read; a gathering step (VVektonStep::gather) collects the rows
// of a way and writes them once the file holds no more of that way, through the same lookups and
// insert.
// Everything it writes goes into the run's import transaction, which it never commits; the journal
// rows go into the journal transaction.

#include "dblib/connection/transaction.h"
#include "dblib/values/field.h"
#include "keeper/imports/vektonimportcontext.h"
#include "baselib/log/log.h"
#include "baselib/time/timelib.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The fields of the current row by attribute name, an absent one "NULL": as text, as GetNumberText
// gives a decimal, and as a view of the text that holds while the row is current, for a rule that
// reads many values of every row without a copy of each.
struct VVektonRowFields
{
    std::function<std::wstring(std::wstring_view name)> text;
    std::function<std::wstring(std::wstring_view name)> number;
    std::function<std::wstring_view(std::wstring_view name)> view;
};

class VVektonXmlReader;
// The fields of the reader's current row.
VVektonRowFields VektonReaderFields(const VVektonXmlReader& reader);

// A journal row of a package row: the row's direction and way go with it; the ROWSTAMP only when
// withRowstamp. The log line is the text unless logText says more; a finding not journalled is
// the log line alone, logged at logLevel.
struct VVektonFinding
{
    char type = 'E';
    int code = 0;
    std::wstring text;
    std::wstring logText;
    bool withRowstamp = true;
    bool journalled = true;
    int logLevel = LOG_LEVEL_ERROR;

    bool operator==(const VVektonFinding&) const = default;
};

// A finding whose text is cut to what the journal keeps: a field's text is the package's and of any
// length.
VVektonFinding VektonFinding(char type, int code, const std::wstring& text, bool withRowstamp);

// What the row rule makes of a row that the frame has let through.
struct VVektonRowResult
{
    // The row fails its checks: its findings are journalled and it is skipped.
    bool refused = false;
    // The values of the step's columns in their order (period and bpd_id are the frame's).
    std::vector<VIBField> values;
    // Further rows of the same record, values of the same columns, of a step that writes its rows as
    // it reads them: written with the first by one statement, so that the record is stored whole or
    // not at all; it counts once.
    std::vector<std::vector<VIBField>> moreValues;
    // Findings journalled with a row that is still inserted, or the reason of a refusal.
    std::vector<VVektonFinding> findings;
    // The row's start kilometre and metre as far as the rule read them, for the journal position.
    std::optional<std::int32_t> km;
    std::optional<std::int32_t> m;
};

// The field's text as a value of a column of maxLength characters; none, with the row refused by
// 'E' -7 "Значение поля <FIELD> длиннее <n> символов", for a longer text, which the column would
// refuse only when the insert is bound.
std::optional<VIBField> VektonTextValue(const std::wstring& field, const std::wstring& text, std::size_t maxLength,
                                        VVektonRowResult& row);

// The row refused with 'E' -7: the prefix, the field's text and the way ("… Направление-путь: <key>").
VVektonRowResult VektonRefused(VVektonRowResult row, const std::wstring& prefix, const std::wstring& value,
                               const std::wstring& wayKey);

// A metre's decimal text (as GetNumberText gives it) as a NUMERIC(9,2) column keeps it: its whole
// hundredths, rounded half away from zero on the text's own digits, bound with the column's
// scale; none for a text that is no decimal and past what the column holds, which would
// otherwise wrap into another metre.
std::optional<VIBField> VektonHundredths(std::wstring_view numberText);

using VVektonRowRule = std::function<VVektonRowResult(const VVektonRowFields& fields, const std::wstring& wayKey)>;

// The rows to write of one way of a gathering step, made of the rows its rule let through, in the
// file's order: each row an insert, or, refused, only its findings (journalled at its km and m).
using VVektonWayWriter = std::function<std::vector<VVektonRowResult>(
    const std::wstring& direction, const std::wstring& way, std::vector<VVektonRowResult> gathered)>;

// What a step's row refers to: its way's current period in "<table>_PERIOD" (the column
// "<table>_period_id"), or the way itself (adm_way_id, found or made by AdmWayProcessing).
enum class VVektonLookup
{
    PERIOD,
    WAY
};

class VIBDatabase;
struct VVektonStepResult;

// One kind of the rows of a step of several tables (VVektonStep::kinds): its table, columns, texts
// of a way without a period and rule take the place of the step's.
struct VVektonStepKind
{
    // The texts of the step's kind field, each compared whole, that make a row of this kind.
    std::vector<std::wstring> codes;
    std::string table;
    std::vector<std::string> columns;
    std::wstring lookupFailure;
    std::wstring lookupFailureEnd;
    VVektonRowRule rule;
};

struct VVektonStep
{
    // The item of the dialog's list that runs the step.
    VVektonEntity entity;
    // The step's name in the log, as "ImportBoltslot".
    std::string name;
    // The file's base name ("NAKL": "NAKL.xml", the root "NAKL_result") and the row element.
    std::wstring file;
    std::wstring rowElement;
    // The journal's and the stored version's name of the kind of data.
    std::string entityName;
    // The kind of data in the mode line and, in the genitive plural, in the count line.
    std::wstring title;
    std::wstring noun;
    // What follows the title in the mode line of a full import and of an update.
    std::wstring fullImportText = L"полный импорт";
    std::wstring updateText = L"обновление";
    // The table of the rows and what their first column refers to.
    std::string table;
    VVektonLookup lookup = VVektonLookup::PERIOD;
    // Whether the road's ADM_ROAD id follows as a column (adm_road_id): the file's road must then
    // be exactly one row.
    bool roadColumn = false;
    // Whether the stored rows of an id are changed in place rather than replaced (rows of other
    // tables hang on them); a full import of every way then deletes the road's rows the file does
    // not hold.
    bool inPlace = false;
    // Of an in-place step, the stored rows of a way that a full import still replaces, just before
    // the way's first accepted row: an SQL condition on them. Empty: none.
    std::string replacedRows;
    // The name before the ROWSTAMP warning when it is not the file's.
    std::wstring rowstampLabel;
    std::wstring wayField = L"PUT_NOM";
    std::wstring idField;
    // Whether journal rows carry the kilometre and metre of the row read last.
    bool journalPosition = false;
    // A row whose field holds exactly this text is passed over before every check, without trace;
    // it still counts among the file's rows.
    std::wstring ignoreField;
    std::wstring ignoreValue;
    // Likewise a row whose field does not hold exactly this text.
    std::wstring keepField;
    std::wstring keepValue;
    // Whether the road must also have its default НОД ("По умолчанию"), without a column of it.
    bool defaultNod = false;
    // Whether the road must be exactly one row of a 32-bit id though no column takes it: else
    // 'E' -8, or 'E' -7 "Ошибочный код дороги: <code>", with the first row's ROWSTAMP, ends the step.
    bool roadChecked = false;
    // The journal's 'D' note of a step that takes no update: an update package then ends it early.
    std::wstring updateRefusal;
    // The columns the rule's values go into, in order.
    std::vector<std::string> columns;
    // The journal text of a way whose period or id cannot be had, with %1% the way code and %2% the
    // direction code, its code, and what the log line adds to it; or, when lookupFailureLog is
    // not empty, the log line that and the key.
    std::wstring lookupFailure;
    int lookupFailureCode = -6;
    std::wstring lookupFailureEnd;
    std::wstring lookupFailureLog;
    // Whether the file's E -3 starts with the title, and the log line of a bad id has a blank
    // before "RS:".
    bool titledNotLoaded = false;
    // What the log line of the file's E -3 starts with, before ": ", when not only the journal's text.
    std::wstring notLoadedLogTitle;
    bool blankBeforeRs = false;
    // Whether the journal rows of a bad id, a failed deletion and a way without a period go
    // without the row's direction, way and ROWSTAMP.
    bool bareRowFailures = false;
    // Whether those of a bad id and a failed deletion still carry the ROWSTAMP.
    bool bareFailuresKeepRowstamp = false;
    // Whether the journal rows carry the file's version date; else the journal's empty text.
    bool journalVersion = true;
    // The dates of a row that has a period of its own, when set: the row goes under the way's
    // period of exactly those dates (found or made by TempSpeedPeriodProcessing), found once a run,
    // a failure asked and told again for every row; a full import empties each such period once.
    // None when the row's dates make no period (the reason logged): the row is told as a way
    // without a period.
    std::function<std::optional<std::pair<VTime, VTime>>(const VVektonRowFields& fields)> rowDates;
    VVektonRowRule rule;
    // A step whose rows go into several tables: the kind whose codes hold the text of the row's
    // kindField takes the place of the step's table, columns, lookup texts and rule, each kind with
    // periods, a full import's emptying and deletions of its own; a row of no kind is passed over
    // without trace once the scope has let it through. Empty: the one table of the step. Neither a
    // gathering step nor one kept in place has kinds.
    std::wstring kindField;
    std::vector<VVektonStepKind> kinds;
    // The gathering shape, when set: the rows the rule lets through (no id, date or deletion of
    // their own) are collected per way, and at the way's last row in the file (a first pass over
    // the file finds it) the writer, made here once before the first way, gives that way's rows to
    // write; the ways are written in the order of their last rows, so a file grouped by way holds
    // one way's rows at a time. A way's period is looked up, and in full import its rows deleted,
    // when its first row is about to be written; the count line counts the rows attempted, not the
    // file's. Otherwise the rows are written one by one as they are read.
    std::function<VVektonWayWriter(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)> gather;
    // A step whose row is more than one row of one table (rows of several tables, each under a
    // period of its own) runs this in place of the frame's row loop, over the frame's opening,
    // journal and closing; the members above then describe its file, journal and first table.
    std::function<VVektonStepResult(VVektonImportContext& context, VIBTransaction& journalTransaction)> run;
};

class VSrvReporter;
// The journal writer of a step of the run: its rows in journalTransaction under the run's import
// and the kind of data entityName.
VSrvReporter VektonStepJournal(VVektonImportContext& context, VIBTransaction& journalTransaction,
                               const std::string& entityName);

// The row's attribute ROWSTAMP as the rowstamp column takes it: NULL with the warning
// "<FILE>: ROWSTAMP не является целым числом: <text>" when it is no whole 64-bit number (the step's
// rowstampLabel in place of the file when it has one).
VIBField VektonRowstamp(const VVektonStep& step, const VVektonRowFields& fields, std::vector<VVektonFinding>& findings);

// Whether the row's direction-way is one the context's scope takes; a direction of unknown kind
// under the kind scopes is a warning of its own ('W' -27) for every row.
bool VektonInScope(const VVektonImportContext& context, VSrvReporter& journal, const std::wstring& direction,
                   const std::wstring& way);

// What a step did.
struct VVektonStepResult
{
    std::uint32_t imported = 0;
    std::uint32_t total = 0;
    // The rows whose insert was tried.
    std::uint32_t attempted = 0;
    // Rows refused by their checks or by the database; the stored version is kept while any are.
    std::uint32_t refused = 0;
    bool updateMode = false;
    // The count line, also appended to the context's results; empty when the step ended early.
    std::wstring summary;
};

class VVektonXmlReader;
class VException;

// The findings of a row: each logged, an 'E' one with "RS: <ROWSTAMP>" after it, and journalled
// unless it is a log line alone, with the row's direction and way and, when it says so, its
// ROWSTAMP.
void ReportVektonFindings(VSrvReporter& journal, const std::vector<VVektonFinding>& findings,
                          const std::wstring& direction, const std::wstring& way, const std::wstring& rowstamp);

// An insert the database refused, called within the catch of its failure: its full description
// logged, the statement with the row's values logged and journalled as 'E' -32766 with the
// failure's reason. A failure of the database itself is thrown on (ThrowUnlessRowRefusal).
void ReportVektonInsertFailure(VSrvReporter& journal, const VException& failure, const std::string& table,
                               const std::vector<std::string>& columns, const std::vector<VIBField>& values,
                               const std::wstring& direction, const std::wstring& way);

// The closing every step shares: the count line "<noun>: <imported> из <of>" into the result's
// summary, logged and journalled as "Импортировано …" and appended to the context's results; the
// file's version stored for the road unless a row was refused.
void FinishVektonStep(VVektonImportContext& context, VSrvReporter& journal, const VVektonStep& step,
                      VVektonStepResult& result, std::uint32_t of, const std::wstring& roadCode,
                      const std::wstring& versionDate);

// "Файл <FILE>.xml прочитан не полностью.": the reason of a break when the reader fails among the
// rows.
std::wstring VektonBrokenFileText(const VVektonStep& step);

// The opening every step of a file shares: the file found and opened on its first row, its
// version date given to the journal, the road of its SITEID (roadCode, and every ADM_ROAD id of
// that code in roadIds), the rows counted (the run's count, packageRows, when it has one), the
// progress set to them, update or full import told by the first row's ISDELETE in result and in
// the mode line. A missing file ('E' -2) and an unreadable one ('E' -3) end the step alone: none.
// A road the database lacks ('E' -23) and a reader failure while counting end the import
// (VSimpleException), after the journal row.
std::unique_ptr<VVektonXmlReader> OpenVektonStepFile(VVektonImportContext& context, VSrvReporter& journal,
                                                     const VVektonStep& step, VVektonStepResult& result,
                                                     std::wstring& roadCode, std::vector<std::wstring>& roadIds);

// The reason of the break when the user cancelled the import.
inline constexpr wchar_t VEKTON_CANCELLED[] = L"импорт отменён пользователем";

// Runs the step in the context's transaction, the journal in journalTransaction. A missing file
// ('E' -2) and a file without rows ('E' -3) end the step alone. A file of a road the database
// lacks ('E' -23), a reader failure among the rows, the context's stop flag seen before a row
// (VEKTON_CANCELLED) and every database failure outside the guarded deletion and insert of a row
// end the import: VSimpleException with the reason, after what could be journalled was. The
// count of rows is the run's (packageRows) when it has one for the file.
VVektonStepResult RunVektonStep(VVektonImportContext& context, VIBTransaction& journalTransaction,
                                const VVektonStep& step);
