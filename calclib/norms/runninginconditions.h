#pragma once

// Conditions of running-in sections after track works: the speed a level, alignment or distortion
// deviation still allows there. Under "УТН-436/р" the norm document gives one rule; otherwise the
// machine type of the section (1 to 4) selects it and any other type never holds. With the debug
// option TEST_RUN_TOTAL_RESTRICT on, speeds above the machine type's limit always hold.

#include "baselib/signal/overstepcondition.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>

// Level: the rounded value minus the reference level, as an absolute value.
class VLevelConditionTestRun : public VOverstepCondition
{
public:
    VLevelConditionTestRun(const VSpeeds& speeds, std::int32_t machineType, double base);
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    std::int32_t machineType;
    double base;
};

// Alignment: the rounded value, signed.
class VRichConditionTestRun : public VOverstepCondition
{
public:
    VRichConditionTestRun(const VSpeeds& speeds, std::int32_t machineType);
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    std::int32_t machineType;
};

// Distortion: the rounded value, signed.
class VDistortionConditionTestRun : public VOverstepCondition
{
public:
    VDistortionConditionTestRun(const VSpeeds& speeds, std::int32_t machineType);
    bool Test(double value, double length) const override;

private:
    VSpeeds speeds;
    std::int32_t machineType;
};
