#pragma once

// The one frame of the steps of an РМН-К package import. A step is a row of a literal table
// (VRmnkStep: the package table and its file, the target table, the fields with their checks and
// prefixes, the constant columns, the summary format; or the kinds of row that choose among
// several target tables; or a row rule of its own and a guard against the stored rows) and the
// row rule MapRmnkRow, which takes one package row to its target
// row or to its journal entry without the database. RunRmnkStep checks the file and the road,
// counts the rows, walks them (stopping when asked), asks for the periods, inserts through one
// prepared statement per target table (a row of twins under a savepoint) and writes the journal;
// all in the transactions of the run's context.

#include "dblib/values/field.h"
#include "keeper/rmnk/rmnkcontext.h"
#include "keeper/rmnk/stephelpers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How a field's text becomes its target value.
enum class VRmnkFieldKind
{
    // A whole number (ParseRmnkNumber).
    NUMBER,
    // The bolt-hole kind: 0 gives the diameter id 2, 1 gives 1; anything else fails.
    DIAMETER_KIND,
    // A direction type word (RmnkDirectionType); never fails.
    DIRECTION_TYPE,
    // A text of at most maxLength characters.
    TEXT,
    // The sleeper type: exactly "1" gives 1, any other text 2; never fails.
    SLEEPER_TYPE,
    // A whole number that is a place among the field's codes gives the id at that place; any other
    // text fails.
    CODE
};

struct VRmnkField
{
    // The attribute, in lower case as the package writes it.
    std::string name;
    std::string column;
    VRmnkFieldKind kind = VRmnkFieldKind::NUMBER;
    // Of a failed NUMBER or DIAMETER_KIND: the start of the message, the text and the way follow.
    std::wstring prefix;
    std::size_t maxLength = 0;
    // Whether a failure of the field is also logged, not only journalled.
    bool logged = true;
    // Of CODE: the id of each package code, the code being the place.
    std::vector<std::int32_t> codes;
};

// Where a step's rows find their direction.
enum class VRmnkDirectionSource
{
    // The run's direction types; a direction they lack: 'W' -27.
    DIRECTION_TYPES,
    // The directions stored in the database; a direction they lack: 'E' -32.
    STORED_DIRECTIONS,
    // The row is a direction: its type is one of its fields.
    OWN_ROW
};

// A direction the rows of a step may name.
struct VRmnkDirection
{
    std::int64_t id = 0;
    std::int32_t type = -1;
};
using VRmnkDirections = std::map<std::wstring, VRmnkDirection>;

// A journal row of a package row.
struct VRmnkJournalEntry
{
    char type = 'E';
    int code = 0;
    std::wstring text;
    // The codes written with the row, empty when none.
    std::wstring direction;
    std::wstring way;

    bool operator==(const VRmnkJournalEntry&) const = default;
};

// A warning about a row, which does not keep it from its target; logged with its own line.
struct VRmnkWarning
{
    VRmnkJournalEntry entry;
    std::wstring logText;

    bool operator==(const VRmnkWarning&) const = default;
};

// The fields of one package row, asked by lower-case name; one the row lacks reads "NULL".
using VRmnkFields = std::function<std::wstring(const std::string& name)>;

class VRmnkPackageReader;

// The fields of the reader's current row, as the row rules ask for them.
VRmnkFields RmnkRowFields(const VRmnkPackageReader& reader);
// The period id of the way's rows of the target table, none when the way has none (the lookup
// journals that).
using VRmnkPeriodLookup = std::function<std::optional<std::int64_t>(
    const std::wstring& direction, const std::wstring& way, const std::string& target)>;

// What the row rule needs besides the row.
struct VRmnkRowSettings
{
    VRmnkWayMode wayMode = VRmnkWayMode::ALL;
    std::wstring wayDirectionCode;
    std::wstring wayCode;
    const VRmnkDirections* directions = nullptr;
    VRmnkPeriodLookup period;
    // "<direction> - <way>" to the ADM_WAY id, for the steps whose rows name their way by its id.
    const VWayIdCache* wayIds = nullptr;
};

