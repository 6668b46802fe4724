#include "calclib/derived/gaussianwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <class Samples>
double Mean(const Samples& samples, double widthFactor)
{
    if (samples.empty())
        return 0;
    const double centre = (samples.front().x + samples.back().x) / 2;
    const auto [lowest, highest] = std::minmax_element(
        samples.begin(), samples.end(), [](const VPlanePoint& a, const VPlanePoint& b) { return a.y < b.y; });
    const double spread = std::fabs(highest->y - lowest->y);
    if (spread == 0)
        return lowest->y;
    // The density's constant factor cancels in the ratio, and measuring the exponent from the
    // sample nearest the centre keeps a narrow density from underflowing to 0 at every sample:
    // the nearest samples then carry the mean, as the density's limit does.
    const double sigma = widthFactor / spread;
    double nearest = std::numeric_limits<double>::infinity();
    for (const VPlanePoint& sample : samples)
        nearest = std::min(nearest, std::fabs(sample.x - centre));
    double weightedSum = 0;
    double weights = 0;
    for (const VPlanePoint& sample : samples)
    {
        const double d = std::fabs(sample.x - centre);
        const double weight = std::exp(-(d * d - nearest * nearest) / (2 * sigma * sigma));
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
