#include "calclib/derived/gaussianwindow.h"

#include "calclib/derived/slidingextremes.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace {

template <class Samples>
double Centre(const Samples& samples)
{
    return (samples.front().x + samples.back().x) / 2;
}

template <class Samples>
auto LowestAndHighest(const Samples& samples)
{
    return std::minmax_element(samples.begin(), samples.end(),
                               [](const VPlanePoint& a, const VPlanePoint& b) { return a.y < b.y; });
}

// The density's constant factor cancels in the ratio, and measuring the exponent from the
// sample nearest the centre keeps a narrow density from underflowing to 0 at every sample:
// the nearest samples then carry the mean, as the density's limit does.
double Weight(double offset, double nearest, double sigma)
{
    const double d = std::fabs(offset);
    return std::exp(-(d * d - nearest * nearest) / (2 * sigma * sigma));
}

template <class Samples>
double Mean(const Samples& samples, double widthFactor)
{
    if (samples.empty())
        return 0;
    const double centre = Centre(samples);
    const auto [lowest, highest] = LowestAndHighest(samples);
    const double spread = std::fabs(highest->y - lowest->y);
    if (spread == 0)
        return lowest->y;
    const double sigma = widthFactor / spread;
    double nearest = std::numeric_limits<double>::infinity();
    for (const VPlanePoint& sample : samples)
        nearest = std::min(nearest, std::fabs(sample.x - centre));
    double weightedSum = 0;
    double weights = 0;
    for (const VPlanePoint& sample : samples)
    {
        const double weight = Weight(sample.x - centre, nearest, sigma);
        weightedSum += weight * sample.y;
        weights += weight;
    }
    return weightedSum / weights;
}

} // namespace

double VGaussianWindow::GetMean() const
{
    return Mean(samples, widthFactor);
}

double GetGaussianMean(std::span<const VPlanePoint> samples, double widthFactor)
{
    return Mean(samples, widthFactor);
}

bool VGaussianWeights::TakeShape(std::span<const VPlanePoint> samples)
{
    const double centre = Centre(samples);
    const std::size_t count = samples.size();
    bool same = offsets.size() == count;
    // Two samples a step: most windows of a slide keep their shape, so the test mostly runs to
    // the end.
    std::size_t i = 0;
    for (; same && i + 1 < count; i += 2)
        same = (samples[i].x - centre == offsets[i]) & (samples[i + 1].x - centre == offsets[i + 1]);
    if (same && i < count)
        same = samples[i].x - centre == offsets[i];
    if (same)
        return true;
    // Sums and minima go through locals: a member double could be any stored double for the compiler.
    offsets.resize(samples.size());
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double offset = samples[i].x - centre;
        offsets[i] = offset;
        closest = std::min(closest, std::fabs(offset));
    }
    nearest = closest;
    mirrorsFound = false;
    keptCount = 0;
    oldest = 0;
    return false;
}

void VGaussianWeights::FillWeights(double sigma, std::vector<double>& weights)
{
    const std::size_t n = offsets.size();
    if (!mirrorsFound)
    {
        mirrored.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            mirrored[i] = n - 1 - i < i && std::fabs(offsets[i]) == std::fabs(offsets[n - 1 - i]);
        mirrorsFound = true;
    }
    const double closest = nearest;
    weights.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        weights[i] = mirrored[i] ? weights[n - 1 - i] : Weight(offsets[i], closest, sigma);
}

double VGaussianWeights::GetMean(std::span<const VPlanePoint> samples)
{
    if (samples.empty())
        return 0;
    const auto [lowest, highest] = LowestAndHighest(samples);
    return GetMean(samples, lowest->y, highest->y);
}

double VGaussianWeights::GetMean(std::span<const VPlanePoint> samples, double lowest, double highest)
{
    // The same steps as Mean, in the same order, so that the sums come out bit for bit alike.
    if (samples.empty())
        return 0;
    const double spread = std::fabs(highest - lowest);
    if (spread == 0)
        return lowest;
    const double sigma = widthFactor / spread;
    if (!TakeShape(samples))
    {
        // A new shape: most likely on unevenly spaced samples, where no shape returns, so the
        // weights are not kept until a second window of the shape comes.
        const double closest = nearest;
        double weightedSum = 0;
        double weights = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            const double weight = Weight(offsets[i], closest, sigma);
            weightedSum += weight * samples[i].y;
            weights += weight;
        }
        return weightedSum / weights;
    }
    const auto keptEnd = kept.begin() + keptCount;
    const auto known =
        std::find_if(kept.begin(), keptEnd, [spread](const VSpreadWeights& k) { return k.spread == spread; });
    VSpreadWeights* weights = known == keptEnd ? nullptr : &*known;
    if (!weights)
    {
        if (keptCount < KeptSpreads)
            weights = &kept[keptCount++];
        else
        {
            weights = &kept[oldest];
            oldest = (oldest + 1) % KeptSpreads;
        }
        weights->spread = spread;
        FillWeights(sigma, weights->weights);
        double sum = 0;
        for (const double weight : weights->weights)
            sum += weight;
        weights->sum = sum;
    }
    // Two terms a step, added one after the other as a plain loop adds them.
    const double* weight = weights->weights.data();
    const std::size_t count = samples.size();
    double weightedSum = 0;
    std::size_t i = 0;
    for (; i + 1 < count; i += 2)
    {
        weightedSum += weight[i] * samples[i].y;
        weightedSum += weight[i + 1] * samples[i + 1].y;
    }
    if (i < count)
        weightedSum += weight[i] * samples[i].y;
    return weightedSum / weights->sum;
}

std::vector<double> GetSlidingGaussianMeans(std::span<const VPlanePoint> samples,
                                            std::span<const VSampleStretch> windows, double widthFactor)
{
    // A NaN value orders with nothing, so samples holding one have the values of each window
    // compared anew.
    const bool ordered =
        std::none_of(samples.begin(), samples.end(), [](const VPlanePoint& p) { return std::isnan(p.y); });
    VGaussianWeights weights(widthFactor);
    std::vector<double> means;
    means.reserve(windows.size());
    VSlidingExtremes extremes;
    std::size_t taken = windows.empty() ? 0 : windows.front().first;
    for (const VSampleStretch& stretch : windows)
    {
        const std::span<const VPlanePoint> window = samples.subspan(stretch.first, stretch.last - stretch.first);
        if (!ordered || window.empty())
        {
            means.push_back(weights.GetMean(window));
            continue;
        }
        for (; taken < stretch.last; ++taken)
            extremes.Push(taken, samples[taken].y);
        extremes.DropBefore(stretch.first);
        means.push_back(weights.GetMean(window, extremes.Lowest(), extremes.Highest()));
    }
    return means;
}
