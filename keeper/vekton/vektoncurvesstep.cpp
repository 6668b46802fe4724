/*
 * Loads the curves of one road into APR_VEKTON_CURVE with a row loop of its own.
 * ImportVektonCurves opens the file, settles the road, then for each row finds the way, applies
 * the filters, has VektonCurveRow build the values and writes them. A full import deletes the old
 * curves just before the first acceptable new one; an update changes, inserts or deletes single
 * curves by CURVEID. Way lookups are cached for the run. The count of refused rows decides at the
 * end whether the file's version is stored.
 */
#include "keeper/vekton/vektoncurvesstep.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/rmnk/stepframe.h"
#include "keeper/vekton/vektonreadings.h"
#include "calclib/measurements/loaderframe.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <locale>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace
{

// The longest CURVEID, ASSETNUM and CHANGEDATE accepted, in characters.
const std::size_t TEXT_WIDTH = 40;
// The way id comes first, then the columns in the order of VektonCurvesStep; UPDATE_CURVE sets the
// same ten in the same order, so both take one list of values.
const std::string INSERT = "insert into apr_vekton_curve (adm_vekton_code_id, curve_id, start_km, start_m, end_km, "
                           "end_m, len, radius, napr, changedate) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The curves of other roads are no business of this file.
const std::string OF_ROAD = "adm_vekton_code_id in (select c.id from adm_vekton_code c where c.adm_road_id = ?)";
// OF_ROAD has to be defined above the statements that join it in, as these strings are built in
// the order they are written.
const std::string DELETE_ROAD = "delete from apr_vekton_curve where " + OF_ROAD;
// Needs no road condition: the id it gets was looked up within the road.
const std::string DELETE_WAY = "delete from apr_vekton_curve where adm_vekton_code_id = ?";
const std::string DELETE_CURVE = "delete from apr_vekton_curve where curve_id = ? and " + OF_ROAD;
const std::string WAY_LOOKUP = "select first 1 c.id from adm_vekton_code c where c.vekton_id = ? and c.adm_road_id = ?";
const std::string WAY_PAIR = "select d.code, w.code from adm_vekton_code c join adm_way w on w.id = c.adm_way_id "
                             "join adm_direction d on d.id = w.adm_direction_id where c.id = ?";
// A changed curve is changed in place, in one statement that the database applies whole or not at
// all, so that an update never leaves a twin beside it nor loses it to a refusal.
const std::string UPDATE_CURVE = "update apr_vekton_curve set adm_vekton_code_id = ?, curve_id = ?, start_km = ?, "
                                 "start_m = ?, end_km = ?, end_m = ?, len = ?, radius = ?, napr = ?, changedate = ? "
                                 "where curve_id = ? and " + OF_ROAD;

// The common form of a number that cannot be read, whether it refuses the row or just leaves a
// NULL.
VVektonFinding Bad(const std::wstring& text)
{
    return VektonFinding('E', -7, text, false);
}

} // namespace

const VVektonStep& VektonCurvesStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::CURVES;
        s.name = "ImportCurves";
        s.file = L"CURVES";
        s.rowElement = L"curves";
        s.entityName = "vekton_curve";
        s.title = L"Кривые";
        s.noun = L"кривых ВЕКТОН";
        s.table = "APR_VEKTON_CURVE";
        s.wayField = L"ASSETNUM";
        s.idField = L"CURVEID";
        s.journalPosition = true;
        s.notLoadedLogTitle = L"Кривые ВЕКТОН";
        // The way id is missing here because VektonCurveRow does not know it; the import puts it
        // in front of the values and, for the journal's SQL, of these names.
        s.columns = {"curve_id", "start_km", "start_m", "end_km", "end_m", "len", "radius", "napr", "changedate"};
        s.rule = VektonCurveRow;
        return s;
    }();
    return step;
}

