#include "keeper/vekton/vektonstep.h"

#include "keeper/imports/importrun.h"
#include "baselib/text/decimalrounding.h"

#include "keeper/imports/importperiods.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/rmnk/stepframe.h"
#include "keeper/vekton/admwayprocessing.h"
#include "keeper/vekton/vektonreadings.h"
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
#include <boost/container/flat_set.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>

namespace
{

const std::wstring WAY_SEPARATOR = L" - ";
const std::wstring NOTHING;
// A record the database refused as one statement is written again under it, statement by statement,
// so that the journal tells which row was refused and why.
const std::string ROW_SAVEPOINT = "VEKTON_ROW";

// One table of a step: its statements, the texts of a way without a period, its rule and what the
// run has found and emptied of it.
struct VStepTable
{
    std::string table;
    // Every column of the insert, the frame's among them.
    std::vector<std::string> columns;
    std::string insert;
    // In place: every column but the id, found by the id within the road.
    std::string update;
    // Of a table with the road's column, only the road's row of the id.
    std::string deleteById;
    // A full import empties what the row refers to: the way's current period, or the way itself.
    std::string deleteByRef;
    const std::wstring* lookupFailure = nullptr;
    const std::wstring* lookupFailureEnd = nullptr;
    const VVektonRowRule* rule = nullptr;
    // The record's statements as one, by the count of its rows and whether the stored rows of the id
    // go first.
    std::map<std::pair<std::size_t, bool>, std::string> records;
    // Direction-way to the period or way id, -1 for a way whose id could not be had. Keyed by the
    // UTF-8 text, which for the codes of a way stays within the key itself: a whole road has ways
    // by the ten thousand.
    std::map<std::string, std::int64_t> periods;
    // The periods or ways a full import has emptied, by their ids, which a whole road's ten
    // thousand ways hold in far less memory than their texts; side by side, eight bytes each, as
    // the ways come mostly in the order their periods were made.
    boost::container::flat_set<std::int64_t> emptied;
};

// The insert of every column of the table, the value of column i given by marker(i).
std::string InsertText(const std::string& table, const std::vector<std::string>& columns,
                       const std::function<std::string(std::size_t)>& marker)
{
    std::string names;
    std::string values;
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        names += (i > 0 ? ", " : "") + columns[i];
        values += (i > 0 ? ", " : "") + marker(i);
    }
    return "insert into " + table + " (" + names + ") values (" + values + ")";
}

// The deletion of the stored rows of an id (of the road, when the table has its column).
std::string DeleteByIdText(const std::string& table, bool roadColumn, const std::string& id, const std::string& road)
{
    return "delete from " + table + " where bpd_id = " + id + (roadColumn ? " and adm_road_id = " + road : "");
}

// The statements of a record as one block: the deletion of the id's stored rows when replacing, then
// the insert of each of its rows. The server undoes a statement whole when any part of it fails,
// so a record is stored whole or not at all without a savepoint of its own. Its parameters are the
// deletion's key, then the values of each row, each of its column's type.
std::string RecordBlockText(const VStepTable& target, bool roadColumn, std::size_t rows, bool replacing)
{
    std::string parameters;
    std::size_t count = 0;
    const auto parameter = [&](const std::string& column) {
        const std::string name = "V" + std::to_string(count++);
        parameters += (count > 1 ? ", " : "") + name + " type of column " + target.table + "." + column + " = ?";
        return ":" + name;
    };
    std::string body;
    if (replacing)
    {
        const std::string id = parameter("bpd_id");
        body += DeleteByIdText(target.table, roadColumn, id, roadColumn ? parameter("adm_road_id") : "") + "; ";
    }
    for (std::size_t row = 0; row < rows; ++row)
        body += InsertText(target.table, target.columns,
                           [&](std::size_t column) { return parameter(target.columns[column]); }) +
                "; ";
    return "execute block (" + parameters + ") as begin " + body + "end";
}

