/*
 * Carries one step of a package import from its file to the target tables and the journal.
 * RunRmnkStep reads the package twice, first to count the rows of the step's kind and then to map
 * and insert them. MapRmnkRow turns a row into a VRmnkRowResult without touching the database
 * itself; StartRmnkRow settles direction, filter, kind and period, and MapRmnkField adds one value
 * per field. The values are matched to columns by position alone, so the order in which these
 * functions append must stay that of RmnkTargetColumns. A refused insert costs only its row, while
 * other failures leave as exceptions.
 */
#include "keeper/rmnk/stepframe.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/rmnkpackagereader.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/rmnk/rmnkcontext.h"
#include "calclib/measurements/loaderframe.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <locale>
#include <set>

namespace
{

// Stands between the direction and way codes in the text of a failed field: direction 10 and way 2
// read "10 - 2".
const std::wstring WAY_SEPARATOR = L" - ";
// The twins of one row are written under it.
const std::string TWIN_SAVEPOINT = "RMNK_TWIN_ROWS";

// Decides by the direction's type or by the chosen codes whether a row takes part. A type of -1
// passes neither MAIN nor STATION, so a direction of unknown type is loaded only under ALL or
// CHOSEN. Without withWay, CHOSEN compares the direction alone, because the rows of such a step
// have no way to compare.
bool PassesWayFilter(const VRmnkRowSettings& settings, std::int32_t type, const std::wstring& direction,
                     const std::wstring& way, bool withWay)
{
    switch (settings.wayMode)
    {
    case VRmnkWayMode::MAIN:
        return type == 0;
    case VRmnkWayMode::STATION:
        return type != 0 && type != -1;
    case VRmnkWayMode::CHOSEN:
        // One way chosen means that way alone, not every way of its direction.
        return direction == settings.wayDirectionCode && (!withWay || way == settings.wayCode);
    case VRmnkWayMode::ALL:
        break;
    }
    return true;
}

} // namespace

// Builds text for the log and the journal only; the insert itself runs with markers. Columns and
// values are written independently, so the caller must pass them in the same order and number.
std::string RmnkSqlWithValues(const std::string& table, const std::vector<std::string>& columns,
                          const std::vector<VIBField>& values)
{
    std::string text = "insert into " + table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        text += (i > 0 ? ", " : "") + columns[i];
    text += ") values (";
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        text += i > 0 ? ", " : "";
        const VIBField& value = values[i];
        // The lowest bit of a Firebird type code only says that the column may be null. Clearing
        // it lets both forms of a text type match the constants below.
        const int type = value.GetType() & ~1;
        if (value.IsNull())
            text += "NULL";
        else if (type == SQL_TEXT || type == SQL_VARYING)
        {
            std::string quoted = WStringToUtf8(value.ToString(std::locale::classic()));
            // Doubles each quote, then resumes behind the pair so that the added quote is not
            // found again: in a'b the quote at 1 gives a''b and the search goes on at 3.
            for (std::size_t pos = quoted.find('\''); pos != std::string::npos; pos = quoted.find('\'', pos + 2))
                quoted.insert(pos, 1, '\'');
            text += "'" + quoted + "'";
        }
        else
            text += WStringToUtf8(value.ToString(std::locale::classic()));
    }
    return text + ")";
}

// Columns a and b of table T give "insert into T (a, b) values (?, ?)".
std::string RmnkInsertSql(const std::string& table, const std::vector<std::string>& columns)
{
    std::string text = "insert into " + table + " (";
    std::string markers;
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        text += (i > 0 ? ", " : "") + columns[i];
        markers += i > 0 ? ", ?" : "?";
    }
    return text + ") values (" + markers + ")";
}

// For OWN_ROW the map stays empty, as StartRmnkRow then takes the type from the row. Direction
// types come without a database id, so their id is 0 and only STORED_DIRECTIONS can feed a
// directionColumn with a real one.
VRmnkDirections RmnkStepDirections(const VRmnkImportContext& context, const VRmnkStep& step)
{
    VRmnkDirections directions;
    if (step.directions == VRmnkDirectionSource::DIRECTION_TYPES)
        for (const auto& [code, type] : context.directionTypes)
            directions[code] = {0, type};
    else if (step.directions == VRmnkDirectionSource::STORED_DIRECTIONS)
    {
        VIBDataHandlerParameter rows;
        context.database->ExecuteQuery(context.transaction,
                                       "select d.code, d.enu_dir_type_id, d.id from adm_direction d order by d.code",
                                       rows);
        for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
            // A code stored twice keeps its first row.
            directions.emplace(rows.GetValue(r, 0).ToString(std::locale::classic()),
                               VRmnkDirection{rows.GetValue(r, 2).GetInt64(),
                                              static_cast<std::int32_t>(rows.GetValue(r, 1).GetInt64())});
    }
    return directions;
}

