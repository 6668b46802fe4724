/*
 * Checks the route file's reader and writer against each other over a fixed way list. FuzzRouteMch
 * reads the input over the list, checks where each section lies, writes the route, reads that back
 * and writes it once more. Sections refer to the list's points by shared pointer, so both reads
 * must use the same list for their results to be comparable. The seeds are formatted from another
 * list built by the same MakeWays, or written out by hand.
 */
#include "live/fuzz/routemchfuzz.h"

#include "baselib/text/strlib.h"
#include "live/livestartride/routemch.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

// The entry's list and the caller share one object, so a point also kept as a switch, a station
// edge or a way end is found by Owns through its pointer.
std::shared_ptr<VWayPoint> AddPoint(VDirWayEntry& entry, std::int32_t kind, const VWayCoord& coord)
{
    auto point = std::make_shared<VWayPoint>();
    point->kind = kind;
    point->coord = coord;
    entry.points.push_back(point);
    return point;
}

// Each call makes a way object of its own, so two entries with equal direction and number still
// differ by pointer. The free point begins at the default coordinate.
VDirWayEntry MakeEntry(const std::wstring& direction, const std::wstring& number, const VWayCoord& start,
                       const VWayCoord& end)
{
    VDirWayEntry entry;
    entry.way = std::make_shared<VDirWay>();
    entry.way->directionCode = direction;
    entry.way->wayNumber = number;
    entry.way->directionName = L"Направление";
    entry.way->section.start = start;
    entry.way->section.end = end;
    entry.freePoint = AddPoint(entry, WAY_POINT_USER, VWayCoord());
    entry.wayStart = AddPoint(entry, WAY_POINT_WAY_START, start);
    entry.wayEnd = AddPoint(entry, WAY_POINT_WAY_END, end);
    return entry;
}

// Code 4 gives the object code "4" and the text "4 (П/прш)".
void AddSwitch(VDirWayEntry& entry, int code, const VWayCoord& coord)
{
    auto point = AddPoint(entry, WAY_POINT_SWITCH, coord);
    point->objectCode = std::to_wstring(code);
    point->switchText = point->objectCode + L" (П/прш)";
    entry.switches.push_back(point);
}

// The three points lie in one kilometre in rising order: km 11 gives {11, 100}, {11, 250.5} and
// {11, 400}.
void AddStation(VDirWayEntry& entry, const std::wstring& name, const std::wstring& code, std::int32_t km)
{
    auto station = std::make_shared<VLiveStartRideDialog::Station>();
    station->name = name;
    station->code = code;
    station->start = AddPoint(entry, WAY_POINT_OBJECT_START, {km, 100});
    station->axis = AddPoint(entry, WAY_POINT_OBJECT_AXIS, {km, 250.5f});
    station->end = AddPoint(entry, WAY_POINT_OBJECT_END, {km, 400});
    // The braced list copies the pointers, not the points, so the names set here reach the
    // station's own points.
    for (const auto& point : {station->start, station->axis, station->end})
    {
        point->objectName = name;
        point->objectCode = code;
    }
    entry.stations.push_back(station);
}

// A way of one stretch with three switches and two stations, a way of two stretches with a
// switch each, and an entry without points, as the list has them when routes are not built.
VDirWayList MakeWays()
{
    VDirWayList ways;
    ways.push_back(MakeEntry(L"90001", L"1", {10, 1}, {15, 500}));
    AddSwitch(ways.back(), 1, {11, 100});
    AddSwitch(ways.back(), 2, {13, 601.5f});
    AddSwitch(ways.back(), 3, {14, 0});
    AddStation(ways.back(), L"Альфа", L"123", 11);
    AddStation(ways.back(), L"Гамма", L"78А", 13);
    // This entry and the next have the same direction and number, so only coordinates tell the
    // stretches apart: {21, 0} lies in this one, {31, 0} in the other.
    ways.push_back(MakeEntry(L"90001", L"2", {20, 0}, {22, 0}));
    AddSwitch(ways.back(), 4, {21, 0});
    ways.push_back(MakeEntry(L"90001", L"2", {30, 0}, {32, 0}));
    AddSwitch(ways.back(), 5, {31, 0});
    VDirWayEntry bare;
    bare.way = std::make_shared<VDirWay>();
    bare.way->directionCode = L"90002";
    bare.way->wayNumber = L"1";
    bare.way->section.end = {100, 0};
    ways.push_back(std::move(bare));
    return ways;
}

// Looks for the same object: a point with equal coordinates made elsewhere does not count.
bool Owns(const VDirWayEntry& entry, const std::shared_ptr<VWayPoint>& point)
{
    return std::find(entry.points.begin(), entry.points.end(), point) != entry.points.end();
}

// The section runs between points of one entry of its way, within its stretch.
bool OnItsWay(const VDirWayList& ways, const VLiveRouteFragment& section)
{
    // One entry has to meet the whole condition, so a section from one stretch of way 2 to the
    // other fails. Ownership is tested first, and the coordinates and kind of an end are read only
    // once it is known to be a point of the entry.
    for (const VDirWayEntry& entry : ways)
        if (entry.way == section.way && Owns(entry, section.start) && Owns(entry, section.end) &&
            entry.Covers(section.start->coord) && entry.Covers(section.end->coord) &&
            section.end->kind != WAY_POINT_NONE)
            return true;
    return false;
}

