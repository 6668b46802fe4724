// The statistics of the valid frames of half-open ranges that the curve figures use, and the
// frame-by-frame statistics of two parameters.

#include "baselib/math/numeric.h"
#include "calclib/parameters/parameter.h"

#include <algorithm>
#include <cmath>

namespace {

// The end of [from, to) stopped at count.
std::size_t StopAt(std::size_t to, std::size_t count)
{
    // Only the end is cut. A from at or beyond it leaves an empty range, which each statistic
    // below answers in its own way.
    return std::min(to, count);
}

} // namespace

// The caller's fallback comes back when the range holds no valid frame, so that case can be told
// from a true mean of 0.
double VParameter::GetMeanValid(std::size_t from, std::size_t to, double fallback) const
{
    to = StopAt(to, values.size());
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t k = from; k < to; ++k)
        if (!IsCorrupt(k))
        {
            sum += values[k];
            ++n;
        }
    return n == 0 ? fallback : sum / static_cast<double>(n);
}

double VParameter::GetMinValid(std::size_t from, std::size_t to, double fallback) const
{
    to = StopAt(to, values.size());
    bool found = false;
    float smallest = 0;
    // The flag, not the initial 0, decides whether a smallest value exists: of the valid values 5
    // and 3, the 5 is taken first although it is above 0.
    for (std::size_t k = from; k < to; ++k)
        if (!IsCorrupt(k) && (!found || values[k] < smallest))
        {
            smallest = values[k];
            found = true;
        }
    return found ? smallest : fallback;
}

double VParameter::GetMaxValid(std::size_t from, std::size_t to, double fallback, int decimals,
                               std::size_t* index) const
{
    to = StopAt(to, values.size());
    std::size_t best = parameterNoIndex;
    double largest = 0;
    for (std::size_t k = from; k < to; ++k)
    {
        if (IsCorrupt(k))
            continue;
        // Rounding comes before the comparison and only a strictly larger value replaces the best,
        // so values that round to the same number keep the earliest frame. A negative decimals
        // compares the values as stored.
        const double value = decimals < 0 ? values[k] : RoundTo(values[k], decimals);
        if (best == parameterNoIndex || value > largest)
        {
            largest = value;
            best = k;
        }
    }
    if (best == parameterNoIndex)
        return fallback;
    if (index)
        *index = best;
    return largest;
}

// Divides by n - 1 around the mean it is given: 1 and 3 around 2 give sqrt(2 / 1), about 1.41.
// Fewer than two valid frames give 0, which also keeps the divisor above zero.
double VParameter::GetSKOValid(double mean, std::size_t from, std::size_t to) const
{
    to = StopAt(to, values.size());
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t k = from; k < to; ++k)
        if (!IsCorrupt(k))
        {
            sum += (values[k] - mean) * (values[k] - mean);
            ++n;
        }
    return n <= 1 ? 0 : std::sqrt(sum / static_cast<double>(n - 1));
}

double VParameter::GetCorruptPercentBetween(std::size_t from, std::size_t to) const
{
    to = StopAt(to, values.size());
    // An empty range counts as wholly corrupt. The test has to precede to - from, which is
    // unsigned and would wrap.
    if (from >= to)
        return 100;
    std::size_t n = 0;
    for (std::size_t k = from; k < to; ++k)
        n += IsCorrupt(k) ? 1 : 0;
    return 100.0 * static_cast<double>(n) / static_cast<double>(to - from);
}

// Only the corrupt marks of a choose the frames; GetEitherCorruptPercent is the one that looks at
// the marks of both.
double GetMeanAbsDiff(const VParameter& a, const VParameter& b, std::size_t from, std::size_t to)
{
    to = StopAt(to, std::min(a.GetCount(), b.GetCount()));
    const auto av = a.GetValues();
    const auto bv = b.GetValues();
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t k = from; k < to; ++k)
        if (!a.IsCorrupt(k))
        {
            sum += std::fabs(av[k] - bv[k]);
            ++n;
        }
    return n == 0 ? 0 : sum / static_cast<double>(n);
}

double GetMaxAbsDiff(const VParameter& a, const VParameter& b, std::size_t from, std::size_t to)
{
    to = StopAt(to, std::min(a.GetCount(), b.GetCount()));
    const auto av = a.GetValues();
    const auto bv = b.GetValues();
    float largest = 0;
    for (std::size_t k = from; k < to; ++k)
        if (!a.IsCorrupt(k))
            largest = std::max(largest, std::fabs(av[k] - bv[k]));
    return largest;
}

double GetEitherCorruptPercent(const VParameter& a, const VParameter& b, std::size_t from, std::size_t to)
{
    to = StopAt(to, std::min(a.GetCount(), b.GetCount()));
    if (from >= to)
        return 100;
    std::size_t n = 0;
    for (std::size_t k = from; k < to; ++k)
        n += a.IsCorrupt(k) || b.IsCorrupt(k) ? 1 : 0;
    return 100.0 * static_cast<double>(n) / static_cast<double>(to - from);
}
