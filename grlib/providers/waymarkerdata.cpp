/*
 * Feeds a chart with way markers, their deviations and the correction drawn from them, all taken
 * from one trip's data set. Each constructor refuses an empty data set and loads what its class
 * reads, so the getters load nothing. Three of the providers pass every query on to the data set;
 * the filtered one cuts the piecewise function to the trip and stores the vertices once.
 */
#include "grlib/providers/waymarkerdata.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/markers/waymarker.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

#include <boost/format.hpp>

#include <algorithm>

// The markers

VWayMarkerData::VWayMarkerData(const boost::shared_ptr<VDataSet>& dataSet) : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(WAY_MARKERS);
}

std::size_t VWayMarkerData::GetCount() const
{
    return dataSet->GetWayMarkers().GetCount();
}

double VWayMarkerData::GetX(std::size_t i) const
{
    const std::uint64_t frame = dataSet->GetWayMarkers().GetItem(i).index;
    const auto& coordinate = dataSet->GetAbsCoord();
    // A marker stores a frame index, not a coordinate, so the index is checked against the frames
    // before the lookup.
    return frame < coordinate.GetCount() ? coordinate.GetItem(static_cast<std::size_t>(frame)) : 0;
}

double VWayMarkerData::GetY(std::size_t i) const
{
    // The item is fetched for its range check alone, as the value is 0 for every marker.
    static_cast<void>(dataSet->GetWayMarkers().GetItem(i));
    return 0;
}

std::wstring VWayMarkerData::GetLabel(std::size_t i) const
{
    return Utf8ToWString(dataSet->GetWayMarkers().GetItem(i).GetTypeCode());
}

// The deviations

VWayMarkerDeviationData::VWayMarkerDeviationData(const boost::shared_ptr<VDataSet>& dataSet)
    : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(WAY_MARKERS_DEVIATION);
}

std::size_t VWayMarkerDeviationData::GetCount() const
{
    return dataSet->GetWayMarkerCorrection().GetPointCount();
}

double VWayMarkerDeviationData::GetX(std::size_t i) const
{
    return dataSet->GetWayMarkerCorrection().GetPoint(i).x;
}

double VWayMarkerDeviationData::GetY(std::size_t i) const
{
    return dataSet->GetWayMarkerCorrection().GetPoint(i).y;
}

std::wstring VWayMarkerDeviationData::GetLabel(std::size_t i) const
{
    const VWayMarkerCorrection& correction = dataSet->GetWayMarkerCorrection();
    return (boost::wformat(L"%1% (%2%)") % correction.GetTypeName(i) % correction.GetSource(i)).str();
}

double VWayMarkerDeviationData::GetMinY() const
{
    // Taking in 0 keeps the zero level within the bounds: deviations from 0.4 to 1.2 give 0 to
    // 1.2.
    return std::min(dataSet->GetWayMarkerCorrection().GetDeviationRange().first, 0.0);
}

double VWayMarkerDeviationData::GetMaxY() const
{
    return std::max(dataSet->GetWayMarkerCorrection().GetDeviationRange().second, 0.0);
}

double VWayMarkerDeviationData::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VWayMarkerDeviationData::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

// The correction line

VWayMarkerCorrectionLineData::VWayMarkerCorrectionLineData(const boost::shared_ptr<VDataSet>& dataSet)
    : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(WAY_MARKERS_DEVIATION);
}

std::size_t VWayMarkerCorrectionLineData::GetCount() const
{
    // Two points suffice for a straight line. The frame test also protects GetX, where the count
    // minus 1 would wrap round on an empty coordinate.
    return dataSet->HasWayMarkerCorrection() && dataSet->GetAbsCoord().GetCount() > 0 ? 2 : 0;
}

double VWayMarkerCorrectionLineData::GetX(std::size_t i) const
{
    const auto& coordinate = dataSet->GetAbsCoord();
    return coordinate.GetItem(i == 0 ? 0 : coordinate.GetCount() - 1);
}

double VWayMarkerCorrectionLineData::GetY(std::size_t i) const
{
    // Evaluated at the X this same point reports, so both ends lie on the line.
    return dataSet->GetWayMarkerCorrection().GetLastLine().GetY(GetX(i));
}

double VWayMarkerCorrectionLineData::GetMinY() const
{
    // The line may rise or fall, so both ends are compared; the count is tested first because GetY
    // needs a frame to read.
    return GetCount() == 0 ? 0 : std::min(GetY(0), GetY(1));
}

double VWayMarkerCorrectionLineData::GetMaxY() const
{
    return GetCount() == 0 ? 0 : std::max(GetY(0), GetY(1));
}

double VWayMarkerCorrectionLineData::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VWayMarkerCorrectionLineData::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

// The filtered correction

VWayMarkerCorrectionFilteredData::VWayMarkerCorrectionFilteredData(const boost::shared_ptr<VDataSet>& dataSet)
{
    // The check runs before the dereference. The reference serves the constructor alone, as the
    // vertices are copied out.
    VDataSet& trip = *RequireDataSet(dataSet);
    trip.Load(ABS_COORD);
    trip.Load(WAY_MARKERS_DEVIATION);
    // Without frames there is no range to cut to, and the provider stays empty.
    if (trip.GetAbsCoord().GetCount() == 0)
        return;
    const double tripMin = GetFrameSpanMin(trip);
    const double tripMax = GetFrameSpanMax(trip);
    for (const VPiecewiseSection& section : trip.GetWayMarkerCorrection().GetFunction().GetSections())
    {
        // With a trip from 100 to 900, a section from -DBL_MAX to 500 becomes 100 to 500.
        const double lower = std::max(section.interval.lower, tripMin);
        const double upper = std::min(section.interval.upper, tripMax);
        // A section of one point is a vertex of the function itself and stays when in the trip.
        const bool point = section.interval.lower == section.interval.upper;
        // Cutting a point that lies outside pulls its ends apart: 950 in a trip of 100 to 900
        // gives lower 950 and upper 900 and is dropped, while 500 keeps both equal. An ordinary
        // section from 900 to 1200 shrinks to 900 and 900 and is dropped too.
        if (point ? lower != upper : lower >= upper)
            continue;
        // Both values come from the section's own line, so where two sections meet at 500 with
        // different lines, two vertices at X 500 show the step. A point section adds its vertex
        // twice.
        AddPoint(lower, section.line.GetY(lower), 0);
        AddPoint(upper, section.line.GetY(upper), 0);
    }
}
