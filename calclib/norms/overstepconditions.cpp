/*
 * Decides whether a value measured over a length is a deviation, by rounding it and asking whether
 * a norm range or a fixed limit admits the result. The conditions built for a degree keep a
 * VConditionSpeeds, so their speed key and tables stay as they were at construction, and a set
 * without speeds fails before a norm is looked up. The narrowing and widening tests also adjust
 * the range they find to the instruction before they compare.
 */
#include "calclib/norms/overstepconditions.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/sleeperraisetable.h"
#include "calclib/options/calcoptions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// RoundOverstepValue with its option already read.
double RoundOverstepValue(double x, bool toLess)
{
    // The option comes in as an argument so that a condition can use the answer it stored at
    // construction instead of reading the option for each sample.
    return toLess ? std::floor(x) : Round(x);
}

// The length a norm row is looked up for: whole metres, at least 1.
double NormLength(double length)
{
    // The sign of the length is dropped and halves go up: 2.5 m looks up the row for 3 m, and 0.2
    // m would give 0 but is lifted to 1.
    return std::max(std::floor(std::fabs(length) + 0.5), 1.0);
}

// Longest runs of narrowing (exclusive) and widening (inclusive).
constexpr double MAX_GAUGE_RUN = 300;
// A rounded gauge above this is a widening of degree 4 whatever the norm rows say.
constexpr double MAX_GAUGE = 1548;
// Under "ГН-617" degree 2 of the gauge does not apply on curves below this radius (m).
constexpr double GN617_GAUGE_MIN_RADIUS = 1200;

} // namespace

// Reads the option on each call. RoundLevelValue and RoundNarrowValue come here for each sample,
// so the level and narrowing tests follow a later change of the option, while tests that use the
// stored roundToLess do not.
bool RoundsOverstepValuesToLess()
{
    return DebugOptionValue<debugtags::OVERSTEP_VALUE_ROUND_TO_LESS>();
}

double RoundOverstepValue(double x)
{
    return RoundOverstepValue(x, RoundsOverstepValuesToLess());
}

double RoundLevelValue(double x)
{
    // The norms take the level's size: a level of the car's right rail rounds as the same level of
    // its left one, so that a track ridden the other way keeps its degrees.
    return RoundsOverstepValuesToLess() ? std::trunc(x) : std::copysign(Round(std::fabs(x)), x);
}

double RoundNarrowValue(double x)
{
    return RoundsOverstepValuesToLess() ? std::ceil(x) : Round(x);
}

VPitCondition::VPitCondition(std::int64_t degree, const VSpeeds& speeds) : VPitCondition(degree, VConditionSpeeds(speeds))
{
}

bool VPitCondition::Test(double value, double length) const
{
    return speeds.defined && FindPitNormRow(degree, speeds.key, NormLength(length), speeds.tables)
                                 .Contains(RoundOverstepValue(value, speeds.roundToLess));
}

// Does not look at speeds.defined, so the caller must, as HighestReachableDegree does before its
// loop. Rounding and length must stay the same as in Test, or that search could skip a degree that
// Test accepts.
bool VPitCondition::IsBelow(double value, double length) const
{
    return IsBelowRange(RoundOverstepValue(value, speeds.roundToLess),
                        FindPitNormRow(degree, speeds.key, NormLength(length), speeds.tables));
}

VRichCondition::VRichCondition(std::int64_t degree, const VSpeeds& speeds, double radius, std::int32_t emptyFreight)
    : VRichCondition(degree, VConditionSpeeds(speeds), radius, emptyFreight)
{
}

bool VRichCondition::Test(double value, double length) const
{
    return speeds.defined && FindRichNormRow(degree, speeds.key, NormLength(length), speeds.tables)
                                 .Contains(RoundOverstepValue(value, speeds.roundToLess));
}

bool VRichCondition::IsBelow(double value, double length) const
{
    return IsBelowRange(RoundOverstepValue(value, speeds.roundToLess),
                        FindRichNormRow(degree, speeds.key, NormLength(length), speeds.tables));
}

VDistortionCondition::VDistortionCondition(std::int64_t degree, const VSpeeds& speeds, std::int32_t kind)
    : VDistortionCondition(degree, VConditionSpeeds(speeds), kind)
{
}

bool VDistortionCondition::Test(double value, double length) const
{
    return speeds.defined &&
           FindDistortionNormRow(degree, speeds.key, NormLength(length), speeds.tables)
               .Contains(RoundOverstepValue(value, speeds.roundToLess));
}

bool VDistortionCondition::IsBelow(double value, double length) const
{
    return IsBelowRange(RoundOverstepValue(value, speeds.roundToLess),
                        FindDistortionNormRow(degree, speeds.key, NormLength(length), speeds.tables));
}

VInsulatedJointPitCondition::VInsulatedJointPitCondition(std::int64_t degree, const VSpeeds& speeds)
    : VInsulatedJointPitCondition(degree, VConditionSpeeds(speeds))
{
}