// Builds nine values in the order of the step's columns. CURVEID and the four bounds are required,
// and the first bad one ends the row. Length, radius and NAPR may fail one by one, each leaving a
// finding and a NULL, so an accepted row still has all nine.
VVektonRowResult VektonCurveRow(const VVektonRowFields& fields, const std::wstring& assetnum)
{
    VVektonRowResult row;
    const std::wstring wayText = L" Код направления-пути: " + assetnum;
    const std::optional<VIBField> curveId = VektonTextValue(L"CURVEID", fields.text(L"CURVEID"), TEXT_WIDTH, row);
    if (!curveId)
        return row;
    row.values.push_back(*curveId);
    // The order matters twice: it is that of the columns, and the loop takes entries 0 and 1 for
    // the row's position.
    const std::pair<const wchar_t*, const wchar_t*> bounds[] = {{L"KMN", L"Ошибочный начальный километр: "},
                                                                {L"MN", L"Ошибочный начальный метр: "},
                                                                {L"KMK", L"Ошибочный конечный километр: "},
                                                                {L"MK", L"Ошибочный конечный метр: "}};
    for (std::size_t i = 0; i < std::size(bounds); ++i)
    {
        const std::wstring text = fields.text(bounds[i].first);
        const std::optional<std::int32_t> value = ReadVektonInt32(text);
        if (!value)
        {
            row.refused = true;
            // CURVEID and any earlier bounds are already in the list, and a refused row must not
            // hand on part of a record.
            row.values.clear();
            row.findings.push_back(Bad(bounds[i].second + text + wayText));
            return row;
        }
        // Set before the later bounds are read, so a row refused over KMK or MK still gives the
        // journal its place.
        if (i == 0)
            row.km = *value;
        else if (i == 1)
            row.m = *value;
        row.values.push_back(VIBField::FromLong(*value));
    }
    const std::pair<const wchar_t*, const wchar_t*> optional[] = {
        {L"L", L"Ошибочная длина: "}, {L"R", L"Ошибочный радиус: "}, {L"NAPR", L"Ошибочный NAPR: "}};
    for (const auto& [field, prefix] : optional)
    {
        const std::wstring text = fields.text(field);
        const std::optional<std::int32_t> value = ReadVektonInt32(text);
        if (!value)
        {
            row.findings.push_back(Bad(prefix + text + wayText));
            row.values.push_back(VIBField::Null(SQL_LONG));
            // The NULL just added holds the column's place; without it the later values would move
            // one column forward.
            continue;
        }
        // The column is a 16-bit one: the direction code keeps what fits, as the operator's
        // system reads it back.
        const bool napr = std::wstring(field) == L"NAPR";
        // Keeps the low 16 bits, read as a signed number: 70000 becomes 4464, 40000 becomes
        // -25536, and -1 stays -1. Length and radius go through unchanged.
        row.values.push_back(VIBField::FromLong(
            napr ? static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value))) : *value));
    }
    const std::wstring changeDate = fields.text(L"CHANGEDATE");
    if (changeDate.empty())
    {
        // An empty date is reported but does not refuse the row, which is stored with NULL.
        row.findings.push_back(VektonFinding('E', -20, L"Пустой CHANGEDATE. Код направления - пути: " + assetnum, false));
        row.values.push_back(VIBField::Null(SQL_TEXT));
        return row;
    }
    const std::optional<VIBField> date = VektonTextValue(L"CHANGEDATE", changeDate, TEXT_WIDTH, row);
    // A date that is too long leaves the list one value short, so a caller must look at the
    // refusal before using the values.
    if (date)
        row.values.push_back(*date);
    return row;
}

