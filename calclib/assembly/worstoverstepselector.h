#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/math/interval.h"

#include <boost/shared_ptr.hpp>

class VBasicOverstep;

// Thins the oversteps of one wave detector to the worst of each cluster. Oversteps closer than
// the cluster distance to some earlier member form a cluster; when the cluster closes, its worst
// overstep (by VOverstepSeverityLess, the oldest of equals) goes out and takes with it every
// member close to it by its IsCloseTo within WAVE_SELECTOR_DISTANCE, and the choice repeats on
// what is left. The output is kept sorted in the order of travel, and the newest overstep is held
// back until another one joins it or the owner drains the selector by Empty.
class VWorstOverstepSelector
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    // Without grouping every overstep passes straight to the output.
    VWorstOverstepSelector(double clusterDistance, bool grouping);
    VWorstOverstepSelector(const VWorstOverstepSelector&) = delete;
    VWorstOverstepSelector& operator=(const VWorstOverstepSelector&) = delete;
    // Reports a cluster still collected, then output not taken, as errors.
    ~VWorstOverstepSelector() override;

    void Put(const VOverstepPtr& overstep) override;
    // More than one overstep waits.
    bool Ready() override { return outputQueue.size() > 1; }
    // Both close the cluster and sort the whole output.
    void Flush() override;
    void End() override { Flush(); }

    // [smaller, larger] of the rounded centres of the oldest and the newest cluster member;
    // empty without a cluster.
    VInterval GetCandidateRange() const;

    // Set by the owner before every Put: +1 while the coordinate does not grow, -1 while it
    // grows; the output leaves in the order of travel.
    int direction = 0;

private:
    VStageQueue<VOverstepPtr> candidates;
    double clusterDistance;
    bool grouping;
};
