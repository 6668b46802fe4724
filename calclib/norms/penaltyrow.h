#pragma once

// The rows of the built-in penalty tables and their first-match lookup.

#include "calclib/norms/intrange.h"

#include "baselib/math/interval.h"

#include <cstdint>
#include <deque>

// One row of a penalty table: the points it gives when all five conditions hold.
struct VPenaltyRow
{
    // 1 to 100 in the built-in tables.
    std::int32_t points = 0;
    // Norm gauge in mm in the gauge tables; [0, 0] in the others, whose callers pass 0.
    VIntRange base;
    // Highest set speed of the overstep, km/h.
    VIntRange speed;
    // Overstep value in mm: the measured gauge in the gauge tables, the deviation in the others.
    VInterval value;
    // Overstep length, m.
    VInterval length;
    // Curve radius at the overstep, m; straight track has a large radius.
    VInterval radius;

    bool operator==(const VPenaltyRow&) const = default;
};

// Rows in lookup order: the first row that matches decides.
using VPenaltyTable = std::deque<VPenaltyRow>;

// A row of a table that does not depend on the norm gauge: base [0, 0].
VPenaltyRow MakePenaltyRowAllBase(std::int32_t points, const VIntRange& speed, const VInterval& value,
                                  const VInterval& length, const VInterval& radius);
// A row of a gauge table for one norm gauge: base [base, base].
VPenaltyRow MakePenaltyRow(std::int32_t points, std::int32_t base, const VIntRange& speed, const VInterval& value,
                           const VInterval& length, const VInterval& radius);

// The points of the first row whose five ranges hold the arguments; 0 when none does. A NaN
// value, length or radius matches no row, nor does speed -1 (an empty speed set).
std::int32_t FindPenalty(const VPenaltyTable& table, std::int32_t base, std::int32_t speed, double value,
                         double length, double radius);

// The points of a long gauge overstep, raised for every 4 m of length past 4 m, up to 40 m. A
// length of 4 m or less, or NaN, keeps the points; points 0, or points that are no key of the
// table, give 0.
std::int32_t AdjustGaugePenaltyByLength(double length, std::int32_t points);
// The same for a cross-level overstep, raised past 30, 40, 50, 60, 80 and 100 m.
std::int32_t AdjustLevelPenaltyByLength(double length, std::int32_t points);
