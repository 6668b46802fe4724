#pragma once

// The conditions of the additional parameters: side wear, joint gaps, the control checks of cant
// and wear, car-body accelerations, unbalanced acceleration and its rate of change, elevation
// ramps and profile irregularities. Speed rules go by the highest speed of the set, compared
// strictly; the freight speed is that of category 1. Options are read at each test.
// The cant and equivalent conicity conditions live in cantingcondition.h and conicitycondition.h.

#include "baselib/signal/overstepcondition.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>

// Side wear under "УТН-436/р": degree 3 above 17 mm (above 15 with the detection option
// SHOW_WEAR_OVER_15MM "Да"), degree 4 above the wear norm of the speeds and the radius, any other
// degree above 20 mm at more than 40 km/h. The value is rounded half up; the length is ignored.
class VWearCondition436p : public VOverstepCondition
{
public:
    VWearCondition436p(std::int64_t degree, const VSpeeds& speeds, double radius);
    bool Test(double value, double length) const override;

private:
    std::int64_t degree;
    VSpeeds speeds;
    double radius;
};

// Side wear under "ГН-617": bands of 13 and 18 mm on rail type 4, of 15 and 20 mm on any other;
// above the upper band at more than 40 km/h, between the bands at speeds that depend on whether
// the radius is at most 350 m. The value is rounded half up; the length is ignored.
class VWearConditionKaz : public VOverstepCondition
{
public:
    VWearConditionKaz(const VSpeeds& speeds, double radius, std::int32_t railsType);
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    double radius;
    std::int32_t railsType;
};

// Side wear under the instruction in force (INSTRUCTION, read at each test): "УТН-436/р" and
// "ГН-617" have their own rules above, any other document never holds.
class VWearCondition : public VOverstepCondition
{
public:
    VWearCondition(std::int64_t degree, const VSpeeds& speeds, double radius, std::int32_t railsType);
    bool Test(double value, double length) const override;

private:
    std::int64_t degree;
    VSpeeds speeds;
    double radius;
    std::int32_t railsType;
};

// A joint gap (mm) that restricts the speeds; bolt holes of 40 mm take 2 mm off the gap. The bands
// above 30 mm follow the detection option ENABLE_1291; restrictionBandsOnly leaves out the bands
// up to 30 mm. A speed set without speeds never holds; the length is ignored.
class VZazorCondition : public VOverstepCondition
{
public:
    // holeDiameter: bolt-hole diameter at the gap, mm; nearFrog: a frog of the rail side is near.
    VZazorCondition(const VSpeeds& speeds, double holeDiameter, bool restrictionBandsOnly, bool nearFrog);
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    double holeDiameter;
    bool restrictionBandsOnly;
    bool nearFrog;
};

// Control section mean of cant: more than 1 away from the reference.
class VControlCantingMOCondition : public VOverstepCondition
{
public:
    explicit VControlCantingMOCondition(double reference);
    bool Test(double value, double length) const override;

private:
    double reference;
};

// Control section mean of wear: more than 1 mm away from the reference.
class VControlWearMOCondition : public VOverstepCondition
{
public:
    explicit VControlWearMOCondition(double reference);
    bool Test(double value, double length) const override;

private:
    double reference;
};

// Control section deviation of cant: more than 15 whole per cent away from the reference. A
// reference of 0 holds for any value but 0, so that nothing is divided by it.
class VControlCantingSKOCondition : public VOverstepCondition
{
public:
    explicit VControlCantingSKOCondition(double reference);
    bool Test(double value, double length) const override;

private:
    double reference;
};

// Horizontal car-body acceleration: above 0.2 in absolute value at more than 140 km/h.
class VAccelerationHorizontalCondition : public VOverstepCondition
{
public:
    explicit VAccelerationHorizontalCondition(const VSpeeds& speeds);
    bool Test(double value, double length) const override;

private:
    // The speeds take part only by their highest one, judged once: runs test every sample.
    bool fast;
};