// Data goes through the context's transaction and journal entries through the one passed in.
// Problems of single rows are reported and counted in the result; a broken file and database
// errors that are no refusal of a row leave as exceptions.
VVektonStepResult ImportVektonCurves(VVektonImportContext& context, VIBTransaction& journalTransaction)
{
    const VVektonStep& step = VektonCurvesStep();
    VIBTransaction& transaction = *context.transaction;
    const std::shared_ptr<VIBDatabase>& database = context.database;
    VSrvReporter journal = VektonStepJournal(context, journalTransaction, step.entityName);
    VVektonStepResult result;
    // The log gets its own text if one is given, else the journal's, uncut; the journal's copy is
    // cut to its limit. The refused count is left to the caller, because some findings do not
    // refuse the row.
    const auto report = [&](char type, int code, const std::wstring& text, const std::wstring& logText,
                            const std::string& sql = "") {
        VLogStream(LOG_LEVEL_ERROR) << (logText.empty() ? text : logText);
        journal.Report(type, code, text.substr(0, JOURNAL_TEXT_LIMIT), L"", L"", sql, L"");
    };

    std::wstring roadCode;
    std::vector<std::wstring> roads;
    const std::unique_ptr<VVektonXmlReader> opened = OpenVektonStepFile(context, journal, step, result, roadCode, roads);
    // The opening call was handed the journal and the result, so without a reader the result goes
    // back as it stands.
    if (!opened)
        return result;
    VVektonXmlReader& reader = *opened;
    const std::wstring brokenFile = VektonBrokenFileText(step);

    // The curves hang on the road's way codes: the road must be exactly one row.
    const std::optional<std::int32_t> roadId = roads.size() == 1 ? ReadVektonInt32(roads[0]) : std::nullopt;
    // Reached when no road or more than one was found, reported as -8, and when the single id is
    // no whole number, reported as -7. Nothing has been deleted or written yet.
    if (!roadId)
    {
        const std::wstring rowstamp = reader.GetField(L"ROWSTAMP", L"NULL");
        const bool several = roads.size() != 1;
        const std::wstring text = several ? L"Дорога с номером " + roadCode + L" отсутствует в БД ТОРВ-6"
                                          : L"Ошибочный код дороги: " + roadCode;
        VLogStream(LOG_LEVEL_ERROR) << text;
        journal.Report('E', several ? -8 : -7, text, L"", L"", "", rowstamp);
        if (!several)
            VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << rowstamp;
        return result;
    }
    const VIBField road = VIBField::FromLong(*roadId);
    // Read once before the loop, so every row of an update is compared with the version stored
    // before this run.
    const std::wstring storedVersion = GetVektonVersion(database, transaction, roadCode, Utf8ToWString(step.entityName));

    // NULL until a row has read its position.
    std::int32_t km = 0;
    // Both live outside the loop: the journal is given their addresses, and a place once read
    // stands until another row reads its own.
    std::int32_t m = 0;
    // ASSETNUM to its ADM_VEKTON_CODE id, -1 for one that was not found.
    std::map<std::wstring, std::int64_t> ways;
    // ADM_VEKTON_CODE id to its direction and way code, for the scope filter.
    std::map<std::int64_t, std::pair<std::wstring, std::wstring>> wayPairs;
    // Two marks for the two extents of a full import: the road is emptied once, or under a way
    // filter each way once.
    bool roadEmptied = false;
    std::set<std::int64_t> waysEmptied;
    // The CURVEIDs a full import has written: a second row of one would be a second curve of it.
    std::set<std::wstring> written;
    const VVektonRowFields fields = VektonReaderFields(reader);

    std::uint32_t done = 0;
    // The opened reader already stands on the first row, so the body runs before Next. A continue
    // below jumps to the loop's condition and so still moves to the next row.
    do
    {
        // Counts every row, including those passed over below, so the progress reaches the end of
        // the file.
        context.SetRowsDone(++done);
        const std::wstring curveId = fields.text(L"CURVEID");
        if (curveId.empty())
        {
            report('E', -20, L"Пустой код кривой.", L"");
            ++result.refused;
            continue;
        }
        // An update passes over rows no newer than the stored version without a report or a
        // refusal. A full import, or an update told to ignore dates, takes them whatever their
        // HRONODATE.
        if (result.updateMode && !context.ignoreDates && !IsNewerThanVersion(fields.text(L"HRONODATE"), storedVersion))
            continue;
        const std::wstring assetnum = fields.text(L"ASSETNUM");
        if (assetnum.empty())
        {
            report('E', -20, L"Пустой идентификатор пути ВЕКТОН у записи c CURVEID = '" + curveId + L"'",
                   L"Пустой идентификатор пути ВЕКТОН.");
            ++result.refused;
            continue;
        }
        // An identifier too long for its column is in no row of ADM_VEKTON_CODE.
        VVektonRowResult longWay;
        // The row made here serves just to catch the finding of the length check; its text is then
        // reported as this curve's.
        if (!VektonTextValue(L"ASSETNUM", assetnum, TEXT_WIDTH, longWay))
        {
            report('E', -7, longWay.findings.at(0).text, L"");
            ++result.refused;
            continue;
        }

        // Each ASSETNUM is looked up once. A failure is remembered as -1, so a thousand curves of
        // an unknown way cost one query and one report.
        auto cached = ways.find(assetnum);
        if (cached == ways.end())
        {
            std::int64_t id = -1;
            try
            {
                std::vector<std::wstring> ids;
                QueryColumnTexts(database, transaction, WAY_LOOKUP, ids, {VIBField::FromText(assetnum), road});
                const std::optional<std::int64_t> found = ids.empty() ? std::nullopt : ReadVektonInt64(ids[0]);
                if (found)
                    id = *found;
                else
                    report('E', -21, L"Идентификатор пути ВЕКТОН не найден: " + assetnum + L". CURVEID: " + curveId,
                           L"");
            }
            catch (const VException& e)
            {
                // An error that this call does not throw on costs the row and the import goes on;
                // any other ends it.
                ThrowUnlessRowRefusal(e);
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
                journal.Report('E', -32766, LoaderFailureReason(e), L"", L"", "", L"");
            }
            cached = ways.emplace(assetnum, id).first;
            // Counted at the first row of a missing way; its later rows leave at the check below
            // without adding to the count. One refusal is enough to hold back the version.
            if (id == -1)
                ++result.refused;
        }
        if (cached->second == -1)
            continue;
        const std::int64_t wayId = cached->second;

        // Without a filter the direction and way codes are not needed, and their query is saved.
        if (context.WayFilter != 0)
        {
            auto pair = wayPairs.find(wayId);
            if (pair == wayPairs.end())
            {
                VIBDataHandlerParameter found;
                database->ExecuteQueryWithParams(transaction, WAY_PAIR, {VIBField::FromInt64(wayId)}, found);
                std::pair<std::wstring, std::wstring> codes;
                // If the query finds no row, both codes stay empty and that pair is what the
                // filter judges.
                if (found.GetRowCount() > 0)
                    codes = {found.GetValue(0, 0).ToString(std::locale::classic()),
                             found.GetValue(0, 1).ToString(std::locale::classic())};
                pair = wayPairs.emplace(wayId, codes).first;
            }
            // A curve outside the filter is no refusal and does not hold back the version.
            if (!VektonInScope(context, journal, pair->second.first, pair->second.second))
                continue;
        }

        // Stands before the values are built, so a deletion needs no readable bounds. Deleting a
        // curve that is not stored passes as done.
        if (result.updateMode && fields.text(L"ISDELETE") == L"1")
        {
            try
            {
                database->ExecuteCachedWithParams(transaction, DELETE_CURVE, {VIBField::FromText(curveId), road});
            }
            catch (const VException& e)
            {
                ThrowUnlessRowRefusal(e);
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
                journal.Report('W', -5, L"Ошибка удаления записи c CURVEID = '" + curveId + L"'", L"", L"", "", L"");
                // Counted as refused so that the version stays old and the next update meets this
                // deletion again.
                ++result.refused;
            }
            continue;
        }

        VVektonRowResult row = VektonCurveRow(fields, assetnum);
        // The position is set before the findings are reported, so the journal ties them to this
        // row's place.
        if (row.km)
        {
            km = *row.km;
            m = row.m.value_or(m);
            journal.SetPosition(&km, &m);
        }
        // Accepted rows are reported too: one with a bad radius is stored and still leaves its
        // entry.
        for (const VVektonFinding& finding : row.findings)
            report(finding.type, finding.code, finding.text, L"");
        if (row.refused)
        {
            ++result.refused;
            continue;
        }

        // Applies to a full import; in an update a second row of the same CURVEID changes the
        // curve again. The id is noted after a successful write, so a curve the database refused
        // does not block a later row of it.
        if (!result.updateMode && written.count(curveId) > 0)
        {
            report('E', -32766, L"Повторная кривая c CURVEID = '" + curveId + L"' не загружена.", L"");
            ++result.refused;
            continue;
        }
        // A full import replaces only once a curve is to take the old ones' place: the whole road's
        // under every way, else the way's.
        if (!result.updateMode)
        {
            // Placed after all checks, so a file whose rows are all refused deletes nothing. Under
            // a filter, the insert into the set succeeds at the first curve of a way, so that way
            // is emptied once and its new curves stay. A failed deletion is not caught here and
            // ends the import, since going on would mix old and new curves.
            if (context.WayFilter == 0 && !roadEmptied)
                database->ExecuteCachedWithParams(transaction, DELETE_ROAD, {road});
            else if (context.WayFilter != 0 && waysEmptied.insert(wayId).second)
                database->ExecuteCachedWithParams(transaction, DELETE_WAY, {VIBField::FromInt64(wayId)});
            roadEmptied = true;
        }
        std::vector<VIBField> values{VIBField::FromInt64(wayId)};
        values.insert(values.end(), row.values.begin(), row.values.end());
        try
        {
            // The update takes twelve parameters: the ten values to set, then the CURVEID and the
            // road of its condition.
            std::vector<VIBField> changed = values;
            changed.push_back(VIBField::FromText(curveId));
            changed.push_back(road);
            // A full import goes straight to the insert. An update tries to change the curve first
            // and inserts it when no row was changed.
            if (!result.updateMode || database->ExecuteCachedCountingChanges(transaction, UPDATE_CURVE, changed) == 0)
                database->ExecuteCachedWithParams(transaction, INSERT, values);
            written.insert(curveId);
            ++result.imported;
        }
        catch (const VException& e)
        {
            ThrowUnlessRowRefusal(e);
            // The names get the way column in front to match the values, so the journal shows the
            // statement with each value under its own column.
            std::vector<std::string> columns{"adm_vekton_code_id"};
            columns.insert(columns.end(), step.columns.begin(), step.columns.end());
            const std::string sql = RmnkSqlWithValues(step.table, columns, values);
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
            journal.Report('E', -32766, LoaderFailureReason(e), L"", L"", sql, L"");
            ++result.refused;
        }
    } while (reader.Next());
    // Next ends the loop both at the end of the file and on broken XML, and this tells them apart.
    // The exception leaves before the summary and before the version is stored.
    if (!reader.IsValid())
    {
        report('E', -3, brokenFile, L"");
        throw VSimpleException(brokenFile, L"", V_SOURCE);
    }

    // With 8 curves written from a file of 10 this reads "кривых ВЕКТОН: 8 из 10". The difference
    // is not all refusals: rows passed over by date or filter and carried out deletions are in it
    // too.
    result.summary = (ClassicFormat(L"%1%: %2% из %3%") % step.noun % result.imported % result.total).str();
    const std::wstring line = L"Импортировано " + result.summary;
    VLogStream(LOG_LEVEL_INFO) << line;
    journal.ReportInfo(line);
    context.AppendResult(result.summary);
    // A version over refused rows would let the next update's date check pass them by for ever.
    if (result.refused == 0)
        SaveVektonVersion(database, transaction, roadCode, Utf8ToWString(step.entityName),
                          reader.GetVersionDate());
    return result;
}
