#include "keeper/rmnk/conversion/tableconversion.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/functions/waycoordinates.h"
#include "dblib/statements/datahandler.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/rmnkconversiondialogs.h"
#include "keeper/imports/rmnkconversionways.h"
#include "keeper/imports/rmnktablereader.h"
#include "keeper/rmnk/conversion/conversionrun.h"
#include "keeper/rmnk/conversion/exportfiles.h"
#include "keeper/rmnk/conversion/kilometreconverters.h"
#include "keeper/rmnk/conversion/normconverters.h"
#include "keeper/rmnk/conversion/simpleconverters.h"
#include "keeper/rmnk/conversion/speedstationconverters.h"
#include "keeper/rmnk/conversion/structureconverters.h"
#include "keeper/rmnk/conversion/zerolineconverters.h"
#include "keeper/rmnk/conversion/switchtestruns.h"
#include "keeper/rmnk/csv/csvimport.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/msgdlg.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <locale>
#include <map>
#include <utility>

namespace
{

// No IN list of a closing delete holds more values than this.
constexpr std::size_t IN_LIST_SIZE = 1499;

// A row's insert: its statement and the cells bound to its markers. A value is a marker with its
// cell (the period id's too, so that the rows of every period share one prepared insert) or the
// program's own fragment.
struct VStatementParts
{
    std::string insert;
    std::vector<VIBField> cells;
};

// A text as a row's statement binds it. A whole number written as the database writes one ("12",
// "-1"; not "+2", "007" or " 1") goes as a number, which every column type takes as it takes
// the text, so that the engine parses no text for the most common value; others go as text.
VIBField TextCell(const std::wstring& text)
{
    int number = 0;
    // A sign other than the minus, a leading zero or a blank would be lost in the number.
    const std::size_t first = !text.empty() && text[0] == L'-' ? 1 : 0;
    const bool written = text == L"0" || (text.size() > first && text[first] >= L'1' && text[first] <= L'9');
    if (written && TryParseInt(text, number))
        return VIBField::FromLong(number);
    return VIBField::FromText(text);
}

VIBField Cell(const VRmnkTargetValue& value)
{
    return value.text ? TextCell(*value.text) : VIBField::Null(SQL_TEXT);
}

VStatementParts StatementParts(const VRmnkTableConverter& converter, const VRmnkMappedRow& row,
                               const std::wstring& periodId)
{
    VStatementParts parts;
    std::string columns;
    std::string values;
    for (std::size_t i = 0; i < converter.columns.size(); ++i)
    {
        const VRmnkTargetColumn& column = converter.columns[i];
        const VRmnkTargetValue& value = row.values[i];
        if (value.omitted)
            continue;
        if (!columns.empty())
        {
            columns += ", ";
            values += ", ";
        }
        columns += column.name;
        if (column.source.empty())
        {
            values += '?';
            parts.cells.push_back(TextCell(periodId));
        }
        else if (!value.expression.empty())
        {
            values += value.expression;
            if (value.expression.find('?') != std::string::npos)
                parts.cells.push_back(Cell(value));
        }
        else
        {
            values += '?';
            parts.cells.push_back(Cell(value));
        }
    }
    parts.insert = "insert into " + converter.table + " (" + columns + ") values (" + values + ")";
    return parts;
}

std::string Joined(const std::vector<std::string>& texts, const std::string& separator)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : separator) + text;
    return joined;
}

// Rows whose values one select converts: few enough that its streams and cells stay within the
// engine's bounds.
constexpr std::size_t CONVERSION_BATCH = 32;

// The description of the failure of the work, empty when it succeeded.
std::wstring Failure(const std::function<void()>& work)
{
    try
    {
        work();
    }
    catch (const VException& e)
    {
        return e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        return Utf8ToWString(e.what());
    }
    return {};
}

// Values as the database holds them, in the order of the compared columns; none is NULL.
using VKeyValues = std::vector<std::optional<std::wstring>>;

