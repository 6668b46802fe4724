#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>

// What CalcShiftedCorrelation throws (as std::runtime_error) when there is nothing to correlate.
inline constexpr const char* noCorrelationDataText = "Нет данных для расчёта корреляции";

// Pearson's correlation coefficient of parameter a with parameter b shifted by offset - margin
// frames: the pairs (a_i, b_(i + offset - margin)) for i from 2 margin to count - 2 margin - 1,
// without pairs beyond b's end and pairs with a corrupt frame. NaN when either side of the pairs
// does not vary. Throws std::runtime_error noCorrelationDataText when a or b is not loaded, their
// frame counts differ, the count is below 4 margin or no pair remains. A corrupt-frame set that is
// neither empty nor long enough throws std::out_of_range.
double CalcShiftedCorrelation(const VParameter& a, const VParameter& b, std::size_t offset, std::size_t margin);
