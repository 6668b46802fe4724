/*
 * Feeds each value to a Boost accumulator set that updates count, mean and median estimate
 * together. The constructor must pass the probability 0.5, which fixes the quantile being
 * estimated.
 */
#include "baselib/stats/medianaccumulator.h"

VMedianAccumulator::VMedianAccumulator() : stats(boost::accumulators::quantile_probability = 0.5)
{
}

void VMedianAccumulator::Put(double value)
{
    stats(value);
}

std::uint64_t VMedianAccumulator::GetCount() const
{
    return boost::accumulators::count(stats);
}

double VMedianAccumulator::GetMean() const
{
    // Without the check an empty stream would divide zero by zero.
    return GetCount() == 0 ? 0.0 : boost::accumulators::mean(stats);
}

double VMedianAccumulator::GetMedian() const
{
    return GetCount() == 0 ? 0.0 : boost::accumulators::p_square_quantile(stats);
}
