#include "calclib/tripreport/curveplaces.h"

#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"

#include <cmath>
#include <iomanip>
#include <numbers>

void WriteCurveValue(VUtf8Stream& writer, double value)
{
    if (std::isfinite(value))
        writer << value;
    else
        writer << L"-";
}

VWayCoord CurveWayCoord(VDataSet& dataSet, double coordinate)
{
    return dataSet.GetAprinfo().GetRealCoord(coordinate);
}

VWayCoord CurveStart(VDataSet& dataSet, const VCurve& curve)
{
    return CurveWayCoord(dataSet, curve.GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_ENTRY_START, WHOLE_CURVE));
}

VWayCoord CurveEnd(VDataSet& dataSet, const VCurve& curve)
{
    return CurveWayCoord(dataSet, curve.GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_EXIT_END, WHOLE_CURVE));
}

void WriteGpsCells(VUtf8Stream& writer, VDataSet& dataSet, std::uint64_t frame)
{
    VGpsPoint point = dataSet.GetGpsPointAt(static_cast<std::size_t>(frame));
    // A receiver without a fix writes 0 for both angles, as the start position search knows.
    if (point.hasLatitude && point.hasLongitude && point.latitude == 0 && point.longitude == 0)
        point = VGpsPoint();
    constexpr double degrees = 180 / std::numbers::pi;
    const auto cell = [&writer](bool present, double value) {
        writer << L"<td>";
        if (present)
            WriteCurveValue(writer, value);
        else
            writer << L"-";
        writer << L"</td>";
    };
    writer << std::setprecision(6);
    cell(point.hasLatitude, point.latitude * degrees);
    cell(point.hasLongitude, point.longitude * degrees);
    writer << std::setprecision(2);
    cell(point.hasAltitude, point.altitude);
}
