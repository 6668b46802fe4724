/*
 * Loads the stations with the stages between them, and the set speeds, of a way on a date. Both
 * loaders read rows through the shared list rules, turn km and metre columns into absolute
 * coordinates and then close the gaps of their list over the section from `absCoordBase` to
 * `absCoordEnd`. These bounds and the km list must therefore be in place before either is called.
 * A failed statement leaves no rows: the station list then stays as it was, while the speed gaps
 * are still checked and reported.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/statements/datahandler.h"
#include "baselib/log/log.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

namespace
{

// The name of the unknown station beyond the section's ends.
const wchar_t UNKNOWN_STATION[] = L"????";

// The category of each speed column speed1 .. speed13; category 3 has none.
constexpr VSpeedCategory SpeedCategories[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// A station code is a whole number; any other text gives 0 and a log line.
std::int32_t ParseStationCode(const std::wstring& code, const std::wstring& name)
{
    // wcstol sets errno on overflow but doesn't reset it on success, so an old value would spoil
    // the test below.
    errno = 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(code.c_str(), &end, 10);
    // Leading blanks are skipped by wcstol itself and trailing ones here, so " 2010 " gives 2010,
    // while "20-1" stops at the dash and gives 0.
    while (end && std::iswspace(*end))
        ++end;
    // ERANGE covers values too large for long; the INT32 bounds matter where long has 64 bits.
    if (code.empty() || end == code.c_str() || *end != 0 || errno == ERANGE || value < INT32_MIN ||
        value > INT32_MAX)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Код станции " << name << L" не является целым числом: \"" << code
                                   << L"\"; принят код 0";
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

// A stage is the stretch between two stations, marked by `isThere` 0 and code 0. Its axis is the
// middle, 5000 for 3000 to 7000, and the reverse name swaps the two stations.
VAprinfoPntRecord MakeStage(double base, double end, const std::wstring& from, const std::wstring& to)
{
    VAprinfoPntRecord stage;
    stage.base = base;
    stage.end = end;
    stage.isThere = 0;
    stage.axis = (base + end) / 2;
    stage.code = 0;
    stage.name = from + L" - " + to;
    stage.nameReverse = to + L" - " + from;
    return stage;
}

} // namespace

void VAprinfo::LoadStations(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                            const std::wstring& dateText)
{
    VIBDataHandlerParameter rows;
    RunPeriodQuery(database, transaction,
                   L"select t.code, t.name, s.start_km, s.start_m, s.end_km, s.end_m, s.axis_km, s.axis_m "
                   L"from adm_station t inner join tpl_station_section s on t.id = s.adm_station_id "
                   L"inner join tpl_station_section_period p on p.id = s.tpl_station_section_period_id",
                   L"order by s.axis_km, s.axis_m", wayId, dateText, rows, *this);
    if (rows.GetRowCount() == 0)
        return;
    double previousEnd = absCoordBase;
    std::wstring previousName = UNKNOWN_STATION;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoPntRecord station;
        station.name = ReadText(rows, row, 1);
        station.nameReverse = station.name;
        station.base = ReadAbsCoord(*this, rows, row, 2);
        station.end = ReadAbsCoord(*this, rows, row, 4);
        station.axis = ReadAbsCoord(*this, rows, row, 6);
        station.isThere = 1;
        station.code = ParseStationCode(ReadText(rows, row, 0), station.name);
        // Stations that touch or overlap get no stage between them.
        if (previousEnd < station.base)
            pntList.Add(MakeStage(previousEnd, station.base, previousName, station.name));
        pntList.Add(station);
        previousName = station.name;
        previousEnd = station.end;
    }
    pntList.Add(MakeStage(previousEnd, absCoordEnd, previousName, UNKNOWN_STATION));
    pntList.CloseGaps(absCoordBase, absCoordEnd);
}

void VAprinfo::LoadSetSpeeds(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                             const std::wstring& dateText, bool instruction436)
{
    const VIBField way = VIBField::FromInt64(wayId);
    const VIBField date = MakeDateParam(dateText);
    // The sections come in coordinate order: the gap filling below takes the list as it is.
    VIBDataHandlerParameter rows;
    // The parameters follow the "?" marks in text order, hence the repeated way and date. Columns
    // 0 to 12 are the speeds and 13 and 14 the absolute bounds, which serve only for sorting; the
    // record's bounds come from the km and metre pairs at 15 and 17.
    RunListQuery(database, transaction,
                 L"select s.speed1, s.speed2, s.speed3, s.speed4, s.speed5, s.speed6, s.speed7, s.speed8, "
                 L"s.speed9, s.speed10, s.speed11, s.speed12, s.speed13, s.start_abs, s.end_abs, "
                 L"a.km, a.m, b.km, b.m from get_speeds_sections(?, ?, ?) s "
                 L"inner join get_realcoord_fast(?, s.start_abs, ?) a on 1 = 1 "
                 L"inner join get_realcoord_fast(?, s.end_abs, ?) b on 1 = 1 "
                 L"order by s.start_abs",
                 {way, VIBField::FromLong(instruction436 ? 0 : 1), date, way, date, way, date}, rows, *this);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoSpeedRecord record;
        record.base = ReadAbsCoord(*this, rows, row, 15);
        record.end = ReadAbsCoord(*this, rows, row, 17);
        if (!OverlapsSection(*this, record.base, record.end))
            continue;
        for (std::size_t column = 0; column < std::size(SpeedCategories); ++column)
        {
            // NULL reads as 0, so a category without a speed is not set. The table shifts the
            // index from the fourth column on: column 3 (speed4) goes to category 4.
            const std::int32_t speed = ReadInt(rows, row, column);
            if (speed > 0)
                record.spd.SetSpeed(SpeedCategories[column], speed);
        }
        speedList.Add(record);
    }
    std::wstring report;
    // Runs even when no record was added. The report goes in front of the message, so a statement
    // failure noted earlier stays readable after it.
    if (!speedList.FillSpeedGaps(absCoordBase, absCoordEnd, this, report))
    {
        error = true;
        message = L"Отсутствуют скорости по приказу:" + report + L"\n" + message;
    }
    speedStatus = 1;
}
