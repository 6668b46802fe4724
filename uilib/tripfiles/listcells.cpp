/*
 * Defines the columns of the trip list controls and turns one field of a description into the text
 * of a cell. A column is known by its position in its table, and the matching cell function
 * switches on the same numbers, so inserting or moving a column means changing both. The sort key
 * is a separate number and need not equal the position. The tables are built once and handed out
 * by reference; nothing else is kept between calls.
 */
#include "uilib/tripfiles/listcells.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "t6flib/coords/tracktexts.h"


namespace
{

// Counts of at least 1 as a number, others as nothing.
std::wstring Count(std::int64_t value) { return value >= 1 ? std::to_wstring(value) : std::wstring(); }

// Zero and negative counts become a dash here, where Count leaves the cell blank. The station list
// uses this form for curves and profile marks.
std::wstring CountOrDash(std::int64_t value) { return value >= 1 ? std::to_wstring(value) : std::wstring(L"-"); }

// Metres are rounded to a whole number: km 12 and m 345.6 give "12 км 346 м".
std::wstring Coordinate(const VWayCoord& coord)
{
    return (ClassicFormat(L"%d км %.0f м") % coord.km % coord.m).str();
}

// A side without any is still written when the other has some: 3 and 0 give "3+0", while 0 and 0
// give "-".
std::wstring Pair(std::int32_t left, std::int32_t right)
{
    return left + right == 0 ? std::wstring(L"-") : std::to_wstring(left) + L"+" + std::to_wstring(right);
}

// Both numbers are written even when they are zero, so a row without attachments reads "0/0".
std::wstring Attachments(std::int32_t known, std::int32_t attached)
{
    return std::to_wstring(known) + L"/" + std::to_wstring(attached);
}

// The three groups stand in the order of the column title, left before right in each: 2 and 3,
// then 0 and 0, then 1 and 0 give "2+3/-/1+0". With nothing in any group the cell is blank instead
// of "-/-/-".
std::wstring Gaps(const VFileDescription& d)
{
    if (d.gapsLeft + d.gapsRight + d.pprGapsLeft + d.pprGapsRight + d.raGapsLeft + d.raGapsRight < 1)
        return std::wstring();
    return Pair(d.gapsLeft, d.gapsRight) + L"/" + Pair(d.pprGapsLeft, d.pprGapsRight) + L"/" +
           Pair(d.raGapsLeft, d.raGapsRight);
}

// Two groups put together as in Gaps: 4 and 4 with no RA pictures give "4+4/-".
std::wstring Pictures(const VFileDescription& d)
{
    if (d.picturesLeft + d.picturesRight + d.raPicturesLeft + d.raPicturesRight < 1)
        return std::wstring();
    return Pair(d.picturesLeft, d.picturesRight) + L"/" + Pair(d.raPicturesLeft, d.raPicturesRight);
}

} // namespace

// Positions 0 to 18 are the cases of FileCellText. The last column has sort key -1, so a click on
// it sorts nothing.
const std::vector<VListColumn>& FileListColumns()
{
    static const std::vector<VListColumn> columns = {
        {L"База", true, 42, 0},          {L"Дата поездки", true, 105, 1}, {L"Участок", false, 280, 2},
        {L"Напр", true, 70, 3},          {L"Путь", true, 56, 4},          {L"Начало", true, 140, 5},
        {L"Конец", true, 140, 6},        {L"Файл", false, 175, 7},        {L"ТипПр", false, 70, 8},
        {L"ППР", true, 56, 9},           {L"Отст", true, 70, 10},         {L"Крив", true, 70, 11},
        {L"Пасп", true, 70, 12},         {L"Проф", true, 70, 13},         {L"Заз Опт/ППР/РА", true, 140, 14},
        {L"Изо Стд/РА", true, 140, 15},  {L"Лента", true, 70, 16},        {L"ППРГрф", true, 70, 17},
        {L"КОС", true, 56, -1},
    };
    return columns;
}

// The station code at position 2 has no sort key, so from position 3 on the key is one less than
// the position: the attachments at position 7 sort by key 6.
const std::vector<VListColumn>& StationListColumns()
{
    static const std::vector<VListColumn> columns = {
        {L"База", false, 42, 0},     {L"Дата поездки", true, 105, 1}, {L"КодСт", true, 70, -1},
        {L"Станция", false, 210, 2}, {L"Парк", false, 210, 3},        {L"Путь", true, 56, 4},
        {L"Файл", false, 175, 5},    {L"Привязки", true, 84, 6},      {L"Крив", true, 70, 7},
        {L"Проф", true, 70, 8},
    };
    return columns;
}

