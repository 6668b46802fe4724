#include "baselib/stats/histogram.h"

#include <cmath>

void VHistogram::Add(double value, double weight)
{
    const double k = std::ceil(value / width);
    if (std::isnan(k))
        return;
    const double upper = k * width;
    bins[VInterval(upper - width, upper, false, true)] += weight;
}

double HistogramTailSum(const VHistogramBins& bins, double x)
{
    double sum = 0;
    for (const auto& [bin, weight] : bins)
        if (bin.lower >= x)
            sum += weight;
    return sum;
}
