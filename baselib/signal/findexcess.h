#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/excess.h"
#include "baselib/signal/overstepcondition.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>


// Cuts a stream of samples into runs over which a condition holds. The condition is given
// with every sample, so one finder serves conditions that change along the track. A run ends
// at the first sample that fails (that sample is dropped) or at Flush.
class VFindExcess : public VDataOut<boost::shared_ptr<VExcess>>
{
public:
    // The condition is tested with the sample's value and the run's length from its first
    // sample to this one (0 for a new run).
    void Put(const VPoint& sample, const VOverstepCondition& condition);
    // The same, keeping a companion sample (for example a second channel) beside each sample.
    void PutWithCompanion(const VPoint& sample, const VOverstepCondition& condition, const VPoint& companion);
    // Emits the open run, if any.
    void Flush() override;

private:
    bool Accept(const VPoint& sample, const VOverstepCondition& condition);

    VStageQueue<VPoint> run;
    VStageQueue<VPoint> companions;
};