// The two tables agree in positions 0 to 4 only; position 5 is the direction on main ways and the
// attachments on station ways. The main-way keys leave out 18 and 21, so positions 18, 19 and 20
// sort by keys 19, 20 and 22.
const std::vector<VListColumn>& TrailListColumns(bool station)
{
    static const std::vector<VListColumn> mainWays = {
        {L"Файл", true, 42, 0},           {L"Имя файла", false, 175, 1}, {L"ВПС", false, 42, 2},
        {L"Дата поездки", true, 105, 3},  {L"Дата занесения", true, 105, 4}, {L"Напр.", true, 70, 5},
        {L"Путь", true, 56, 6},           {L"Начало", true, 140, 7},     {L"Конец", true, 140, 8},
        {L"ТипПр", true, 70, 9},          {L"Отст", true, 70, 10},       {L"Крив", true, 70, 11},
        {L"Опт", true, 56, 12},           {L"Пасп", true, 70, 13},       {L"Стат", true, 56, 14},
        {L"Заз", true, 70, 15},           {L"Проф", true, 70, 16},       {L"НерСк", true, 70, 17},
        {L"ППР", true, 56, 19},           {L"Марк", true, 56, 20},       {L"Камера", true, 70, 22},
    };
    static const std::vector<VListColumn> stationWays = {
        {L"Файл", true, 42, 0},          {L"Имя файла", false, 175, 1},     {L"ВПС", false, 42, 2},
        {L"Дата поездки", true, 105, 3}, {L"Дата занесения", true, 105, 4}, {L"Привязки", true, 84, 5},
        {L"Крив", true, 70, 6},
    };
    return station ? stationWays : mainWays;
}

std::wstring FileCellText(const VFileDescription& d, std::int32_t column)
{
    switch (column)
    {
    case 0: return CheckMarkText(d.inBase);
    case 1: return d.tripDate.FormatDate();
    case 2: return d.peregon;
    case 3: return d.dirCode;
    case 4: return d.wayCode;
    case 5: return Coordinate(d.section.start);
    case 6: return Coordinate(d.section.end);
    case 7: return d.file.GetName();
    case 8: return RideKindShortName(d.trailType);
    case 9: return CheckMarkText(d.havePpr);
    case 10: return Count(d.oversteps);
    case 11: return Count(d.curves);
    case 12: return Count(d.modelCurves);
    case 13: return Count(d.profileMarks);
    case 14: return Gaps(d);
    case 15: return Pictures(d);
    case 16: return Count(d.trackMeasures);
    case 17: return Count(d.pprGraphs);
    case 18: return CheckMarkText(d.haveKos);
    default: return std::wstring();
    }
}

std::wstring StationCellText(const VStationDescription& d, std::int32_t column)
{
    switch (column)
    {
    case 0: return CheckMarkText(d.inBase);
    case 1: return d.tripDate.FormatDate();
    case 2: return d.stationCode;
    case 3: return d.stationName;
    case 4: return d.park;
    case 5: return d.wayCode;
    case 6: return d.file.GetName();
    case 7: return Attachments(d.attachedToKnown, d.attached);
    case 8: return CountOrDash(d.curves);
    case 9: return CountOrDash(d.profileMarks);
    default: return std::wstring();
    }
}

std::wstring TrailCellText(const VTrailDescription& d, std::int32_t column, bool station)
{
    switch (column)
    {
    // The mark depends on the file name having a folder, not on a look at the disk here.
    case 0: return CheckMarkText(!d.file.GetFolder().empty());
    case 1: return d.file.GetName();
    case 2: return d.carNumber;
    case 3: return d.tripDate.FormatDate();
    case 4: return d.loadDate.FormatDate();
    default: break;
    }
    // Station ways must leave before the second switch, which would read positions 5 and 6 as
    // direction and way code.
    if (station)
    {
        if (column == 5)
            return Attachments(d.attachedToKnown, d.attached);
        return column == 6 ? Count(d.curves) : std::wstring();
    }
    switch (column)
    {
    case 5: return d.dirCode;
    case 6: return d.wayCode;
    case 7: return Coordinate(d.section.start);
    case 8: return Coordinate(d.section.end);
    case 9: return RideKindShortName(d.trailType);
    case 10: return Count(d.oversteps);
    case 11: return Count(d.curves);
    // The optics flag alone does not set the mark; the trip must have at least one curve too.
    case 12: return CheckMarkText(d.curves >= 1 && d.optics);
    case 13: return Count(d.passportCurves);
    case 14: return CheckMarkText(d.statistics > 0);
    case 15: return Count(d.gaps);
    case 16: return Count(d.profile);
    case 17: return Count(d.accelerations);
    case 18: return CheckMarkText(d.prNgr > 0);
    case 19: return CheckMarkText(d.wayMarkers > 0);
    case 20: return Count(d.gapPictures);
    default: return std::wstring();
    }
}
