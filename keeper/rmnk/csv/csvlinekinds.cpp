/*
 * Queues the rows of equalising devices, straight sides, check sections and insulated joints. Each
 * function recognises the layout of its line by the number and form of the cells, finds the way's
 * record and then adds a deletion, a period key and a row to the collections of the context.
 * Intervals go through AddCsvInterval, which hands back the row for further columns; a joint is a
 * single point, so its function builds these parts itself. Nothing is done while the state has no
 * distance yet. Table names and message texts come from CsvLineTexts.
 */
#include "keeper/rmnk/csv/csvlinekinds.h"

#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvlinetexts.h"
#include "t6flib/coords/waysectiontext.h"

#include <algorithm>
#include <array>

namespace
{

// Both bounds are inclusive, so 6 and 9 test four cells. There is no range check here: the caller
// must have compared the cell count first, which the order of its && conditions ensures.
bool AllDecimal(const VCsvLine& line, std::size_t first, std::size_t last)
{
    return std::all_of(line.begin() + first, line.begin() + last + 1,
                       [](const std::wstring& cell) { return ParseDecimalComma(cell); });
}

} // namespace

void AddChamJoint(const VCsvLine& line, VCsvLineContext& context)
{
    // The size test stands before the interval and the name cell are read. Unlike the other kinds
    // here, a line that doesn't fit is dropped without a message.
    VCsvIntervalTexts interval;
    if (context.state.distance.empty() || line.size() != 8 || !DigitCellsInterval(line, 2, interval) ||
        line[6].empty())
        return;
    const VDistWayRecord* record = FindCsvLineRecord(context, line[1]);
    if (!record)
        return;
    const VCsvLineTexts& texts = CsvLineTexts(VCsvLineTable::ChamJoint);
    // The name in cell 6 goes into the description only. The row needs no column beyond those of
    // the interval, so the returned builder is not used.
    AddCsvInterval(texts.table, interval, *record, context,
                   texts.description + WaySectionToShortString(interval.Section()) + L" (" + line[6] + L")");
}

void AddStraightSide(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    const VCsvLineTexts& texts = CsvLineTexts(VCsvLineTable::StraightSide);
    VCsvIntervalTexts interval;
    // The cell count picks the layout: with 7 cells the interval is in cells 2 to 5 as plain
    // digits, with 5 cells it is in cells 2 and 3 as dotted numbers. A line with the right count
    // but unreadable cells fits neither and is logged.
    if (!(line.size() == 7 && DigitCellsInterval(line, 2, interval)) &&
        !(line.size() == 5 && DottedInterval(line[2], line[3], interval)))
    {
        LogUnknownCsvFormat(line, context, texts.unknownFormat);
        return;
    }
    const VDistWayRecord* record = FindCsvLineRecord(context, line[1]);
    if (!record)
        return;
    // The line has no side cell, so each row of this kind gets the same side id.
    AddCsvInterval(texts.table, interval, *record, context,
                   texts.description + WaySectionToShortString(interval.Section()))
        .AddInt("enu_side_id", -1);
}

void AddCheckSection(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    const VCsvLineTexts& texts = CsvLineTexts(VCsvLineTable::CheckSection);
    VCsvIntervalTexts interval;
    // Index of the first of the four measured values, set by the layout: 6 after four interval
    // cells, 4 after two dotted ones.
    std::size_t values = 0;
    // The values and the mark are tested together with the layout, so one unreadable number or a
    // different last word makes the line an unknown format and no partial row is queued.
    if (line.size() == 12 && DigitCellsInterval(line, 2, interval) && AllDecimal(line, 6, 9) &&
        line[10] == CSV_CHECK_SECTION_MARK)
        values = 6;
    else if (line.size() == 10 && DottedInterval(line[2], line[3], interval) && AllDecimal(line, 4, 7) &&
             line[8] == CSV_CHECK_SECTION_MARK)
        values = 4;
    else
    {
        LogUnknownCsvFormat(line, context, texts.unknownFormat);
        return;
    }
    // The lookup is given the interval as well as the way cell, along with the text for a section
    // of zero length; a null result ends the line before anything is queued.
    const VDistWayRecord* record =
        FindCsvIntervalRecord(context, WayCellBesideEmptyFirst(line), interval, texts.zeroLength);
    if (!record)
        return;
    const VWaySection section = interval.Section();
    VSqlRowBuilder& row = AddCsvInterval(texts.table, interval, *record, context,
                                         texts.description + WaySectionToShortString(section) + L" (" + line[6] +
                                             L")");
    // The columns follow the order of the cells, level before gauge and mean before deviation. For
    // i = 3, sko_width is read from cell 9 of the long layout and from cell 7 of the short one.
    static const std::array<const char*, 4> columns{"avg_level", "sko_level", "avg_width", "sko_width"};
    for (std::size_t i = 0; i < columns.size(); ++i)
        row.AddDouble(columns[i], CellToDouble(line[values + i]), 6);
}

// Works like the interval kinds, but with one km and m pair in place of a start and an end, both
// in the deletion condition and in the row.
void AddInsulatedJoint(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    const VCsvLineTexts& texts = CsvLineTexts(VCsvLineTable::InsulatedJoint);
    std::wstring km;
    std::wstring m;
    // Splits the cell into its kilometre and metre texts. These go into the row as they are and
    // are turned into numbers only for the description.
    if (line.size() != 4 || !ParseDottedNumber(line[2], &km, &m))
    {
        LogUnknownCsvFormat(line, context, texts.unknownFormat);
        return;
    }
    const VDistWayRecord* record = FindCsvLineRecord(context, WayCellBesideEmptyFirst(line));
    if (!record)
        return;
    const VCsvIntervalTable& table = texts.table;
    const std::string period = SqlCsvIntervalPeriod(table, *record, context.date);
    // Clears the stored joints of the record's sections within the current period. The text is the
    // same for each joint of that record, so it doesn't depend on which joint comes first.
    context.collections.deletions.insert("delete from " + table.table + " where " + table.periodTable + "_id = (" +
                                         period + ") and (" + record->SectionsCondition("km", "m") +
                                         ");");
    // Registers the period that both the deletion and the row look up, so that it can be opened
    // beforehand if the way has none for the import date.
    context.collections.periods.insert({table.periodTable, "", record->wayId});
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    insert.row.Reset(table.table);
    AddCsvPeriodColumn(insert, table.periodTable, table.trainType, record->wayId, context.date);
    insert.row.AddWString("km", km);
    insert.row.AddWString("m", m);
    insert.row.AddString("enu_point_object_type_id", "100");
    insert.description = record->Describe() + texts.description +
                         WayCoordToShortString(VWayCoord(WStringToInt(km), static_cast<float>(WStringToInt(m))));
}
