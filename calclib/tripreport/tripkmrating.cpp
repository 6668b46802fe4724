/*
 * Prepares the kilometre rating of a trip in two calls: BuildTripKmRating loads the data and lays
 * out the rating, then RateStoredOversteps feeds it the stored oversteps.
 */
#include "calclib/tripreport/tripkmrating.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"

std::optional<VKmRating> BuildTripKmRating(VReportSection& section, VDataSet& dataSet)
{
    if (!section.LoadRequired({APRINFO, ABS_COORD, OVRS3}))
        return std::nullopt;
    section.LoadOptional({SIDEWAYS});
    // Exclusion comes after both loads, since it needs the oversteps, the coordinates and the side
    // tracks; without side tracks it does nothing.
    section.ExcludeOnSideways();
    std::optional<VKmRating> rating(std::in_place, dataSet.GetAprinfo(),
                                    dataSet.GetOverstepAnalysis().GetInstruction());
    rating->Build(dataSet.GetAbsCoord(), dataSet.GetAprinfo(), dataSet.GetSideways());
    return rating;
}

void RateStoredOversteps(VKmRating& rating, VDataSet& dataSet)
{
    for (const VOverstepAnalysisList::VEntry& entry : dataSet.GetOverstepAnalysis().GetEntries())
        if (entry->GetNumberInRow() == 0)
            rating.AddStoredOverstep(entry);
}
