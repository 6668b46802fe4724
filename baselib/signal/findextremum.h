#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/nodepool.h"
#include "baselib/signal/extremum.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Finds local maxima and minima of a stream of samples. A sample is examined once the input
// reaches more than `delay` metres beyond the oldest buffered sample, against its neighbours
// within `base` metres on either side; the buffer keeps about 2·delay metres of input. The
// buffer lies at the end of a block that the extrema found in it share instead of copying it.
class VFindExtremum : public VDataProcessor<VPoint, boost::shared_ptr<VExtremum>>
{
public:
    VFindExtremum(double base, double delay) : base(base), delay(delay) {}
    // A search over a known number of samples makes its first block that size instead of the
    // stream's large one, which costs more than the search.
    VFindExtremum(double base, double delay, std::size_t blockSamples)
        : base(base), delay(delay), blockSamples(std::max<std::size_t>(blockSamples, 1))
    {
    }
    // Logs an error for each queue still holding items: the finder was not finished.
    ~VFindExtremum() override;

    // A sample whose coordinate is not a number is left out.
    void Put(const VPoint& sample) override;
    // Examines what the buffer still holds and empties it.
    void End() override;

private:
    void Examine();
    // +1 maximum, −1 minimum, 0 neither, for the buffered sample at index i.
    int Classify(std::size_t i) const;
    bool IsExamined(double coordinate) const;
    double BufferSpan() const;
    void Append(const VPoint& sample);
    void DropOldest();
    // The order of the buffered samples' coordinates.
    VSampleOrder InputOrder() const;
    // The buffered samples, oldest first.
    std::span<const VPoint> Input() const;

    double base;
    double delay;
    // The samples a new block holds at least; a stream makes its blocks large, and so rarely.
    std::size_t blockSamples = 4096;
    // The buffer is the block from blockFirst on; the block is replaced (or, when no extremum
    // shares it, compacted) once it is full, so it never moves the samples the extrema see.
    boost::shared_ptr<std::vector<VPoint>> block;
    std::size_t blockFirst = 0;
    // The extrema are made from a pool: one comes every few samples.
    VPoolAllocator<VExtremum> extremumAllocator{std::make_shared<VNodePool>()};
    // The smallest and the largest coordinate examined so far.
    std::optional<double> examinedLower;
    std::optional<double> examinedUpper;
    // The leading buffered samples known to lie in the examined range (the range only grows).
    std::size_t examinedPrefix = 0;
    // The block index of the newest sample whose coordinate rose, and fell, from the one before
    // (0: none in the block), which tell the extrema the order of their samples.
    std::size_t lastRise = 0;
    std::size_t lastFall = 0;
};
