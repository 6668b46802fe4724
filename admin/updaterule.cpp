/*
 * Turns the view and selection of the main frame into enabled states and check marks by command
 * identifier. The counts of the view in force are picked first, then the rules fill one map, where
 * an item appears with the first rule that names it.
 */
#include "admin/updaterule.h"

#include <initializer_list>

std::map<int, VItemUpdate> ApplyUpdateRule(const VFrameState& s)
{
    const bool main = s.view == 0;
    const bool station = s.view == 2;
    const bool known = main || station;
    const std::size_t files = main ? s.mainFiles : station ? s.stationFiles : 0;
    const std::size_t trails = main ? s.mainTrails : station ? s.stationTrails : 0;

    std::map<int, VItemUpdate> items;
    const auto check = [&](int id, bool on) { items[id].checked = on; };
    // The test of known matters for item 38: with view -1 and one way section selected its own
    // condition holds, yet it stays disabled.
    const auto enable = [&](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            items[id].enabled = known && on;
    };

    check(2, main);
    check(4, station);
    check(11, s.logShown);
    check(12, (main && s.trailListShown) || (station && s.stationTrailListShown));
    check(13, s.stationsWithoutParks);
    check(116, s.layout == 1);

    enable({16, 17, 24, 29, 39, 43, 44, 67, 129}, files == 1);
    enable({40, 63}, station && s.stationFiles == 1);
    enable({23, 25, 37, 53, 54, 80, 86}, files >= 1);
    enable({38}, station || s.waySections == 1);
    enable({56}, trails == 1);
    enable({57}, trails >= 1);
    // Partial deletion removes data of the database trips chosen in list 75, not of a file.
    enable({66, 72, 88, 123, 124}, main && s.mainTrails >= 1);
    return items;
}