VStepTable StepTable(const VVektonStep& step, const std::string& table, const std::vector<std::string>& own,
                     const std::wstring& lookupFailure, const std::wstring& lookupFailureEnd,
                     const VVektonRowRule& rule)
{
    VStepTable target;
    target.table = table;
    const std::string periodColumn = boost::algorithm::to_lower_copy(table) + "_period_id";
    const bool period = step.lookup == VVektonLookup::PERIOD;
    std::vector<std::string>& columns = target.columns;
    columns.push_back(period ? periodColumn : "adm_way_id");
    if (step.roadColumn)
        columns.push_back("adm_road_id");
    columns.insert(columns.end(), own.begin(), own.end());
    if (!step.idField.empty())
        columns.push_back("bpd_id");
    target.insert = InsertText(table, columns, [](std::size_t) { return std::string("?"); });
    std::string update = "update " + table + " set ";
    for (std::size_t i = 0; i + 1 < columns.size(); ++i)
        update += (i > 0 ? ", " : "") + columns[i] + " = ?";
    target.update = update + " where bpd_id = ?" + std::string(step.roadColumn ? " and adm_road_id = ?" : "");
    target.deleteById = DeleteByIdText(table, step.roadColumn, "?", "?");
    target.deleteByRef = "delete from " + table + " where " + (period ? periodColumn : std::string("adm_way_id")) +
                         " = ?" + (step.replacedRows.empty() ? "" : " and " + step.replacedRows);
    target.lookupFailure = &lookupFailure;
    target.lookupFailureEnd = &lookupFailureEnd;
    target.rule = &rule;
    return target;
}

} // namespace

bool VektonInScope(const VVektonImportContext& context, VSrvReporter& journal, const std::wstring& direction,
                   const std::wstring& way)
{
    switch (context.WayFilter)
    {
    case 1:
    case 2:
    {
        const auto kind = context.directionTypes.find(WStringToUtf8(direction));
        if (kind == context.directionTypes.end())
        {
            const std::wstring text =
                L"Не удалось определить тип направления " + direction + L". Направление не загружено.";
            VLogStream(LOG_LEVEL_ERROR) << text;
            journal.Report('W', -27, text, L"", L"", "", L"");
            return false;
        }
        return context.WayFilter == 1 ? kind->second == 0 : kind->second > 0;
    }
    case 3:
        return direction == context.chosenDirection && way == context.chosenWay;
    default:
        return true;
    }
}

VVektonRowFields VektonReaderFields(const VVektonXmlReader& reader)
{
    static const std::wstring absent = L"NULL";
    return {[&reader](std::wstring_view name) { return reader.GetField(name, absent); },
            [&reader](std::wstring_view name) { return reader.GetNumberText(name, absent); },
            [&reader](std::wstring_view name) { return reader.GetFieldView(name, absent); }};
}

VVektonFinding VektonFinding(char type, int code, const std::wstring& text, bool withRowstamp)
{
    return {type, code, text.substr(0, JOURNAL_TEXT_LIMIT), L"", withRowstamp};
}

VVektonRowResult VektonRefused(VVektonRowResult row, const std::wstring& prefix, const std::wstring& value,
                               const std::wstring& wayKey)
{
    row.refused = true;
    row.values.clear();
    row.findings.push_back(VektonFinding('E', -7, prefix + value + L" Направление-путь: " + wayKey, true));
    return row;
}

