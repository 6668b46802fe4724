#pragma once

#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <deque>
#include <span>
#include <utility>
#include <vector>

// An extremum as the search finds it, by value: a search that keeps its extrema within one
// window sees them without sharing its samples; they are the count samples from first on of the
// search's block, whose coordinates go in the given order.
struct VExtremumPlace
{
    bool IsMaximum() const { return type > 0; }
    bool IsMinimum() const { return type < 0; }

    VPoint point;
    int type = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    VSampleOrder order = VSampleOrder::RISING;
};

// A local maximum (type +1) or minimum (type −1) of a stream of samples, with the samples
// around it (the finder's whole input buffer when it was found). An excluded extremum is
// ignored by the wave finder.
struct VExtremum
{
    VExtremum() = default;
    // With its own copy of the samples.
    VExtremum(const VPoint& point, const std::deque<VPoint>& samples, int type)
        : point(point), type(type), block(boost::shared_ptr<const std::vector<VPoint>>(
                                        new std::vector<VPoint>(samples.begin(), samples.end()))),
          count(samples.size()), order(FindSampleOrder(samples))
    {
    }
    // With count samples from first on of a block the finder shares among its extrema, whose
    // coordinates go in the given order; the block only grows at its end, so these samples stay
    // where they are while it lives.
    VExtremum(const VPoint& point, boost::shared_ptr<const std::vector<VPoint>> block, std::size_t first,
              std::size_t count, int type, VSampleOrder order)
        : point(point), type(type), block(std::move(block)), first(first), count(count), order(order)
    {
    }

    bool IsMaximum() const { return type > 0; }
    bool IsMinimum() const { return type < 0; }
    std::span<const VPoint> GetSamples() const
    {
        return block ? std::span<const VPoint>(block->data() + first, count) : std::span<const VPoint>();
    }
    VSampleOrder GetOrder() const { return order; }

    VPoint point;
    int type = 0;
    bool excluded = false;

private:
    boost::shared_ptr<const std::vector<VPoint>> block;
    std::size_t first = 0;
    std::size_t count = 0;
    VSampleOrder order = VSampleOrder::RISING;
};
