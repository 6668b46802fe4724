#pragma once

// What the wear, speed, pairing and mark pages of the curves report share: numbers that may come
// out of an empty range, the ends of a curve and GNSS positions.

#include <cstdint>
#include <string>

class VCurve;
class VDataSet;
class VUtf8Stream;

// The way coordinates of the curve's first and last plan marks ("%1% км %2% м").
std::wstring CurveStart(VDataSet& dataSet, const VCurve& curve);
std::wstring CurveEnd(VDataSet& dataSet, const VCurve& curve);

// Three cells with the GNSS position at the frame: latitude and longitude in degrees with six
// decimals, altitude with two; "-" for each value the trip does not hold, and for all three at a
// frame without a fix (latitude and longitude both 0), so that a missing fix never reads as a
// place at 0° N 0° E.
void WriteGpsCells(VUtf8Stream& writer, VDataSet& dataSet, std::uint64_t frame);
