#pragma once

// The stations of an РМН-К package and their boundaries on the ways through them. The stations
// ("STANKM.00.xml") give each station's code and axis, the switches ("STR.00.xml") the code of
// the station each belongs to; a station missing from the database is created (ADM_STATION,
// named after the direction of its code) and on every way of its direction that holds its
// switches gets one TPL_STATION_SECTION from its first to its last switch. A way with a single
// switch of the station gets the section between the switch and its mirror about the axis,
// written after all the others with a warning.

#include "keeper/rmnk/stepframe.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The first and the last switch of a station on one way; a single switch is both.
struct VRmnkSwitchExtent
{
    VWayCoord first;
    VWayCoord last;
};
// (direction code, way code) to the station's switches on that way.
using VRmnkStationWays = std::map<std::pair<std::wstring, std::wstring>, VRmnkSwitchExtent>;
// Station code to its ways.
using VRmnkStationSwitches = std::map<std::int32_t, VRmnkStationWays>;

// A section of a station on one way, as the insert takes it.
struct VStationSection
{
    std::wstring code;
    std::wstring direction;
    std::wstring way;
    std::int64_t station = 0;
    std::int64_t period = 0;
    VWayCoord start;
    VWayCoord end;
    std::int32_t axisKm = 0;
    std::int32_t axisM = 0;
};

// The values of the section's TPL_STATION_SECTION row: the point-object type 100, the station, the
// period, its ends in whole metres and its axis.
std::vector<VIBField> StationSectionValues(const VStationSection& section);

// The row of the switches' pass of the step: its rule takes a switch row to the values station
// code, kilometre and metre (the metre a decimal number, its first comma a point) or to the
// switch's journal entry.
std::vector<VRmnkStep> RmnkStationSteps();

// Adds the switch of a row the switches' rule gave to the station's extent on its way.
void AddRmnkStationSwitch(VRmnkStationSwitches& switches, const VRmnkRowResult& row);

// The whole metre of a switch's position: the nearest, halves away from zero.
std::int32_t RmnkWholeMetre(float metre);

// The step: "границ станций: <inserted> из <attempted>", sections counted, not stations. Missing
// files end the step ('E' -2); a file that does not load or a road the database lacks end the
// import as in the frame.
VRmnkStepResult RMNK_ImportStationsSW(VRmnkImportContext& context, VRmnkStepCounters& counters);
