/*
 * Reads the ways and, for route choice, their switches and station sections from the database into
 * a list of entries. LoadObjects runs the steps in one read-only transaction: LoadWays creates the
 * entries, then LoadSwitches and LoadStations attach points to the entry that covers them, so the
 * ways must come first. An object that no entry covers is counted and logged, not treated as a
 * failure. An exception from a loading step ends in a message box, an empty list and false.
 */
#include "live/livestartride/waylist.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <chrono>
#include <cstddef>
#include <locale>
#include <string>

namespace {

// LoadWays reads the columns by position, so the two change together. The join gives a row for
// each different stretch of coordinates, and one way id can therefore yield several entries; that
// is why FindEntry compares the coordinate as well as the id.
const wchar_t* const WAYS_SQL =
    L"select distinct w.id, d.code, w.code, d.name, c.start_km, c.start_m, c.end_km, c.end_m, d.enu_dir_type_id "
    L"from adm_way w join adm_direction d on d.id = w.adm_direction_id "
    L"join get_way_coord_dp c on c.adm_way_id = w.id "
    L"order by 2, 3, 5, 6";

// The side and direction names only describe a switch: one without them is still a point of the
// way. The id orders switches at one place, so that their codes stay put between loads.
const wchar_t* const SWITCHES_HEAD =
    L"select p.adm_way_id, s.km, s.m, s.num, sd.s_name, sw.name2 "
    L"from tpl_switch s join tpl_switch_period p on p.id = s.tpl_switch_period_id "
    L"left join enu_side sd on sd.id = s.enu_side_id "
    L"left join enu_switch_dir sw on sw.id = s.enu_switch_dir_id where ";
// Sorting by way and then by coordinate keeps the switches of one entry together, which
// LoadSwitches uses to avoid searching the list for each row.
const wchar_t* const SWITCHES_TAIL = L" order by p.adm_way_id, s.km, s.m, s.id";

// Three pairs of kilometre and metre begin at columns 3, 5 and 7. The text stops after "where"
// because RunPeriodRows adds the period condition there.
const wchar_t* const STATIONS_HEAD =
    L"select p.adm_way_id, st.name, st.code, s.start_km, s.start_m, s.axis_km, s.axis_m, s.end_km, s.end_m "
    L"from tpl_station_section s join adm_station st on st.id = s.adm_station_id "
    L"join tpl_station_section_period p on p.id = s.tpl_station_section_period_id where ";
const wchar_t* const STATIONS_TAIL = L" order by p.adm_way_id, s.start_km, s.start_m, s.id";

const std::wstring UNKNOWN_FAILURE = L"Неизвестное исключение";

// Passes the steps on to a progress display that it does not own; with a null pointer each call
// does nothing, so the loaders need no tests.
class VLoadProgress
{
public:
    explicit VLoadProgress(VProgressInterface* progress) : progress(progress) {}

