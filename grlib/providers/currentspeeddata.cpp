/*
 * Feeds two frame-indexed values, speed and satellite altitude, to their readers: each constructor
 * loads one parameter, and later calls read it from the data set again, with nothing cached here.
 * Speed takes its extremes from the parameter's own totals, while altitude scans its values for
 * them. Altitude is multiplied by 100 in the points and the extremes alike, so a change of the
 * factor has to reach GetY, GetMinY and GetMaxY together.
 */
#include "grlib/providers/currentspeeddata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <limits>

VCurrentSpeedData::VCurrentSpeedData(const boost::shared_ptr<VDataSet>& dataSet) : VFrameDataProvider(dataSet)
{
    dataSet->Load(SPEED);
}

std::size_t VCurrentSpeedData::GetCount() const
{
    return GetDataSet().GetParameter(SPEED).GetCount();
}

double VCurrentSpeedData::GetY(std::size_t i) const
{
    return GetDataSet().GetParameter(SPEED).GetItem(i);
}

double VCurrentSpeedData::GetMinY() const
{
    return GetDataSet().GetParameter(SPEED).GetTotalMin();
}

double VCurrentSpeedData::GetMaxY() const
{
    return GetDataSet().GetParameter(SPEED).GetTotalMax();
}

VGPSAltitudeData::VGPSAltitudeData(const boost::shared_ptr<VDataSet>& dataSet) : VFrameDataProvider(dataSet)
{
    dataSet->Load(GPS_ALTITUDE);
}

std::size_t VGPSAltitudeData::GetCount() const
{
    return GetDataSet().GetDoubleParameter(GPS_ALTITUDE).GetCount();
}

double VGPSAltitudeData::GetY(std::size_t i) const
{
    return GetDataSet().GetDoubleParameter(GPS_ALTITUDE).GetItem(i) * 100;
}

double VGPSAltitudeData::GetMinY() const
{
    const auto values = GetDataSet().GetDoubleParameter(GPS_ALTITUDE).GetValues();
    // min_element returns end() for an empty range, so this test has to precede the dereference.
    if (values.empty())
        return std::numeric_limits<double>::infinity();
    return *std::min_element(values.begin(), values.end()) * 100;
}

double VGPSAltitudeData::GetMaxY() const
{
    const auto values = GetDataSet().GetDoubleParameter(GPS_ALTITUDE).GetValues();
    if (values.empty())
        return -std::numeric_limits<double>::infinity();
    return *std::max_element(values.begin(), values.end()) * 100;
}
