#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/slidingbuffer.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/wave.h"

#include <cstddef>

// Drops the half-waves that a significant opposite half-wave lying strictly inside them
// splits. Waves whose coordinate ranges overlap form a cluster, judged when a wave arrives
// that overlaps none of them (or at End) against the recent waves (about 100 m of history).
// The history keeps only the bounds of its significant waves, apart by direction, and the middle
// of every wave; while the ends of the waves of one direction run one way, as the finder builds
// them, the split test looks only at the opposite waves whose end lies inside the judged one; a
// wave whose range holds that of a wave of its direction found split in the same cluster is
// split without a search.
// It judges the finder's records by their ends alone and hands the kept ones on as they came.
// The history is forgotten a run of waves at a time, each direction's waves up to the newest
// forgotten order at once.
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

    // The waves of the open cluster wait at the back of the output until it is judged.
    bool Ready() override { return output.size() > pending; }
    bool Empty() override { return output.size() == pending; }

private:
    void ProcessCluster();
    // Whether a significant wave of the other direction lies strictly inside (lower, upper).
    bool IsSplit(double lower, double upper, bool rising) const;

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
    // The significant waves of one direction in the order of arrival, with the newest of the
    // neighbours whose end coordinate grows and falls (a missing coordinate counts as both) and
    // of the waves whose start lies beyond and before their end.
    struct VDirectionHistory
    {
        void Push(const VWaveBounds& bounds);
        void PopFront();
        bool HasInside(double lower, double upper) const;

        VSlidingBuffer<VWaveBounds> waves;
        VSlidingBuffer<VEndBatch> batches;

    private:
        // Each the order of the newest such wave plus one (0: none yet), of a pair the newer
        // one's: the history holds it while the oldest wave is not newer, so that dropping a
        // wave changes none of them.
        std::size_t lastAscent = 0;
        std::size_t lastDescent = 0;
        std::size_t lastStartAfterEnd = 0;
        std::size_t lastStartBeforeEnd = 0;
        // Some neighbours' end grows, falls; some wave starts beyond, before its end.
        bool HasAscent() const { return lastAscent > waves.front().order + 1; }
        bool HasDescent() const { return lastDescent > waves.front().order + 1; }
        bool HasStartAfterEnd() const { return lastStartAfterEnd > waves.front().order; }
        bool HasStartBeforeEnd() const { return lastStartBeforeEnd > waves.front().order; }

        // With the ends running one way and every start on the near side of its end, a wave
        // whose end lies inside the range lies inside exactly when its start does: one test
        // for each batch instead of each wave.
        bool BatchHasInside(const VEndBatch& batch, double lower, double upper, bool ascending) const;
    };

    void Remember(const VHalfWave& wave);
    // Forgets the waves whose middle lies more than 100 m from the newest one's, oldest first up
    // to the first that does not.
    void Forget();

    bool enabled;
    // How many waves at the back of the output make the open cluster: each wave is stored once,
    // and once the cluster is judged the kept ones close up and the split ones are dropped.
    std::size_t pending = 0;
    // The open coordinate range (clusterLower, clusterUpper) the cluster's waves cover together.
    double clusterLower = 0;
    double clusterUpper = 0;
    // The middle of every wave of the history in the order of arrival; the oldest has the order
    // oldestOrder.
    VSlidingBuffer<double> middles;
    std::size_t oldestOrder = 0;
    // Falling [0] and rising [1] significant waves.
    VDirectionHistory significant[2];
    double minAmplitude;
    double minLength;
};
