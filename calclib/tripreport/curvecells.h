#pragma once

// Cell texts the pages of the curves report share.

#include "calclib/curves/curvecache.h"

#include <cstddef>
#include <string>
#include <vector>

class VCurve;
class VDataSet;
class VUtf8Stream;

// The speeds of a speed list in its order joined by "\" ("-" for a missing one); empty for an
// empty list.
std::wstring SpeedListText(const std::vector<VCurveSpeedSegment>& speeds);
// The way coordinate of an absolute one by the data set's a-priori information ("%1% км %2% м").
std::wstring WayCoordText(VDataSet& dataSet, double absCoord);
// The value in fixed notation with the precision, which the stream keeps afterwards; "-" for a
// value that is not finite, which no table shows as a number.
void WriteNumber(VUtf8Stream& writer, double value, int precision);
// The same as a data cell.
void WriteNumberCell(VUtf8Stream& writer, double value, int precision);

// The first cells of a row group of a curve table, each spanning its rows: "<tr>", the curve
// number with the side it turns to (the whole curve, element WHOLE_CURVE) or "R" and the number
// of circular part element, the way coordinates of the plan and of the level bounds (the first
// and last marks of the curve, the circular part's own), the numbers of its four marks each
// with the passenger ΔАнп there, and the turn angle in degrees.
void WriteCurveFirstCells(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number,
                          int element, std::size_t rows);
