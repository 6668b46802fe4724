#pragma once

// The two statements a tree selection hands out: the ways statement (the way sections selected)
// and the trip-files statement (the trips of MSR_TRAIL over them). They are complete SQL texts,
// pasted by the report templates into their own queries, so every code is written as a quoted
// literal with its quotes doubled.

#include "grlib/paramdrawing/waysectionentry.h"
#include "t6flib/coords/waycoord.h"

#include <optional>
#include <string>

class VWaySelection;

struct VSelectionStatements
{
    std::wstring ways;
    std::wstring tripFiles;

    bool operator==(const VSelectionStatements&) const = default;
};

// Which direction types a direction-tree statement covers.
enum class VDirectionCondition
{
    StationGroup,     // "(d.enu_dir_type_id > 0) ": the group of station ways
    StationDirection, // "d.enu_dir_type_id > 0 ": a direction of type 1 or 2
    MainWays          // "(d.enu_dir_type_id < 0 or d.enu_dir_type_id = 0) "
};
const std::wstring& DirectionConditionText(VDirectionCondition condition);

// "'text'" with every quote inside doubled.
std::wstring SqlTextLiteral(const std::wstring& text);

// The root of the direction, road and route trees.
VSelectionStatements WholeDatabaseStatements();

// Direction tree levels. Metres are written rounded to whole metres.
VSelectionStatements DirectionTypeStatements(VDirectionCondition condition);
VSelectionStatements DirectionStatements(const std::wstring& directionCode, VDirectionCondition condition);
VSelectionStatements WaySectionStatements(const std::wstring& directionCode, const std::wstring& wayCode,
                                          VDirectionCondition condition, const VWayCoord& start);
// Without a condition: the road tree's distance section.
VSelectionStatements DistanceSectionStatements(const std::wstring& directionCode, const std::wstring& wayCode,
                                               std::optional<VDirectionCondition> condition,
                                               const VWayCoord& start);

// Road tree levels.
VSelectionStatements RoadStatements(const std::wstring& roadCode);
VSelectionStatements DistanceStatements(const std::wstring& roadCode, const std::wstring& distanceCode);

// Route tree: a whole route (no entries gives statements that return no rows) and one of its
// sections. Metres are written truncated toward zero.
VSelectionStatements RouteStatements(const VWaySelection& route);
VSelectionStatements RouteSectionStatements(const VWaySectionEntry& entry);
