#pragma once

#include "baselib/math/interval.h"

#include <map>

struct VIntervalLess
{
    bool operator()(const VInterval& a, const VInterval& b) const { return VInterval::Less(a, b); }
};

// Bins of a histogram: each bin's interval (lower open, upper closed) and its accumulated
// weight, ordered by the lower bounds.
using VHistogramBins = std::map<VInterval, double, VIntervalLess>;

// A fixed-width histogram of weighted values.
class VHistogram
{
public:
    explicit VHistogram(double width) : width(width) {}
    // Not copied: the copy would add to the original's last bin.
    VHistogram(const VHistogram&) = delete;
    VHistogram& operator=(const VHistogram&) = delete;

    // Adds the weight to the bin ((k − 1)·width, k·width] with k = ceil(value/width), so 2.0
    // with width 1 falls into (1, 2]. A value that is not a number belongs to no bin and is
    // skipped, as is every value when the width is not positive.
    // Inline for the value of the last one added, which measured values repeat most of the time.
    void Add(double value, double weight)
    {
        if (lastWeight != nullptr && value == lastValue)
            *lastWeight += weight;
        else
            AddToBin(value, weight);
    }
    VHistogramBins GetBins() const { return bins; }
    double GetWidth() const { return width; }

private:
    // Add for a value whose bin has to be computed.
    void AddToBin(double value, double weight);

    double width;
    VHistogramBins bins;
    // The bin number and weight of the last value added, and that value; the map's nodes never
    // move.
    double lastK = 0;
    double* lastWeight = nullptr;
    double lastValue = 0;
};

// The sum of the weights of the bins whose lower bound is at or above x; 0 for no bins.
double HistogramTailSum(const VHistogramBins& bins, double x);
