#include "keeper/rmnk/csv/csvnorms.h"

#include "baselib/log/log.h"
#include "dblib/values/field.h"
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvintervals.h"

namespace
{

// The interval of format A (8 cells: four digit cells from the third) or B (6 cells: two dotted
// cells from the third) and the value cell after it.
const std::wstring* ReadNormLine(const VCsvLine& line, VCsvInterval& interval)
{
    if (line.size() == 8 && interval.ReadCells(line[2], line[3], line[4], line[5]))
        return &line[6];
    if (line.size() == 6 && interval.ReadDotted(line[2], line[3]))
        return &line[4];
    return nullptr;
}

// The value's number in the table; null when the line is of no format or its value is not there.
const int* FindNormValue(const VCsvLine& line, const std::map<std::wstring, int>& values, VCsvInterval& interval,
                         const std::wstring*& value)
{
    value = ReadNormLine(line, interval);
    if (!value)
        return nullptr;
    const auto found = values.find(*value);
    return found == values.end() ? nullptr : &found->second;
}

} // namespace

void AddCrossties(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    VCsvInterval interval;
    const std::wstring* value = nullptr;
    const int* type = FindNormValue(line, CsvCrosstieTypes(), interval, value);
    if (!type)
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV с типами шпал. Просьба предоставить файл разработчику: ");
        return;
    }
    const VDistWayRecord* record = FindCsvIntervalRecord(line, VCsvWayCell::Second, interval,
                                                         L" участки шпалы длиной 0 в точке ", context);
    if (!record)
        return;
    VCsvInsertRow& insert = AddCsvIntervalRow(*record, interval, "apr_crosstie", "apr_crosstie_period", context);
    insert.row.AddInt("enu_crosstie_type_id", *type);
    insert.description += L" жбш " + WaySectionToShortString(interval.Section()) + L" " + *value;
}

void AddGaugeNorm(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    VCsvInterval interval;
    const std::wstring* value = ReadNormLine(line, interval);
    if (!value || !IsDigitsOnly(*value))
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV с нормами ШК. Просьба предоставить файл разработчику: ");
        return;
    }
    const VDistWayRecord* record = FindCsvIntervalRecord(line, VCsvWayCell::Second, interval, nullptr, context);
    if (!record)
        return;
    VCsvInsertRow& insert = AddCsvIntervalRow(*record, interval, "apr_norma_width", "apr_norma_width_period", context);
    insert.row.AddExpression("enu_norma_width_id", "select id from enu_norma_width where norma = ?",
                             {VIBField::FromText(*value)});
    insert.description += L" норма шк " + WaySectionToShortString(interval.Section()) + L" " + *value + L" мм";
}

void AddLevelNorm(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    VCsvInterval interval;
    const std::wstring* value = nullptr;
    const int* rail = FindNormValue(line, CsvRaisedRails(), interval, value);
    if (!rail)
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV с возвышениями в  прямых. Просьба предоставить файл "
                            L"разработчику: ");
        return;
    }
    const VDistWayRecord* record = FindCsvIntervalRecord(line, VCsvWayCell::Second, interval, nullptr, context);
    if (!record)
        return;
    VCsvInsertRow& insert = AddCsvIntervalRow(*record, interval, "apr_norma_level", "apr_norma_level_period", context);
    insert.row.AddInt("enu_norma_level_id", *rail);
    insert.description += L" возв нить " + WaySectionToShortString(interval.Section()) + L" " + *value;
}

namespace
{

// Format A (12 cells: four digit cells, four numbers, "контрольный") or B (10 cells: two dotted
// cells, four numbers, "контрольный"): the first of the four numbers, null for neither.
const std::wstring* ReadCheckSectionLine(const VCsvLine& line, VCsvInterval& interval)
{
    std::size_t values = 0;
    if (line.size() == 12 && interval.ReadCells(line[2], line[3], line[4], line[5]))
        values = 6;
    else if (line.size() == 10 && interval.ReadDotted(line[2], line[3]))
        values = 4;
    else
        return nullptr;
    for (std::size_t i = values; i < values + 4; ++i)
        if (!ParseDecimalComma(line[i]))
            return nullptr;
    return line[values + 4] == L"контрольный" ? &line[values] : nullptr;
}

} // namespace

void AddCheckSection(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    VCsvInterval interval;
    const std::wstring* values = ReadCheckSectionLine(line, interval);
    if (!values)
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV с контрольными участками. Просьба предоставить файл "
                            L"разработчику: ");
        return;
    }
    const VDistWayRecord* record = FindCsvIntervalRecord(line, VCsvWayCell::SecondAfterEmptyFirst, interval,
                                                         L" контр. участок нулевой длины в точке ", context);
    if (!record)
        return;
    VCsvInsertRow& insert =
        AddCsvIntervalRow(*record, interval, "apr_check_sections", "apr_check_sections_period", context);
    static const char* const columns[] = {"avg_level", "sko_level", "avg_width", "sko_width"};
    for (std::size_t i = 0; i < 4; ++i)
        insert.row.AddDouble(columns[i], CellToDouble(values[i]), 6);
    insert.description += L" контр.участки " + WaySectionToShortString(interval.Section()) + L" (" + line[6] + L")";
}
