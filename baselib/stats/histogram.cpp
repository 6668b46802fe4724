#include "baselib/stats/histogram.h"

#include <cmath>

void VHistogram::AddToBin(double value, double weight)
{
    // Without a positive width, or for a value that is not a number, there is no bin to fill.
    if (!(width > 0))
        return;
    const double k = std::ceil(value / width);
    if (std::isnan(k))
        return;
    // The lower bound is taken as (k − 1)·width rather than k·width − width: the two differ in
    // the last bit for many widths (0.1, say), and then neighbouring bins would overlap by that
    // bit, compare as unordered and be merged into one entry of the map. This way each bin's
    // lower bound is exactly its left neighbour's upper bound.
    // Measured values change slowly: most values fall into the bin of the value before.
    if (lastWeight == nullptr || k != lastK)
    {
        lastWeight = &bins[VInterval((k - 1) * width, k * width, false, true)];
        lastK = k;
    }
    lastValue = value;
    *lastWeight += weight;
}

double HistogramTailSum(const VHistogramBins& bins, double x)
{
    double sum = 0;
    for (const auto& [bin, weight] : bins)
        if (bin.lower >= x)
            sum += weight;
    return sum;
}