    void Step(const std::wstring& message, int position)
    {
        if (!progress)
            return;
        progress->SetMessage(0, message.c_str());
        progress->SetPosition(0, position);
        progress->Update();
    }
    void Range(int range)
    {
        if (progress)
            progress->SetRange(0, range);
    }

private:
    VProgressInterface* progress;
};

class VStopwatch
{
public:
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

private:
    // Starts with the object's construction. The steady clock is not moved by changes of the
    // system time.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

void LogSeconds(const wchar_t* text, const VStopwatch& watch)
{
    VLogStream(LOG_LEVEL_INFO) << text << (ClassicFormat(L"%.3f") % watch.Seconds()).str();
}

std::wstring Text(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return rows.GetValue(row, column).ToString(std::locale::classic());
}

// Takes the kilometre from the given column and the metres from the next one: column 4 means
// columns 4 and 5.
VWayCoord Coord(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return VWayCoord(static_cast<std::int32_t>(rows.GetValue(row, column).GetInt64()),
                     static_cast<float>(rows.GetValue(row, column + 1).GetDouble()));
}

std::shared_ptr<VWayPoint> MakePoint(std::int32_t kind, const VWayCoord& coord)
{
    auto point = std::make_shared<VWayPoint>();
    point->kind = kind;
    point->coord = coord;
    return point;
}

// Keeps 0, 1 and 2; a null or any other number, such as 7, becomes -1.
std::int32_t DirectionType(const VIBField& cell)
{
    if (cell.IsNull())
        return -1;
    const std::int64_t type = cell.GetInt64();
    // The range is tested on the 64-bit value, before narrowing: 4294967297 would otherwise turn
    // into 1 and pass.
    return type >= 0 && type <= 2 ? static_cast<std::int32_t>(type) : -1;
}

std::wstring CountMessage(const wchar_t* text, std::size_t count)
{
    return std::wstring(text) + L" [" + std::to_wstring(count) + L"]";
}

void LoadWays(VIBDatabase& database, VIBTransaction& transaction, VDirWayList& ways, bool buildRoutes,
              VLoadProgress& progress)
{
    const VStopwatch watch;
    VIBDataHandlerParameter rows;
    database.ExecuteQueryW(transaction, WAYS_SQL, rows);
    progress.Step(CountMessage(L"Загрузка объектов: главные и станционные пути", rows.GetRowCount()), 1);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VDirWayEntry entry;
        entry.way = std::make_shared<VDirWay>();
        entry.way->wayId = rows.GetValue(row, 0).GetInt64();
        entry.way->directionCode = Text(rows, row, 1);
        entry.way->wayNumber = Text(rows, row, 2);
        entry.way->directionName = Text(rows, row, 3);
        entry.way->section.start = Coord(rows, row, 4);
        entry.way->section.end = Coord(rows, row, 6);
        entry.way->directionType = DirectionType(rows.GetValue(row, 8));
        // Only route choice needs points. The free point starts with a default coordinate for the
        // operator to fill in. The list holds the same objects as the named members, so an edit
        // through one is seen through the other.
        if (buildRoutes)
        {
            entry.freePoint = MakePoint(WAY_POINT_USER, VWayCoord());
            entry.wayStart = MakePoint(WAY_POINT_WAY_START, entry.way->section.start);
            entry.wayEnd = MakePoint(WAY_POINT_WAY_END, entry.way->section.end);
            entry.points = {entry.freePoint, entry.wayStart, entry.wayEnd};
        }
        ways.push_back(std::move(entry));
    }
    LogSeconds(L"Загрузка главных путей, сек: ", watch);
}

// Returns a pointer into the vector, good only while the list does not grow; the loaders that use
// it add to the entries, not to the list. Where two stretches of a way meet at one coordinate, the
// earlier entry gets the object, as both ends count as covered.
VDirWayEntry* FindEntry(VDirWayList& ways, std::int64_t wayId, const VWayCoord& coord)
{
    for (VDirWayEntry& entry : ways)
        if (entry.way->wayId == wayId && entry.Covers(coord))
            return &entry;
    return nullptr;
}

void RunPeriodRows(VIBDatabase& database, VIBTransaction& transaction, const wchar_t* head, const wchar_t* tail,
                   const VTime& today, VIBDataHandlerParameter& rows)
{
    std::vector<VIBField> params;
    // The condition's values travel in params, which this call fills, so the query must be run
    // with that same vector.
    const std::wstring sql = head + MakePeriodCondition(L"p", today.FormatDateISO(), -1, params) + tail;
    database.ExecuteQueryWithParams(transaction, WStringToUtf8(sql), params, rows);
}

void LoadSwitches(VIBDatabase& database, VIBTransaction& transaction, VDirWayList& ways, const VTime& today,
                  VLoadProgress& progress)
{
    const VStopwatch watch;
    progress.Step(L"Загрузка объектов: стрелки", 2);
    VIBDataHandlerParameter rows;
    RunPeriodRows(database, transaction, SWITCHES_HEAD, SWITCHES_TAIL, today, rows);
    progress.Step(CountMessage(L"Загрузка объектов: стрелки", rows.GetRowCount()), 3);
    std::size_t skipped = 0;
    VDirWayEntry* previous = nullptr;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const std::int64_t wayId = rows.GetValue(row, 0).GetInt64();
        const VWayCoord coord = Coord(rows, row, 1);
        // Tries the entry of the last placed switch first and searches the list only when the way
        // or the stretch changes. A skipped row leaves that entry remembered.
        VDirWayEntry* entry = previous && previous->way->wayId == wayId && previous->Covers(coord)
                                  ? previous
                                  : FindEntry(ways, wayId, coord);
        if (!entry)
        {
            ++skipped;
            continue;
        }
        previous = entry;
        auto point = MakePoint(WAY_POINT_SWITCH, coord);
        // Numbered by row from 1, skipped rows included: if the first two rows are skipped, the
        // third switch still gets "3".
        point->objectCode = std::to_wstring(row + 1);
        std::wstring number = Text(rows, row, 3);
        if (number.empty())
            number = L"N/A";
        // Number 12 with the names A and B reads "12 (A/B)"; with both names empty it reads "12
        // (/)".
        point->switchText = number + L" (" + Text(rows, row, 4) + L"/" + Text(rows, row, 5) + L")";
        entry->switches.push_back(point);
        entry->points.push_back(point);
    }
    if (skipped != 0)
        VLogStream(LOG_LEVEL_WARN) << L"Пропущено стрелок: " << std::to_wstring(skipped);
    LogSeconds(L"Загрузка стрелок, сек: ", watch);
}

