#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/slidingbuffer.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/math/interval.h"
#include "baselib/signal/wave.h"

#include <cstddef>
#include <vector>

// Drops the half-waves that a significant opposite half-wave lying strictly inside them
// splits. Waves whose coordinate ranges overlap form a cluster, judged when a wave arrives
// that overlaps none of them (or at End) against the recent waves (about 100 m of history).
// The history keeps only the bounds of its significant waves, apart by direction, and the middle
// of every wave; while the ends of the waves of one direction run one way, as the finder builds
// them, the split test looks only at the opposite waves whose end lies inside the judged one; a
// wave whose range holds that of a wave of its direction found split in the same cluster is
// split without a search.
// It judges the finder's records by their ends alone and hands the kept ones on as they came.
class VWaveFilter : public VBufferedProcessor<VHalfWave, VHalfWave>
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
    void Put(const VHalfWave& wave) override;
    // Judges the last cluster.
    void End() override;

private:
    void ProcessCluster();
    bool IsSplit(const VHalfWave& wave) const;

    // A significant wave of the history: its bounds and its place in the order of arrival.
    struct VWaveBounds
    {
        double start;
        double end;
        std::size_t order;
    };
    // Neighbouring significant waves of one end coordinate (the finder makes them from one new
    // extremum): the extreme start coordinates, and how many of them the history still holds.
    struct VEndBatch
    {
        double end;
        double maxStart;
        double minStart;
        std::size_t count;
        // Some of its waves were forgotten: the extreme starts may be theirs.
        bool partial;
    };
    // The significant waves of one direction in the order of arrival, with the number of
    // neighbours whose end coordinate grows and falls (a missing coordinate counts as both) and
    // of the waves whose start lies beyond and before their end.
    struct VDirectionHistory
    {
        void Push(const VWaveBounds& bounds);
        void PopFront();
        bool HasInside(double lower, double upper) const;

        VSlidingBuffer<VWaveBounds> waves;
        VSlidingBuffer<VEndBatch> batches;
        std::size_t ascents = 0;
        std::size_t descents = 0;
        std::size_t startsAfterEnd = 0;
        std::size_t startsBeforeEnd = 0;

    private:
        // With the ends running one way and every start on the near side of its end, a wave
        // whose end lies inside the range lies inside exactly when its start does: one test
        // for each batch instead of each wave.
        bool BatchHasInside(const VEndBatch& batch, double lower, double upper, bool ascending) const;
    };

    void Remember(const VHalfWave& wave);
    void ForgetOldest();

    bool enabled;
    // Emptied whole once judged: a vector keeps its storage for the next one.
    std::vector<VHalfWave> cluster;
    // The open coordinate range the cluster's waves cover together.
    VInterval clusterRange;
    // The middle of every wave of the history in the order of arrival; the oldest has the order
    // oldestOrder.
    VSlidingBuffer<double> middles;
    std::size_t oldestOrder = 0;
    // Falling [0] and rising [1] significant waves.
    VDirectionHistory significant[2];
    double minAmplitude;
    double minLength;
};
