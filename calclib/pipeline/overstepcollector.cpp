/*
 * Keeps the oversteps in a list of its own beside the message queue, so a consumer draining the
 * queue takes nothing away from GetOversteps.
 */
#include "calclib/pipeline/overstepcollector.h"

#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"

#include <algorithm>

void VOverstepCollector::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    oversteps.push_back(overstep);
    outputQueue.push_back(VLiveMessageData::MakeOverstep(overstep));
}

void VOverstepCollector::PutKm(const boost::shared_ptr<VLiveKmData>& km)
{
    for (std::size_t i = 0; i < km->GetOverstepCount(); ++i)
        Put(km->GetOverstep(i));
}

std::vector<boost::shared_ptr<VBasicOverstep>> VOverstepCollector::GetOversteps() const
{
    // Sorting a copy leaves the stored arrival order intact, which the stable sort relies on for
    // equal coordinates.
    std::vector<boost::shared_ptr<VBasicOverstep>> sorted = oversteps;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b) {
                         return a->GetAbsCoord() < b->GetAbsCoord();
                     });
    return sorted;
}