// A value as the database compares it: NULL as none, a text without its trailing blanks.
std::optional<std::wstring> KeyText(const VIBField& field)
{
    if (field.IsNull())
        return std::nullopt;
    std::wstring text = field.ToString(std::locale::classic());
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
}

// The stored rows of the period, read once per table and direction and matched in memory. An
// exported row's values are first converted by the database to the types of their columns (the
// program's own fragments evaluated), so that both sides compare as the database would compare
// them with "is not distinct from"; of several twins the lowest id not taken yet is found.
class VStoredTwins
{
public:
    VStoredTwins(VRmnkConversionRun& run, const VRmnkTableConverter& converter, const std::wstring& periodId)
        : run(run), converter(converter)
    {
        std::string columns = "ID";
        std::string periodColumn;
        for (std::size_t i = 0; i < converter.columns.size(); ++i)
        {
            const VRmnkTargetColumn& column = converter.columns[i];
            if (column.source.empty())
                periodColumn = column.name;
            else if (column.compared)
            {
                compared.push_back(i);
                columns += ", " + column.name;
            }
        }
        VIBDataHandlerParameter stored;
        run.context.database->ExecuteCachedQueryWithParams(
            *run.context.transaction,
            "select " + columns + " from " + converter.table + " where " + periodColumn + " = ? order by ID",
            {VIBField::FromText(periodId)}, stored);
        for (std::size_t r = 0; r < stored.GetRowCount(); ++r)
        {
            ids.push_back(stored.GetValue(r, 0).GetInt64());
            VKeyValues row;
            for (std::size_t c = 1; c < stored.GetColumnCount(); ++c)
                row.push_back(KeyText(stored.GetValue(r, c)));
            values.push_back(std::move(row));
        }
        taken.assign(ids.size(), false);
    }