// Neither the round-to-less option nor the instruction's tables take part: the value is rounded
// plainly and the row depends on the degree and the speed key alone.
bool VInsulatedJointPitCondition::Test(double value, double) const
{
    return speeds.defined && FindInsulatedJointPitNormRow(degree, speeds.key).Contains(Round(value));
}

VLevelCondition::VLevelCondition(std::int64_t degree, const VSpeeds& speeds)
    : VLevelCondition(degree, VConditionSpeeds(speeds))
{
}

// Exactly 1000 m still passes. The sign goes only after rounding, which treats both rails alike:
// -12.5 becomes -13 and is tested as 13, or as 12 with the round-to-less option on.
bool VLevelCondition::Test(double value, double length) const
{
    return speeds.defined && length <= 1000 &&
           FindLevelNormRow(degree, speeds.key, speeds.tables).Contains(std::fabs(RoundLevelValue(value)));
}

VPassportLevelCondition::VPassportLevelCondition(const VSpeeds& speeds, double addend)
    : speeds(speeds), addend(addend)
{
}

// The addend joins after the rounding, so a fraction in it counts: a deviation of -10.4 with an
// addend of 0.5 is tested as 10.5, which is above the limit of 10 for 141 to 250 km/h.
bool VPassportLevelCondition::Test(double value, double) const
{
    return speeds.IsDefined() && FindPassportLevelNormRow(speeds).Contains(Round(std::fabs(value)) + addend);
}

VOtvodWidthCondition::VOtvodWidthCondition(const VSpeeds& speeds, double addend) : speeds(speeds), addend(addend)
{
}

// Rounding to hundredths comes before the comparison: with no addend, 1.996 is tested as 2 and so
// reaches a norm that starts at 2.
bool VOtvodWidthCondition::Test(double value, double) const
{
    return FindOtvodWidthNormRow(speeds).Contains(Round(std::fabs(value) * 100) / 100 + addend);
}

VNarrowCondition::VNarrowCondition(std::int64_t degree, const VSpeeds& speeds, double base, double normWidth,
                                   double radius, bool oldConcreteSleeper1520)
    : VNarrowCondition(degree, VConditionSpeeds(speeds), base, normWidth, radius, oldConcreteSleeper1520)
{
}

VNarrowCondition::VNarrowCondition(std::int64_t degree, const VConditionSpeeds& speeds, double base,
                                   double normWidth, double radius, bool oldConcreteSleeper1520)
    : degree(degree), speeds(speeds), base(base), normWidth(normWidth), radius(radius),
      oldConcreteSleeper1520(oldConcreteSleeper1520)
{
}

bool VNarrowCondition::Test(double value, double length) const
{
    if (!speeds.defined)
        return false;
    const double gauge = RoundNarrowValue(value);
    // A copy, because the sleeper raise below moves its bounds and must not change the norm row
    // itself.
    VInterval range = FindNarrowNormRow(degree, speeds.key, normWidth, speeds.tables);
    if (speeds.tables.of617)
    {
        // A radius of exactly 1200 m keeps degree 2; any smaller number, 0 included, switches it
        // off.
        if (degree == 2 && radius < GN617_GAUGE_MIN_RADIUS)
            return false;
        if (oldConcreteSleeper1520)
        {
            // Both bounds move together, so the range keeps its width: 9 to 12 would become 11 to
            // 14.
            range.lower += 2;
            range.upper += 2;
        }
    }
    else if (speeds.tables.of436 && oldConcreteSleeper1520)
    {
        // Here the raise depends on the degree and the highest speed, and the two bounds may move
        // by different amounts.
        const VSleeperRaise raise = FindSleeperRaise436(degree, speeds.key.maxSpeed);
        range.lower += raise.lower;
        range.upper += raise.upper;
    }
    return range.Contains(base - gauge) && length < MAX_GAUGE_RUN;
}

VWidenCondition::VWidenCondition(std::int64_t degree, const VSpeeds& speeds, double base, double normWidth,
                                 double radius, double wearNorm)
    : VWidenCondition(degree, VConditionSpeeds(speeds), base, normWidth, radius, wearNorm)
{
}

VWidenCondition::VWidenCondition(std::int64_t degree, const VConditionSpeeds& speeds, double base,
                                 double normWidth, double radius, double wearNorm)
    : degree(degree), speeds(speeds), base(base), normWidth(normWidth), radius(radius), wearNorm(wearNorm)
{
}

