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
// buffer lies at the end of a block, and the extrema found are kept by value as places in it.
class VExtremumSearch
{
public:
    // The first block holds at least blockSamples samples: a search over a known number of
    // samples makes it that size, and then never replaces it.
    VExtremumSearch(double base, double delay, std::size_t blockSamples)
        : base(base), delay(delay), blockSamples(std::max<std::size_t>(blockSamples, 1))
    {
        // An extremum needs two neighbours on either side, so about one sample in four is one
        // in a noisy signal: a search of a window seldom grows its list, and a stream, whose list
        // is cleared after every sample, keeps a small one.
        found.reserve(std::min<std::size_t>(this->blockSamples / 4 + 1, 64));
    }

    // A sample whose coordinate is not a number is left out.
    void Put(const VPoint& sample);
    // Examines what the buffer still holds and empties it.
    void End();

    // The buffered samples, oldest first.
    std::span<const VPoint> Input() const;
    // The block the places of the extrema lie in. Once it is full it is replaced, or compacted
    // when nothing else shares it: the places found before then no longer lie in it.
    const boost::shared_ptr<std::vector<VPoint>>& GetBlock() const { return block; }
    // The extrema found and not cleared, oldest first.
    const std::vector<VExtremumPlace>& GetFound() const { return found; }
    void ClearFound() { found.clear(); }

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

    double base;
    double delay;
    // The samples a new block holds at least.
    std::size_t blockSamples;
    // The buffer is the block from blockFirst on; the block only grows at its end until it is
    // full, so it never moves the samples the extrema see.
    boost::shared_ptr<std::vector<VPoint>> block;
    std::size_t blockFirst = 0;
    std::vector<VExtremumPlace> found;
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

// The extremum search as a stage of a stream: each extremum comes out as it is found, sharing
// the block of the search's buffer instead of copying it.
class VFindExtremum : public VDataProcessor<VPoint, boost::shared_ptr<VExtremum>>
{
public:
    // A stream makes its blocks large, and so rarely.
    VFindExtremum(double base, double delay) : search(base, delay, 4096) {}
    // A search over a known number of samples makes its first block that size instead of the
    // stream's large one, which costs more than the search.
    VFindExtremum(double base, double delay, std::size_t blockSamples) : search(base, delay, blockSamples) {}
    // Logs an error for each queue still holding items: the finder was not finished.
    ~VFindExtremum() override;

    // A sample whose coordinate is not a number is left out.
    void Put(const VPoint& sample) override;
    // Examines what the buffer still holds and empties it.
    void End() override;

private:
    // Hands on the extrema found, before the block can change.
    void HandFound();

    VExtremumSearch search;
    // The extrema are made from a pool: one comes every few samples.
    VPoolAllocator<VExtremum> extremumAllocator{std::make_shared<VNodePool>()};
};
