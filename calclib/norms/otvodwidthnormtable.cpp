// Gauge gradient from which the gauge gradient condition holds, by band of the highest set
// speed, for "ГН-515" and "УТН-436/р". No band holds 0 km/h.
#include "calclib/norms/criteriatables.h"

constexpr std::array<VSpeedBandNormRow, 7> OtvodWidthNormTable = {{
    {ClosedRange(2, NORM_MAX), {141, 250}},
    {ClosedRange(2.5, NORM_MAX), {121, 140}},
    {ClosedRange(3, NORM_MAX), {101, 120}},
    {ClosedRange(3.5, NORM_MAX), {81, 100}},
    {ClosedRange(4, NORM_MAX), {61, 80}},
    {ClosedRange(4.5, NORM_MAX), {26, 60}},
    {ClosedRange(5, NORM_MAX), {1, 25}},
}};