    // The compared values of every row as the database converts them; none for a row it cannot
    // convert (a kilometre that is no number), told in the log. Rows whose statements differ in
    // their cells alone are converted together, a batch per statement, so that a table does not
    // cost a call to the server per row; a batch the database refuses is converted row by row.
    // A period without stored rows has no twin to find: its rows are left as they are, each
    // inserted as it comes, and only a row whose insert the database refuses is converted
    // (Converts) to tell a value it cannot convert from a refusal.
    std::vector<std::optional<VKeyValues>> Convert(const std::vector<VRmnkMappedRow>& rows)
    {
        if (ids.empty())
            return std::vector<std::optional<VKeyValues>>(rows.size(), VKeyValues{});
        std::vector<std::optional<VKeyValues>> keys(rows.size());
        std::vector<std::vector<VIBField>> cells(rows.size());
        std::map<std::string, std::vector<std::size_t>> batches;
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            const std::string expressions = Expressions(rows[r], cells[r]);
            if (expressions.empty())
                keys[r] = VKeyValues{};
            else
                batches[expressions].push_back(r);
        }
        for (const auto& [expressions, members] : batches)
            for (std::size_t first = 0; first < members.size(); first += CONVERSION_BATCH)
            {
                const std::size_t count = std::min(CONVERSION_BATCH, members.size() - first);
                std::string query;
                std::vector<VIBField> batchCells;
                for (std::size_t k = 0; k < count; ++k)
                {
                    query += (k == 0 ? "select " : " union all select ") + std::to_string(k) + ", " + expressions +
                             " from rdb$database";
                    const std::vector<VIBField>& rowCells = cells[members[first + k]];
                    batchCells.insert(batchCells.end(), rowCells.begin(), rowCells.end());
                }
                VIBDataHandlerParameter converted;
                if (Failure([&] {
                        run.context.database->ExecuteCachedQueryWithParams(*run.context.transaction, query,
                                                                           batchCells, converted);
                    }).empty())
                {
                    for (std::size_t c = 0; c < converted.GetRowCount(); ++c)
                    {
                        VKeyValues key;
                        for (std::size_t v = 1; v < converted.GetColumnCount(); ++v)
                            key.push_back(KeyText(converted.GetValue(c, v)));
                        keys[members[first + converted.GetValue(c, 0).GetInt64()]] = std::move(key);
                    }
                    continue;
                }
                for (std::size_t k = 0; k < count; ++k)
                {
                    const std::size_t r = members[first + k];
                    keys[r] = ConvertOne(expressions, cells[r]);
                }
            }
        return keys;
    }

    // How many rows the period held.
    std::size_t StoredCount() const { return ids.size(); }

    // Whether the database converts the row's compared values, told in the log when it does not.
    bool Converts(const VRmnkMappedRow& row) const
    {
        std::vector<VIBField> cells;
        const std::string expressions = Expressions(row, cells);
        return expressions.empty() || ConvertOne(expressions, cells);
    }

    // The id of the first stored twin of the row's values not taken by an earlier row, taken now;
    // none when every twin is taken or there is none. A column the row omits matches any value.
    std::optional<std::int64_t> Take(const VRmnkMappedRow& row, const VKeyValues& key)
    {
        std::vector<bool> omitted;
        for (const std::size_t i : compared)
            omitted.push_back(row.values[i].omitted);
        const auto [index, made] = indexes.try_emplace(omitted);
        if (made)
            for (std::size_t r = 0; r < values.size(); ++r)
            {
                VKeyValues storedKey;
                for (std::size_t c = 0; c < omitted.size(); ++c)
                    if (!omitted[c])
                        storedKey.push_back(values[r][c]);
                index->second[storedKey].rows.push_back(r);
            }
        const auto twins = index->second.find(key);
        if (twins == index->second.end())
            return std::nullopt;
        VTwins& found = twins->second;
        while (found.next < found.rows.size() && taken[found.rows[found.next]])
            ++found.next;
        if (found.next == found.rows.size())
            return std::nullopt;
        taken[found.rows[found.next]] = true;
        return ids[found.rows[found.next]];
    }

private:
    // One row's compared values, converted by a select of their own; none, told in the log, when
    // the database cannot convert them.
    std::optional<VKeyValues> ConvertOne(const std::string& expressions, const std::vector<VIBField>& cells) const
    {
        const std::string query = "select " + expressions + " from rdb$database";
        VIBDataHandlerParameter single;
        if (const std::wstring failure = Failure([&] {
                run.context.database->ExecuteCachedQueryWithParams(*run.context.transaction, query, cells, single);
            });
            !failure.empty())
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"ERROR: bad sql_sel. Query=\"" << Utf8ToWString(query) << L"\"; Err=\""
                                        << failure << L"\"";
            return std::nullopt;
        }
        VKeyValues key;
        for (std::size_t v = 0; v < single.GetColumnCount(); ++v)
            key.push_back(KeyText(single.GetValue(0, v)));
        return key;
    }

    // The row's compared values as expressions of a select, with their cells; empty when the row
    // compares none.
    std::string Expressions(const VRmnkMappedRow& row, std::vector<VIBField>& cells) const
    {
        std::vector<std::string> expressions;
        for (const std::size_t i : compared)
        {
            const VRmnkTargetValue& value = row.values[i];
            if (value.omitted)
                continue;
            if (value.expression.empty())
                expressions.push_back("cast(? as type of column " + converter.table + "." + converter.columns[i].name +
                                      ")");
            else
                expressions.push_back(value.expression);
            if (value.expression.empty() || value.expression.find('?') != std::string::npos)
                cells.push_back(Cell(value));
        }
        return Joined(expressions, ", ");
    }

    // The stored rows of one set of values, lowest id first, and the first of them perhaps free.
    struct VTwins
    {
        std::vector<std::size_t> rows;
        std::size_t next = 0;
    };

    VRmnkConversionRun& run;
    const VRmnkTableConverter& converter;
    // The positions of the compared columns among the converter's, the period's left out.
    std::vector<std::size_t> compared;
    std::vector<std::int64_t> ids;
    std::vector<VKeyValues> values;
    std::vector<bool> taken;
    // By the columns a row omits.
    std::map<std::vector<bool>, std::map<VKeyValues, VTwins>> indexes;
};

