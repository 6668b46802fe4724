#include "grlib/providers/tripprofile.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>

std::optional<double> FindProfileAt(VDataSet& dataSet, double x)
{
    const std::size_t frame = dataSet.GetAbsCoord().FindIndex(x, true);
    const VParameter& profile = dataSet.GetParameter(PROFILE);
    if (frame >= dataSet.GetAbsCoord().GetCount() || frame >= profile.GetCount())
        return std::nullopt;
    return profile.GetItem(frame);
}

double GetProfileMin(VDataSet& dataSet)
{
    return dataSet.GetParameter(PROFILE).GetTotalMin();
}

double GetProfileMax(VDataSet& dataSet)
{
    return dataSet.GetParameter(PROFILE).GetTotalMax();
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
