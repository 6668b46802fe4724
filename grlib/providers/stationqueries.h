#pragma once

// The query texts of the station-way providers, run in the chart's transaction. %TRAIL_ID% stands
// for the id of the trip's stw_trail row, %SIDE_ID% for a list of enu_side ids and %PRECISION% for
// the precision of the axis distances ("6,0" or "6,2").

// Operator marks of the trip: mark id, type number, coordinate, 0, type short name; types 14 and
// 15 left out, by coordinate.
extern const wchar_t* const STATION_OPERATOR_MARKS_QUERY;
// Kilometre posts (object type number 101) attached to the trip's marks: coordinate, mark
// height, 0, 0, name, type number, side.
extern const wchar_t* const STATION_WAY_KM_QUERY;
// Every attached object: coordinate, 0, the signed distance from the station axis mark as text.
extern const wchar_t* const STATION_AXIS_DISTANCES_QUERY;
// Every attached object on the listed sides: coordinate, mark height, 0, 0, name, type number,
// side, picket, metres in the picket.
extern const wchar_t* const STATION_ALL_OBJECTS_QUERY;
// The same with the object length in column 2, without object types 100 to 102, and only
// between the trip's start and end points of the way.
extern const wchar_t* const STATION_BOUNDED_OBJECTS_QUERY;
