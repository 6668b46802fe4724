#include "baselib/signal/findwave.h"

#include "baselib/log/log.h"

#include <boost/smart_ptr/make_shared_object.hpp>

#include <algorithm>
#include <cmath>

VFindWave::~VFindWave()
{
    if (!extrema.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VFindWave: input buffer is not empty";
    if (!output.empty())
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

void VFindWave::BuildWaves()
{
    // Every wave of the newest extremum shares its buffer, unchanged once found, instead of
    // copying its part.
    const boost::shared_ptr<VExtremum>& newest = extrema.back();
    PairWithNewest(
        extrema.size(), [this](std::size_t i) -> const VExtremum& { return *extrema[i]; }, span, minAmplitude, mode,
        [&](const VExtremum& from) { output.emplace_back(VHalfWave{from.point, newest->point, newest}); });
}

boost::shared_ptr<VWave> FindLargestWave(std::span<const VExtremumPlace> extrema,
                                         const boost::shared_ptr<const std::vector<VPoint>>& block, double span,
                                         double minAmplitude, int mode)
{
    const VExtremumPlace* largestFrom = nullptr;
    const VExtremumPlace* largestTo = nullptr;
    double largest = 0;
    // The buffer of the wave finder: the extrema from oldest to the newest one.
    std::size_t oldest = 0;
    for (std::size_t newest = 0; newest < extrema.size(); ++newest)
    {
        const VExtremumPlace& to = extrema[newest];
        PairWithNewest(
            newest - oldest + 1, [&](std::size_t i) -> const VExtremumPlace& { return extrema[oldest + i]; }, span,
            minAmplitude, mode, [&](const VExtremumPlace& from) {
                // Only a larger wave takes the place: a later one of equal amplitude does not.
                const double amplitude = VWave::GetAmplitude(from.point, to.point);
                if (largestFrom == nullptr || amplitude > largest)
                {
                    largestFrom = &from;
                    largestTo = &to;
                    largest = amplitude;
                }
            });
        while (newest > oldest && std::fabs(extrema[oldest].point.coordinate - to.point.coordinate) > span)
            ++oldest;
    }
    if (largestFrom == nullptr)
        return {};
    // The wave's samples are those the newer extremum's place holds.
    const std::span<const VPoint> samples =
        block ? std::span<const VPoint>(block->data() + largestTo->first, largestTo->count) : std::span<const VPoint>();
    return boost::make_shared<VWave>(largestFrom->point, largestTo->point, samples, block, largestTo->order);
}
