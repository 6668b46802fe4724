#include "keeper/rmnk/stepframe.h"

#include "keeper/imports/packagefiles.h"
#include "keeper/imports/rmnkpackagereader.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/rmnk/rmnkcontext.h"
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

const std::wstring WAY_SEPARATOR = L" - ";

bool OfStepKind(const VRmnkStep& step, const VRmnkFields& fields)
{
    return step.skipField.empty() || fields(step.skipField) != step.skipValue;
}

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

VRmnkRowResult Journalled(VRmnkRowResult result, char type, int code, const std::wstring& text, bool withCodes,
                          bool withWay)
{
    result.action = VRmnkRowResult::VAction::JOURNALLED;
    result.values.clear();
    result.entry = {type, code, text, withCodes ? result.direction : L"",
                    withCodes && withWay ? result.way : L""};
    return result;
}

// The statement as the journal shows it, the row's values in place of its markers.
std::string SqlWithValues(const std::string& table, const std::vector<std::string>& columns,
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
        const int type = value.GetType() & ~1;
        if (value.IsNull())
            text += "NULL";
        else if (type == SQL_TEXT || type == SQL_VARYING)
        {
            std::string quoted = WStringToUtf8(value.ToString(std::locale::classic()));
            for (std::size_t pos = quoted.find('\''); pos != std::string::npos; pos = quoted.find('\'', pos + 2))
                quoted.insert(pos, 1, '\'');
            text += "'" + quoted + "'";
        }
        else
            text += WStringToUtf8(value.ToString(std::locale::classic()));
    }
    return text + ")";
}

std::string InsertSql(const std::string& table, const std::vector<std::string>& columns)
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

// The directions the rows of the step may name.
VRmnkDirections StepDirections(const VRmnkImportContext& context, const VRmnkStep& step)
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

// Sets finished as the step leaves, whichever way.
class VFinishedFlag
{
public:
    explicit VFinishedFlag(std::atomic<bool>& finished) : finished(finished) {}
    ~VFinishedFlag() { finished.store(true); }
    VFinishedFlag(const VFinishedFlag&) = delete;
    VFinishedFlag& operator=(const VFinishedFlag&) = delete;

private:
    std::atomic<bool>& finished;
};

// Whether the import transaction still answers: a refused row leaves it usable, a lost connection
// does not.
bool StillConnected(VRmnkImportContext& context)
{
    try
    {
        VIBDataHandlerParameter probe;
        context.database->ExecuteQuery(context.transaction, "select 1 from rdb$database", probe);
        return true;
    }
    catch (const VException&)
    {
        return false;
    }
}

} // namespace

std::vector<std::string> RmnkTargetColumns(const VRmnkStep& step)
{
    std::vector<std::string> columns;
    if (step.period)
        columns.push_back(boost::algorithm::to_lower_copy(step.target) + "_period_id");
    if (!step.directionColumn.empty())
        columns.push_back(step.directionColumn);
    for (const VRmnkField& field : step.fields)
        columns.push_back(field.column);
    return columns;
}

VRmnkRowResult MapRmnkRow(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    VRmnkRowResult result;
    if (!OfStepKind(step, fields))
    {
        result.action = VRmnkRowResult::VAction::IGNORED;
        return result;
    }
    result.direction = fields("up_nom");
    const bool withWay = !step.wayField.empty();
    if (withWay)
        result.way = fields(step.wayField);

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
        const auto found = settings.directions ? settings.directions->find(result.direction)
                                               : VRmnkDirections::const_iterator();
        if (!settings.directions || found == settings.directions->end())
        {
            if (step.directions == VRmnkDirectionSource::DIRECTION_TYPES)
                return Journalled(result, 'W', -27,
                                  L"Не удалось определить тип направления " + result.direction +
                                      L". Направление не загружено.",
                                  false, false);
            return Journalled(result, 'E', -32,
                              (ClassicFormat(L"Направление %1% отсутствует в БД") % result.direction).str(), true,
                              false);
        }
        type = found->second.type;
        directionId = found->second.id;
    }
    if (!PassesWayFilter(settings, type, result.direction, result.way, withWay))
        return result;

    if (step.period)
    {
        const std::optional<std::int64_t> period =
            settings.period ? settings.period(result.direction, result.way) : std::nullopt;
        if (!period)
            return result;
        result.values.push_back(VIBField::FromInt64(*period));
    }
    if (!step.directionColumn.empty())
        result.values.push_back(VIBField::FromInt64(directionId));

    for (const VRmnkField& field : step.fields)
    {
        const std::wstring text = fields(field.name);
        // Built only for a row that fails: most rows pass.
        const auto failed = [&] {
            return field.prefix + text + L" Направление-путь: " + result.direction + WAY_SEPARATOR + result.way;
        };
        switch (field.kind)
        {
        case VRmnkFieldKind::NUMBER:
        {
            const std::optional<std::int32_t> number = ParseRmnkNumber(text);
            if (!number)
                return Journalled(result, 'E', -7, failed(), true, step.journalsWay);
            result.values.push_back(VIBField::FromLong(*number));
            break;
        }
        case VRmnkFieldKind::DIAMETER_KIND:
        {
            const std::optional<std::int32_t> kind = ParseRmnkNumber(text);
            if (!kind || (*kind != 0 && *kind != 1))
                return Journalled(result, 'E', -7, failed(), true, step.journalsWay);
            result.values.push_back(VIBField::FromLong(*kind == 0 ? 2 : 1));
            break;
        }
        case VRmnkFieldKind::DIRECTION_TYPE:
            result.values.push_back(VIBField::FromLong(type));
            break;
        case VRmnkFieldKind::TEXT:
            if (text.size() > field.maxLength)
                return Journalled(result, 'E', -7,
                                  (ClassicFormat(L"Значение поля %1% длиннее %2% символов") %
                                   Utf8ToWString(boost::algorithm::to_upper_copy(field.name)) % field.maxLength)
                                      .str(),
                                  true, step.journalsWay);
            result.values.push_back(VIBField::FromText(text));
            break;
        }
    }
    result.action = VRmnkRowResult::VAction::INSERTED;
    return result;
}

