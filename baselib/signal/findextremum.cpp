/*
 * Finds local maxima and minima in a stream of samples. Each sample is appended to a window inside
 * a larger block; once the window spans more than delay, a Put examines one sample against its
 * neighbours within base, and the oldest samples are dropped while the span exceeds twice the
 * delay. What is found refers to the block by index and is handed to the output queue right away,
 * sharing the block. End has to follow the last sample, to examine the tail of the data and empty
 * the window.
 */
#include "baselib/signal/findextremum.h"

#include "baselib/log/log.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

VFindExtremum::~VFindExtremum()
{
    if (!search.Input().empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VFindExtremum: input buffer is not empty";
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VFindExtremum: output buffer is not empty";
}

void VFindExtremum::Put(const VPoint& sample)
{
    search.Put(sample);
    HandFound();
}

void VFindExtremum::End()
{
    search.End();
    HandFound();
}

void VFindExtremum::HandFound()
{
    // Done after each Put, since the places index into the current block and a later Append may
    // shift or replace it.
    for (const VExtremumPlace& place : search.GetFound())
        outputQueue.push_back(boost::allocate_shared<VExtremum>(extremumAllocator, place.point, search.GetBlock(),
                                                                place.first, place.count, place.type, place.order));
    search.ClearFound();
}

std::span<const VPoint> VExtremumSearch::Input() const
{
    // Samples before blockFirst are out of the window but stay in the block for extrema that still
    // refer to them.
    return block ? std::span<const VPoint>(*block).subspan(blockFirst) : std::span<const VPoint>();
}

double VExtremumSearch::BufferSpan() const
{
    const std::span<const VPoint> input = Input();
    return std::fabs(input.front().coordinate - input.back().coordinate);
}

void VExtremumSearch::Append(const VPoint& sample)
{
    // A full block is dealt with before push_back, which would otherwise reallocate and move
    // samples that earlier extrema still refer to.
    if (block && block->size() == block->capacity())
    {
        // The buffer moves to the block's start: a break of order before it no longer counts.
        const auto shift = [this](std::size_t index) { return index > blockFirst ? index - blockFirst : 0; };
        lastRise = shift(lastRise);
        lastFall = shift(lastFall);
        // With no other owner the samples can be moved in place; otherwise the extrema keep the
        // old block and the window is copied into a new one.
        if (block.use_count() == 1)
            block->erase(block->begin(), block->begin() + static_cast<std::ptrdiff_t>(blockFirst));
        else
        {
            auto fresh = boost::make_shared<std::vector<VPoint>>();
            fresh->reserve(std::max(blockSamples, 2 * Input().size()));
            fresh->assign(block->begin() + static_cast<std::ptrdiff_t>(blockFirst), block->end());
            block = std::move(fresh);
        }
        blockFirst = 0;
    }
    if (!block)
    {
        block = boost::make_shared<std::vector<VPoint>>();
        block->reserve(blockSamples);
    }
    if (!block->empty())
    {
        const double previous = block->back().coordinate;
        // Each mark is the index of the later sample of the latest pair in that direction, so one
        // at or before blockFirst concerns a pair no longer wholly in the window.
        if (sample.coordinate > previous)
            lastRise = block->size();
        if (sample.coordinate < previous)
            lastFall = block->size();
    }
    block->push_back(sample);
}

VSampleOrder VExtremumSearch::InputOrder() const
{
    if (lastFall <= blockFirst)
        return VSampleOrder::RISING;
    if (lastRise <= blockFirst)
        return VSampleOrder::FALLING;
    return VSampleOrder::UNORDERED;
}

void VExtremumSearch::DropOldest()
{
    ++blockFirst;
    if (examinedPrefix > 0)
        --examinedPrefix;
}

void VExtremumSearch::Put(const VPoint& sample)
{
    // A sample without a coordinate has no place in the buffer's span: at its front it would
    // stop examining and dropping for the rest of the data while the buffer grew without bound.
    if (std::isnan(sample.coordinate))
        return;
    Append(sample);
    // With delay 10, examining starts once the window spans more than 10, and dropping then keeps
    // the span to at most 20.
    if (BufferSpan() > delay)
        Examine();
    while (Input().size() > 1 && BufferSpan() > 2 * delay)
        DropOldest();
}

void VExtremumSearch::End()
{
    while (!Input().empty())
    {
        if (BufferSpan() > base)
            Examine();
        DropOldest();
    }
}

bool VExtremumSearch::IsExamined(double coordinate) const
{
    // Both bounds are set together, so testing that the lower one exists is enough.
    return examinedLower && coordinate >= *examinedLower && coordinate <= *examinedUpper;
}

void VExtremumSearch::Examine()
{
    const std::span<const VPoint> input = Input();
    std::size_t i = examinedPrefix;
    // Finds the first sample outside the examined interval, which is then widened to take it in,
    // so a stretch of coordinates travelled twice is not examined again.
    while (i < input.size() && IsExamined(input[i].coordinate))
        ++i;
    examinedPrefix = i;
    if (i == input.size())
        return;

    const double coordinate = input[i].coordinate;
    examinedLower = examinedLower ? std::min(*examinedLower, coordinate) : coordinate;
    examinedUpper = examinedUpper ? std::max(*examinedUpper, coordinate) : coordinate;
    examinedPrefix = i + 1;

    if (const int type = Classify(i); type != 0)
        found.push_back({input[i], type, blockFirst, input.size(), InputOrder()});
}

int VExtremumSearch::Classify(std::size_t i) const
{
    const std::span<const VPoint> input = Input();
    const VPoint& centre = input[i];
    const double v = centre.value;
    if (centre.corrupt)
        return 0;
    // Either kind needs two neighbours on each side, the nearest two, and both kinds the four
    // on one side of its value; tested at once, before the loops, this ends most samples of a
    // noisy signal on one branch.
    if (i < 2 || i + 2 >= input.size())
        return 0;
    const double a = input[i - 2].value;
    const double b = input[i - 1].value;
    const double c = input[i + 1].value;
    const double d = input[i + 2].value;
    // A NaN value fails these comparisons and so ends as no extremum.
    const bool notBelow = (a >= v) & (b >= v) & (c >= v) & (d >= v);
    const bool notAbove = (a <= v) & (b <= v) & (c <= v) & (d <= v);
    if (!notBelow && !notAbove)
        return 0;

    // Preceding neighbours: closer than base, and one more exactly at base.
    bool prevGreaterEqual = true, prevGreater = true, prevLessEqual = true, prevLess = true;
    std::size_t before = 0;
    for (std::size_t k = i; k-- > 0;)
    {
        const double distance = std::fabs(input[k].coordinate - centre.coordinate);
        if (!(distance <= base))
            break;
        const VPoint& p = input[k];
        if (p.corrupt)
            return 0;
        ++before;
        prevGreaterEqual = prevGreaterEqual && p.value >= v;
        prevGreater = prevGreater && p.value > v;
        prevLessEqual = prevLessEqual && p.value <= v;
        prevLess = prevLess && p.value < v;
        // Neither a minimum nor a maximum whatever the other neighbours are.
        if (!prevGreaterEqual && !prevLessEqual)
            return 0;
        if (distance == base)
            break;
    }

    bool nextGreaterEqual = true, nextGreater = true, nextLessEqual = true, nextLess = true;
    std::size_t after = 0;
    for (std::size_t k = i + 1; k < input.size(); ++k)
    {
        const VPoint& p = input[k];
        if (!(std::fabs(p.coordinate - centre.coordinate) < base))
            break;
        if (p.corrupt)
            return 0;
        ++after;
        nextGreaterEqual = nextGreaterEqual && p.value >= v;
        nextGreater = nextGreater && p.value > v;
        nextLessEqual = nextLessEqual && p.value <= v;
        nextLess = nextLess && p.value < v;
        // Either kind needs its relation on both sides.
        if (!(prevGreaterEqual && nextGreaterEqual) && !(prevLessEqual && nextLessEqual))
            return 0;
    }

    // The flags start out true, so a side without samples would pass them; hence the demand for
    // two on each side.
    if (before < 2 || after < 2)
        return 0;
    // Equal neighbours are allowed on one side only: in 1 2 3 3 3 2 1, all within base, the middle
    // 3 has equals on both sides and gives 0, while the outer two give +1.
    if ((prevGreaterEqual && nextGreater) || (prevGreater && nextGreaterEqual))
        return -1;
    if ((prevLessEqual && nextLess) || (prevLess && nextLessEqual))
        return +1;
    return 0;
}
