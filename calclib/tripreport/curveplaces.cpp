/*
 * Turns the plan marks of a curve and the GNSS record of a frame into ready report text, asking
 * the data set anew on each call and keeping no state of its own.
 */
#include "calclib/tripreport/curveplaces.h"

#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tripreport/curvecells.h"

#include <numbers>

std::wstring CurveStart(VDataSet& dataSet, const VCurve& curve)
{
    return WayCoordText(dataSet, curve.GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_ENTRY_START, WHOLE_CURVE));
}

std::wstring CurveEnd(VDataSet& dataSet, const VCurve& curve)
{
    return WayCoordText(dataSet, curve.GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_EXIT_END, WHOLE_CURVE));
}

void WriteGpsCells(VUtf8Stream& writer, VDataSet& dataSet, std::uint64_t frame)
{
    VGpsPoint point = dataSet.GetGpsPointAt(static_cast<std::size_t>(frame));
    // A receiver without a fix writes 0 for both angles, as the start position search knows.
    if (point.hasLatitude && point.hasLongitude && point.latitude == 0 && point.longitude == 0)
        point = VGpsPoint();
    // The angles are held in radians: 0.5 is written as 28.647890.
    constexpr double degrees = 180 / std::numbers::pi;
    // A value that is absent still gets its cell, so the three columns stay aligned.
    const auto cell = [&writer](bool present, double value, int precision) {
        if (present)
            WriteNumberCell(writer, value, precision);
        else
            writer << L"<td>-</td>";
    };
    cell(point.hasLatitude, point.latitude * degrees, 6);
    cell(point.hasLongitude, point.longitude * degrees, 6);
    // Altitude is written as stored, without the factor of the angles.
    cell(point.hasAltitude, point.altitude, 2);
}
