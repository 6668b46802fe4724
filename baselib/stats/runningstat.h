#pragma once

#include <cstdint>

// Count, sum and population variance of a stream of numbers, updated per value without
// keeping them. Unlike VRunningVariance it keeps the sum, so the mean of no values is 0/0.
class VRunningStat
{
public:
    // Inline: the statistics add every frame of every channel one by one.
    void Add(double x)
    {
        ++count;
        sum += x;
        if (count > 1)
        {
            const double n = static_cast<double>(count);
            const double deviation = x - sum / n;
            variance = deviation * deviation / (n - 1.0) + (n - 1.0) * variance / n;
        }
    }
    // Back to no values: count, sum and variance 0.
    void Reset();

    std::uint64_t GetCount() const { return count; }
    double GetSum() const { return sum; }
    // sum / count: not a number before the first value.
    double GetMean() const { return sum / static_cast<double>(count); }
    // Population variance (divided by the count); 0 for fewer than two values.
    double GetVariance() const { return variance; }

private:
    std::uint64_t count = 0;
    double sum = 0.0;
    double variance = 0.0;
};
