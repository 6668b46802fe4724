/*
 * Splits values into details and averages level by level, and merges them back by recursion. The
 * forward pass appends the details from fine to coarse; the inverse first rebuilds the averages
 * from the tail of that layout, then expands each into two values.
 */
#include "baselib/filters/haar.h"

#include <cstddef>

namespace
{

// The values of the coefficients c[first, last): the second half holds the coarser levels.
std::vector<double> Inverse(const std::vector<double>& c, std::size_t first, std::size_t last)
{
    const std::size_t n = last - first;
    if (n <= 1)
        return std::vector<double>(c.begin() + static_cast<std::ptrdiff_t>(first),
                                   c.begin() + static_cast<std::ptrdiff_t>(last));
    const std::vector<double> coarse = Inverse(c, first + n / 2, last);
    std::vector<double> values;
    values.reserve(2 * coarse.size());
    for (std::size_t j = 0; j < coarse.size(); ++j)
    {
        // With d = (a - b) / 2 and m = (a + b) / 2, m + d restores a and m - d restores b.
        values.push_back(c[first + j] + coarse[j]);
        values.push_back(coarse[j] - c[first + j]);
    }
    return values;
}

} // namespace

// Values 4, 2, 5, 5 give details 1, 0 and averages 3, 5, then detail -1 and mean 4, so the result
// is 1, 0, -1, 4.
std::vector<double> HaarForward(const std::vector<double>& values)
{
    std::vector<double> coefficients;
    if (values.empty())
        return coefficients;
    coefficients.reserve(values.size());
    std::vector<double> level = values;
    std::vector<double> averages;
    while (level.size() > 1)
    {
        averages.clear();
        for (std::size_t k = 0; 2 * k + 1 < level.size(); ++k)
        {
            coefficients.push_back((level[2 * k] - level[2 * k + 1]) / 2);
            averages.push_back((level[2 * k] + level[2 * k + 1]) / 2);
        }
        level.swap(averages);
    }
    coefficients.push_back(level.front());
    return coefficients;
}

std::vector<double> HaarInverse(const std::vector<double>& coefficients)
{
    return Inverse(coefficients, 0, coefficients.size());
}
