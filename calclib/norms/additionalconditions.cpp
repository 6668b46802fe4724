/*
 * Tells, for a measured value and its length, whether a limit is overstepped. The constructors
 * keep the context of the place, such as speeds, radius or category, and Test compares strictly,
 * so a value equal to its limit does not hold. Limits come from constants here, from norm lookups
 * or from detection options read during the test. Several conditions hand the test to another one,
 * so a change to that rule reaches them too.
 */
#include "calclib/norms/additionalconditions.h"

#include "baselib/math/numeric.h"
#include "calclib/norms/normlookups.h"
#include "calclib/options/detectoptions.h"

#include <cmath>

namespace {

// Speed above which the wear and gap bands that restrict at any speed hold.
constexpr std::int32_t LOW_SPEED = 40;
// The car-body accelerations are rated above this speed only.
constexpr std::int32_t ACCELERATION_MIN_SPEED = 140;
constexpr double ACCELERATION_LIMIT = 0.2;
// The old and Talgo kinds rate sections longer than this (m).
constexpr double OLD_KINDS_MIN_LENGTH = 20;
constexpr double OLD_PSI_LIMIT = 0.6;
constexpr double OLD_ANP_LIMIT = 0.7;
constexpr double TALGO_ANP_LIMIT = 1.0;
// Greatest departure of a control section mean from its reference, and of a deviation in per cent.
constexpr double CONTROL_MEAN_TOLERANCE = 1;
constexpr double CONTROL_SKO_TOLERANCE_PERCENT = 15;

bool IsYesOption(const wchar_t* key)
{
    return NormDetectOptions().GetOption(key).IsYes();
}

// The length counts by its size, whatever its sign. With the limit 0.6, a value of -0.7 holds over
// 25 m but not over exactly 20 m.
bool IsOldKindsOverstep(double value, double length, double limit)
{
    return std::fabs(value) > limit && std::fabs(length) > OLD_KINDS_MIN_LENGTH;
}

// The bands of gaps above 30 mm: by the order 1291 a lower speed near a frog than elsewhere.
bool IsWideZazorOverstep(const VSpeeds& speeds, bool nearFrog)
{
    // Without the option a frog makes no difference. At 20 km/h a 32 mm gap near a frog holds only
    // with it on; at 30 km/h away from a frog the same gap holds only with it off.
    std::int32_t limit = 25;
    if (IsYesOption(L"ENABLE_1291"))
        limit = nearFrog ? 15 : LOW_SPEED;
    return speeds.GetMaxSpeed() > limit;
}

} // namespace

VWearCondition436p::VWearCondition436p(std::int64_t degree, const VSpeeds& speeds, double radius)
    : degree(degree), speeds(speeds), radius(radius)
{
}

bool VWearCondition436p::Test(double value, double) const
{
    // Rounding comes before the limit: at degree 3 without the option, 17.4 becomes 17 and does
    // not hold, while 17.5 becomes 18 and does.
    const double r = Round(value);
    if (degree == 3)
        return r > (IsYesOption(L"SHOW_WEAR_OVER_15MM") ? 15 : 17);
    if (degree == 4)
        return r > GetWearNorm(speeds, radius);
    return speeds.GetMaxSpeed() > LOW_SPEED && r > 20;
}

VWearConditionKaz::VWearConditionKaz(const VSpeeds& speeds, double radius, std::int32_t railsType)
    : speeds(speeds), radius(radius), railsType(railsType)
{
}

bool VWearConditionKaz::Test(double value, double) const
{
    // Rail type 4 is rated 2 mm stricter than the others.
    constexpr std::int32_t STRICT_RAILS_TYPE = 4;
    const double upper = railsType == STRICT_RAILS_TYPE ? 18 : 20;
    const double lower = railsType == STRICT_RAILS_TYPE ? 13 : 15;
    const double r = Round(value);
    if (r > upper)
        return speeds.GetMaxSpeed() > LOW_SPEED;
    if (r > lower)
    {
        const bool sharpCurve = radius <= 350;
        // Either speed alone suffices. With 17 mm of wear on rail type 1, a highest speed of 75
        // and a freight speed of 65, a radius of 350 m holds by both tests and 351 m by neither.
        return speeds.GetMaxSpeed() > (sharpCurve ? 70 : 80) || speeds.GetSpeed(SPEED_FREIGHT) > (sharpCurve ? 60 : 70);
    }
    return false;
}

VWearCondition::VWearCondition(std::int64_t degree, const VSpeeds& speeds, double radius, std::int32_t railsType)
    : degree(degree), speeds(speeds), radius(radius), railsType(railsType)
{
}

bool VWearCondition::Test(double value, double length) const
{
    const double r = Round(value);
    const double l = Round(length);
    const VDetectOptions& options = NormDetectOptions();
    // The rule object is built anew for each test, so a condition kept across a change of
    // instruction follows the new one.
    if (options.IsInstruction436())
        return VWearCondition436p(degree, speeds, radius).Test(r, l);
    if (options.IsInstruction617())
        return VWearConditionKaz(speeds, radius, railsType).Test(r, l);
    return false;
}

VZazorCondition::VZazorCondition(const VSpeeds& speeds, double holeDiameter, bool restrictionBandsOnly, bool nearFrog)
    : speeds(speeds), holeDiameter(holeDiameter), restrictionBandsOnly(restrictionBandsOnly), nearFrog(nearFrog)
{
}

