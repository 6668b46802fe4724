#pragma once

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/count.hpp>
#include <boost/accumulators/statistics/mean.hpp>
#include <boost/accumulators/statistics/p_square_quantile.hpp>
#include <boost/accumulators/statistics/stats.hpp>

#include <cstdint>

// Count, mean and an estimate of the median of a stream of numbers without keeping them: the P²
// algorithm with five markers at the quantile 0.5.
class VMedianAccumulator
{
public:
    VMedianAccumulator();

    void Put(double value);

    std::uint64_t GetCount() const;
    // 0 before the first value.
    double GetMean() const;
    // The estimate of the median; 0 before the first value.
    double GetMedian() const;

private:
    using VStats = boost::accumulators::accumulator_set<
        double, boost::accumulators::stats<boost::accumulators::tag::count, boost::accumulators::tag::mean,
                                           boost::accumulators::tag::p_square_quantile>>;
    VStats stats;
};
