/*
 * Serves the RFID markers of a data set as chart points by following a marker's frame index into
 * the coordinate array and the Y parameter; the constructor loads both, and the getters keep no
 * copy of the points.
 */
#include "grlib/providers/spalamarkerdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/spalamarker.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/frameparameter.h"

#include <cfloat>

VSpalaMarkerData::VSpalaMarkerData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t yCode)
    : dataSet(RequireDataSet(dataSet)), yCode(yCode)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(RFID);
    LoadFrameParameter(*dataSet, yCode);
}

std::size_t VSpalaMarkerData::GetCount() const
{
    return dataSet->GetSpalaMarkers().GetCount();
}

double VSpalaMarkerData::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(dataSet->GetSpalaMarkers().GetItem(i).frameIndex));
}

double VSpalaMarkerData::GetY(std::size_t i) const
{
    return GetFrameParameter(*dataSet, yCode, dataSet->GetSpalaMarkers().GetItem(i).frameIndex);
}

std::wstring VSpalaMarkerData::GetLabel(std::size_t i) const
{
    // The text does not depend on the marker; the item is fetched so that the index takes the same
    // lookup as in GetX.
    static_cast<void>(dataSet->GetSpalaMarkers().GetItem(i));
    return L"ш";
}

double VSpalaMarkerData::GetMinY() const
{
    return DBL_MAX;
}

double VSpalaMarkerData::GetMaxY() const
{
    return -DBL_MAX;
}
