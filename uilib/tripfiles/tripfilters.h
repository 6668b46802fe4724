#pragma once

#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/wayselection.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// The rows of the trip lists that match the tree node and the trip dates the user chose. Each
// filter empties the shown list, appends the matching descriptions of the all-rows list in its
// order and sorts them again by the key the shown list was sorted by, in the direction chosen.

// Empties the shown list, appends the descriptions of all that pass, in order, and sorts them
// again by the key the shown list was sorted by, in the direction chosen.
template <class List, class Passes>
void RefillShownRows(const List& all, List& shown, Passes passes)
{
    shown.Clear();
    for (const auto& item : all.Items())
        if (passes(*item))
            shown.Add(item);
    const std::int32_t state = shown.GetSortState();
    if (state != 0)
        shown.Sort(std::abs(state) - 1, true);
}

// The date range of the filter as calendar dates, both ends included; off shows every row.
struct VDateFilter
{
    bool use = false;
    VTime from;
    VTime to;
};

// Whether the trip date lies in the range; an empty date never does while the filter is on.
bool PassesDateFilter(const VTime& tripDate, const VDateFilter& dates);

// Whether every date the second filter passes, the first passes too: an off filter covers all.
bool PeriodCovers(const VDateFilter& period, const VDateFilter& dates);

// The direction tree's node at the depth: 0 the whole database, 1 a group of ways (the kind's
// sign against the direction type), 2 a direction (entry 0's direction code), 3 and 4 a section
// (entry 0's codes and an overlap of the sections, both ends included).
bool PassesWayFilter(const VWaySelection& selection, std::int32_t depth, const std::wstring& dirCode,
                     const std::wstring& wayCode, const VWaySection& section, std::int32_t dirType);

// The station tree's path "way;park;station" written upwards from the chosen node: at depth 1
// the station label ("code - name"), at 2 the park and the station, at 3 the way as well. A path
// with fewer pieces than the depth matches nothing.
bool PassesStationFilter(std::int32_t depth, const std::wstring& path, const std::wstring& stationCode,
                         const std::wstring& stationName, const std::wstring& park, const std::wstring& way);

// The trip filters of the report program (modes 1 to 3, text a road code); mode 0 is the way
// filter. A mode above 3 matches nothing.
bool PassesTrailFilter(std::int32_t mode, const VWaySelection& selection, std::int32_t depth, const std::wstring& text,
                       const VTrailDescription& trail);

void FilterFiles(const VListFiles& all, VListFiles& shown, const VWaySelection& selection, const VDateFilter& dates,
                 std::int32_t depth);
void FilterStations(const VListStations& all, VListStations& shown, std::int32_t depth, const std::wstring& path,
                    const VDateFilter& dates);
void FilterTrails(const VListTrails& all, VListTrails& shown, std::int32_t mode, const VWaySelection& selection,
                  const VDateFilter& dates, std::int32_t depth, const std::wstring& text);
void FilterStationTrails(const VListTrails& all, VListTrails& shown, std::int32_t depth, const std::wstring& path,
                         const VDateFilter& dates);
