#pragma once

#include "baselib/stats/runningvariance.h"

#include <cstdint>

// Running Pearson correlation of (x, y) pairs with the running variances of x and y.
class VCorrelationAccumulator
{
public:
    void Put(double x, double y);
    // co-moment/(sqrt(var y)·sqrt(var x)); NaN or an infinity while a variance is 0.
    double GetCoefficient() const;

    std::uint64_t GetCount() const { return count; }
    double GetCovariance() const { return coMoment; }
    const VRunningVariance& GetVarianceX() const { return varianceX; }
    const VRunningVariance& GetVarianceY() const { return varianceY; }

private:
    std::uint64_t count = 0;
    double sumX = 0.0;
    double sumY = 0.0;
    // Population covariance of the pairs put so far.
    double coMoment = 0.0;
    VRunningVariance varianceX;
    VRunningVariance varianceY;
};
