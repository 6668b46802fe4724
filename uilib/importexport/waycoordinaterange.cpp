/*
 * Derives the limits of the km and metre boxes from a trip's way section and km records, or gives
 * a default VSpinRange without a data set.
 */
#include "uilib/importexport/waycoordinaterange.h"

#include "calclib/dataset/dataset.h"

#include <algorithm>
#include <cmath>

VSpinRange GetWayKmRange(VDataSet* dataSet)
{
    if (!dataSet)
        return {};
    const VWaySection section = dataSet->GetWaySection();
    // A section may run towards falling km: from 120 to 95 gives 95 to 120.
    return {std::min(section.start.km, section.end.km), std::max(section.start.km, section.end.km)};
}

VSpinRange GetWayMetreRange(const VDataSet* dataSet, std::int32_t km)
{
    if (!dataSet)
        return {};
    const VAprinfoKmRecord record = dataSet->GetAprinfo().GetKmRecord(km);
    // The length counts without its sign: start 0.5 and length -999.8 give 0 to 1000.
    return {static_cast<int>(std::trunc(record.start_m)),
            static_cast<int>(std::trunc(record.start_m + std::fabs(record.len)))};
}
