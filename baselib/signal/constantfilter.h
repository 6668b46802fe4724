#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/point.h"

#include <vector>


// Collapses each run of equal values to its middle sample, so that a flat top becomes one
// extremum. A signal that stays unchanged for longer than `length` metres is reported once and
// from then on passes through unchanged: such a channel is likely not measuring.
class VConstantFilter : public VDataProcessor<VPoint, VPoint>
{
public:
    VConstantFilter(double length, bool enabled) : length(length), enabled(enabled) {}

    void Put(const VPoint& sample) override;
    // Emits the middle sample of the open run.
    void Flush() override;

    bool IsEnabled() const { return enabled; }

private:
    // Cleared after nearly every sample of a noisy signal: a vector keeps its storage.
    std::vector<VPoint> run;
    double length;
    bool enabled;
};
