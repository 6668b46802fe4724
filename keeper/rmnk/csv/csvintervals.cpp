/*
 * Builds, from the cells of one CSV line, the deletion, the period key and the insert row of an
 * interval, and adds them to the context's collections to be run later. The cells are checked
 * first, then the record is found by the codes of direction, way and distance, the way being
 * carried from line to line in the walk's state. The deletion and the row must select the same
 * period, so that old rows are cleared from the period the new ones enter.
 */
#include "keeper/rmnk/csv/csvintervals.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/csvfields.h"

// The values serve for comparing; the row stores the texts, so "005" counts as 5 here and is still
// entered as "005".
VWaySection VCsvIntervalTexts::Section() const
{
    VWaySection section;
    section.start = VWayCoord(WStringToInt(startKm), static_cast<float>(WStringToInt(startM)));
    section.end = VWayCoord(WStringToInt(endKm), static_cast<float>(WStringToInt(endM)));
    return section;
}

VCsvIntervalTexts CellsInterval(const VCsvLine& line, std::size_t first)
{
    // The line must have at least first + 4 cells, as at() throws otherwise. DigitCellsInterval
    // tests this beforehand.
    return {line.at(first), line.at(first + 1), line.at(first + 2), line.at(first + 3)};
}

namespace
{

// Digits that fit an int: a longer number would make the line's section a made-up one.
bool IsIntCell(const std::wstring& cell)
{
    int value = 0;
    // Both tests are needed: "5000000000" is all digits but fits no int, while IsDigitsOnly keeps
    // out an empty cell and "-5".
    return IsDigitsOnly(cell) && TryParseInt(cell, value);
}

bool AllIntCells(const VCsvIntervalTexts& texts)
{
    return IsIntCell(texts.startKm) && IsIntCell(texts.startM) && IsIntCell(texts.endKm) && IsIntCell(texts.endM);
}

} // namespace

bool DigitCellsInterval(const VCsvLine& line, std::size_t first, VCsvIntervalTexts& texts)
{
    // With first = 2 the cells 2 to 5 are read, so the line needs six.
    if (line.size() < first + 4)
        return false;
    const VCsvIntervalTexts read = CellsInterval(line, first);
    if (!AllIntCells(read))
        return false;
    // The caller's texts change only on success, so after a false they still hold what they held
    // before.
    texts = read;
    return true;
}

bool DottedInterval(const std::wstring& start, const std::wstring& end, VCsvIntervalTexts& texts)
{
    VCsvIntervalTexts read;
    // "12.345" and "13.020" give 12, 345, 13 and 020, with the leading zero kept.
    if (!ParseDottedNumber(start, &read.startKm, &read.startM) || !ParseDottedNumber(end, &read.endKm, &read.endM) ||
        !AllIntCells(read))
        return false;
    texts = read;
    return true;
}

const std::wstring& WayCellBesideEmptyFirst(const VCsvLine& line)
{
    // Static because a reference is returned: a local empty text would be gone by the time the
    // caller reads it.
    static const std::wstring none;
    return line.size() > 1 && line[0].empty() ? line[1] : none;
}

VDistWayRecord* FindCsvLineRecord(VCsvLineContext& context, const std::wstring& wayCell)
{
    VCsvWalkState& state = context.state;
    // Kept even when no record is found below, so later lines with an empty way cell look for the
    // same way: the cells "2", "" and "" all mean way 2.
    if (!wayCell.empty())
        state.way = wayCell;
    if (state.way.empty())
        return nullptr;
    const auto record = FindDistWay(context.records, {state.direction, state.way, state.distance});
    if (record == context.records.end())
    {
        VLogStream(LOG_LEVEL_ERROR) << MissingDistWayMessage(state.direction, state.way, state.distance);
        return nullptr;
    }
    // Points into the context's records, so it must not be kept beyond them.
    return &*record;
}

void LogUnknownCsvFormat(const VCsvLine& line, const VCsvLineContext& context, const std::wstring& text)
{
    // The empty line is tested first, since the other two tests read line[0].
    if (line.empty() || (line.size() == 1 && line[0].empty()) || line[0] == L"ПЧ")
        return;
    VLogStream(LOG_LEVEL_ERROR) << context.table.path << text << JoinCsvCells(line);
}

bool IsZeroLengthCsvSection(const VWaySection& section, const VDistWayRecord& record, const std::wstring& phrase)
{
    // Only equal ends count: a section from 10 km 500 m back to 10 km 200 m is not of zero length
    // and passes.
    if (!(section.start == section.end))
        return false;
    VLogStream(LOG_LEVEL_ERROR) << record.Describe() << phrase << WayCoordToShortString(section.start);
    return true;
}