// The result holds the reader by reference and asks it at each call. One function therefore serves
// all rows as the reader moves on, but it must not outlive the reader.
VRmnkFields RmnkRowFields(const VRmnkPackageReader& reader)
{
    return [&reader](const std::string& name) {
        static const std::wstring absent = L"NULL";
        return reader.GetField(name, absent);
    };
}

bool OfRmnkStepKind(const VRmnkStep& step, const VRmnkFields& fields)
{
    // With skipValue "1", a field of "1" is left out when keepsValue is false and is the only text
    // let in when it is true. A step without skipField takes every row.
    return step.skipField.empty() || (fields(step.skipField) == step.skipValue) == step.keepsValue;
}

const VRmnkStep& RmnkRowTarget(const VRmnkStep& step, const VRmnkRowResult& row)
{
    // The kind must already be set when the step has kinds: an unset one is 0 and names the first
    // kind, and an index past the end throws.
    return step.kinds.empty() ? step : step.kinds.at(row.kind).step;
}

// This order is a contract with StartRmnkRow, which appends the period and the direction, and with
// MapRmnkRow, which appends fields and then constants. A change here without the same change there
// puts values into the wrong columns.
std::vector<std::string> RmnkTargetColumns(const VRmnkStep& step)
{
    std::vector<std::string> columns;
    if (step.period)
        columns.push_back(boost::algorithm::to_lower_copy(step.target) + "_period_id");
    if (!step.directionColumn.empty())
        columns.push_back(step.directionColumn);
    for (const VRmnkField& field : step.fields)
        columns.push_back(field.column);
    for (const auto& [column, value] : step.constants)
        columns.push_back(column);
    return columns;
}

std::wstring RmnkTooLongText(const std::string& name, std::size_t maxLength)
{
    return (ClassicFormat(L"Значение поля %1% длиннее %2% символов") %
            Utf8ToWString(boost::algorithm::to_upper_copy(name)) % maxLength)
        .str();
}

// Works on a copy, so a caller may assign the outcome back to the result it passed in. The kind,
// the warnings, the further pieces and the extra count survive; only the values are dropped.
VRmnkRowResult RmnkJournalled(VRmnkRowResult result, char type, int code, const std::wstring& text, bool withCodes,
                              bool withWay)
{
    result.action = VRmnkRowResult::VAction::JOURNALLED;
    result.values.clear();
    result.entry = {type, code, text, withCodes ? result.direction : L"",
                    withCodes && withWay ? result.way : L""};
    result.logText = text;
    return result;
}

