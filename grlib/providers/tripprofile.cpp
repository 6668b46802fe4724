/*
 * Looks up the profile value at a coordinate by way of its frame index, and passes on the extremes
 * the profile keeps.
 */
#include "grlib/providers/tripprofile.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"

std::optional<double> FindProfileAt(VDataSet& dataSet, double x)
{
    const std::size_t frame = dataSet.GetAbsCoord().FindIndex(x, true);
    const VParameter& profile = dataSet.GetParameter(PROFILE);
    // The profile can be shorter than the coordinate: with 100 frames and an empty profile, frame
    // 40 passes the first test and fails the second.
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