VRmnkStepResult RunRmnkStep(VRmnkImportContext& context, VRmnkStepCounters& counters, const VRmnkStep& step)
{
    const VFinishedFlag finishedFlag(counters.finished);
    VSrvReporter reporter(context.database, context.journalTransaction, &context.wayIds, context.importNumber,
                          WStringToUtf8(step.table), false);
    VRmnkStepResult result;
    const auto journal = [&](const VRmnkJournalEntry& entry, const std::string& sql = "") {
        reporter.ReportRmnk(entry.type, entry.code, entry.text, entry.direction, entry.way, sql, L"");
    };
    const auto summarise = [&] {
        result.summary = (ClassicFormat(step.summary.c_str()) % result.inserted % result.total).str();
        if (const std::uint32_t unwritten = reporter.GetUnwrittenCount(); unwritten > 0)
            result.summary += (ClassicFormat(L" (не записано в журнал строк: %1%)") % unwritten).str();
        const std::wstring line = (ClassicFormat(L"Импортировано %1%") % result.summary).str();
        reporter.ReportRmnkInfo(line);
        result.unjournalled = reporter.GetUnwrittenCount();
        VLogStream(LOG_LEVEL_INFO) << line;
        context.AppendSummary(result.summary);
    };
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
        journal({'E', -2, L"Файл " + step.file + L" не существует.", L"", L""});
        summarise();
        return result;
    }
    const std::wstring notLoaded = (ClassicFormat(L"Файл %1% не загружен") % step.file).str();
    if (file.state == VPackageFileState::AMBIGUOUS)
    {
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

    const VRmnkFields fields = [&reader](const std::string& name) {
        return reader.GetField(Utf8ToWString(name), L"NULL", true);
    };
    const std::wstring brokenPart = (ClassicFormat(L"Файл %1% прочитан не полностью") % step.file).str();
    std::uint32_t total = 0;
    do
        total += OfStepKind(step, fields) ? 1 : 0;
    while (reader.Next());
    if (!reader.IsValid())
        fail(-3, brokenPart);
    if (!reader.Rewind() || !reader.IsValid())
        fail(-3, notLoaded);
    result.total = total;
    counters.total.store(total);

    const VRmnkDirections directions = StepDirections(context, step);
    const std::vector<std::string> columns = RmnkTargetColumns(step);
    const std::string insert = InsertSql(step.target, columns);
    VRmnkPeriodCache periods;
    VRmnkRowSettings settings;
    settings.wayMode = context.wayMode;
    settings.wayDirectionCode = context.wayDirectionCode;
    settings.wayCode = context.wayCode;
    settings.directions = &directions;
    settings.period = [&](const std::wstring& direction, const std::wstring& way) -> std::optional<std::int64_t> {
        std::int64_t id = 0;
        if (!RmnkGetPeriodId(context, id, direction, way, step.target, context.transaction, periods, reporter))
            return std::nullopt;
        return id;
    };
    std::set<std::wstring> replaced;

    do
    {
        if (context.stop.load())
            throw VUserException(L"Импорт прерван пользователем");
        const VRmnkRowResult row = MapRmnkRow(step, settings, fields);
        if (row.action == VRmnkRowResult::VAction::IGNORED)
            continue;
        counters.done.fetch_add(1);
        if (row.action == VRmnkRowResult::VAction::JOURNALLED)
        {
            VLogStream(LOG_LEVEL_ERROR) << row.entry.text;
            journal(row.entry);
        }
        if (row.action != VRmnkRowResult::VAction::INSERTED)
            continue;
        if (context.clearWays && !step.replacedBy.empty())
        {
            std::string condition;
            std::vector<VIBField> values;
            std::wstring key;
            for (const std::string& column : step.replacedBy)
            {
                const std::size_t at = std::find(columns.begin(), columns.end(), column) - columns.begin();
                condition += (condition.empty() ? "" : " and ") + column + " = ?";
                values.push_back(row.values.at(at));
                key += row.values.at(at).ToString(std::locale::classic()) + L'\n';
            }
            // A refusal (rows of other tables refer to it) passes: the package cannot be applied.
            if (replaced.insert(key).second)
                context.database->ExecuteCachedWithParams(context.transaction,
                                                          "delete from " + step.target + " where " + condition, values);
        }
        try
        {
            context.database->ExecuteCachedWithParams(context.transaction, insert, row.values);
            ++result.inserted;
        }
        catch (const VException& e)
        {
            if (!StillConnected(context))
                throw;
            const std::string sql = SqlWithValues(step.target, columns, row.values);
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
            journal({'E', -32766, e.GetDetails().empty() ? e.GetMessage() : e.GetDetails(), row.direction,
                     step.journalsWay ? row.way : L""},
                    sql);
        }
    } while (reader.Next());
    if (!reader.IsValid())
        fail(-3, brokenPart);
    summarise();
    return result;
}