// Vertical car-body acceleration: the same rule as the horizontal one.
class VAccelerationVerticalCondition : public VOverstepCondition
{
public:
    explicit VAccelerationVerticalCondition(const VSpeeds& speeds);
    bool Test(double value, double length) const override;

private:
    VAccelerationHorizontalCondition rule;
};

// Unbalanced acceleration (m/s²), in absolute value, above a norm of the category on a curve of
// the radius (m); the length is ignored. The kinds below differ only in the norm they read.
class VAnpNormCondition : public VOverstepCondition
{
public:
    using VNorm = double (*)(VSpeedCategory category, double radius);
    VAnpNormCondition(VNorm norm, VSpeedCategory category, double radius)
        : norm(norm), category(category), radius(radius)
    {
    }
    bool Test(double value, double length) const override;

private:
    VNorm norm;
    VSpeedCategory category;
    double radius;
};

// Above the permitted unbalanced acceleration.
class VAnpHorizontalCondition : public VAnpNormCondition
{
public:
    VAnpHorizontalCondition(VSpeedCategory category, double radius);
};

// Average unbalanced acceleration above the permitted average.
class VAnpAverageCondition : public VAnpNormCondition
{
public:
    VAnpAverageCondition(VSpeedCategory category, double radius);
};

// The average rule for the unbalanced acceleration of a model curve.
class VModelAnpCondition : public VAnpAverageCondition
{
public:
    using VAnpAverageCondition::VAnpAverageCondition;
};

// Unbalanced acceleration above the level from which it is close to unsafe.
class VAnpCloseToUnsafeCondition : public VAnpNormCondition
{
public:
    VAnpCloseToUnsafeCondition(VSpeedCategory category, double radius);
};

// Rate of change of the unbalanced acceleration (m/s³) above the category's norm.
class VPsiCondition : public VOverstepCondition
{
public:
    explicit VPsiCondition(VSpeedCategory category);
    bool Test(double value, double length) const override;

private:
    VSpeedCategory category;
};

// The old kinds' rate of change: above 0.6 in absolute value over more than 20 m.
class VPsiConditionOld : public VOverstepCondition
{
public:
    bool Test(double value, double length) const override;
};

// The Talgo kinds' rate of change: the same rule as the old kinds'.
class VPsiConditionTalgo : public VOverstepCondition
{
public:
    bool Test(double value, double length) const override;
};

// The old kinds' unbalanced acceleration: above 0.7 in absolute value over more than 20 m.
class VAnpConditionOld : public VOverstepCondition
{
public:
    bool Test(double value, double length) const override;
};

// The Talgo kinds' unbalanced acceleration: above 1.0 in absolute value over more than 20 m.
class VAnpConditionTalgo : public VOverstepCondition
{
public:
    bool Test(double value, double length) const override;
};

// Elevation ramp slope (mm/m) steeper than a category may run at the speed (km/h); where no norm
// row reaches the speed, any slope but 0 holds. The length is ignored.
class VTapCondition : public VOverstepCondition
{
public:
    VTapCondition(VSpeedCategory category, std::int32_t speed);
    bool Test(double value, double length) const override;

private:
    VSpeedCategory category;
    std::int32_t speed;
};

// The ramp rule for the speeds of the curves' ramp reports.
class VTapRprCondition : public VOverstepCondition
{
public:
    VTapRprCondition(VSpeedCategory category, std::int32_t speed);
    bool Test(double value, double length) const override;

private:
    VSpeedCategory category;
    std::int32_t speed;
};

// Profile irregularity (mm): the rounded absolute value above a threshold of the degree and the
// speed band (61-100 or 101-250 km/h); outside the bands, and for degrees other than 1 and 2 above
// 100 km/h, it never holds. The length is ignored.
class VJaggyProfileCondition : public VOverstepCondition
{
public:
    VJaggyProfileCondition(std::int32_t degree, const VSpeeds& speeds);
    bool Test(double value, double length) const override;

private:
    std::int32_t degree;
    VSpeeds speeds;
};
