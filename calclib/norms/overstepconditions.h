#pragma once

// The track geometry conditions: whether a sample value (mm) over a length (m) is a deviation of
// one degree at a place with the given set speeds, by the norm tables of the instruction in force
// (the detection option INSTRUCTION, read when the condition is built). A speed set without any
// speed, a length outside a table's range and a missing norm row all make a test false.

#include "baselib/math/interval.h"
#include "baselib/signal/overstepcondition.h"
#include "calclib/norms/criteriarow.h"
#include "calclib/norms/normlookups.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>

// Whole millimetres before a norm test: half up, or with the debug option
// OVERSTEP_VALUE_ROUND_TO_LESS toward the smaller deviation.
// Pit, alignment, distortion and widening: floor when the option is on.
double RoundOverstepValue(double x);
// Level: its size half up whichever rail is high (-12.5 rounds to -13 as 12.5 to 13), toward
// zero when the option is on.
double RoundLevelValue(double x);
// Narrowing gauge: ceil when the option is on (the narrowing is the base minus the value).
double RoundNarrowValue(double x);
// The debug option OVERSTEP_VALUE_ROUND_TO_LESS.
bool RoundsOverstepValuesToLess();

// What the degree tests read of a place's speed set, the tables of the instruction and the
// rounding of the values they test. A detector that tests a value against every degree at one
// place takes it once and builds each degree's condition from it.
struct VConditionSpeeds
{
    // A set without speeds reads no option: none of its tests looks a norm up.
    explicit VConditionSpeeds(const VSpeeds& speeds)
        : key(speeds), defined(speeds.IsDefined()), roundToLess(RoundsOverstepValuesToLess()),
          tables(defined ? VNormTables::Current() : VNormTables())
    {
    }

    VNormSpeedKey key;
    // The set holds some speed; without one every test is false.
    bool defined;
    // The debug option of RoundOverstepValue, read once for the place.
    bool roundToLess;
    // The instruction's tables, read once for the place.
    VNormTables tables;
};

// The rounded value, signed, lies in the pit range of the degree for the length.
class VPitCondition : public VOverstepCondition
{
public:
    VPitCondition(std::int64_t degree, const VSpeeds& speeds);
    VPitCondition(std::int64_t degree, const VConditionSpeeds& speeds) : degree(degree), speeds(speeds) {}
    bool Test(double value, double length) const override;
    // The rounded value lies below the degree's range (IsBelowRange).
    bool IsBelow(double value, double length) const;

private:
    std::int64_t degree;
    VConditionSpeeds speeds;
};

// The rounded value lies in the alignment range of the degree for the length. The radius and
// the empty-freight sign are kept for the builders; the norm does not depend on them.
class VRichCondition : public VOverstepCondition
{
public:
    VRichCondition(std::int64_t degree, const VSpeeds& speeds, double radius, std::int32_t emptyFreight);
    VRichCondition(std::int64_t degree, const VConditionSpeeds& speeds, double radius, std::int32_t emptyFreight)
        : degree(degree), speeds(speeds), radius(radius), emptyFreight(emptyFreight)
    {
    }
    // For the test alone, which needs neither.
    VRichCondition(std::int64_t degree, const VConditionSpeeds& speeds) : VRichCondition(degree, speeds, 0, 0) {}
    bool Test(double value, double length) const override;
    // The rounded value lies below the degree's range (IsBelowRange).
    bool IsBelow(double value, double length) const;

private:
    std::int64_t degree;
    VConditionSpeeds speeds;
    double radius;
    std::int32_t emptyFreight;
};

// The rounded value lies in the distortion range of the degree for the length; the kind of
// distortion is kept for the builders.
class VDistortionCondition : public VOverstepCondition
{
public:
    VDistortionCondition(std::int64_t degree, const VSpeeds& speeds, std::int32_t kind);
    VDistortionCondition(std::int64_t degree, const VConditionSpeeds& speeds, std::int32_t kind)
        : degree(degree), speeds(speeds), kind(kind)
    {
    }
    // For the test alone, which does not need the kind.
    VDistortionCondition(std::int64_t degree, const VConditionSpeeds& speeds)
        : VDistortionCondition(degree, speeds, 0)
    {
    }
    bool Test(double value, double length) const override;
    // The rounded value lies below the degree's range (IsBelowRange).
    bool IsBelow(double value, double length) const;

private:
    std::int64_t degree;
    VConditionSpeeds speeds;
    std::int32_t kind;
};

// The highest degree, from `highest` down, whose Condition can hold for the value and length at
// the place: when `ordered` (AreNormDegreesOrdered of the condition's norm), one below the lowest
// degree from `lowest` up whose range the value lies below, so that a value below every range
// costs one lookup instead of a test of each degree; else `highest`. lowest - 1 when no degree
// can hold. The degrees above it need no test: each would be false.
template <class Condition>
std::int64_t HighestReachableDegree(bool ordered, std::int64_t lowest, std::int64_t highest,
                                    const VConditionSpeeds& speeds, double value, double length)
{
    if (!ordered || !speeds.defined)
        return highest;
    for (std::int64_t degree = lowest; degree <= highest; ++degree)
        if (Condition(degree, speeds).IsBelow(value, length))
            return degree - 1;
    return highest;
}