bool TakesRow(const VRmnkTableConverter& converter, const VRmnkExportFields& fields)
{
    if (converter.kindColumn.empty())
        return true;
    const std::wstring kind = fields(converter.kindColumn);
    return std::find(converter.kinds.begin(), converter.kinds.end(), kind) != converter.kinds.end();
}

// The row's section placed on the way's kilometres as the converter's centre and length; a
// section that ends before it starts, or that the procedures cannot place, skips the row.
void PlaceCentre(VRmnkConversionRun& run, const VRmnkTableConverter& converter, const std::wstring& wayId,
                 VRmnkMappedRow& row)
{
    const VRmnkSectionExtent& extent = *row.extent;
    const std::wstring what = converter.centre->what;
    try
    {
        const double start = QueryAbsCoordFast(run.context.database, *run.context.transaction, wayId,
                                               VWayCoord(extent.startKm, static_cast<float>(extent.startM)));
        // Both ends of a section within one kilometre lie from the same base and start metre of that
        // kilometre, so the procedure would give the metres' difference: its call is spared.
        const std::int64_t length =
            extent.startKm == extent.endKm
                ? std::int64_t{extent.endM} - extent.startM
                : std::llround(QueryAbsCoordFast(run.context.database, *run.context.transaction, wayId,
                                                 VWayCoord(extent.endKm, static_cast<float>(extent.endM))) -
                               start);
        if (length < 0)
        {
            row.skipped = true;
            row.reason = RmnkStartAfterEnd(what, extent);
            return;
        }
        const VWayCoord centre = QueryRealCoordFast(run.context.database, *run.context.transaction, wayId,
                                                    start + static_cast<double>(length / 2));
        row.values[converter.centre->km] = {std::to_wstring(centre.km), ""};
        row.values[converter.centre->m] = {std::to_wstring(std::lround(centre.m)), ""};
        row.values[converter.centre->length] = {std::to_wstring(length), ""};
    }
    catch (const VException& e)
    {
        row.skipped = true;
        row.reason = what + L" не загружен: не удалось разместить участок на пути: " + e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        row.skipped = true;
        row.reason = what + L" не загружен: не удалось разместить участок на пути: " + Utf8ToWString(e.what());
    }
}

} // namespace

std::optional<std::wstring> RmnkExportText(const std::wstring& value)
{
    if (value == L"NULL")
        return std::nullopt;
    return value;
}

VRmnkMappedRow MapRmnkExportRow(const VRmnkTableConverter& converter, const VRmnkExportFields& fields)
{
    return converter.rule ? converter.rule(converter, fields) : MapRmnkColumns(converter, fields);
}

VRmnkMappedRow MapRmnkColumns(const VRmnkTableConverter& converter, const VRmnkExportFields& fields)
{
    VRmnkMappedRow row;
    for (const VRmnkTargetColumn& column : converter.columns)
        row.values.push_back({column.source.empty() ? std::nullopt : RmnkExportText(fields(column.source)), ""});
    return row;
}

std::wstring RmnkStartAfterEnd(const std::wstring& what, const VRmnkSectionExtent& extent)
{
    return (boost::wformat(L"%1% %2% км %3% м - %4% км %5% м не загружен: начало позже конца") % what %
            extent.startKm % extent.startM % extent.endKm % extent.endM)
        .str();
}

void ThrowIfRmnkRunStopped(const VRmnkConversionRun& run)
{
    if (run.progress && run.progress->GetStopFlag())
        throw VUserException(CONVERSION_CANCELLED);
}