void LoadStations(VIBDatabase& database, VIBTransaction& transaction, VDirWayList& ways, const VTime& today,
                  VLoadProgress& progress)
{
    const VStopwatch watch;
    progress.Step(L"Загрузка объектов: участки станций", 4);
    VIBDataHandlerParameter rows;
    RunPeriodRows(database, transaction, STATIONS_HEAD, STATIONS_TAIL, today, rows);
    progress.Step(CountMessage(L"Загрузка объектов: участки станций", rows.GetRowCount()), 5);
    std::size_t skipped = 0;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const std::int64_t wayId = rows.GetValue(row, 0).GetInt64();
        const VWayCoord start = Coord(rows, row, 3);
        const VWayCoord axis = Coord(rows, row, 5);
        const VWayCoord end = Coord(rows, row, 7);
        // A section may reach beyond its way, so its start, axis and end are tried in turn. On a
        // way from km 10 to km 50, a section starting in km 9 with its axis in km 10 is found by
        // the axis. The first hit decides, and the section goes to that one entry with all three
        // points.
        VDirWayEntry* entry = FindEntry(ways, wayId, start);
        if (!entry)
            entry = FindEntry(ways, wayId, axis);
        if (!entry)
            entry = FindEntry(ways, wayId, end);
        if (!entry)
        {
            ++skipped;
            continue;
        }
        auto station = std::make_shared<VLiveStartRideDialog::Station>();
        station->name = Text(rows, row, 1);
        station->code = Text(rows, row, 2);
        station->start = MakePoint(WAY_POINT_OBJECT_START, start);
        station->axis = MakePoint(WAY_POINT_OBJECT_AXIS, axis);
        station->end = MakePoint(WAY_POINT_OBJECT_END, end);
        for (const auto& point : {station->start, station->axis, station->end})
        {
            point->objectName = station->name;
            point->objectCode = station->code;
            entry->points.push_back(point);
        }
        // The entry's point list stays grouped by source, the way's own points, then switches,
        // then stations, and is not sorted by coordinate.
        entry->stations.push_back(station);
    }
    if (skipped != 0)
        VLogStream(LOG_LEVEL_WARN) << L"Пропущено участков станций: " << std::to_wstring(skipped);
    LogSeconds(L"Загрузка станций, сек: ", watch);
}

// The words of the failure being handled; called inside a catch block.
std::wstring CurrentFailureText()
{
    try
    {
        // Throws the current exception again so that the handlers below can sort it by type. With
        // no exception being handled, this statement would end the program.
        throw;
    }
    catch (const VException& failure)
    {
        // The full description goes to the log, while the shorter one is returned for the message
        // box.
        VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
        return failure.GetDescription();
    }
    catch (const std::exception& failure)
    {
        return Utf8ToWString(failure.what());
    }
    catch (const std::wstring& text)
    {
        return text;
    }
    catch (...)
    {
        return UNKNOWN_FAILURE;
    }
}

} // namespace

bool VDirWayEntry::Covers(const VWayCoord& coord) const
{
    // Both ends belong to the stretch, and an entry without a way covers nothing. The start must
    // not lie after the end, or no coordinate would fit.
    return way && way->section.start <= coord && coord <= way->section.end;
}

bool LoadObjects(VIBDatabase& database, VDirWayList& ways, bool buildRoutes, const VTime& today,
                 VProgressInterface* progress)
{
    ways.clear();
    VLoadProgress steps(progress);
    try
    {
        // Matches the last position, 6. Without route choice the display goes from 1 straight to
        // 6.
        steps.Range(6);
        steps.Step(L"Загрузка объектов: главные и станционные пути", 0);
        // Declared inside the try block, so after a failure it is destroyed before the handler
        // runs and no transaction stays open while the message box waits.
        VTransactionGuard transaction(database, VTransactionGuard::VKind::ReadOnly);
        LoadWays(database, transaction.Get(), ways, buildRoutes, steps);
        if (buildRoutes)
        {
            LoadSwitches(database, transaction.Get(), ways, today, steps);
            LoadStations(database, transaction.Get(), ways, today, steps);
        }
        steps.Step(L"Загрузка объектов: завершение операции", 6);
        // The guard rolls the transaction back: the list only reads.
        return true;
    }
    catch (...)
    {
        const std::wstring text = CurrentFailureText();
        // Drops the entries loaded before the failure. The dialog reloads for an exit only when
        // the list is empty, so a partial list left here would be taken for a complete one.
        ways.clear();
        ShowMessageBox(text, MESSAGE_CAPTION, wxOK, nullptr);
        return false;
    }
}
