/*
 * Queues the rows for sleepers, gauge norms and raised rails, three kinds that share one line
 * shape: an interval in either of two formats, followed by a single value. A common reader finds
 * the interval and the value cell, then each function translates the value into an id and adds it
 * to the row that AddCsvInterval has just queued. Sleepers and rails take the id from a fixed
 * table, the gauge norm from a database lookup. A line with an unreadable interval or value is
 * logged as an unknown format and adds nothing.
 */
#include "keeper/rmnk/csv/csvnorms.h"

#include "baselib/log/log.h"
#include "dblib/values/field.h"
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvintervals.h"

namespace
{

// The interval of format A (8 cells: four digit cells from the third) or B (6 cells: two dotted
// cells from the third) and the value cell after it.
const std::wstring* ReadNormLine(const VCsvLine& line, VCsvIntervalTexts& interval)
{
    // The returned pointer refers to a cell of the line itself and is good only as long as the
    // line lives. The value is cell 6 after four digit cells and cell 4 after two dotted ones,
    // which leaves one more cell behind it in both formats.
    if (line.size() == 8 && DigitCellsInterval(line, 2, interval))
        return &line[6];
    if (line.size() == 6 && DottedInterval(line[2], line[3], interval))
        return &line[4];
    return nullptr;
}

// The value's number in the table; null when the line is of no format or its value is not there.
const int* FindNormValue(const VCsvLine& line, const std::map<std::wstring, int>& values, VCsvIntervalTexts& interval,
                         const std::wstring*& value)
{
    // The value is set even if it is missing from the table, so callers must test the returned
    // pointer and not this one.
    value = ReadNormLine(line, interval);
    if (!value)
        return nullptr;
    const auto found = values.find(*value);
    // A pointer rather than a number lets null mean "not found" without reserving an id for it. It
    // stays valid after the return because the maps passed in are static.
    return found == values.end() ? nullptr : &found->second;
}

} // namespace

void AddCrossties(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    VCsvIntervalTexts interval;
    const std::wstring* value = nullptr;
    const int* type = FindNormValue(line, CsvCrosstieTypes(), interval, value);
    if (!type)
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV с типами шпал. Просьба предоставить файл разработчику: ");
        return;
    }
    // Sleepers use the lookup that also takes the interval and a text for zero length; the two
    // norms below look up the record by the way cell alone.
    const VDistWayRecord* record =
        FindCsvIntervalRecord(context, line[1], interval, L" участки шпалы длиной 0 в точке ");
    if (!record)
        return;
    // Only the table and its period table are named, which leaves the other members at their
    // defaults. The type id is added to the row that the call returns.
    AddCsvInterval({"apr_crosstie", "apr_crosstie_period"}, interval, *record, context,
                   L" жбш " + WaySectionToShortString(interval.Section()) + L" " + *value)
        .AddInt("enu_crosstie_type_id", *type);
}

void AddGaugeNorm(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    VCsvIntervalTexts interval;
    const std::wstring* value = ReadNormLine(line, interval);
    // Any number passes here, since the known norms are kept in the database and not in a fixed
    // table. The pointer is tested first because it is null for a line of neither format.
    if (!value || !IsDigitsOnly(*value))
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV с нормами ШК. Просьба предоставить файл разработчику: ");
        return;
    }
    const VDistWayRecord* record = FindCsvLineRecord(context, line[1]);
    if (!record)
        return;
    AddCsvInterval({"apr_norma_width", "apr_norma_width_period"}, interval, *record, context,
                   L" норма шк " + WaySectionToShortString(interval.Section()) + L" " + *value + L" мм");
    // Adds the column to the last queued row, so it must directly follow AddCsvInterval; a row
    // queued in between would get the norm instead. The id is selected by the value: a cell of
    // 1520 looks for the row with norma = 1520.
    AddCsvLookupColumn(context.collections.inserts.back(), "enu_norma_width_id",
                       "select id from enu_norma_width where norma = ?", {VIBField::FromText(*value)},
                       {"", "select norma, id from enu_norma_width", {*value}});
}

void AddLevelNorm(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    VCsvIntervalTexts interval;
    const std::wstring* value = nullptr;
    // The cell must match a key exactly: "лев" gives 3, while a longer or capitalised form ends in
    // the unknown format message.
    const int* rail = FindNormValue(line, CsvRaisedRails(), interval, value);
    if (!rail)
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV с возвышениями в  прямых. Просьба предоставить файл "
                            L"разработчику: ");
        return;
    }
    const VDistWayRecord* record = FindCsvLineRecord(context, line[1]);
    if (!record)
        return;
    AddCsvInterval({"apr_norma_level", "apr_norma_level_period"}, interval, *record, context,
                   L" возв нить " + WaySectionToShortString(interval.Section()) + L" " + *value)
        .AddInt("enu_norma_level_id", *rail);
}
