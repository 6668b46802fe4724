#include "baselib/signal/findwave.h"

#include "baselib/log/log.h"

#include <boost/smart_ptr/make_shared_object.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

VFindWave::~VFindWave()
{
    if (!extrema.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VFindWave: input buffer is not empty";
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VFindWave: output buffer is not empty";
}

void VFindWave::Put(const boost::shared_ptr<VExtremum>& extremum)
{
    if (extremum->excluded)
        return;
    extrema.push_back(extremum);
    BuildWaves();
    while (extrema.size() > 1 && std::fabs(extrema.front()->point.coordinate - extrema.back()->point.coordinate) > span)
        extrema.pop_front();
}

void VFindWave::End()
{
    extrema.clear();
}

void VFindWave::Hand(const VExtremum& from, const boost::shared_ptr<const VExtremum>& newest)
{
    outputQueue.push_back(boost::allocate_shared<VWave>(waveAllocator, from, newest));
}

void VFindWave::BuildWaves()
{
    // Taken once for all the waves of the newest extremum: each conversion or copy of a shared
    // pointer costs an atomic count change.
    const boost::shared_ptr<const VExtremum> newest = extrema.back();
    const VExtremum& n = *newest;
    const bool checkClean = (mode & 1) != 0;
    // The value range of the extrema after the one in hand, up to the newest, kept as the loop
    // goes back instead of scanning them again for every pair; a value that is not a number
    // leaves every range.
    double innerLowest = std::numeric_limits<double>::infinity();
    double innerHighest = -std::numeric_limits<double>::infinity();
    bool innerUnordered = false;
    for (std::size_t ci = extrema.size(); ci-- > 0;)
    {
        const VExtremum& c = *extrema[ci];
        const bool regular = (n.IsMinimum() && c.IsMaximum() && c.point.value > n.point.value) ||
                             (n.IsMaximum() && c.IsMinimum() && n.point.value > c.point.value);
        // A regular pair is no half-wave when an extremum between them leaves its value range.
        const bool interrupted = regular && checkClean &&
                                 std::fabs(c.point.coordinate - n.point.coordinate) <= span &&
                                 std::fabs(c.point.value - n.point.value) >= minAmplitude &&
                                 (innerUnordered || innerLowest < std::min(c.point.value, n.point.value) ||
                                  innerHighest > std::max(c.point.value, n.point.value));
        // Every wave of the newest extremum shares its buffer, unchanged once found, instead of
        // copying its part.
        if (!interrupted)
            Hand(c, newest);
        const double v = c.point.value;
        innerUnordered = innerUnordered || std::isnan(v);
        innerLowest = std::min(innerLowest, v);
        innerHighest = std::max(innerHighest, v);
    }
}

void VFindLargestWave::Hand(const VExtremum& from, const boost::shared_ptr<const VExtremum>& newest)
{
    // Only a larger wave is made: a later one of equal amplitude does not take the place.
    if (!largest || VWave::GetAmplitude(from.point, newest->point) > largest->GetAmplitude())
        largest = boost::make_shared<VWave>(from, newest);
}

void VFindLargestWave::End()
{
    VFindWave::End();
    if (largest)
        outputQueue.push_back(std::move(largest));
}
