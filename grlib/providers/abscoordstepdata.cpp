/*
 * Serves the difference between neighbouring frame coordinates as chart points, read from the data
 * set at each call. Coordinates 10, 10.5 and 11.25 give two points: 0.5 at X 10 and 0.75 at X
 * 10.5.
 */
#include "grlib/providers/abscoordstepdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

VAbsCoordStepData::VAbsCoordStepData(const boost::shared_ptr<VDataSet>& dataSet) : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(ABS_COORD);
}

std::size_t VAbsCoordStepData::GetCount() const
{
    const std::size_t frames = dataSet->GetAbsCoord().GetCount();
    // The test comes first because the count is unsigned: 0 - 1 would wrap to a huge number of
    // points.
    return frames < 2 ? 0 : frames - 1;
}

double VAbsCoordStepData::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(i);
}

double VAbsCoordStepData::GetY(std::size_t i) const
{
    const auto& coordinate = dataSet->GetAbsCoord();
    return coordinate.GetItem(i + 1) - coordinate.GetItem(i);
}

double VAbsCoordStepData::GetMinX() const
{
    return GetCount() == 0 ? 0 : GetX(0);
}

double VAbsCoordStepData::GetMaxX() const
{
    const std::size_t n = GetCount();
    return n == 0 ? 0 : GetX(n - 1);
}