void PassOverRmnkRow(VRmnkConversionRun& run, const VRmnkMappedRow& row)
{
    VLogStream(LOG_LEVEL_ERROR) << row.reason;
    if (row.refused)
    {
        ++run.statements;
        ++run.refused;
    }
}

bool RmnkConversionWay(VRmnkConversionRun& run, std::wstring& wayId, const std::wstring& wayKey)
{
    if (const auto had = run.wayIds.find(wayKey); had != run.wayIds.end())
    {
        wayId = had->second;
        return true;
    }
    if (!RmnkAdmWayProcessing(run.context, wayId, wayKey))
        return false;
    run.wayIds.emplace(wayKey, wayId);
    return true;
}

bool RmnkConversionPeriod(VRmnkConversionRun& run, const std::wstring& wayKey, const std::string& periodTable,
                          std::wstring& periodId)
{
    const std::pair<std::wstring, std::string> key(wayKey, periodTable);
    if (const auto had = run.periodIds.find(key); had != run.periodIds.end())
    {
        periodId = had->second;
        return true;
    }
    auto current = run.currentPeriods.find(periodTable);
    if (current == run.currentPeriods.end())
        current = run.currentPeriods
                      .emplace(periodTable,
                               ReadCurrentPeriods(run.context.database, *run.context.transaction, periodTable))
                      .first;
    const VConversionPeriodContext periods{run.context.database, run.context.transaction.get(),
                                           [&](std::wstring& wayId, const std::wstring& key) {
                                               return RmnkConversionWay(run, wayId, key);
                                           },
                                           &current->second};
    if (!ConversionPeriodProcessing(periods, wayKey, periodTable, periodId))
        return false;
    run.periodIds.emplace(key, periodId);
    return true;
}

std::string RmnkClosingDelete(const VRmnkTableConverter& converter, const std::vector<std::int64_t>& keptIds,
                              const std::wstring& periodId)
{
    if (keptIds.empty())
        return (boost::format(converter.deleteAll) % WStringToUtf8(periodId)).str();
    std::string list;
    for (std::size_t i = 0; i < keptIds.size(); ++i)
    {
        if (i > 0)
            list += i % IN_LIST_SIZE == 0 ? ") and ID not in (" : ", ";
        list += std::to_string(keptIds[i]);
    }
    return (boost::format(converter.deleteKept) % list % WStringToUtf8(periodId)).str();
}

VRmnkRunExport& RmnkRunExport(VRmnkConversionRun& run, const std::wstring& path)
{
    VRmnkRunExport& read = run.exports[path];
    if (!read.reader)
    {
        auto reader = std::make_shared<VRmnkTableReader>(path);
        if (reader->IsValid())
            do
                read.rows[reader->GetValue(L"PUTGL_ID")].push_back(reader->GetRow());
            while (reader->Next());
        read.reader = std::move(reader);
    }
    read.reader->Rewind();
    return read;
}

