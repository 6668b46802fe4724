#pragma once

// What the wear, speed, pairing and mark pages of the curves report share: numbers that may come
// out of an empty range, the ends of a curve and GNSS positions.

#include "t6flib/coords/waycoord.h"

#include <cstdint>

class VCurve;
class VDataSet;
class VUtf8Stream;

// The value in the writer's format; "-" for one that is not finite (a mean or a share over no
// frames), never "nan" or "inf".
void WriteCurveValue(VUtf8Stream& writer, double value);

// The way coordinate of an absolute coordinate in the trip's a-priori information.
VWayCoord CurveWayCoord(VDataSet& dataSet, double coordinate);
// The way coordinates of the curve's first and last plan marks.
VWayCoord CurveStart(VDataSet& dataSet, const VCurve& curve);
VWayCoord CurveEnd(VDataSet& dataSet, const VCurve& curve);

// Three cells with the GNSS position at the frame: latitude and longitude in degrees with six
// decimals, altitude with two; "-" for each value the trip does not hold, and for all three at a
// frame without a fix (latitude and longitude both 0), so that a missing fix never reads as a
// place at 0° N 0° E.
void WriteGpsCells(VUtf8Stream& writer, VDataSet& dataSet, std::uint64_t frame);
