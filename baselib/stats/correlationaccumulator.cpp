/*
 * Keeps a covariance and two variances up to date pair by pair, so the correlation needs no stored
 * pairs.
 */
#include "baselib/stats/correlationaccumulator.h"

#include <cmath>

void VCorrelationAccumulator::Put(double x, double y)
{
    ++count;
    const double n = static_cast<double>(count);
    sumX += x;
    sumY += y;
    // The means already include the new pair; a first pair would divide by zero.
    if (count > 1)
        coMoment = (sumY / n - y) * (sumX / n - x) / (n - 1.0) + (n - 1.0) * coMoment / n;
    varianceX.Put(x);
    varianceY.Put(y);
}

double VCorrelationAccumulator::GetCoefficient() const
{
    return coMoment / (std::sqrt(varianceY.GetVariance()) * std::sqrt(varianceX.GetVariance()));
}
