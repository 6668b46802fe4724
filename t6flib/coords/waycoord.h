#pragma once

// The way coordinate (kilometre and metres) and its texts.

#include <cstdint>
#include <ostream>
#include <string>

class VUtf8Stream;

struct VWayCoord
{
    std::int32_t km = 0;
    float m = 0;

    VWayCoord() = default;
    VWayCoord(std::int32_t km, float m) : km(km), m(m) {}

    bool operator==(const VWayCoord& other) const = default;
    // Further along the kilometre numbering: a greater km, or the same km and more metres.
    bool operator>(const VWayCoord& other) const { return km > other.km || (km == other.km && m > other.m); }
    // Metres that are not a number compare false, so with equal km neither of these holds.
    bool operator<=(const VWayCoord& other) const { return km < other.km || (km == other.km && m <= other.m); }
    bool operator>=(const VWayCoord& other) const { return km > other.km || (km == other.km && m >= other.m); }
};

// The way coordinate in whole metres, as the trip lists and the trip rows of the database keep a
// trip's ends: the metres truncated toward zero, and a point at the end of its km or beyond it
// (metres that reach kmEnd, the metre where the km ends: its length for a km counted from 0)
// given as the next km's first metre nextStart. So a trip that ends at a km's end reads "16 км
// 0 м", never "15 км 1000 м", and on a km of 1100 m metre 1000 stays on its km. Metres that are
// no number stay as they are.
VWayCoord ToWholeMetres(const VWayCoord& coord, float kmEnd, float nextStart = 0);
// The coordinate holds whole metres (or metres that are no number), as ToWholeMetres gives them.
bool IsWholeMetres(const VWayCoord& coord);

// "12 км 346 м": metres rounded to whole metres, halves away from zero, never carried
// into the kilometre (999.5 m reads "1000 м").
std::wstring WayCoordToString(const VWayCoord& coord);
std::wostream& operator<<(std::wostream& stream, const VWayCoord& coord);
VUtf8Stream& operator<<(VUtf8Stream& stream, const VWayCoord& coord);
// "12:346": the same kilometre and rounded metres, for gap reports and curve texts.
std::wstring WayCoordToShortString(const VWayCoord& coord);

// "name: 12 км 345.25 м - 13 км 0 м": metres as written by a stream, not rounded.
std::wstring WaySectionToString(const std::wstring& name, const VWayCoord& start, const VWayCoord& end);
