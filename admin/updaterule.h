#pragma once

#include <cstddef>
#include <map>
#include <optional>

// What the menu items of the main frame depend on.
struct VFrameState
{
    // 0 main ways, 2 station ways; anything else before the first view is set.
    int view = -1;
    // 0 normal, 1 wide monitors.
    int layout = 0;
    bool logShown = false;
    // The database trip lists of the main-way and the station-way view.
    bool trailListShown = false;
    bool stationTrailListShown = false;
    bool stationsWithoutParks = false;
    // Selected rows: the folder list (74) and the trip list (75) of the main-way view, the folder
    // list (76) and the trip list (77) of the station-way view.
    std::size_t mainFiles = 0;
    std::size_t mainTrails = 0;
    std::size_t stationFiles = 0;
    std::size_t stationTrails = 0;
    // Way sections the direction tree selects.
    std::size_t waySections = 0;
};

// The state of one item: each rule sets either the enabled state or the check mark and leaves
// the other alone.
struct VItemUpdate
{
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

// The state of each of the 32 command identifiers the rule covers, by identifier.
std::map<int, VItemUpdate> ApplyUpdateRule(const VFrameState& state);