// A pit on an insulated joint: the rounded value lies in the joint pit range; any length.
class VInsulatedJointPitCondition : public VOverstepCondition
{
public:
    VInsulatedJointPitCondition(std::int64_t degree, const VSpeeds& speeds);
    VInsulatedJointPitCondition(std::int64_t degree, const VConditionSpeeds& speeds) : degree(degree), speeds(speeds) {}
    bool Test(double value, double length) const override;

private:
    std::int64_t degree;
    VConditionSpeeds speeds;
};

// The rounded level, as an absolute value, lies in the level range; at most 1000 m long.
class VLevelCondition : public VOverstepCondition
{
public:
    VLevelCondition(std::int64_t degree, const VSpeeds& speeds);
    VLevelCondition(std::int64_t degree, const VConditionSpeeds& speeds) : degree(degree), speeds(speeds) {}
    bool Test(double value, double length) const override;

private:
    std::int64_t degree;
    VConditionSpeeds speeds;
};

// The absolute deviation from the passport level, rounded, plus the addend lies in the passport
// level range of the highest speed; any length.
class VPassportLevelCondition : public VOverstepCondition
{
public:
    VPassportLevelCondition(const VSpeeds& speeds, double addend);
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    double addend;
};

// The absolute gauge gradient rounded to 0.01 plus the addend lies in the gradient range of the
// highest speed; no speed is needed and any length passes.
class VOtvodWidthCondition : public VOverstepCondition
{
public:
    VOtvodWidthCondition(const VSpeeds& speeds, double addend);
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    double addend;
};

// Gauge narrowing: base minus the rounded gauge lies in the narrowing range of the degree for
// the norm gauge, over less than 300 m. Old concrete sleepers on 1520 mm track raise the range
// under "ГН-617" and "УТН-436/р"; under "ГН-617" degree 2 does not apply on curves below 1200 m.
class VNarrowCondition : public VOverstepCondition
{
public:
    VNarrowCondition(std::int64_t degree, const VSpeeds& speeds, double base, double normWidth, double radius,
                     bool oldConcreteSleeper1520);
    VNarrowCondition(std::int64_t degree, const VConditionSpeeds& speeds, double base, double normWidth, double radius,
                     bool oldConcreteSleeper1520);
    bool Test(double value, double length) const override;

private:
    std::int64_t degree;
    VConditionSpeeds speeds;
    double base;
    double normWidth;
    double radius;
    bool oldConcreteSleeper1520;
};

// Gauge widening: the rounded gauge minus base lies in the widening range of the degree for the
// norm gauge and the radius, over at most 300 m. A gauge above 1548 mm is degree 4 whatever the
// rows say. Under "УТН-436/р" the side wear allowance widens the ranges at 61 to 140 km/h.
class VWidenCondition : public VOverstepCondition
{
public:
    VWidenCondition(std::int64_t degree, const VSpeeds& speeds, double base, double normWidth, double radius,
                    double wearNorm);
    VWidenCondition(std::int64_t degree, const VConditionSpeeds& speeds, double base, double normWidth, double radius,
                    double wearNorm);
    bool Test(double value, double length) const override;

private:
    // The range of the degree as the instruction adjusts it.
    VInterval AdjustedRange(std::int32_t maxSpeed) const;

    std::int64_t degree;
    VConditionSpeeds speeds;
    double base;
    double normWidth;
    double radius;
    double wearNorm;
};

// A level beyond 150 mm, or near that limit (above 147 up to 150).
class VLevel150Condition : public VOverstepCondition
{
public:
    explicit VLevel150Condition(bool nearLimit) : nearLimit(nearLimit) {}
    bool Test(double value, double length) const override;

private:
    bool nearLimit;
};

// A level beyond ±75 mm, when enabled.
class VLevel75Condition : public VOverstepCondition
{
public:
    explicit VLevel75Condition(bool enabled) : enabled(enabled) {}
    bool Test(double value, double length) const override;

private:
    bool enabled;
};

// A level against the curve's elevation: beyond 40 mm below 15 km/h, else beyond 20 mm; near the
// limit means within 5 mm below it.
class VReverseLevelCondition : public VOverstepCondition
{
public:
    VReverseLevelCondition(const VSpeeds& speeds, bool nearLimit) : speeds(speeds), nearLimit(nearLimit) {}
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    bool nearLimit;
};

// A gauge gradient above 1 mm/m, rounded to 0.1.
class VTransitionWidthCondition : public VOverstepCondition
{
public:
    bool Test(double value, double length) const override;
};

// A gauge difference with and without load above the threshold: 5 mm, or with useDefault off the
// calculation option MAX_DIFF_WIDTH, read when the condition is built.
class VDiffWidthCondition : public VOverstepCondition
{
public:
    explicit VDiffWidthCondition(bool useDefault);
    bool Test(double value, double length) const override;

private:
    VInterval threshold;
};
