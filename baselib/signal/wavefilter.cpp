#include "baselib/signal/wavefilter.h"

#include "baselib/log/log.h"
#include "baselib/math/interval.h"

#include <algorithm>
#include <cmath>

namespace {

VInterval OpenRange(const VWave& wave)
{
    const double a = wave.GetStart().coordinate;
    const double b = wave.GetEnd().coordinate;
    return VInterval(std::min(a, b), std::max(a, b), false, false);
}

// +1 rising or flat (also for a wave without length), −1 falling.
int SlopeSign(const VWave& wave)
{
    return wave.GetSlope() >= 0 ? 1 : -1;
}

double Middle(const VWave& wave)
{
    return (wave.GetStart().coordinate + wave.GetEnd().coordinate) / 2;
}

} // namespace

VWaveFilter::~VWaveFilter()
{
    if (!cluster.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VWaveFilter: input buffer is not empty";
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VWaveFilter: output buffer is not empty";
}

void VWaveFilter::Put(const boost::shared_ptr<VWave>& wave)
{
    if (!enabled)
    {
        outputQueue.push_back(wave);
        return;
    }
    const VInterval range = OpenRange(*wave);
    const bool joins = std::any_of(cluster.begin(), cluster.end(),
                                   [&](const boost::shared_ptr<VWave>& w) { return range.Intersects(OpenRange(*w)); });
    if (!joins)
        ProcessCluster();
    cluster.push_back(wave);
    history.push_back(wave);
}

void VWaveFilter::End()
{
    ProcessCluster();
}

bool VWaveFilter::IsSplit(const VWave& wave) const
{
    const double lower = std::min(wave.GetStart().coordinate, wave.GetEnd().coordinate);
    const double upper = std::max(wave.GetStart().coordinate, wave.GetEnd().coordinate);
    const int sign = SlopeSign(wave);
    // The cheap position test first: most of the history lies elsewhere.
    for (const auto& h : history)
    {
        const double hLower = std::min(h->GetStart().coordinate, h->GetEnd().coordinate);
        const double hUpper = std::max(h->GetStart().coordinate, h->GetEnd().coordinate);
        if (!(lower < hLower && hUpper < upper))
            continue;
        const bool significant = h->GetLength() >= minLength || h->GetAmplitude() >= minAmplitude;
        if (significant && SlopeSign(*h) != sign)
            return true;
    }
    return false;
}

void VWaveFilter::ProcessCluster()
{
    for (const auto& wave : cluster)
        if (!IsSplit(*wave))
            outputQueue.push_back(wave);
    cluster.clear();
    while (!history.empty() && std::fabs(Middle(*history.front()) - Middle(*history.back())) > 100)
        history.pop_front();
}