// Expects a fresh result. When it returns false the action tells why: IGNORED for another kind of
// row, JOURNALLED for an unknown direction, and the default SKIPPED for the way filter, an
// unmatched kind or a lacking period.
bool StartRmnkRow(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields,
                  VRmnkRowResult& result)
{
    if (!OfRmnkStepKind(step, fields))
    {
        result.action = VRmnkRowResult::VAction::IGNORED;
        return false;
    }
    result.direction = fields("up_nom");
    const bool withWay = !step.wayField.empty();
    if (withWay)
        result.way = fields(step.wayField);

    // Stays -1 when an OWN_ROW step has no DIRECTION_TYPE field, and such rows then pass only the
    // filters that do not look at the type.
    std::int32_t type = -1;
    std::int64_t directionId = 0;
    if (step.directions == VRmnkDirectionSource::OWN_ROW)
    {
        for (const VRmnkField& field : step.fields)
            if (field.kind == VRmnkFieldKind::DIRECTION_TYPE)
                type = RmnkDirectionType(fields(field.name));
    }
    else
    {
        // Settings without directions count as a direction not found. The null test must come
        // first in the condition below, since the default iterator may not be compared with the
        // map's end.
        const auto found = settings.directions ? settings.directions->find(result.direction)
                                               : VRmnkDirections::const_iterator();
        if (!settings.directions || found == settings.directions->end())
        {
            if (step.directions == VRmnkDirectionSource::DIRECTION_TYPES)
                result = RmnkJournalled(result, 'W', -27,
                                        L"Не удалось определить тип направления " + result.direction +
                                            L". Направление не загружено.",
                                        false, false);
            else
                result = RmnkJournalled(result, 'E', -32,
                                        (ClassicFormat(L"Направление %1% отсутствует в БД") % result.direction).str(),
                                        true, false);
            return false;
        }
        type = found->second.type;
        directionId = found->second.id;
    }
    // Runs after the direction lookup because it needs the type. A row with an unknown direction
    // is therefore journalled even if the filter would have passed it over.
    if (!PassesWayFilter(settings, type, result.direction, result.way, withWay))
        return false;

    if (!step.kinds.empty())
    {
        const std::wstring kind = fields(step.kindField);
        const auto found = std::find_if(step.kinds.begin(), step.kinds.end(), [&](const VRmnkKind& k) {
            return std::find(k.values.begin(), k.values.end(), kind) != k.values.end();
        });
        // When several kinds list the same text, the first one wins; a text that none lists leaves
        // the row SKIPPED.
        if (found == step.kinds.end())
            return false;
        result.kind = static_cast<std::size_t>(found - step.kinds.begin());
    }
    const VRmnkStep& target = RmnkRowTarget(step, result);

    if (target.period)
    {
        // Asked last, so that rows dropped by the filter or by their kind do not reach the lookup,
        // which may journal and change stored rows. Without a lookup in the settings the row is
        // skipped as well.
        const std::optional<std::int64_t> period =
            settings.period ? settings.period(result.direction, result.way, target.target) : std::nullopt;
        if (!period)
            return false;
        result.values.push_back(VIBField::FromInt64(*period));
    }
    if (!target.directionColumn.empty())
        result.values.push_back(VIBField::FromInt64(directionId));
    return true;
}

// Appends exactly one value on success, which keeps the values in step with the columns. On
// failure the result becomes a journal entry without values, so the caller must stop at once.
bool MapRmnkField(const VRmnkStep& target, const VRmnkField& field, const VRmnkFields& fields, VRmnkRowResult& result)
{
    const std::wstring text = fields(field.name);
    // Built only for a row that fails: most rows pass.
    const auto failed = [&] {
        const std::wstring wayKey = result.direction + WAY_SEPARATOR + result.way;
        if (target.failedEnd.empty())
            result = RmnkJournalled(result, 'E', -7, field.prefix + text + L" Направление-путь: " + wayKey, true,
                                    target.journalsWay);
        else
        {
            const std::wstring line =
                field.prefix + text + L". Путь " + result.way + L", направление " + result.direction + target.failedEnd;
            result = RmnkJournalled(result, 'E', -7, target.journalsFieldAlone ? field.prefix + text : line, true,
                                    target.journalsWay);
            // RmnkJournalled has just set the log line to the journal text. This puts the full
            // line back, so the log names the way and direction even when the journal keeps the
            // field alone.
            result.logText = line;
        }
        // Goes last because both branches above set the log line; an empty one is not logged.
        if (!field.logged)
            result.logText.clear();
        return false;
    };
    switch (field.kind)
    {
    case VRmnkFieldKind::NUMBER:
    {
        const std::optional<std::int32_t> number = ParseRmnkNumber(text);
        if (!number)
            return failed();
        result.values.push_back(VIBField::FromLong(*number));
        break;
    }
    case VRmnkFieldKind::DIAMETER_KIND:
    {
        const std::optional<std::int32_t> kind = ParseRmnkNumber(text);
        if (!kind || (*kind != 0 && *kind != 1))
            return failed();
        result.values.push_back(VIBField::FromLong(*kind == 0 ? 2 : 1));
        break;
    }
    case VRmnkFieldKind::CODE:
    {
        const std::optional<std::int32_t> code = ParseRmnkNumber(text);
        // The code is a place counted from 0: with codes {5, 7} the text "1" gives 7, while "2"
        // and "-1" fail.
        if (!code || *code < 0 || static_cast<std::size_t>(*code) >= field.codes.size())
            return failed();
        result.values.push_back(VIBField::FromLong(field.codes[static_cast<std::size_t>(*code)]));
        break;
    }
    case VRmnkFieldKind::DIRECTION_TYPE:
        result.values.push_back(VIBField::FromLong(RmnkDirectionType(text)));
        break;
    case VRmnkFieldKind::SLEEPER_TYPE:
        result.values.push_back(VIBField::FromLong(text == L"1" ? 1 : 2));
        break;
    case VRmnkFieldKind::TEXT:
        // With the default maxLength of 0 any non-empty text fails, so a TEXT field has to set it.
        // An attribute the row lacks arrives as "NULL" and is measured and stored as that text.
        // This failure has its own message and ignores prefix, failedEnd and logged.
        if (text.size() > field.maxLength)
        {
            result = RmnkJournalled(result, 'E', -7, RmnkTooLongText(field.name, field.maxLength), true,
                                    target.journalsWay);
            return false;
        }
        result.values.push_back(VIBField::FromText(text));
        break;
    }
    return true;
}

