#include "grlib/providers/framedata.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>

const boost::shared_ptr<VDataSet>& RequireDataSet(const boost::shared_ptr<VDataSet>& dataSet)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    return dataSet;
}

VFrameDataProvider::VFrameDataProvider(const boost::shared_ptr<VDataSet>& dataSet) : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(ABS_COORD);
}

double VFrameDataProvider::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(i);
}

double GetFrameSpanMin(VDataSet& dataSet)
{
    const auto& coordinate = dataSet.GetAbsCoord();
    const std::size_t n = coordinate.GetCount();
    return n == 0 ? 0 : std::min(coordinate.GetItem(0), coordinate.GetItem(n - 1));
}

double GetFrameSpanMax(VDataSet& dataSet)
{
    const auto& coordinate = dataSet.GetAbsCoord();
    const std::size_t n = coordinate.GetCount();
    return n == 0 ? 0 : std::max(coordinate.GetItem(0), coordinate.GetItem(n - 1));
}

double VFrameDataProvider::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VFrameDataProvider::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

double VFrameDataProvider::GetYAt(double x) const
{
    const auto& coordinate = dataSet->GetAbsCoord();
    if (coordinate.GetCount() == 0 || GetCount() == 0)
        return 0;
    const std::size_t frame = std::min(coordinate.FindIndex(x, true), GetCount() - 1);
    return GetY(frame);
}

std::vector<std::size_t> VFrameDataProvider::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    const auto& coordinate = dataSet->GetAbsCoord();
    const std::size_t n = std::min(GetCount(), coordinate.GetCount());
    if (n == 0)
        return {};
    const double low = std::max(xMin, GetXRange().lower);
    const double high = std::min(xMax, GetXRange().upper);
    // On falling coordinates "before" is the side of the higher values.
    const bool falling = coordinate.IsFalling();
    const std::size_t first = coordinate.FindIndexBefore(falling ? high : low, true);
    const std::size_t last = coordinate.FindIndexAfter(falling ? low : high, true);
    if (first >= coordinate.GetCount() || last >= coordinate.GetCount())
        return {};
    return {std::min(first, n - 1), std::min(last, n - 1)};
}
