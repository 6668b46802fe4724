// Gauge gradient from which the gauge gradient condition holds, by band of the highest set
// speed, for "ГН-617". No band holds 0 km/h.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VSpeedBandNormRow, 6> OtvodWidthNormTable617 = {{
    {ClosedRange(2.5, NORM_MAX), {121, 250}},
    {ClosedRange(3, NORM_MAX), {101, 120}},
    {ClosedRange(3.5, NORM_MAX), {81, 100}},
    {ClosedRange(4, NORM_MAX), {61, 80}},
    {ClosedRange(4.5, NORM_MAX), {26, 60}},
    {ClosedRange(5, NORM_MAX), {1, 25}},
}};