VRmnkRowResult MapRmnkRow(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    if (step.rule)
        return step.rule(step, settings, fields);
    VRmnkRowResult result;
    if (!StartRmnkRow(step, settings, fields, result))
        return result;
    const VRmnkStep& target = RmnkRowTarget(step, result);
    // The first bad field ends the row, so a row with several bad fields leaves one entry.
    for (const VRmnkField& field : target.fields)
        if (!MapRmnkField(target, field, fields, result))
            return result;
    for (const auto& [column, value] : target.constants)
        result.values.push_back(value);
    // Set only once all values are in place; every earlier return leaves an action that is not
    // inserted.
    result.action = VRmnkRowResult::VAction::INSERTED;
    return result;
}

// The lines that could not be written are counted twice on purpose: before the summary for its
// text, and after it for unjournalled, which then also includes a summary line that failed itself.
void SummariseRmnkStep(VRmnkImportContext& context, VSrvReporter& reporter, const std::wstring& format,
                       VRmnkStepResult& result)
{
    result.summary = (ClassicFormat(format.c_str()) % result.inserted % result.total).str();
    if (const std::uint32_t unwritten = reporter.GetUnwrittenCount(); unwritten > 0)
        result.summary += (ClassicFormat(L" (не записано в журнал строк: %1%)") % unwritten).str();
    const std::wstring line = (ClassicFormat(L"Импортировано %1%") % result.summary).str();
    reporter.ReportRmnkInfo(line);
    result.unjournalled = reporter.GetUnwrittenCount();
    VLogStream(LOG_LEVEL_INFO) << line;
    context.AppendSummary(result.summary);
}

