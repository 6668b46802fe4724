#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/wave.h"

#include <boost/shared_ptr.hpp>

#include <deque>

// Drops the half-waves that a significant opposite half-wave lying strictly inside them
// splits. Waves whose coordinate ranges overlap form a cluster, judged when a wave arrives
// that overlaps none of them (or at End) against the recent waves (about 100 m of history).
class VWaveFilter : public VDataProcessor<boost::shared_ptr<VWave>, boost::shared_ptr<VWave>>
{
public:
    // A wave is significant when its length reaches minLength or its amplitude minAmplitude.
    VWaveFilter(int enabled, double minAmplitude, double minLength)
        : enabled(enabled != 0), minAmplitude(minAmplitude), minLength(minLength)
    {
    }

    // Logs an error for each queue still holding items: the filter was not finished.
    ~VWaveFilter() override;

    // When not enabled every wave passes through unchanged.
    void Put(const boost::shared_ptr<VWave>& wave) override;
    // Judges the last cluster.
    void End() override;

private:
    void ProcessCluster();
    bool IsSplit(const VWave& wave) const;

    bool enabled;
    std::deque<boost::shared_ptr<VWave>> cluster;
    std::deque<boost::shared_ptr<VWave>> history;
    double minAmplitude;
    double minLength;
};
