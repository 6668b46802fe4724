#pragma once

// The track of the sample: direction "24100" "Сосновка - Озёрная", a double-track line of 30 km
// (km 1 m 1 to km 30 m 1000) with its main ways "1" and "2", described alike. Km 12 is 1100 m
// long, the others 1000 m. Station "Сосновка" (24101) lies over km 9 and 10 with park "Парк 1"
// and its station ways "3" and "4"; station "Озёрная" (24102) over km 24 and 25; each has four
// switches on either main way. Six curves with transitions (radii 350 to 1200 m), set speeds of
// 80 to 140 km/h, a temporary restriction of 60 km/h on km 20 during the autumn of 2026, two
// repairs, a bridge, rail types, fastenings, sleepers, the track distance and its sections.
//
// One table of these places serves both the database rows and the trips that ride over them, so
// that the two always agree.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr wchar_t SAMPLE_DIRECTION_CODE[] = L"24100";
inline constexpr wchar_t SAMPLE_DIRECTION_NAME[] = L"Сосновка - Озёрная";
inline constexpr std::int32_t SAMPLE_FIRST_KM = 1;
inline constexpr std::int32_t SAMPLE_LAST_KM = 30;

// A curve of the passport: the entry transition from km m, the circular body, the exit
// transition, inside one km. The radius is signed by the side (positive: to the right along
// the kilometres), the level is the elevation over the body.
struct VSampleCurve
{
    std::int32_t km = 0;
    std::int32_t m = 0;
    double entry = 0;
    double body = 0;
    double exit = 0;
    double radius = 0;
    double level = 0;
    // The gauge over the body, mm.
    double width = 1520;
};

// The curves of both main ways, ascending.
const std::vector<VSampleCurve>& SampleCurves();

// The station of the trip over a station way: its code, name, park and way.
inline constexpr std::int32_t SAMPLE_STATION_CODE = 24101;
inline constexpr wchar_t SAMPLE_STATION_NAME[] = L"Сосновка";
inline constexpr wchar_t SAMPLE_PARK_NAME[] = L"Парк 1";
inline constexpr char SAMPLE_STATION_WAY[] = "3";
// The rows of stw_point_to_object that mark the start ("Начало пути") and the end ("Конец пути")
// of that way.
inline constexpr std::int64_t SAMPLE_STATION_WAY_START_POINT = 1;
inline constexpr std::int64_t SAMPLE_STATION_WAY_END_POINT = 2;

// The statements that describe the track in a database made by the schema scripts, in order;
// each is one statement without its terminator.
std::vector<std::string> SampleWayStatements();
