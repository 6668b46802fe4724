#pragma once

// The statement texts of the tree selections. Values go in through boost::wformat, which does
// not scan the arguments again, so a code holding "%1%" stays a code.

#include <string>

extern const std::wstring WHOLE_DATABASE_WAYS_SQL;
extern const std::wstring WHOLE_DATABASE_TRIPS_SQL;

// %1% the direction condition.
extern const std::wstring DIRECTION_TYPE_WAYS_SQL;
extern const std::wstring DIRECTION_TYPE_TRIPS_SQL;

// %1% direction code, %2% the direction condition.
extern const std::wstring DIRECTION_WAYS_SQL;
extern const std::wstring DIRECTION_TRIPS_SQL;

// %1% direction code, %2% way code, %3% the direction condition, %4% start km, %5% start metres.
extern const std::wstring WAY_SECTION_WAYS_SQL;
extern const std::wstring WAY_SECTION_TRIPS_SQL;

// %1% direction code, %2% way code, %3% the direction condition followed by " and ", or nothing,
// %4% start km, %5% start metres.
extern const std::wstring DISTANCE_SECTION_WAYS_SQL;
extern const std::wstring DISTANCE_SECTION_TRIPS_SQL;

// %1% road code.
extern const std::wstring ROAD_WAYS_SQL;
extern const std::wstring ROAD_TRIPS_SQL;

// %1% road code, %2% distance code.
extern const std::wstring DISTANCE_WAYS_SQL;
extern const std::wstring DISTANCE_TRIPS_SQL;

// One entry of a route: %1% direction code, %2% way code, %3% start km, %4% start metres,
// %5% end km, %6% end metres.
extern const std::wstring ROUTE_ENTRY_WAYS_SQL;
extern const std::wstring ROUTE_ENTRY_TRIPS_CONDITION;
extern const std::wstring ROUTE_SECTION_WAYS_SQL;
extern const std::wstring ROUTE_WAYS_UNION;
extern const std::wstring ROUTE_WAYS_ORDER;
// Followed by the entry conditions joined by ROUTE_TRIPS_OR.
extern const std::wstring ROUTE_TRIPS_SQL;
extern const std::wstring ROUTE_TRIPS_OR;
extern const std::wstring EMPTY_ROUTE_WAYS_SQL;
extern const std::wstring EMPTY_ROUTE_TRIPS_SQL;