struct VRmnkRowResult
{
    enum class VAction
    {
        // Not of the step's kind: not even counted.
        IGNORED,
        // Filtered out, or left by the period lookup: no trace of its own.
        SKIPPED,
        JOURNALLED,
        INSERTED
    };
    VAction action = VAction::SKIPPED;
    std::wstring direction;
    std::wstring way;
    // The target row in the order of RmnkTargetColumns, for INSERTED.
    std::vector<VIBField> values;
    // For JOURNALLED.
    VRmnkJournalEntry entry;
    // The line logged with the entry; empty for none.
    std::wstring logText;
    // Warnings about the row, journalled and logged before its insert or its own entry.
    std::vector<VRmnkWarning> warnings;
    // The index of the row's kind among the step's kinds, for a step with kinds.
    std::size_t kind = 0;
    // The further target rows and journal entries of the same package row, each handled after
    // this one in this order, whatever became of this one.
    std::vector<VRmnkRowResult> more;
    // What the package row adds to the step's count of rows besides itself (the values met in it
    // that are counted apart).
    std::uint32_t counted = 0;
};

struct VRmnkStep;
struct VRmnkKind;

// A step's own row rule in place of the section rule of MapRmnkRow.
using VRmnkRowRule = std::function<VRmnkRowResult(const VRmnkStep& step, const VRmnkRowSettings& settings,
                                                  const VRmnkFields& fields)>;

// What a step checks against the stored rows before each insert, made once per run of the step
// after its rows are counted: check gives the entry of a row that is not to be inserted, stored
// is told of every row inserted.
struct VRmnkRowGuard
{
    std::function<std::optional<VRmnkJournalEntry>(const VRmnkRowResult& row)> check;
    std::function<void(const VRmnkRowResult& row)> stored;
};
using VRmnkStepPreparation = std::function<VRmnkRowGuard(VRmnkImportContext& context)>;

struct VRmnkStep
{
    // The step's name in the log, such as "RMNK_ImportWay".
    std::string name;
    // The first file of the package table as the package names it, such as "WAY.00.xml".
    std::wstring file;
    // When not empty, the journal text of a missing file, which is logged too; otherwise
    // "Файл <file> не существует." is journalled alone.
    std::wstring missingText;
    // The package table ("way"), also the journal's entity unless entity names another.
    std::wstring table;
    std::wstring entity;
    // The table the rows go into.
    std::string target;
    VRmnkDirectionSource directions = VRmnkDirectionSource::DIRECTION_TYPES;
    // The attribute of the way code ("put_nom", "nom"); empty for a step without ways.
    std::string wayField;
    // Whether the rows belong to their way's period of the target table (the first column).
    bool period = false;
    // The column that takes the id of a stored direction.
    std::string directionColumn;
    // Whether the journal rows of the step name the way (a step that creates ways or directions
    // names the direction alone).
    bool journalsWay = true;
    // With "Очищать направления-пути", a stored row of the same values in these target columns
    // goes before the first row of those values is inserted.
    std::vector<std::string> replacedBy;
    std::vector<VRmnkField> fields;
    // A row whose attribute skipField holds exactly skipValue is not of the step's kind: passed
    // over without count or trace. With keepsValue it is the other way round: only such rows are.
    std::string skipField;
    std::wstring skipValue;
    bool keepsValue = false;
    // Columns of the same value in every row, after the fields.
    std::vector<std::pair<std::string, VIBField>> constants;
    // Of a failed field, when not empty: the message reads "<prefix><text>. Путь <way>, направление
    // <direction>" and this end instead of the way text; with journalsFieldAlone the journal keeps
    // the prefix and the text only.
    std::wstring failedEnd;
    bool journalsFieldAlone = false;
    // The target columns whose values a refused insert journals as its kilometre and metre; none
    // when empty.
    std::string kmColumn;
    std::string mColumn;
    // When not empty, every row is inserted once for each of these values of twinColumn, all of
    // them or none: one row refused undoes its twins and the row counts as refused.
    std::string twinColumn;
    std::vector<VIBField> twinValues;
    // When not empty, the attribute kindField chooses the step that takes the row among kinds (its
    // target, period, fields, constants and messages), after the direction and the way filter; a
    // row of no kind is counted and passed over without trace. A step with a rule of its own and
    // no kindField has kinds that its rule chooses for each target row.
    std::string kindField;
    std::vector<VRmnkKind> kinds;
    // The summary with %1% rows inserted and %2% rows counted, such as "путей: %1% из %2%".
    std::wstring summary;
    // The rule of a step whose rows are no sections of the fields above (the fields then only
    // name the target columns in the order of the values).
    VRmnkRowRule rule;
    // Run after the rows are counted, before the first insert.
    VRmnkStepPreparation prepare;
};