VRmnkTableOutcome ConvertRmnkTable(VRmnkConversionRun& run, const VRmnkTableConverter& converter,
                                   const std::wstring& putglId, const std::wstring& wayKey)
{
    const std::optional<std::wstring> path = FindRmnkExport(run, converter.file, converter.reportMissing);
    if (!path)
        return VRmnkTableOutcome::NO_FILE;
    // Before the period, so that a converter left out makes no period either.
    VRmnkConverterRule rule = converter.rule;
    if (converter.prepare)
    {
        std::optional<VRmnkConverterRule> prepared = converter.prepare(run, wayKey);
        if (!prepared)
            return VRmnkTableOutcome::NO_FILE;
        rule = std::move(*prepared);
    }
    std::wstring periodId;
    if (converter.periodTable.empty() ? !RmnkConversionWay(run, periodId, wayKey)
                                      : !RmnkConversionPeriod(run, wayKey, converter.periodTable, periodId))
        return VRmnkTableOutcome::NO_PERIOD;
    const VRmnkRunExport& read = RmnkRunExport(run, *path);
    VRmnkTableReader& reader = *read.reader;
    if (!reader.IsValid())
        return VRmnkTableOutcome::NO_ROWS;
    // The way whose kilometres place the centres.
    std::wstring wayId;
    if (converter.centre && !RmnkConversionWay(run, wayId, wayKey))
        return VRmnkTableOutcome::NO_PERIOD;

    VRmnkTableCounts counts{wayKey, converter.table};
    std::vector<VRmnkMappedRow> mapped;
    const VRmnkExportFields fields = [&](const std::wstring& column) { return reader.GetValue(column); };
    static const std::vector<const xmlNode*> NONE;
    const auto direction = read.rows.find(putglId);
    for (const xmlNode* exported : direction == read.rows.end() ? NONE : direction->second)
    {
        ThrowIfRmnkRunStopped(run);
        reader.MoveTo(exported);
        if (!TakesRow(converter, fields))
            continue;
        VRmnkMappedRow row = rule ? rule(converter, fields) : MapRmnkColumns(converter, fields);
        if (!row.skipped && converter.centre && row.extent)
            PlaceCentre(run, converter, wayId, row);
        if (row.skipped)
            PassOverRmnkRow(run, row);
        else
            mapped.push_back(std::move(row));
    }
    VStoredTwins twins(run, converter, periodId);
    const std::vector<std::optional<VKeyValues>> keys = twins.Convert(mapped);
    std::vector<std::int64_t> kept;
    // The rows to insert by their places among the mapped ones.
    std::vector<std::pair<std::size_t, VStatementParts>> inserts;
    for (std::size_t r = 0; r < mapped.size(); ++r)
    {
        // A value the database cannot convert passes the row over.
        if (!keys[r])
            continue;
        // Repeated rows keep as many stored copies as the export holds, and the rest go.
        if (const std::optional<std::int64_t> id = twins.Take(mapped[r], *keys[r]))
            kept.push_back(*id);
        else
            inserts.emplace_back(r, StatementParts(converter, mapped[r], periodId));
    }

    counts.kept = kept.size();
    // The delete removes the stored rows read above that no exported row kept: with every one
    // kept, or none stored, it has nothing to remove.
    if (kept.size() < twins.StoredCount())
        counts.deleted = run.context.database->ExecuteWithParams(*run.context.transaction,
                                                                 RmnkClosingDelete(converter, kept, periodId), {});
    for (const auto& [r, insert] : inserts)
    {
        try
        {
            run.context.database->ExecuteCachedWithParams(*run.context.transaction, insert.insert, insert.cells);
            ++run.statements;
            ++counts.inserted;
        }
        catch (const VException& e)
        {
            // A row of a period that held none was not converted before: one whose values the
            // database cannot convert is passed over as the conversion passes it over.
            if (!twins.Converts(mapped[r]))
                continue;
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            ++run.statements;
            ++run.refused;
        }
    }
    run.counts.push_back(counts);
    return VRmnkTableOutcome::CONVERTED;
}

const std::vector<VRmnkConversionKind>& RmnkConversionKinds()
{
    static const std::vector<VRmnkConversionKind> kinds = {
        {L"Километры", {&RmnkNonStandardKmConverter()}, ConvertRmnkNonStandardKm},
        {L"Стрелки", {&RmnkSwitchConverter()}},
        {L"Кривые", {&RmnkZeroLinePlanConverter(), &RmnkZeroLineLevelConverter()}, ConvertRmnkZeroLines},
        {L"Скорости", {&RmnkSpeedConverter()}},
        {L"Тип шпал", {&RmnkCrosstieConverter()}},
        {L"Контрольные участки", {&RmnkCheckSectionConverter()}},
        {L"Уравнительные приборы", {&RmnkChamJointConverter()}},
        {L"Границы станций", {&RmnkStationConverter()}},
        {L"Участки обкатки", {&RmnkTestRunConverter()}},
        {L"Мосты и туннели", {&RmnkBridgeConverter(), &RmnkTunnelConverter(), &RmnkCrossingConverter()}},
        {L"Нормы ШК", {&RmnkNormaWidthConverter()}},
        {L"Нормы возвышения", {&RmnkNormaLevelConverter()}},
        {L"Левая рихтовочная нить", {&RmnkStraightSideConverter()}},
    };
    return kinds;
}

