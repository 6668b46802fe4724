#pragma once

// The statements the database trees run to fill their levels. Every value goes in as a bound
// parameter ("?", in the order each comment gives); optional conditions are appended as the
// texts say.

#include <string>

// Directions with at least one way section of the current period: the main ways or the
// station ways, then optionally ROAD_NAME_CONDITION (road name) and WITH_TRIPS_CONDITION.
extern const std::string MAIN_DIRECTIONS_SQL;
extern const std::string STATION_DIRECTIONS_SQL;
extern const std::string ROAD_NAME_CONDITION;
extern const std::string WITH_TRIPS_CONDITION;

// The way sections of a direction: direction code, and for a road also the road name.
extern const std::string WAY_SECTIONS_SQL;
extern const std::string ROAD_WAY_SECTIONS_SQL;

// The distance sections inside a way section and its period: period start, period end,
// direction code, way code, start km, start km, start m, end km, end km, end m; then optionally
// ROAD_NAME_CONDITION; then DISTANCE_SECTIONS_ORDER.
extern const std::string DISTANCE_SECTIONS_SQL;
extern const std::string DISTANCE_SECTIONS_ORDER;

// Stations, then one of the three filters (a road name for the road ones), then STATIONS_ORDER.
extern const std::string STATIONS_SQL;
extern const std::string STATIONS_OF_ROAD;
extern const std::string STATIONS_OF_ROAD_WITH_PARKS;
extern const std::string STATIONS_WITH_PARKS;
extern const std::string STATIONS_ORDER;
// Station code.
extern const std::string PARKS_SQL;
// Park name, station code.
extern const std::string STATION_WAYS_SQL;

extern const std::string ROADS_SQL;
// Road code.
extern const std::string DISTANTIONS_SQL;
// Road code, distance code.
extern const std::string DISTANTION_SECTIONS_SQL;