VDistWayRecord* FindCsvIntervalRecord(VCsvLineContext& context, const std::wstring& wayCell,
                                      const VCsvIntervalTexts& interval, const std::wstring& zeroLengthPhrase)
{
    VDistWayRecord* record = FindCsvLineRecord(context, wayCell);
    // The record is tested first because the error line of a zero-length section describes it.
    if (!record || zeroLengthPhrase.empty() || !IsZeroLengthCsvSection(interval.Section(), *record, zeroLengthPhrase))
        return record;
    return nullptr;
}

void AddCsvLookupColumn(VCsvInsertRow& insert, const std::string& column, const std::string& expression,
                        const std::vector<VIBField>& cells, VCsvIdLookup lookup)
{
    // A column the row did not take must not get a lookup, which would then name a column the row
    // lacks.
    if (!insert.row.AddExpression(column, expression, cells))
        return;
    // Set here, so callers can leave the lookup's column empty, as AddCsvPeriodColumn does.
    lookup.column = column;
    insert.lookups.push_back(std::move(lookup));
}

void AddCsvPeriodColumn(VCsvInsertRow& insert, const std::string& periodTable, const std::string& trainType,
                        std::int64_t wayId, const std::string& date)
{
    // The expression selects the period of one way, but the lookup's select reads those of all
    // ways, with the way's id as the key. Rows of ways 57 and 58 thus have the same select text
    // and share one read. The type of train goes into the text, so each type is read once.
    std::string current = " where start_date <= '" + date + "' and end_date >= '" + date + "'";
    std::string expression = SqlCurrentPeriodId(periodTable, wayId, date);
    if (!trainType.empty())
    {
        current += " and enu_type_train_id = " + trainType;
        expression = SqlCurrentPeriodIdByTrainType(periodTable, trainType, wayId, date);
    }
    AddCsvLookupColumn(insert, periodTable + "_id", expression, {},
                       {"", "select adm_way_id, id from " + periodTable + current, {std::to_wstring(wayId)}});
}

std::string SqlCsvIntervalPeriod(const VCsvIntervalTable& table, const VDistWayRecord& record,
                                 const std::string& date)
{
    // The choice must match the one in AddCsvPeriodColumn, or the deletion would clear another
    // period than the row enters.
    if (table.trainType.empty())
        return SqlCurrentPeriodId(table.periodTable, record.wayId, date);
    return SqlCurrentPeriodIdByTrainType(table.periodTable, table.trainType, record.wayId, date);
}

void ReplaceCsvIntervals(const VCsvIntervalTable& table, const VDistWayRecord& record, VCsvLineContext& context)
{
    const std::string& prefix = table.columnPrefix;
    // The condition covers all sections of the record, not just the line's interval, so a single
    // line replaces the rows of its whole ПЧ on that way. The parentheses around the two halves
    // are needed because "and" binds tighter than "or": without them the end condition would
    // delete rows of other periods.
    context.collections.deletions.insert(
        "delete from " + table.table + " where " + table.periodTable + "_id = (" +
        SqlCsvIntervalPeriod(table, record, context.date) + ") and (" +
        record.SectionsCondition(prefix + "start_km", prefix + "start_m") + " or " +
        record.SectionsCondition(prefix + "end_km", prefix + "end_m") + ");");
    context.collections.periods.insert({table.periodTable, table.trainType, record.wayId});
}

VSqlRowBuilder& AddCsvIntervalRow(const VCsvIntervalTable& table, const VCsvIntervalTexts& texts,
                                  const VDistWayRecord& record, VCsvLineContext& context,
                                  const std::wstring& description)
{
    const std::string& prefix = table.columnPrefix;
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    VSqlRowBuilder& row = insert.row;
    row.Reset(table.table);
    AddCsvPeriodColumn(insert, table.periodTable, table.trainType, record.wayId, context.date);
    row.AddWString(prefix + "start_km", texts.startKm);
    row.AddWString(prefix + "start_m", texts.startM);
    row.AddWString(prefix + "end_km", texts.endKm);
    row.AddWString(prefix + "end_m", texts.endM);
    insert.description = record.Describe() + description;
    // The builder inside the collections, not a copy, so columns the kind adds afterwards reach
    // the stored row.
    return row;
}

VSqlRowBuilder& AddCsvInterval(const VCsvIntervalTable& table, const VCsvIntervalTexts& texts,
                               const VDistWayRecord& record, VCsvLineContext& context,
                               const std::wstring& description)
{
    // A line with several rows calls ReplaceCsvIntervals itself and then AddCsvIntervalRow for
    // each row.
    ReplaceCsvIntervals(table, record, context);
    return AddCsvIntervalRow(table, texts, record, context, description);
}