std::wstring RmnkRefusalQuestion(std::size_t refused, std::size_t statements)
{
    VCsvWriteCount count;
    count.failures = refused;
    count.rows = statements;
    return CsvTotalsMessage(count) + L". Сохранить результат конвертации?";
}

namespace
{

// The summary lines of the tables converted, one per direction and table.
std::vector<std::wstring> CountLines(const std::vector<VRmnkTableCounts>& counts)
{
    std::vector<std::wstring> lines;
    for (const VRmnkTableCounts& table : counts)
        lines.push_back((boost::wformat(L"%1%, %2%: оставлено %3%, удалено %4%, добавлено %5%") % table.wayKey %
                         Utf8ToWString(table.table) % table.kept % table.deleted % table.inserted)
                            .str());
    return lines;
}

void RunDirections(VRmnkConversionRun& run, VProgressBox& progress)
{
    const std::vector<std::wstring> directions = run.context.GetChosenDirections();
    const std::vector<VRmnkConversionKind>& kinds = RmnkConversionKinds();
    progress.SetRange(0, static_cast<int>(directions.size()));
    progress.SetRange(1, static_cast<int>(kinds.size()));
    for (std::size_t d = 0; d < directions.size(); ++d)
    {
        const std::wstring& key = directions[d];
        progress.SetMessage(0, (boost::wformat(L"Направление %1% (Осталось %2%)") % key % (directions.size() - d)).str());
        progress.Step(0);
        progress.SetPosition(1, 1);
        const std::wstring putglId = run.context.directionIds.at(key);
        for (std::size_t k = 0; k < kinds.size(); ++k)
        {
            ThrowIfRmnkRunStopped(run);
            if (run.context.IsEntityChosen(k))
            {
                progress.SetMessage(1, kinds[k].progressText);
                if (kinds[k].convert)
                    kinds[k].convert(run, putglId, key);
                else
                    for (const VRmnkTableConverter* converter : kinds[k].converters)
                        ConvertRmnkTable(run, *converter, putglId, key);
            }
            progress.Step(1);
        }
    }
}

} // namespace

VRmnkConversionOutcome ConvertRmnkTables(const VRmnkTablesChoices& context, const VRmnkConversionUser& user)
{
    if (!context.database)
        throw NULL_POINTER_ERROR;
    return RunConversion(context.database, user.parent, [&](VIBTransaction& transaction) {
        VRmnkConversionRun run{context};
        // The converters work in the run's transaction, which RunConversion owns and ends.
        run.context.transaction = std::shared_ptr<VIBTransaction>(std::shared_ptr<VIBTransaction>(), &transaction);
        VProgressBox progress(user.newProgress ? user.newProgress()
                                               : NewProgressWindow(2, L"Загрузка данных РМН-К в ТОРВ-6", true));
        run.progress = &progress;
        RunDirections(run, progress);
        VConversionResult result;
        result.tally.statements = run.statements;
        result.tally.refused = run.refused;
        result.summary = CountLines(run.counts);
        return result;
    });
}

VRmnkConversionOutcome ConvertRmnkTables(VConvertFromRMNKToTORV6Dialog& dialog)
{
    return ConvertRmnkTables(dialog.GetChoices(), {dialog.GetParent(), {}});
}
