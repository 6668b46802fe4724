#include "calclib/dataset/derivedloaders.h"

#include "calclib/dataset/dataset.h"

#include <limits>

bool ComputeWayMarkerDeviation(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring&)
{
    // No limits: the window keeps every point and no line is fitted before Finish.
    constexpr std::uint64_t noLimit = std::numeric_limits<std::uint64_t>::max();
    VWayMarkerCorrection& correction = dataSet.GetWayMarkerCorrection();
    correction.Init(noLimit, noLimit, dataSet.GetAprinfo());
    for (const VWayMarker& marker : dataSet.GetWayMarkers().GetItems())
        BindWayMarkers(correction, marker);
    correction.Finish();
    // A success; the dispatcher never enters the code as loaded, so that the next request binds
    // again.
    return true;
}
