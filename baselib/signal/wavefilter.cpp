#include "baselib/signal/wavefilter.h"

#include "baselib/log/log.h"
#include "baselib/math/interval.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace {

// The open ranges (lower1, upper1) and (lower2, upper2) share a point: neither is empty and each
// starts before the other ends. False when a bound is no number.
bool OpenRangesMeet(double lower1, double upper1, double lower2, double upper2)
{
    return lower1 < upper1 && lower2 < upper2 && lower1 < upper2 && lower2 < upper1;
}

} // namespace

VWaveFilter::~VWaveFilter()
{
    if (pending != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"VWaveFilter: input buffer is not empty";
    if (output.size() > pending)
        VLogStream(LOG_LEVEL_ERROR) << L"VWaveFilter: output buffer is not empty";
}

void VWaveFilter::Put(const VHalfWave& wave)
{
    if (!enabled)
    {
        output.push_back(wave);
        return;
    }
    const double lower = std::min(wave.start.coordinate, wave.end.coordinate);
    const double upper = std::max(wave.start.coordinate, wave.end.coordinate);
    // Each wave joins the cluster by overlapping one of its waves, so their open ranges together
    // make one open range: a wave overlaps one of them exactly when it overlaps that range.
    if (pending != 0 && OpenRangesMeet(lower, upper, clusterLower, clusterUpper))
    {
        clusterLower = std::min(clusterLower, lower);
        clusterUpper = std::max(clusterUpper, upper);
    }
    else
    {
        ProcessCluster();
        clusterLower = lower;
        clusterUpper = upper;
    }
    output.push_back(wave);
    ++pending;
    Remember(wave);
}

void VWaveFilter::End()
{
    ProcessCluster();
}

void VWaveFilter::Remember(const VHalfWave& wave)
{
    const double middle = (wave.start.coordinate + wave.end.coordinate) / 2;
    if (wave.GetLength() >= minLength || wave.GetAmplitude() >= minAmplitude)
        significant[wave.GetSlope() >= 0].Push(
            {wave.start.coordinate, wave.end.coordinate, oldestOrder + middles.size()});
    middles.push_back(middle);
}

void VWaveFilter::Forget()
{
    if (middles.empty())
        return;
    const double newest = middles.back();
    std::size_t count = 0;
    while (count < middles.size() && std::fabs(middles[count] - newest) > 100)
        ++count;
    if (count == 0)
        return;
    // Every direction holds its waves in the order of arrival.
    const std::size_t kept = oldestOrder + count;
    for (VDirectionHistory& waves : significant)
        while (!waves.waves.empty() && waves.waves.front().order < kept)
            waves.PopFront();
    for (std::size_t i = 0; i < count; ++i)
        middles.pop_front();
    oldestOrder = kept;
}

bool VWaveFilter::IsSplit(double lower, double upper, bool rising) const
{
    // Nothing lies strictly inside a wave of no length, such as the one the finder makes of each
    // extremum with itself.
    return lower < upper && significant[!rising].HasInside(lower, upper);
}

void VWaveFilter::VDirectionHistory::Push(const VWaveBounds& bounds)
{
    const std::size_t newest = bounds.order + 1;
    if (!waves.empty())
    {
        const double previous = waves.back().end;
        if (!(bounds.end <= previous))
            lastAscent = newest;
        if (!(bounds.end >= previous))
            lastDescent = newest;
    }
    waves.push_back(bounds);
    if (bounds.start > bounds.end)
        lastStartAfterEnd = newest;
    if (bounds.start < bounds.end)
        lastStartBeforeEnd = newest;
    if (batches.empty() || !(batches.back().end == bounds.end))
        batches.push_back({bounds.end, -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::infinity(), 0, false});
    VEndBatch& batch = batches.back();
    ++batch.count;
    if (bounds.start > batch.maxStart)
        batch.maxStart = bounds.start;
    if (bounds.start < batch.minStart)
        batch.minStart = bounds.start;
}

void VWaveFilter::VDirectionHistory::PopFront()
{
    waves.pop_front();
    VEndBatch& batch = batches.front();
    batch.partial = true;
    if (--batch.count == 0)
        batches.pop_front();
}

bool VWaveFilter::VDirectionHistory::BatchHasInside(const VEndBatch& batch, double lower, double upper,
                                                    bool ascending) const
{
    if (!batch.partial)
        return ascending ? batch.maxStart > lower : batch.minStart < upper;
    // The batch that lost waves is the oldest: its rest leads the history.
    return std::any_of(waves.begin(), waves.begin() + static_cast<std::ptrdiff_t>(batch.count),
                       [&](const VWaveBounds& h) { return ascending ? h.start > lower : h.start < upper; });
}

bool VWaveFilter::VDirectionHistory::HasInside(double lower, double upper) const
{
    if (waves.empty())
        return false;
    const bool ascent = HasAscent();
    const bool descent = HasDescent();
    if (!descent && !HasStartAfterEnd())
    {
        auto batch = std::partition_point(batches.begin(), batches.end(),
                                          [&](const VEndBatch& b) { return b.end <= lower; });
        for (; batch != batches.end() && batch->end < upper; ++batch)
            if (BatchHasInside(*batch, lower, upper, true))
                return true;
        return false;
    }
    if (!ascent && !HasStartBeforeEnd())
    {
        auto batch = std::partition_point(batches.begin(), batches.end(),
                                          [&](const VEndBatch& b) { return b.end >= upper; });
        for (; batch != batches.end() && batch->end > lower; ++batch)
            if (BatchHasInside(*batch, lower, upper, false))
                return true;
        return false;
    }
    // A wave strictly inside has its end strictly inside too: with ends running one way those
    // waves are one stretch of the history.
    auto first = waves.begin();
    auto last = waves.end();
    if (!descent)
    {
        first = std::partition_point(first, last, [&](const VWaveBounds& h) { return h.end <= lower; });
        last = std::partition_point(first, last, [&](const VWaveBounds& h) { return h.end < upper; });
    }
    else if (!ascent)
    {
        first = std::partition_point(first, last, [&](const VWaveBounds& h) { return h.end >= upper; });
        last = std::partition_point(first, last, [&](const VWaveBounds& h) { return h.end > lower; });
    }
    return std::any_of(first, last, [&](const VWaveBounds& h) {
        return lower < std::min(h.start, h.end) && std::max(h.start, h.end) < upper;
    });
}

void VWaveFilter::ProcessCluster()
{
    // The narrowest range of each direction found split so far: the history stays the same while
    // the cluster is judged, so a wave of that direction whose range holds it has the same wave
    // strictly inside. The finder's waves to one extremum grow as they go back, and most of the
    // longer ones are split: they need no search.
    double splitLower[2] = {0, 0};
    double splitUpper[2] = {0, 0};
    bool splitKnown[2] = {false, false};
    const std::size_t first = output.size() - pending;
    std::size_t kept = first;
    for (std::size_t i = first; i < output.size(); ++i)
    {
        const VHalfWave& wave = output[i];
        const bool rising = wave.GetSlope() >= 0;
        const double lower = std::min(wave.start.coordinate, wave.end.coordinate);
        const double upper = std::max(wave.start.coordinate, wave.end.coordinate);
        if (splitKnown[rising] && lower <= splitLower[rising] && splitUpper[rising] <= upper)
            continue;
        if (IsSplit(lower, upper, rising))
        {
            if (!splitKnown[rising] || upper - lower < splitUpper[rising] - splitLower[rising])
            {
                splitLower[rising] = lower;
                splitUpper[rising] = upper;
            }
            splitKnown[rising] = true;
            continue;
        }
        if (kept != i)
            output[kept] = std::move(output[i]);
        ++kept;
    }
    output.truncate(kept);
    pending = 0;
    Forget();
}
