#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/extremum.h"
#include "baselib/signal/wave.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

// The half-waves to the newest of count buffered extrema (at(i) the i-th, oldest first): calls
// hand(c) for every buffered extremum c, from the newest (itself) back to the oldest, except the
// regular pairs that an extremum between them beyond their value range interrupts (when bit 0 of
// the mode is set). One rule for the wave finder of a stream and the search of a window.
template <class At, class Hand>
void PairWithNewest(std::size_t count, const At& at, double span, double minAmplitude, int mode, const Hand& hand)
{
    const auto& n = at(count - 1);
    const bool checkClean = (mode & 1) != 0;
    // The value range of the extrema after the one in hand, up to the newest, kept as the loop
    // goes back instead of scanning them again for every pair; a value that is not a number
    // leaves every range.
    double innerLowest = std::numeric_limits<double>::infinity();
    double innerHighest = -std::numeric_limits<double>::infinity();
    bool innerUnordered = false;
    for (std::size_t ci = count; ci-- > 0;)
    {
        const auto& c = at(ci);
        const bool regular = (n.IsMinimum() && c.IsMaximum() && c.point.value > n.point.value) ||
                             (n.IsMaximum() && c.IsMinimum() && n.point.value > c.point.value);
        // A regular pair is no half-wave when an extremum between them leaves its value range.
        const bool interrupted = regular && checkClean &&
                                 std::fabs(c.point.coordinate - n.point.coordinate) <= span &&
                                 std::fabs(c.point.value - n.point.value) >= minAmplitude &&
                                 (innerUnordered || innerLowest < std::min(c.point.value, n.point.value) ||
                                  innerHighest > std::max(c.point.value, n.point.value));
        if (!interrupted)
            hand(c);
        const double v = c.point.value;
        innerUnordered = innerUnordered || std::isnan(v);
        innerLowest = std::min(innerLowest, v);
        innerHighest = std::max(innerHighest, v);
    }
}

// Joins extrema into half-waves. For each new extremum it hands on a wave back to every
// buffered extremum (the extremum to itself included), as PairWithNewest pairs them; the
// extrema more than span metres before the newest leave the buffer.
// The wave filter and the detectors' checks reject the pairs that are no half-waves: the finder
// makes many for each extremum, so it hands them on as records, not as VWave objects.
class VFindWave : public VBufferedProcessor<boost::shared_ptr<VExtremum>, VHalfWave>
{
public:
    VFindWave(double span, double minAmplitude, int mode) : span(span), minAmplitude(minAmplitude), mode(mode) {}
    // Logs an error for each queue still holding items: the finder was not finished.
    ~VFindWave() override;

    // An excluded extremum is ignored.
    void Put(const boost::shared_ptr<VExtremum>& extremum) override;
    // Drops the buffered extrema; no further wave comes of them.
    void End() override;

private:
    void BuildWaves();

    VStageQueue<boost::shared_ptr<VExtremum>> extrema;
    double span;
    double minAmplitude;
    int mode;
};

// Of the half-waves VFindWave(span, minAmplitude, mode) would hand on for the extrema (none
// excluded, oldest first, their places in block), the first of the largest amplitude; empty
// when there is none. For a search after that one wave: the extrema are read in place and only
// that wave is made.
boost::shared_ptr<VWave> FindLargestWave(std::span<const VExtremumPlace> extrema,
                                         const boost::shared_ptr<const std::vector<VPoint>>& block, double span,
                                         double minAmplitude, int mode);