std::optional<VIBField> VektonHundredths(std::wstring_view numberText)
{
    const std::optional<std::int64_t> hundredths = RoundDecimalText(numberText, 2);
    if (!hundredths || *hundredths < std::numeric_limits<std::int32_t>::min() ||
        *hundredths > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    VIBField value = VIBField::FromLong(static_cast<std::int32_t>(*hundredths));
    value.sqlscale = -2;
    return value;
}

std::optional<VIBField> VektonTextValue(const std::wstring& field, const std::wstring& text, std::size_t maxLength,
                                        VVektonRowResult& row)
{
    if (text.size() <= maxLength)
        return VIBField::FromText(text);
    row.refused = true;
    row.values.clear();
    row.findings.push_back(VektonFinding('E', -7, RmnkTooLongText(WStringToUtf8(field), maxLength), true));
    return std::nullopt;
}

VIBField VektonRowstamp(const VVektonStep& step, const VVektonRowFields& fields, std::vector<VVektonFinding>& findings)
{
    const std::wstring_view text = fields.view(L"ROWSTAMP");
    if (const std::optional<std::int64_t> rowstamp = ReadVektonInt64(text))
        return VIBField::FromInt64(*rowstamp);
    const std::wstring& label = step.rowstampLabel.empty() ? step.file : step.rowstampLabel;
    findings.push_back(
        VektonFinding('W', -7, label + L": ROWSTAMP не является целым числом: " + std::wstring(text), false));
    return VIBField::Null(SQL_INT64);
}

void ReportVektonFindings(VSrvReporter& journal, const std::vector<VVektonFinding>& findings,
                          const std::wstring& direction, const std::wstring& way, const std::wstring& rowstamp)
{
    for (const VVektonFinding& finding : findings)
    {
        VLogStream(finding.logLevel) << (finding.logText.empty() ? finding.text : finding.logText);
        if (finding.type == 'E')
            VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << rowstamp;
        if (!finding.journalled)
            continue;
        journal.Report(finding.type, finding.code, finding.text, direction, way, "",
                       finding.withRowstamp ? rowstamp : L"");
    }
}

void ReportVektonInsertFailure(VSrvReporter& journal, const VException& failure, const std::string& table,
                               const std::vector<std::string>& columns, const std::vector<VIBField>& values,
                               const std::wstring& direction, const std::wstring& way)
{
    ThrowUnlessRowRefusal(failure);
    const std::string sql = RmnkSqlWithValues(table, columns, values);
    VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
    VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
    journal.Report('E', -32766, LoaderFailureReason(failure), direction, way, sql, L"");
}

void FinishVektonStep(VVektonImportContext& context, VSrvReporter& journal, const VVektonStep& step,
                      VVektonStepResult& result, std::uint32_t of, const std::wstring& roadCode,
                      const std::wstring& versionDate)
{
    result.summary = (ClassicFormat(L"%1%: %2% из %3%") % step.noun % result.imported % of).str();
    const std::wstring line = (ClassicFormat(L"Импортировано %1%") % result.summary).str();
    VLogStream(LOG_LEVEL_INFO) << line;
    journal.ReportInfo(line);
    context.AppendResult(result.summary);
    // A version over refused rows would let the next update's date check pass them by for ever.
    if (result.refused == 0)
        SaveVektonVersion(context.database, *context.transaction, roadCode, Utf8ToWString(step.entityName),
                          versionDate);
}

std::wstring VektonBrokenFileText(const VVektonStep& step)
{
    return L"Файл " + step.file + L".xml прочитан не полностью.";
}

std::unique_ptr<VVektonXmlReader> OpenVektonStepFile(VVektonImportContext& context, VSrvReporter& journal,
                                                     const VVektonStep& step, VVektonStepResult& result,
                                                     std::wstring& roadCode, std::vector<std::wstring>& roadIds)
{
    const auto fail = [&](int code, const std::wstring& text, const std::wstring& logText) {
        VLogStream(LOG_LEVEL_ERROR) << logText;
        journal.Report('E', code, text, L"", L"", "", L"");
    };

    VLogStream(LOG_LEVEL_DEBUG) << L">>>" << Utf8ToWString(step.name) << L"()";
    const std::wstring fileName = step.file + L".xml";
    const VPackageFile file = FindPackageFile(FromFsPath(ToFsPath(context.dataFolder) / ToFsPath(fileName)));
    if (file.state == VPackageFileState::MISSING)
    {
        const std::wstring text = L"Файл " + fileName + L" не существует.";
        fail(-2, text, text);
        return nullptr;
    }
    // The run's check of the package has read the whole file already.
    const auto counted = context.packageRows.find(fileName);
    const bool checked = counted != context.packageRows.end();
    auto reader = std::make_unique<VVektonXmlReader>(
        file.path, step.file + L"_result", step.rowElement, VVektonFields::ATTRIBUTES,
        checked ? VVektonFileCheck::CHECKED_BEFORE : VVektonFileCheck::WHOLE_FILE);
    if (file.state == VPackageFileState::AMBIGUOUS || !reader->IsValid())
    {
        if (!file.problem.empty())
            VLogStream(LOG_LEVEL_ERROR) << file.problem;
        const std::wstring text =
            (step.titledNotLoaded ? step.title + L": " : L"") + L"Файл " + fileName + L" не загружен.";
        fail(-3, text, step.notLoadedLogTitle.empty() ? text : step.notLoadedLogTitle + L": " + text);
        return nullptr;
    }
    if (step.journalVersion)
        journal.SetVersionBd(reader->GetVersionDate());

    roadCode = reader->GetField(L"SITEID", L"NULL");
    roadIds.clear();
    QueryColumnTexts(context.database, *context.transaction, "select r.id from adm_road r where r.code = ?", roadIds,
                     {VIBField::FromText(roadCode)});
    if (roadIds.empty())
    {
        const std::wstring text = (ClassicFormat(L"В БД ТОРВ-6 отсутствуют дорога с номером %1%") % roadCode).str();
        fail(-23, text, text);
        throw VSimpleException(text, L"", V_SOURCE);
    }

    const std::uint32_t total = checked ? counted->second : reader->GetRowCount();
    result.total = total;
    context.SetRows(0, total);

    result.updateMode = reader->GetField(L"ISDELETE", L"NULL") != L"NULL";
    const std::wstring modeLine = step.title + L": " + (result.updateMode ? step.updateText : step.fullImportText);
    VLogStream(LOG_LEVEL_INFO) << modeLine;
    journal.ReportInfo(modeLine);
    return reader;
}

VSrvReporter VektonStepJournal(VVektonImportContext& context, VIBTransaction& journalTransaction,
                               const std::string& entityName)
{
    return VSrvReporter(context.database, journalTransaction, &context.wayCache,
                        static_cast<std::int16_t>(context.importNumber), entityName, context.updateMode,
                        &context.wayIds);
}

VVektonStepResult RunVektonStep(VVektonImportContext& context, VIBTransaction& journalTransaction,
                                const VVektonStep& step)
{
    if (step.run)
        return step.run(context, journalTransaction);
    VIBTransaction& transaction = *context.transaction;
    const std::shared_ptr<VIBDatabase>& database = context.database;
    VSrvReporter journal = VektonStepJournal(context, journalTransaction, step.entityName);
    // NULL until a row has read its position.
    std::int32_t km = 0;
    std::int32_t m = 0;
    VVektonStepResult result;
    const auto fail = [&](int code, const std::wstring& text) {
        VLogStream(LOG_LEVEL_ERROR) << text;
        journal.Report('E', code, text, L"", L"", "", L"");
    };

    std::wstring roadCode;
    std::vector<std::wstring> roads;
    const std::unique_ptr<VVektonXmlReader> opened = OpenVektonStepFile(context, journal, step, result, roadCode, roads);
    if (!opened)
        return result;
    VVektonXmlReader& reader = *opened;
    const std::wstring brokenFile = VektonBrokenFileText(step);

    if (result.updateMode && !step.updateRefusal.empty())
    {
        journal.Report('D', -32768, step.updateRefusal, L"", L"", "", L"");
        return result;
    }

    std::int64_t roadId = 0;
    if (step.roadColumn || step.defaultNod || step.roadChecked)
    {
        // The file's road as the opening found it.
        const std::vector<std::wstring>& ids = roads;
        const std::optional<std::int64_t> id = ids.size() == 1 ? ReadVektonInt64(ids[0]) : std::nullopt;
        if (!id)
        {
            const std::wstring text = L"Дорога с номером " + roadCode + L" отсутствует в БД ТОРВ-6";
            VLogStream(LOG_LEVEL_ERROR) << text;
            journal.Report('E', -8, text, L"", L"", "", reader.GetField(L"ROWSTAMP", L"NULL"));
            return result;
        }
        roadId = *id;
        if (step.roadChecked && !ReadVektonInt32(ids[0]))
        {
            const std::wstring text = L"Ошибочный код дороги: " + roadCode;
            const std::wstring rowstamp = reader.GetField(L"ROWSTAMP", L"NULL");
            VLogStream(LOG_LEVEL_ERROR) << text;
            VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << rowstamp;
            journal.Report('E', -7, text, L"", L"", "", rowstamp);
            return result;
        }
    }
    if (step.defaultNod &&
        SelectSingleValue(database, transaction,
                          "select first 1 n.id from adm_nod n where n.name = ? and n.adm_road_id = ?",
                          {VIBField::FromText(L"По умолчанию"), VIBField::FromInt64(roadId)})
            .empty())
    {
        fail(-9, L"НОД отсутствует в БД ТОРВ-6");
        return result;
    }

    const std::wstring storedVersion = GetVektonVersion(database, transaction, roadCode, Utf8ToWString(step.entityName));
    const bool period = step.lookup == VVektonLookup::PERIOD;
    std::vector<VStepTable> tables;
    if (step.kinds.empty())
        tables.push_back(
            StepTable(step, step.table, step.columns, step.lookupFailure, step.lookupFailureEnd, step.rule));
    for (const VVektonStepKind& kind : step.kinds)
        tables.push_back(
            StepTable(step, kind.table, kind.columns, kind.lookupFailure, kind.lookupFailureEnd, kind.rule));
    // The ids the file holds, of an in-place step: a later row of one of them is changed in place,
    // and an in-place full import of the whole road leaves the rows of the others. The ways with
    // rows of it stored or refused serve that sweep alone: a way whose rows all fail keeps what it
    // had. All are kept side by side, the ids four bytes each, as they come mostly in order.
    const bool sweepsRoad = step.inPlace && step.roadColumn && !result.updateMode && context.WayFilter == 0;
    boost::container::flat_set<std::int32_t> held;
    boost::container::flat_set<std::int64_t> storedWays;
    boost::container::flat_set<std::int64_t> refusedWays;
    const auto noteWay = [&](bool stored, std::int64_t refId) {
        if (sweepsRoad)
            (stored ? storedWays : refusedWays).insert(refId);
    };
    // The ids an in-place step finds stored as it starts, in order: only a row of one of them, or
    // of an id the file held before, can be changed in place; any other is inserted at once.
    std::vector<std::int32_t> storedIds;
    if (step.inPlace)
    {
        VIBDataHandlerVisitor stored([&storedIds](const std::vector<VIBField>& row) {
            if (!row[0].IsNull())
                storedIds.push_back(static_cast<std::int32_t>(row[0].GetInt64()));
        });
        database->ExecuteQueryWithParams(
            transaction, "select bpd_id from " + step.table + (step.roadColumn ? " where adm_road_id = ?" : ""),
            step.roadColumn ? std::vector<VIBField>{VIBField::FromInt64(roadId)} : std::vector<VIBField>(), stored);
        std::sort(storedIds.begin(), storedIds.end());
    }
    const VImportPeriodContext periodContext{
        database, [&context](std::wstring& wayId, const std::wstring& direction, const std::wstring& way,
                             VIBTransaction& lookup) { return AdmWayProcessing(context, wayId, direction, way, lookup); },
        true};
    const VVektonRowFields fields = VektonReaderFields(reader);
    // The id a lookup of the table gave; none, told, when it failed or gave no number.
    const auto lookedUp = [&](const VStepTable& target, bool found, const std::wstring& idText,
                              const std::wstring& direction, const std::wstring& way, const std::wstring& key) {
        const std::optional<std::int64_t> parsed = found ? ReadVektonInt64(idText) : std::nullopt;
        if (!parsed)
        {
            const std::wstring text = (ClassicFormat(target.lookupFailure->c_str()) % way % direction).str();
            VLogStream(LOG_LEVEL_ERROR) << (step.lookupFailureLog.empty() ? text + *target.lookupFailureEnd
                                                                           : step.lookupFailureLog + key);
            journal.Report('E', step.lookupFailureCode, text, step.bareRowFailures ? L"" : direction,
                           step.bareRowFailures ? L"" : way, "", L"");
            if (found)
                VLogStream(LOG_LEVEL_DEBUG) << (period ? L"WROND PERIOD ID: " : L"Ошибочный ID в базе: ") << idText;
            ++result.refused;
        }
        return parsed;
    };
    // The period or way id of a direction-way in the table, looked up once; -1, told once, when it
    // cannot be had.
    const auto refOf = [&](VStepTable& target, const std::wstring& direction, const std::wstring& way,
                           const std::wstring& key) {
        std::map<std::string, std::int64_t>& periods = target.periods;
        std::string narrowKey = WStringToUtf8(key);
        auto cached = periods.find(narrowKey);
        if (cached == periods.end())
        {
            std::wstring idText;
            const bool found = period ? VektonPeriodProcessing(periodContext, direction, way, target.table + "_PERIOD",
                                                               transaction, idText)
                                      : AdmWayProcessing(context, idText, direction, way, transaction);
            cached = periods
                         .emplace(std::move(narrowKey),
                                  lookedUp(target, found, idText, direction, way, key).value_or(-1))
                         .first;
        }
        return cached->second;
    };
    // The dated periods found in this run by direction-way and dates: a whole road's rows would
    // otherwise ask the database for the same few periods of each way again and again.
    std::map<std::wstring, std::int64_t> datedPeriods;
    // The period of the way and the row's own dates: -1, told, when it cannot be had. A failure is
    // kept by no cache: the next row of the same way and dates asks again.
    const auto datedRefOf = [&](const VStepTable& target, const std::wstring& direction, const std::wstring& way,
                                const std::wstring& key) {
        std::wstring idText;
        const std::optional<std::pair<VTime, VTime>> dates = step.rowDates(fields);
        const std::wstring datedKey =
            dates ? key + L" " + dates->first.FormatDateISO() + L" " + dates->second.FormatDateISO() : std::wstring();
        if (const auto cached = datedPeriods.find(datedKey); dates && cached != datedPeriods.end())
            return cached->second;
        bool found = false;
        // A period the database refuses (a constraint of an older schema) is the row's alone: the
        // failed statement changed nothing.
        try
        {
            found = dates && TempSpeedPeriodProcessing(periodContext, direction, way, target.table + "_PERIOD",
                                                       dates->first, dates->second, transaction, idText);
        }
        catch (const VException& e)
        {
            ThrowUnlessRowRefusal(e);
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        }
        const std::optional<std::int64_t> id = lookedUp(target, found, idText, direction, way, key);
        if (id)
            datedPeriods.emplace(datedKey, *id);
        return id.value_or(-1);
    };
    const auto reportFindings = [&](const VVektonRowResult& row, const std::wstring& direction, const std::wstring& way,
                                    const std::wstring& rowstamp) {
        ReportVektonFindings(journal, row.findings, direction, way, rowstamp);
    };
    // Empties what the row refers to, once, just before the first row that takes its place: a way
    // whose rows all fail keeps what it had.
    const auto emptyOnce = [&](VStepTable& target, std::int64_t refId) {
        if (target.emptied.insert(refId).second)
            database->ExecuteCachedWithParams(transaction, target.deleteByRef, {VIBField::FromInt64(refId)});
    };
    // The gathering shape's rows of each way not yet written.
    std::map<std::pair<std::wstring, std::wstring>, std::vector<VVektonRowResult>> gathered;

    // Inserts the rows of one record, journalling the one the database refuses.
    const auto insertRecord = [&](const VStepTable& target, const std::vector<std::vector<VIBField>>& rows,
                                  const std::wstring& direction, const std::wstring& way) {
        ++result.attempted;
        const std::vector<VIBField>* current = &rows.front();
        try
        {
            for (const std::vector<VIBField>& values : rows)
            {
                current = &values;
                database->ExecuteCachedWithParams(transaction, target.insert, values);
            }
            ++result.imported;
            return true;
        }
        catch (const VException& e)
        {
            ReportVektonInsertFailure(journal, e, target.table, target.columns, *current, direction, way);
            ++result.refused;
            return false;
        }
    };

    // Stores the record by one statement, after the deletion of the id's stored rows (their key
    // first in params) when replacing; false, with nothing changed and the record as it was, when
    // the database refused it.
    const auto storeAsOne = [&](VStepTable& target, std::vector<std::vector<VIBField>>& record,
                                std::vector<VIBField> params, bool replacing) {
        auto block = target.records.find({record.size(), replacing});
        if (block == target.records.end())
            block = target.records
                        .emplace(std::pair(record.size(), replacing),
                                 RecordBlockText(target, step.roadColumn, record.size(), replacing))
                        .first;
        const std::size_t keyed = params.size();
        for (std::vector<VIBField>& values : record)
            std::move(values.begin(), values.end(), std::back_inserter(params));
        try
        {
            database->ExecuteCachedWithParams(transaction, block->second, params);
            return true;
        }
        catch (const VException& e)
        {
            ThrowUnlessRowRefusal(e);
            // Given back to the record, which is written again row by row.
            auto next = params.begin() + static_cast<std::ptrdiff_t>(keyed);
            for (std::vector<VIBField>& values : record)
            {
                std::move(next, next + static_cast<std::ptrdiff_t>(values.size()), values.begin());
                next += static_cast<std::ptrdiff_t>(values.size());
            }
            return false;
        }
    };

    // A gathering step writes a way as soon as the file holds no more of its rows, so that a file
    // grouped by way keeps one way's rows in memory at a time: a first pass finds the row each way
    // ends at (rows counted from 1).
    std::map<std::pair<std::wstring, std::wstring>, std::uint32_t> lastRows;
    if (step.gather)
    {
        std::vector<std::wstring> names{L"UP_NOM", step.wayField};
        if (!step.ignoreField.empty())
            names.push_back(step.ignoreField);
        if (!step.keepField.empty())
            names.push_back(step.keepField);
        std::uint32_t row = 0;
        const bool whole = reader.VisitRows(names, L"NULL", [&](const std::vector<std::wstring>& values) {
            ++row;
            std::size_t next = 2;
            if (!step.ignoreField.empty() && values[next++] == step.ignoreValue)
                return;
            if (!step.keepField.empty() && values[next] != step.keepValue)
                return;
            lastRows[{values[0], values[1]}] = row;
        });
        if (!whole)
        {
            fail(-3, brokenFile);
            throw VSimpleException(brokenFile, L"", V_SOURCE);
        }
    }
    std::optional<VVektonWayWriter> writer;
    const auto writeWay = [&](std::map<std::pair<std::wstring, std::wstring>, std::vector<VVektonRowResult>>::iterator
                                  place) {
        if (!writer)
            writer = step.gather(database, transaction);
        auto node = gathered.extract(place);
        const auto& [direction, way] = node.key();
        const std::wstring key = direction + WAY_SEPARATOR + way;
        for (const VVektonRowResult& row : (*writer)(direction, way, std::move(node.mapped())))
        {
            if (context.stop.load())
                throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
            if (row.refused)
            {
                km = row.km.value_or(0);
                m = row.m.value_or(0);
                journal.SetPosition(row.km ? &km : nullptr, row.m ? &m : nullptr);
                reportFindings(row, direction, way, L"");
                journal.SetPosition(nullptr, nullptr);
                continue;
            }
            const std::int64_t refId = refOf(tables.front(), direction, way, key);
            // The rest of the way goes with its period, told once.
            if (refId == -1)
                break;
            emptyOnce(tables.front(), refId);
            std::vector<VIBField> values{VIBField::FromInt64(refId)};
            values.insert(values.end(), row.values.begin(), row.values.end());
            insertRecord(tables.front(), {values}, direction, way);
        }
    };

    std::uint32_t done = 0;
    std::uint32_t rowNumber = 0;
    do
    {
        if (context.stop.load())
            throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
        ++rowNumber;
        // A gathering step shows no progress of its rows: they are only read here.
        if (!step.gather)
            context.SetRowsDone(++done);
        if (!step.ignoreField.empty() && fields.text(step.ignoreField) == step.ignoreValue)
            continue;
        if (!step.keepField.empty() && fields.text(step.keepField) != step.keepValue)
            continue;
        const std::wstring direction = fields.text(L"UP_NOM");
        const std::wstring way = fields.text(step.wayField);
        const std::wstring key = direction + WAY_SEPARATOR + way;
        if (!VektonInScope(context, journal, direction, way))
            continue;
        std::size_t kind = 0;
        if (!step.kinds.empty())
        {
            const std::wstring code = fields.text(step.kindField);
            const auto found = std::find_if(step.kinds.begin(), step.kinds.end(), [&code](const VVektonStepKind& k) {
                return std::find(k.codes.begin(), k.codes.end(), code) != k.codes.end();
            });
            if (found == step.kinds.end())
                continue;
            kind = static_cast<std::size_t>(found - step.kinds.begin());
        }
        VStepTable& target = tables[kind];
        const std::wstring& placedDirection = step.bareRowFailures ? NOTHING : direction;
        const std::wstring& placedWay = step.bareRowFailures ? NOTHING : way;
        const std::wstring rowstamp = fields.text(L"ROWSTAMP");
        if (step.gather)
        {
            VVektonRowResult row = (*target.rule)(fields, key);
            reportFindings(row, direction, way, rowstamp);
            if (row.refused)
                ++result.refused;
            else
                gathered[{direction, way}].push_back(std::move(row));
            const auto last = lastRows.find({direction, way});
            const auto place = gathered.find({direction, way});
            if (last != lastRows.end() && last->second == rowNumber && place != gathered.end())
                writeWay(place);
            continue;
        }
        const std::wstring& placedRowstamp =
            step.bareRowFailures && !step.bareFailuresKeepRowstamp ? NOTHING : rowstamp;
        const std::wstring idText = fields.text(step.idField);
        const std::optional<std::int32_t> id = ReadVektonInt32(idText);
        if (!id)
        {
            journal.Report('E', -4, L"Ошибочный ID у записи с ROWSTAMP = " + rowstamp, placedDirection, placedWay, "",
                           placedRowstamp);
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибочный ID: " << idText << L" Направление-путь: " << key
                                        << (step.blankBeforeRs ? L" RS: " : L"RS: ") << rowstamp;
            ++result.refused;
            continue;
        }
        const bool heldBefore = step.inPlace && !held.insert(*id).second;
        // The key of the id's stored rows.
        const auto storedKey = [&] {
            std::vector<VIBField> key{VIBField::FromLong(*id)};
            if (step.roadColumn)
                key.push_back(VIBField::FromInt64(roadId));
            return key;
        };
        // The stored rows of the id go: a withdrawn row at once, a changed one just before it takes
        // their place, so that an update never leaves twins; false when the database refused.
        const auto deleteStored = [&] {
            try
            {
                database->ExecuteCachedWithParams(transaction, target.deleteById, storedKey());
                return true;
            }
            catch (const VException& e)
            {
                ThrowUnlessRowRefusal(e);
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
                VLogStream(LOG_LEVEL_DEBUG) << L"ROWSTAMP: " << rowstamp;
                journal.Report('W', -5, L"Ошибка удаления записи с ROWSTAMP = " + rowstamp, placedDirection,
                               placedWay, "", placedRowstamp);
                ++result.refused;
                return false;
            }
        };
        if (result.updateMode)
        {
            if (!context.ignoreDates && !IsNewerThanVersion(fields.text(L"HRONODATE"), storedVersion))
                continue;
            if (fields.text(L"ISDELETE") == L"1")
            {
                // One statement: its copies go together or not at all.
                deleteStored();
                continue;
            }
        }

        const std::int64_t refId =
            step.rowDates ? datedRefOf(target, direction, way, key) : refOf(target, direction, way, key);
        if (refId == -1)
            continue;

        VVektonRowResult row = (*target.rule)(fields, key);
        if (step.journalPosition && row.km)
        {
            km = *row.km;
            m = row.m.value_or(m);
            journal.SetPosition(&km, &m);
        }
        reportFindings(row, direction, way, rowstamp);
        if (row.refused)
        {
            noteWay(false, refId);
            ++result.refused;
            continue;
        }

        // The frame's columns around the rule's values of one row.
        const auto valuesOf = [&](std::vector<VIBField>&& own) {
            std::vector<VIBField> values;
            values.reserve(own.size() + 3);
            values.push_back(VIBField::FromInt64(refId));
            if (step.roadColumn)
                values.push_back(VIBField::FromInt64(roadId));
            values.insert(values.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
            values.push_back(VIBField::FromLong(*id));
            return values;
        };
        std::vector<VIBField> values = valuesOf(std::move(row.values));
        // Emptied only now that a row of the way is to take its place: a way whose rows all fail
        // keeps what it had. Not in the record's own statement: a refused record must not bring
        // back what the file replaces. Before an in-place change, which then finds only the rows kept.
        if (!result.updateMode && (!step.inPlace || !step.replacedRows.empty()))
            emptyOnce(target, refId);
        if (step.inPlace && (heldBefore || std::binary_search(storedIds.begin(), storedIds.end(), *id)))
        {
            std::vector<VIBField> changed(values.begin(), values.end() - 1);
            changed.push_back(VIBField::FromLong(*id));
            if (step.roadColumn)
                changed.push_back(VIBField::FromInt64(roadId));
            try
            {
                if (database->ExecuteCachedCountingChanges(transaction, target.update, changed) > 0)
                {
                    noteWay(true, refId);
                    ++result.imported;
                    continue;
                }
            }
            catch (const VException& e)
            {
                ThrowUnlessRowRefusal(e);
                noteWay(false, refId);
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
                journal.Report('E', -32766, LoaderFailureReason(e), direction, way, target.update, L"");
                ++result.refused;
                continue;
            }
        }
        std::vector<std::vector<VIBField>> record;
        record.reserve(1 + row.moreValues.size());
        record.push_back(std::move(values));
        for (std::vector<VIBField>& more : row.moreValues)
            record.push_back(valuesOf(std::move(more)));
        // A changed row replaces the stored one whole or not at all: a refused insert brings back
        // the row its deletion took. The rows of one record go together likewise.
        const bool replacing = result.updateMode && !step.inPlace;
        const bool together = replacing || record.size() > 1;
        if (together && storeAsOne(target, record, replacing ? storedKey() : std::vector<VIBField>(), replacing))
        {
            ++result.attempted;
            ++result.imported;
            noteWay(true, refId);
            continue;
        }
        // A refused record is written again statement by statement, which the database refuses as
        // it refused the block, so that the journal tells the row refused and why.
        if (together)
            context.wayIds.Savepoint(*database, transaction, ROW_SAVEPOINT);
        if (replacing && !deleteStored())
        {
            context.wayIds.RollbackToSavepoint(*database, transaction, ROW_SAVEPOINT);
            context.wayIds.ReleaseSavepoint(*database, transaction, ROW_SAVEPOINT);
            continue;
        }
        const bool inserted = insertRecord(target, record, direction, way);
        if (together && !inserted)
            context.wayIds.RollbackToSavepoint(*database, transaction, ROW_SAVEPOINT);
        if (together)
            context.wayIds.ReleaseSavepoint(*database, transaction, ROW_SAVEPOINT);
        noteWay(inserted, refId);
    } while (reader.Next());
    if (!reader.IsValid())
    {
        fail(-3, brokenFile);
        throw VSimpleException(brokenFile, L"", V_SOURCE);
    }

    // Ways the second pass read beyond where the first saw them end (the file changed between).
    while (!gathered.empty())
        writeWay(gathered.begin());

    if (sweepsRoad)
    {
        // The road's rows are as many as its ways: only the ids of those to go are kept.
        std::vector<std::int64_t> left;
        VIBDataHandlerVisitor stored([&](const std::vector<VIBField>& row) {
            const std::int64_t wayId = row[2].IsNull() ? -1 : row[2].GetInt64();
            const bool heldId = !row[1].IsNull() && held.contains(static_cast<std::int32_t>(row[1].GetInt64()));
            const bool keptWay = refusedWays.contains(wayId) && !storedWays.contains(wayId);
            if (!heldId && !keptWay)
                left.push_back(row[0].GetInt64());
        });
        database->ExecuteQueryWithParams(transaction,
                                         "select id, bpd_id, adm_way_id from " + step.table + " where adm_road_id = ?",
                                         {VIBField::FromInt64(roadId)}, stored);
        for (const std::int64_t id : left)
            database->ExecuteCachedWithParams(transaction, "delete from " + step.table + " where id = ?",
                                              {VIBField::FromInt64(id)});
    }

    FinishVektonStep(context, journal, step, result, step.gather ? result.attempted : result.total, roadCode,
                     reader.GetVersionDate());
    return result;
}
