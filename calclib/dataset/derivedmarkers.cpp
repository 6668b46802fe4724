/*
 * Lets the way markers load themselves from the data set, leaving the reason text untouched on
 * failure.
 */
#include "calclib/dataset/derivedloaders.h"

#include "calclib/dataset/dataset.h"

bool ComputeWayMarkers(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring&)
{
    return dataSet.GetWayMarkers().LoadFromDataSet(dataSet);
}