// Checks the file, then the road, then reads the whole package once before the first insert.
// Inserts use the run's transaction and the journal its own one; neither is committed here.
VRmnkStepResult RunRmnkStep(VRmnkImportContext& context, VRmnkStepCounters& counters, const VRmnkStep& step)
{
    // Declared first and so destroyed last: whoever sees finished raised can rely on the reporter
    // and the reader of this step being gone.
    const VRmnkFinishedFlag finishedFlag(counters.finished);
    VSrvReporter reporter(context.database, context.journalTransaction, &context.wayIds, context.importNumber,
                          WStringToUtf8(step.entity.empty() ? step.table : step.entity), false);
    VRmnkStepResult result;
    const auto journal = [&](const VRmnkJournalEntry& entry, const std::string& sql = "") {
        reporter.ReportRmnk(entry.type, entry.code, entry.text, entry.direction, entry.way, sql, L"");
    };
    const auto summarise = [&] { SummariseRmnkStep(context, reporter, step.summary, result); };
    // An end of the whole import: journalled and logged here, handled by the run.
    const auto fail = [&](int code, const std::wstring& text) {
        VLogStream(LOG_LEVEL_ERROR) << text;
        journal({'E', code, text, L"", L""});
        throw VSimpleException(text, L"", V_SOURCE);
    };

    VLogStream(LOG_LEVEL_DEBUG) << L">>>" << Utf8ToWString(step.name) << L"()";
    const VPackageFile file = FindPackageFile(FromFsPath(ToFsPath(context.packageFolder) / ToFsPath(step.file)));
    if (file.state == VPackageFileState::MISSING)
    {
        if (!step.missingText.empty())
            VLogStream(LOG_LEVEL_ERROR) << step.missingText;
        journal({'E', -2, step.missingText.empty() ? L"Файл " + step.file + L" не существует." : step.missingText,
                 L"", L""});
        // Nothing has been counted yet, so the summary reports 0 of 0.
        summarise();
        return result;
    }
    const std::wstring notLoaded = (ClassicFormat(L"Файл %1% не загружен") % step.file).str();
    if (file.state == VPackageFileState::AMBIGUOUS)
    {
        // The log gets the detailed problem, the journal only the general text. The fail that
        // follows throws, so the code below it runs only for a usable file.
        VLogStream(LOG_LEVEL_ERROR) << file.problem;
        fail(-3, notLoaded);
    }
    VRmnkPackageReader reader(context.packageFolder, Utf8ToWString(boost::algorithm::to_lower_copy(WStringToUtf8(step.table))));
    if (!reader.IsValid())
        fail(-3, notLoaded);
    reporter.SetVersionBd(reader.GetVersionBpd());

    std::vector<std::wstring> roads;
    QueryColumnTexts(context.database, context.transaction, "select first 1 r.id from adm_road r where r.code = ?",
                     roads, {VIBField::FromText(reader.GetDor())});
    if (roads.empty())
        fail(-23, (ClassicFormat(L"В БД ТОРВ-6 отсутствует дорога с номером %1%") % reader.GetDor()).str());

    const VRmnkFields fields = RmnkRowFields(reader);
    const std::wstring brokenPart = (ClassicFormat(L"Файл %1% прочитан не полностью") % step.file).str();
    std::uint32_t total = 0;
    // The reader already stands on its first row, hence the test at the end. Reading all parts
    // here also finds a broken one before anything is inserted.
    do
        total += OfRmnkStepKind(step, fields) ? 1 : 0;
    while (reader.Next());
    // Next returns false at the end of the rows and at a part that does not load alike; only
    // IsValid tells the two apart.
    if (!reader.IsValid())
        fail(-3, brokenPart);
    if (!reader.Rewind() || !reader.IsValid())
        fail(-3, notLoaded);
    result.total = total;
    counters.total.store(total);

    const VRmnkDirections directions = RmnkStepDirections(context, step);
    // One period cache per target table, so that each is cleared once per way.
    std::map<std::string, VRmnkPeriodCache> periods;
    // Keeps pointers to directions and wayIds and a lookup that refers to local objects, so all of
    // them must live as long as the row walk.
    VRmnkRowSettings settings;
    settings.wayMode = context.wayMode;
    settings.wayDirectionCode = context.wayDirectionCode;
    settings.wayCode = context.wayCode;
    settings.directions = &directions;
    // The run's ways: the journal adds the ways it looks up to the context's map meanwhile.
    const VWayIdCache wayIds = context.wayIds;
    settings.wayIds = &wayIds;
    settings.period = [&](const std::wstring& direction, const std::wstring& way,
                          const std::string& target) -> std::optional<std::int64_t> {
        std::int64_t id = 0;
        if (!RmnkGetPeriodId(context, id, direction, way, target, context.transaction, periods[target], reporter))
            return std::nullopt;
        return id;
    };
    std::set<std::wstring> replaced;
    const VRmnkRowGuard guard = step.prepare ? step.prepare(context) : VRmnkRowGuard();
    // The columns and the insert of each target table, by the step that names it.
    std::map<const VRmnkStep*, std::pair<std::vector<std::string>, std::string>> inserts;

    // One target row or journal entry of a package row.
    const auto handle = [&](VRmnkRowResult& row) {
        for (const VRmnkWarning& warning : row.warnings)
        {
            VLogStream(LOG_LEVEL_WARN) << warning.logText;
            journal(warning.entry);
        }
        if (row.action == VRmnkRowResult::VAction::JOURNALLED)
        {
            if (!row.logText.empty())
                VLogStream(LOG_LEVEL_ERROR) << row.logText;
            journal(row.entry);
        }
        // A SKIPPED row ends here without trace, though the caller has already counted it as done.
        if (row.action != VRmnkRowResult::VAction::INSERTED)
            return;
        // Comes before the delete and the insert, so a row the guard keeps out cannot remove
        // stored rows either.
        if (guard.check)
            if (const std::optional<VRmnkJournalEntry> kept = guard.check(row))
            {
                VLogStream(LOG_LEVEL_ERROR) << kept->text;
                journal(*kept);
                return;
            }
        const VRmnkStep& target = RmnkRowTarget(step, row);
        const bool twins = !target.twinColumn.empty();
        // The map is keyed by the address of the step or of its kind's step, which stays the same
        // for the whole run. The twin column is added last so that its value is the back of the
        // row's values.
        auto [prepared, added] = inserts.try_emplace(&target);
        if (added)
        {
            prepared->second.first = RmnkTargetColumns(target);
            if (twins)
                prepared->second.first.push_back(target.twinColumn);
            prepared->second.second = RmnkInsertSql(target.target, prepared->second.first);
        }
        const std::vector<std::string>& columns = prepared->second.first;
        const std::string& insert = prepared->second.second;
        // Deletes only at the first row with a given set of values. A second delete for the same
        // values would remove what this step has just inserted.
        if (context.clearWays && !target.replacedBy.empty())
        {
            std::string condition;
            std::vector<VIBField> values;
            std::wstring key;
            for (const std::string& column : target.replacedBy)
            {
                // Each column of replacedBy must be among the target's columns that already have a
                // value, or at() throws.
                const std::size_t at = std::find(columns.begin(), columns.end(), column) - columns.begin();
                condition += (condition.empty() ? "" : " and ") + column + " = ?";
                values.push_back(row.values.at(at));
                // The line end after each value keeps the keys apart: 1 and 23 give "1\n23\n", 12
                // and 3 give "12\n3\n", while both would read "123" without it.
                key += row.values.at(at).ToString(std::locale::classic()) + L'\n';
            }
            // A refusal (rows of other tables refer to it) passes: the package cannot be applied.
            if (replaced.insert(key).second)
                context.database->ExecuteCachedWithParams(context.transaction,
                                                          "delete from " + target.target + " where " + condition, values);
        }
        if (twins)
        {
            // Only makes room at the back; the loop below overwrites it with each twin's value in
            // turn. The savepoint is set before the first twin so that all of them can be undone
            // together.
            row.values.push_back(target.twinValues.front());
            context.database->Savepoint(context.transaction, TWIN_SAVEPOINT);
        }
        std::size_t twin = 0;
        try
        {
            // Without twins the condition is false at once and the insert runs a single time. With
            // two twin values it runs for places 0 and 1 and stops when twin reaches 2.
            do
            {
                if (twins)
                    row.values.back() = target.twinValues.at(twin);
                context.database->ExecuteCachedWithParams(context.transaction, insert, row.values);
            } while (twins && ++twin < target.twinValues.size());
            if (twins)
                context.database->ReleaseSavepoint(context.transaction, TWIN_SAVEPOINT);
            // Counts the package's row once, however many twins it wrote, and only after the last
            // of them was accepted.
            ++result.inserted;
            if (guard.stored)
                guard.stored(row);
        }
        catch (const VException& e)
        {
            // Whatever gets past this call is treated as the loss of one row: it is undone, logged
            // and journalled, and the step goes on.
            ThrowUnlessRowRefusal(e);
            // The twins written before the refused one go with it.
            if (twins)
            {
                // Rolling back to a savepoint leaves it standing, so it is released as well before
                // the next row sets one of the same name.
                context.database->RollbackToSavepoint(context.transaction, TWIN_SAVEPOINT);
                context.database->ReleaseSavepoint(context.transaction, TWIN_SAVEPOINT);
            }
            // For twins the last value is that of the refused twin, so the statement shows the
            // insert that failed.
            const std::string sql = RmnkSqlWithValues(target.target, columns, row.values);
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
            const std::wstring text = LoaderFailureReason(e);
            const std::wstring way = target.journalsWay ? row.way : L"";
            if (target.kmColumn.empty())
                journal({'E', -32766, text, row.direction, way}, sql);
            else
            {
                // Finds the value by the place of its column, so kmColumn and mColumn must both
                // name target columns that hold whole numbers.
                const auto position = [&](const std::string& column) {
                    const std::size_t at = std::find(columns.begin(), columns.end(), column) - columns.begin();
                    return static_cast<std::int32_t>(row.values.at(at).GetInt64());
                };
                reporter.ReportRmnkDbErrorAt('E', position(target.kmColumn), position(target.mColumn), text,
                                             row.direction, way, sql, L"");
            }
        }
    };

    do
    {
        // Checked before each row, so a stop waits at most for the row in hand and its pieces.
        if (context.stop.load())
            throw VUserException(L"Импорт прерван пользователем");
        VRmnkRowResult row = MapRmnkRow(step, settings, fields);
        // In a do loop, continue goes to the condition, so the reader still moves to the next row.
        if (row.action == VRmnkRowResult::VAction::IGNORED)
            continue;
        counters.done.fetch_add(1);
        // Raises both totals alike. A row with counted 2 adds 2 here, on top of the 1 it got in
        // the counting pass.
        result.total += row.counted;
        counters.total.fetch_add(row.counted);
        handle(row);
        // One level deep: a piece's own further pieces are not looked at.
        for (VRmnkRowResult& piece : row.more)
            handle(piece);
    } while (reader.Next());
    // A part may fail on the second reading too. Rows are already inserted by then, and the
    // exception leaves their fate to the owner of the transaction.
    if (!reader.IsValid())
        fail(-3, brokenPart);
    summarise();
    return result;
}