bool SameSections(const std::vector<VLiveRouteFragment>& a, const std::vector<VLiveRouteFragment>& b)
{
    // Routes of different length are unequal, as both ends of both ranges are given. Points are
    // compared by pointer, so a free point that has moved still counts as the same; FuzzRouteMch
    // checks its coordinates apart.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.way == y.way && x.start == y.start && x.end == y.end;
    });
}

std::vector<VWayCoord> FreePoints(const VDirWayList& ways)
{
    // Holds copies of the coordinates, so a list taken earlier does not follow points that move
    // later.
    std::vector<VWayCoord> coords;
    for (const VDirWayEntry& entry : ways)
        if (entry.freePoint)
            coords.push_back(entry.freePoint->coord);
    return coords;
}

std::string File(const std::string& count, const std::vector<std::wstring>& lines)
{
    // The count is written as given and not checked against the lines, which lets a seed announce
    // more lines than it has.
    std::string bytes = "MARCHROUTE\r\n" + count + "\r\n";
    for (const std::wstring& line : lines)
        bytes += WStringToCp1251(line) + "\r\n";
    return bytes;
}

} // namespace

VFuzzOutcome FuzzRouteMch(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the route file", [&](VFuzzOutcome& outcome) {
        // The const list does not protect its points, which are reached through shared pointers
        // and can still be moved. A new list for each input keeps such moves from reaching the
        // next one.
        const VDirWayList ways = MakeWays();
        const VRouteMchReading reading = ReadRouteMch(std::string(reinterpret_cast<const char*>(data), size), ways);
        if (!reading.routeFile)
        {
            outcome.reached.insert("refused");
            if (!reading.route.empty() || !reading.messages.empty())
                outcome.failure = "a file that is not a route file gives a route";
            return;
        }
        outcome.reached.insert("read");
        if (!reading.messages.empty())
            outcome.reached.insert("reported");
        for (const VLiveRouteFragment& section : reading.route)
            if (!OnItsWay(ways, section))
            {
                outcome.failure = "a section runs off its way";
                return;
            }
        // A route file may give no sections, and then there is nothing to write and compare.
        if (reading.route.empty())
            return;
        outcome.reached.insert("sections");
        const std::optional<std::string> written = FormatRouteMch(reading.route);
        if (!written)
        {
            outcome.failure = "a route read does not write";
            return;
        }
        // Taken after the first read, whose positions are the ones to keep, and before the second,
        // which must leave them alone.
        const std::vector<VWayCoord> freePoints = FreePoints(ways);
        const VRouteMchReading again = ReadRouteMch(*written, ways);
        if (!again.messages.empty() || !SameSections(again.route, reading.route))
        {
            outcome.failure = "the route written reads back other sections";
            return;
        }
        if (FreePoints(ways) != freePoints)
        {
            outcome.failure = "the route written moves a free point";
            return;
        }
        // The optionals are compared, so a second write that gives nothing also differs from the
        // first.
        if (FormatRouteMch(again.route) != written)
            outcome.failure = "a second write gives other bytes";
    });
}

std::vector<VFuzzSeed> MakeRouteMchSeeds()
{
    const VDirWayList ways = MakeWays();
    const VDirWayEntry& first = ways[0];
    const VDirWayEntry& second = ways[2];
    // The free points are placed before the route is formatted, each inside its stretch: {12,
    // 345.7} between {10, 1} and {15, 500}, {31, 500} between {30, 0} and {32, 0}. The third
    // section below runs backwards, from the switch at {14, 0} to the station start at {11, 100}.
    first.freePoint->coord = {12, 345.7f};
    second.freePoint->coord = {31, 500};
    const std::vector<VLiveRouteFragment> route = {
        VLiveRouteFragment(first.way, first.freePoint, first.switches[1]),
        VLiveRouteFragment(first.way, first.stations[1]->axis, first.wayEnd),
        VLiveRouteFragment(first.way, first.switches[2], first.stations[0]->start),
        VLiveRouteFragment(second.way, second.wayStart, second.freePoint)};
    const std::string program = FormatRouteMch(route).value_or("");
    std::string lf;
    std::remove_copy(program.begin(), program.end(), std::back_inserter(lf), '\r');
    // Among the lines meant to be refused, 99999 is no direction of the list, 15;501 lies just
    // past the way's end at {15, 500}, and no switch has the code 9. The short file announces
    // three lines and has two, the second broken off.
    return {{"program.MCH", program},
            {"lf.MCH", lf},
            {"empty-route.MCH", FormatRouteMch({}).value_or("")},
            {"refused-lines.MCH", File("4", {L"99999;1;0;0;10;1;11;0;0;<Нач.напр.>;0;<Конец напр.>",
                                             L"90001;1;0;0;10;1;15;501;0;<Нач.напр.>;0;<Конец напр.>",
                                             L"90001;1;0;0;13;601;11;100;0;<Стрелка/9>;0;<Стрелка/1>",
                                             L"90001;2;0;0;21;0;21;5;0;<Стрелка/4>;0;<Произвольная точка>"})},
            {"short.MCH", File("3", {L"90001;2;0;0;30;0;32;0;0;<Нач.напр.>;0;<Конец напр.>", L"90001;1;0;0;10"})},
            {"not-a-route.MCH", "ROUTE\r\n1\r\n"}};
}
