/*
 * Turns one line of the switch table into a replacement of stored switches: the cells are read by
 * layout, their texts are looked up in the catalogues, and then a deletion, a period key and an
 * insert row go into the context's collections. No statement is run here. The lookups all come
 * before the first of these additions, so a line refused by one of them leaves the stored switches
 * alone.
 */
#include "keeper/rmnk/csv/csvswitches.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvintervals.h"

namespace
{

struct VSwitchCells
{
    std::wstring number;
    std::wstring km;
    std::wstring m;
    std::wstring mark;
    std::wstring direction;
    std::wstring side;
};

// Both ends are included; the callers test the line's size first, so last is a valid index.
bool AllFilled(const VCsvLine& line, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i)
        if (line[i].empty())
            return false;
    return true;
}

// The cells of formats A, B and C in that order; km and m must fit an int as well.
bool ReadSwitchCells(const VCsvLine& line, VSwitchCells& cells)
{
    // Formats A and C both have 9 cells and are told apart by cells 3 and 4: "12" and "350" fit A,
    // while "12.350" and "перекр." fit C. In B and C the parsed km and m land in cells first, and
    // the braced list copies them before the assignment replaces the whole struct.
    if (line.size() == 9 && !line[2].empty() && IsDigitsOnly(line[3]) && IsDigitsOnly(line[4]) &&
        AllFilled(line, 5, 7))
        cells = {line[2], line[3], line[4], line[5], line[6], line[7]};
    else if (line.size() == 8 && !line[2].empty() && ParseDottedNumber(line[3], &cells.km, &cells.m) &&
             AllFilled(line, 4, 6))
        cells = {line[2], cells.km, cells.m, line[4], line[5], line[6]};
    else if (line.size() == 9 && !line[2].empty() && ParseDottedNumber(line[3], &cells.km, &cells.m) &&
             line[4] == L"перекр." && AllFilled(line, 5, 7))
        cells = {line[2], cells.km, cells.m, line[5], line[6], line[7]};
    else
        return false;
    // Digits alone may still exceed an int: 99999999999 passes the digit test but is refused here.
    // AddSwitch relies on this when it calls std::stoi on both texts, which would throw on such a
    // value.
    int value = 0;
    return TryParseInt(cells.km, value) && TryParseInt(cells.m, value);
}

// The value of the text in the table, or null with the line logged.
const int* Find(const std::map<std::wstring, int>& table, const std::wstring& text, const wchar_t* message,
                const VCsvLine& line)
{
    const auto found = table.find(text);
    // The pointer leads into a static catalogue, so it stays valid after the call. A miss is null
    // and not 0, because 0 is a real value for a direction or a side.
    if (found != table.end())
        return &found->second;
    VLogStream(LOG_LEVEL_ERROR) << message << text << L" (" << JoinCsvCells(line) << L")";
    return nullptr;
}

} // namespace

void AddSwitch(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty() || context.state.way.empty())
        return;
    VSwitchCells cells;
    if (!ReadSwitchCells(line, cells))
    {
        LogUnknownCsvFormat(line, context,
                            L": Неизвестный формат таблицы CSV со стрелками. Просьба предоставить файл разработчику: ");
        return;
    }
    // The switch belongs to the way code kept by the walk, so no way text is taken from the line.
    const VDistWayRecord* record = FindCsvLineRecord(context, std::wstring());
    if (!record)
        return;
    const int* mark = Find(CsvSwitchMarks(), cells.mark, L"Неизвестная марка стрелки: ", line);
    if (!mark)
        return;
    const int* direction = Find(CsvSwitchDirections(), cells.direction, L"Неизвестное направление стрелки: ", line);
    if (!direction)
        return;
    const int* side = Find(CsvSwitchSides(), cells.side, L"Неизвестная сторона стрелки: ", line);
    if (!side)
        return;
    // The pair needs its own test although both texts are known by now: "Прямо" and "нет" each
    // have a number, yet together they have no point object type.
    const auto pointObject = CsvSwitchPointObjects().find({cells.side, cells.direction});
    if (pointObject == CsvSwitchPointObjects().end())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Стрелка не загружена, для направления " << cells.direction
                                    << L" и стороны " << cells.side << L" нет типа объекта (" << JoinCsvCells(line)
                                    << L")";
        return;
    }
    // Period and condition depend on the record and the date alone, so the switches of one way and
    // ПЧ all give the same deletion text. It covers the record's whole sections, not the single
    // point of this line.
    const std::string period = SqlCurrentPeriodId("tpl_switch_period", record->wayId, context.date);
    context.collections.deletions.insert("delete from tpl_switch where tpl_switch_period_id = (" + period + ") and " +
                                         record->SectionsCondition("km", "m") + ";");
    context.collections.periods.insert({"tpl_switch_period", "", record->wayId});
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    VSqlRowBuilder& row = insert.row;
    row.Reset("tpl_switch");
    AddCsvPeriodColumn(insert, "tpl_switch_period", "", record->wayId, context.date);
    row.AddWString("num", cells.number);
    row.AddWString("km", cells.km);
    row.AddWString("m", cells.m);
    // The mark table gives an itype, which is not the row's id, so the reference is selected from
    // the catalogue. Direction and side are ids already and go in as plain numbers.
    AddCsvLookupColumn(insert, "enu_cross_mark_id", "select id from enu_cross_mark where itype = " + std::to_string(*mark),
                       {}, {"", "select itype, id from enu_cross_mark", {std::to_wstring(*mark)}});
    row.AddInt("enu_switch_dir_id", *direction);
    row.AddInt("enu_side_id", *side);
    AddCsvLookupColumn(insert, "enu_point_object_type_id",
                       "select id from enu_point_object_type where number = " + std::to_string(pointObject->second), {},
                       {"", "select number, id from enu_point_object_type", {std::to_wstring(pointObject->second)}});
    const VWayCoord point(std::stoi(cells.km), static_cast<float>(std::stoi(cells.m)));
    insert.description = record->Describe() + L" стрелка " + cells.number + L" " + WayCoordToShortString(point) +
                         L" " + cells.mark + L" " + cells.direction + L" " + cells.side;
}
