#pragma once

// The two mechanisms every geometry overstep kind shares: stepping a speed restriction down the
// ladder of standard speed steps, and scoring an overstep against a built-in penalty table.

#include "baselib/math/interval.h"
#include "calclib/norms/detecttables.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class VBasicOverstep;

// The next standard speed step below the set: the highest ladder row that is lower in some
// category both have, capped by the set itself; a category the set lacks stays empty, and
// category 3, which no row holds, is dropped once a row was taken. With no lower row the set
// comes back unchanged. Under "ГН-617" the ladder has a 180 km/h high-speed row more.
VSpeeds StepDownSpeeds(const VSpeeds& speeds);
// The same rule over another ladder, its rows from the highest down.
VSpeeds StepDownSpeeds(const VSpeeds& speeds, const std::vector<VSpeeds>& ladder);

// Steps the restriction down while the criterion holds at it. A step that changes nothing ends
// the loop, so a set no ladder row can lower (only category 3, or all zero) cannot hang it.
VSpeeds StepDownWhile(VSpeeds restriction, const std::function<bool(const VSpeeds&)>& criterion);

// Lowers the highest speeds by 5 km/h while any is above 0 and the criterion holds at them; a
// step that changes nothing ends the loop. The running-in rules of the test-run sections.
VSpeeds LowerBy5While(VSpeeds speeds, const std::function<bool(const VSpeeds&)>& criterion);

// Close to the upper bound of degree 2 under "ГН-617": the deviation beyond three quarters of
// the degree-2 range, rounded to whole millimetres.
bool IsCloseToUpperOfDegree2(double deviation, const VInterval& degree2);

// The length correction that follows a table lookup.
enum class VPenaltyLengthRule
{
    NONE,
    GAUGE,
    LEVEL,
};

// The keys of one table-scored kind.
struct VTablePenaltyKeys
{
    VPenaltySlot table = PENALTY_NARROW;
    // Truncated to an integer for the lookup.
    double norm = 0.0;
    double extra = 0.0;
    // Passed to VerifyPenaltyTable.
    int verifyNorm = 0;
    int verifyRadius = 0;
    int verifyWear = 0;
    VPenaltyLengthRule lengthRule = VPenaltyLengthRule::NONE;
    // Comments that raise the points of an overstep that restricts speed to 100 before the check.
    std::span<const wchar_t* const> markers = {};
};

// The table penalty: 0 for an excluded overstep; else the points of the first row holding the
// norm, the highest set speed, the value, the length and the extra key (0 with none), raised to
// 100 for a restricting overstep with a marker comment, checked by VerifyPenaltyTable, corrected
// by length, and at least 100 when the overstep restricts speed.
// Throws "Object %1% is not initialaized." while the penalty tables are not installed.
int GetTablePenalty(const VBasicOverstep& overstep, const VTablePenaltyKeys& keys);