struct VRmnkKind
{
    // The texts of kindField that choose the step, compared exactly.
    std::vector<std::wstring> values;
    VRmnkStep step;
};

// Whether a row is of the step's kind at all (skipField): one that is not is not even counted.
bool OfRmnkStepKind(const VRmnkStep& step, const VRmnkFields& fields);

// The step whose target a mapped row goes into: its kind's, or the step itself.
const VRmnkStep& RmnkRowTarget(const VRmnkStep& step, const VRmnkRowResult& row);

// The target columns of a step in the order of its values: the period, the stored direction, the
// fields, then the constants (a step with kinds: see those of its kinds).
std::vector<std::string> RmnkTargetColumns(const VRmnkStep& step);

// The row rule: the direction, the way filter, the period and the fields, in this order; the first
// that fails decides. A step with a rule of its own is mapped by that rule.
VRmnkRowResult MapRmnkRow(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields);

// The start every row rule shares: the kind, the direction, the way filter, the kind of row of a
// step with kinds and, of a step (or kind) with periods, the period as the first value. False with the result to give when the row ends there.
bool StartRmnkRow(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields,
                  VRmnkRowResult& result);

// The entry text of a field longer than its column: "Значение поля <NAME> длиннее <n> символов".
std::wstring RmnkTooLongText(const std::string& name, std::size_t maxLength);

// Adds the value of one field of the row to the result's values by the field's kind; false with
// the result turned into the field's journal entry when the text is no value of that kind.
bool MapRmnkField(const VRmnkStep& target, const VRmnkField& field, const VRmnkFields& fields, VRmnkRowResult& result);

// The insert of the columns into the table with a marker for each, and the same statement as the
// journal shows it, the row's values in place of the markers.
std::string RmnkInsertSql(const std::string& table, const std::vector<std::string>& columns);
std::string RmnkSqlWithValues(const std::string& table, const std::vector<std::string>& columns,
                              const std::vector<VIBField>& values);

// The result turned into the journal entry of the row: the row's direction and way codes when
// withCodes (the way only when withWay too), nothing of its values; the text is also its log line.
VRmnkRowResult RmnkJournalled(VRmnkRowResult result, char type, int code, const std::wstring& text, bool withCodes,
                              bool withWay);

// What a step did.
struct VRmnkStepResult
{
    std::uint32_t inserted = 0;
    std::uint32_t total = 0;
    // Journal rows that could not be written.
    std::uint32_t unjournalled = 0;
    // The summary line, also appended to the context's results text.
    std::wstring summary;
};

// The directions the rows of the step may name: the run's direction types, or those stored.
VRmnkDirections RmnkStepDirections(const VRmnkImportContext& context, const VRmnkStep& step);

// Sets finished as the step leaves, whichever way.
class VRmnkFinishedFlag
{
public:
    explicit VRmnkFinishedFlag(std::atomic<bool>& finished) : finished(finished) {}
    ~VRmnkFinishedFlag() { finished.store(true); }
    VRmnkFinishedFlag(const VRmnkFinishedFlag&) = delete;
    VRmnkFinishedFlag& operator=(const VRmnkFinishedFlag&) = delete;

private:
    std::atomic<bool>& finished;
};

// The end of a step: its summary of the format (%1% inserted, %2% of the total) with the journal
// rows that could not be written, journalled ("Импортировано …"), logged and added to the
// context's results text.
void SummariseRmnkStep(VRmnkImportContext& context, VSrvReporter& reporter, const std::wstring& format,
                       VRmnkStepResult& result);

// Runs the step in the context's transactions and raises counters.finished on every path. A missing
// package file is journalled ('E' -2) and ends the step with its summary. A file that does not load
// ('E' -3), a road the database lacks ('E' -23), a part that does not load, the stop flag and any
// database failure outside the insert of a row end the import: VSimpleException (VUserException
// for the stop) with the reason as message, after what could be journalled was.
VRmnkStepResult RunRmnkStep(VRmnkImportContext& context, VRmnkStepCounters& counters, const VRmnkStep& step);
