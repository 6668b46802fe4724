#include "calclib/assembly/worstoverstepselector.h"

#include "baselib/log/log.h"
#include "calclib/norms/overstepseverity.h"
#include "calclib/oversteps/basicoverstep.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>

VWorstOverstepSelector::VWorstOverstepSelector(double clusterDistance, bool grouping)
    : clusterDistance(clusterDistance), grouping(grouping)
{
}

VWorstOverstepSelector::~VWorstOverstepSelector()
{
    if (!candidates.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VWorstOverstepSelector: input buffer is not empty";
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VWorstOverstepSelector: output buffer is not empty";
}

void VWorstOverstepSelector::Put(const VOverstepPtr& overstep)
{
    if (!grouping)
    {
        outputQueue.push_back(overstep);
        return;
    }
    const bool joins = std::any_of(candidates.begin(), candidates.end(), [&](const VOverstepPtr& candidate) {
        return candidate->GetDistance(*overstep) < clusterDistance;
    });
    if (!joins)
        Flush();
    candidates.push_back(overstep);
}

void VWorstOverstepSelector::Flush()
{
    // The wave detectors flush on every frame away from a cluster, mostly with nothing to choose
    // or to order.
    if (candidates.empty() && outputQueue.size() < 2)
        return;
    const VOverstepSeverityLess less;
    // The kind's own nearness: pits, distortions and alignment faults of one slope sign are
    // near only within 1 m.
    const double nearness = DebugOptionValue<debugtags::WAVE_SELECTOR_DISTANCE>();
    while (!candidates.empty())
    {
        auto worst = candidates.begin();
        for (auto it = std::next(worst); it != candidates.end(); ++it)
            if (less(*worst, *it))
                worst = it;
        const VOverstepPtr chosen = *worst;
        outputQueue.push_back(chosen);
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const VOverstepPtr& candidate) {
                                            return candidate == chosen || chosen->IsCloseTo(*candidate, nearness);
                                        }),
                         candidates.end());
    }
    // Equal keys keep their order, so two runs over one trip give the same stream.
    std::stable_sort(outputQueue.begin(), outputQueue.end(), [this](const VOverstepPtr& a, const VOverstepPtr& b) {
        return -direction * a->GetAbsCoord() < -direction * b->GetAbsCoord();
    });
}

VInterval VWorstOverstepSelector::GetCandidateRange() const
{
    if (candidates.empty())
        return VInterval();
    const double oldest = candidates.front()->GetAbsCoord();
    const double newest = candidates.back()->GetAbsCoord();
    return VInterval(std::min(oldest, newest), std::max(oldest, newest), true, true);
}
