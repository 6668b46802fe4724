/*
 * Computes taper weights from a phase that runs from 0 at the first tap to 2 pi at the last.
 */
#include "baselib/filters/windowfunction.h"

#include <cmath>
#include <numbers>

double VBlackmanWindowFunction::Get(std::size_t i, std::size_t n) const
{
    const double phase = 2 * std::numbers::pi * static_cast<double>(i) / (static_cast<double>(n) - 1);
    return 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
}