// Starts from the degree's norm row and changes it by at most one instruction's rules. The lookups
// use speeds.key, so maxSpeed must be the highest speed of that same key, as Test passes it.
VInterval VWidenCondition::AdjustedRange(std::int32_t maxSpeed) const
{
    VInterval range = FindWidenNormRow(degree, speeds.key, normWidth, radius, speeds.tables);
    if (speeds.tables.of617)
    {
        if (degree != 2)
            return range;
        if (radius < GN617_GAUGE_MIN_RADIUS)
            return VInterval();
        // Only the number of the lower bound is replaced; whether the bound itself belongs to the
        // range stays as the row has it.
        if (maxSpeed <= 50 && normWidth != 1540)
            range.lower = 10;
        return range;
    }
    // The norm gauge is compared exactly, so any width other than 1520 or 1524 gets the plain row,
    // as do speeds of 60 km/h and less or above 140.
    if (!speeds.tables.of436 || maxSpeed <= 60 || maxSpeed > 140 || (normWidth != 1520 && normWidth != 1524))
        return range;

    // The side wear allowance of the norm document widens degrees 1 to 3.
    if (DebugOptionValue<debugtags::WIDEN_WEAR_EXPERIMENTAL>())
    {
        // The start of degree 4 caps the raised upper bounds: with a wear norm of 3 and degree 4
        // from 28, an upper bound of 26 becomes 28, not 29.
        const double degree4Lower = FindWidenNormRow(4, speeds.key, normWidth, radius, speeds.tables).lower;
        if (degree == 1 || degree == 2)
            range.upper = std::min(range.upper + wearNorm, degree4Lower);
        if (degree == 2 || degree == 3)
            range.lower += wearNorm;
        return range;
    }
    if (degree == 1)
    {
        range.upper += wearNorm;
        return range;
    }
    if (degree != 2 && degree != 3)
        return range;
    // Degrees 2 and 3 are cut to what lies between the start of degree 2 plus the wear norm and
    // the end of degree 4. If degree 2 were 10 to 15 and degree 3 were 15 to 20, a wear norm of 3
    // would leave degree 2 with 13 to 15; a wear norm of 7 would leave it nothing and degree 3
    // only 17 to 20.
    const VInterval& degree2 = FindWidenNormRow(2, speeds.key, normWidth, radius, speeds.tables);
    const VInterval& degree4 = FindWidenNormRow(4, speeds.key, normWidth, radius, speeds.tables);
    const VInterval allowance(degree2.lower + wearNorm, degree4.upper, degree2.lowerInclusive, degree4.upperInclusive);
    if (!allowance.Intersects(range))
        return VInterval();
    // The tighter bound of the two wins; on a tie the excluding one.
    if (allowance.lower > range.lower ||
        (allowance.lower == range.lower && range.lowerInclusive && !allowance.lowerInclusive))
    {
        // The number and its inclusion flag move as a pair, or the bound of one interval would
        // take the inclusion of the other.
        range.lower = allowance.lower;
        range.lowerInclusive = allowance.lowerInclusive;
    }
    if (allowance.upper < range.upper ||
        (allowance.upper == range.upper && range.upperInclusive && !allowance.upperInclusive))
    {
        range.upper = allowance.upper;
        range.upperInclusive = allowance.upperInclusive;
    }
    return range;
}

bool VWidenCondition::Test(double value, double length) const
{
    if (!speeds.defined)
        return false;
    const double gauge = RoundOverstepValue(value, speeds.roundToLess);
    // Comes before the row and the length check, so such a gauge is degree 4 over any length and
    // fails every other degree. With plain rounding 1548.4 still goes to the rows, while 1548.6
    // becomes 1549 and is decided here.
    if (gauge > MAX_GAUGE)
        return degree == 4;
    return AdjustedRange(speeds.key.maxSpeed).Contains(gauge - base) && length <= MAX_GAUGE_RUN;
}

bool VLevel150Condition::Test(double value, double) const
{
    // The two modes never overlap: 150.4 rounds to 150 and is near the limit, 150.6 rounds to 151
    // and is beyond it.
    const double level = std::fabs(Round(value));
    return nearLimit ? level > 147 && level <= 150 : level > 150;
}

bool VLevel75Condition::Test(double value, double) const
{
    const double level = Round(value);
    return enabled && (level < -75 || level > 75);
}

bool VReverseLevelCondition::Test(double value, double) const
{
    // Only the size of the level is tested, so the caller must already know that it runs against
    // the curve. At 10 km/h 36 to 40 mm is near the limit and 41 beyond; from 15 km/h on it is 16
    // to 20 and 21.
    const double limit = speeds.GetMaxSpeed() < 15 ? 40 : 20;
    const double level = std::fabs(Round(value));
    return nearLimit ? level > limit - 5 && level <= limit : level > limit;
}

bool VTransitionWidthCondition::Test(double value, double) const
{
    // 1.04 rounds to 1 and fails, 1.06 rounds to 1.1 and passes.
    return Round(std::fabs(value) * 10) / 10 > 1;
}

namespace {

// MAX_DIFF_WIDTH: "-" and "УТН-436/р" stand for the 5 mm of the norm document.
double DiffWidthThreshold(bool useDefault)
{
    // Returns before the calculation options are touched, so the default threshold does not depend
    // on them.
    if (useDefault)
        return 5.0;
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    return options.GetOption(L"MAX_DIFF_WIDTH").IsValue(L"-") ? 5.0 : options.GetMaxDiffWidth();
}

} // namespace

// The lower bound is excluded: with a threshold of 5, a difference of 5.4 rounds to 5 and fails,
// while 5.6 rounds to 6 and passes.
VDiffWidthCondition::VDiffWidthCondition(bool useDefault)
    : threshold(DiffWidthThreshold(useDefault), DBL_MAX, false, false)
{
}

bool VDiffWidthCondition::Test(double value, double) const
{
    return threshold.Contains(Round(std::fabs(value)));
}
