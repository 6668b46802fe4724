#pragma once

#include <cstdint>

// Mean and population variance of a stream of numbers, updated per value without keeping them.
class VRunningVariance
{
public:
    void Put(double x);

    std::uint64_t GetCount() const { return count; }
    double GetMean() const { return mean; }
    // Population variance (divided by the count) of all values put so far; 0 for fewer than two.
    double GetVariance() const { return variance; }

private:
    std::uint64_t count = 0;
    double mean = 0.0;
    double variance = 0.0;
};