bool VZazorCondition::Test(double value, double) const
{
    // Must come first: a gap above 35 mm holds without a look at the speeds, so it would hold even
    // for an empty set.
    if (!speeds.IsDefined())
        return false;
    // Wider bolt holes leave the rail ends 2 mm more room.
    constexpr double WIDE_HOLE_DIAMETER = 40;
    // The bands below all see the reduced gap: 36 mm with 40 mm holes counts as 34, so it depends
    // on the speed instead of holding outright.
    const double x = holeDiameter == WIDE_HOLE_DIAMETER ? value - 2 : value;
    if (x > 35)
        return true;
    if (x > 30)
        return IsWideZazorOverstep(speeds, nearFrog);
    if (restrictionBandsOnly)
        return false;
    // At 80 km/h a 25 mm gap near a frog exceeds 24 and holds, since 80 is above 60; elsewhere it
    // lies between 24 and 26, where more than 100 km/h is needed.
    const double lower = nearFrog ? 20 : 24;
    const double upper = nearFrog ? 24 : 26;
    if (x > upper)
        return speeds.GetMaxSpeed() > 60;
    if (x > lower)
        return speeds.GetMaxSpeed() > 100;
    return false;
}

VControlCantingMOCondition::VControlCantingMOCondition(double reference) : reference(reference)
{
}

bool VControlCantingMOCondition::Test(double value, double) const
{
    return std::fabs(value - reference) > CONTROL_MEAN_TOLERANCE;
}

VControlWearMOCondition::VControlWearMOCondition(double reference) : reference(reference)
{
}

bool VControlWearMOCondition::Test(double value, double length) const
{
    return VControlCantingMOCondition(reference).Test(value, length);
}

VControlCantingSKOCondition::VControlCantingSKOCondition(double reference) : reference(reference)
{
}

bool VControlCantingSKOCondition::Test(double value, double) const
{
    if (reference == 0)
        return value != 0;
    // The percentage is rounded before the comparison: against a reference of 2, a value of 2.308
    // is 15.4 per cent, rounds to 15 and does not hold, while 2.32 gives 16 and does.
    return Round(std::fabs(reference - value) * 100 / reference) > CONTROL_SKO_TOLERANCE_PERCENT;
}

VAccelerationHorizontalCondition::VAccelerationHorizontalCondition(const VSpeeds& speeds)
    : fast(speeds.GetMaxSpeed() > ACCELERATION_MIN_SPEED)
{
}

bool VAccelerationHorizontalCondition::Test(double value, double) const
{
    return fast && std::fabs(value) > ACCELERATION_LIMIT;
}

VAccelerationVerticalCondition::VAccelerationVerticalCondition(const VSpeeds& speeds) : rule(speeds)
{
}

bool VAccelerationVerticalCondition::Test(double value, double length) const
{
    return rule.Test(value, length);
}

bool VAnpNormCondition::Test(double value, double) const
{
    // The derived kinds only choose the norm function; it is called at each test with the category
    // and radius kept since construction.
    return std::fabs(value) > norm(category, radius);
}

VAnpHorizontalCondition::VAnpHorizontalCondition(VSpeedCategory category, double radius)
    : VAnpNormCondition(GetAnpNorm, category, radius)
{
}

VAnpAverageCondition::VAnpAverageCondition(VSpeedCategory category, double radius)
    : VAnpNormCondition(GetAnpAverageNorm, category, radius)
{
}

VAnpCloseToUnsafeCondition::VAnpCloseToUnsafeCondition(VSpeedCategory category, double radius)
    : VAnpNormCondition(GetAnpCloseToUnsafeNorm, category, radius)
{
}

VPsiCondition::VPsiCondition(VSpeedCategory category) : category(category)
{
}

bool VPsiCondition::Test(double value, double) const
{
    return std::fabs(value) > GetPsiNorm(category);
}

bool VPsiConditionOld::Test(double value, double length) const
{
    return IsOldKindsOverstep(value, length, OLD_PSI_LIMIT);
}

bool VPsiConditionTalgo::Test(double value, double length) const
{
    return VPsiConditionOld().Test(value, length);
}

bool VAnpConditionOld::Test(double value, double length) const
{
    return IsOldKindsOverstep(value, length, OLD_ANP_LIMIT);
}

bool VAnpConditionTalgo::Test(double value, double length) const
{
    return IsOldKindsOverstep(value, length, TALGO_ANP_LIMIT);
}

VTapCondition::VTapCondition(VSpeedCategory category, std::int32_t speed) : category(category), speed(speed)
{
}

bool VTapCondition::Test(double value, double) const
{
    return std::fabs(value) > GetTapNorm(category, speed);
}

VTapRprCondition::VTapRprCondition(VSpeedCategory category, std::int32_t speed) : category(category), speed(speed)
{
}

bool VTapRprCondition::Test(double value, double length) const
{
    return VTapCondition(category, speed).Test(value, length);
}

VJaggyProfileCondition::VJaggyProfileCondition(std::int32_t degree, const VSpeeds& speeds)
    : degree(degree), speeds(speeds)
{
}

bool VJaggyProfileCondition::Test(double value, double) const
{
    const std::int32_t maxSpeed = speeds.GetMaxSpeed();
    const double r = std::fabs(Round(value));
    // Speeds are whole numbers, so no speed falls between 100 and 101. A rounded 45 at degree 3
    // holds at 80 km/h, where the limit is 40, but never at 120 km/h.
    if (maxSpeed >= 61 && maxSpeed <= 100)
        return r > (degree == 1 ? 50 : degree == 2 ? 60 : 40);
    if (maxSpeed >= 101 && maxSpeed <= MaxSpeed && (degree == 1 || degree == 2))
        return r > (degree == 1 ? 40 : 50);
    return false;
}
