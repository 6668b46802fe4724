#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>
#include <vector>

// What the shifted correlation throws (as std::runtime_error) when there is nothing to correlate.
inline constexpr const char* noCorrelationDataText = "Нет данных для расчёта корреляции";

// Pearson's correlation coefficient of parameter a with parameter b shifted by offset - margin
// frames: the pairs (a_i, b_(i + offset - margin)) for i from 2 margin to count - 2 margin - 1,
// without pairs beyond b's end and pairs with a corrupt frame. A search over many offsets
// prepares the two parameters once, so that each offset costs one pass of products.
class VShiftedCorrelation
{
public:
    // Throws std::runtime_error noCorrelationDataText when a or b is not loaded, their frame
    // counts differ or the count is below 4 margin; a corrupt-frame set that is neither empty nor
    // as long as its parameter throws std::out_of_range. Copies what it needs: the parameters may
    // change or go afterwards.
    VShiftedCorrelation(const VParameter& a, const VParameter& b, std::size_t margin);

    // The coefficient at the offset; NaN when either side of the pairs does not vary. Throws
    // std::runtime_error noCorrelationDataText when no pair remains.
    double Get(std::size_t offset) const;

private:
    std::size_t count = 0;
    std::size_t margin = 0;
    // The values less a value of their own parameter, so that the moments do not lose their
    // digits to a large mean, and their running sums (prefix[k]: the sum of the first k).
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> prefixX;
    std::vector<double> prefixY;
    // The flagged frames, ascending: of a in the window, of b wherever a partner may lie.
    std::vector<std::size_t> corruptX;
    std::vector<std::size_t> corruptY;
};

// The coefficient of one offset, as VShiftedCorrelation gives it with the same errors.
double CalcShiftedCorrelation(const VParameter& a, const VParameter& b, std::size_t offset, std::size_t margin);
