#pragma once

// One half-wave of the jaggy plan too large for the set speed ("Гориз.нер."), placed at its
// extreme. It keeps its own degree (the base degree stays 0), the steepest slope of the half-wave
// and whether a bridge, a switch or a station lies at its ends or its extreme.

#include "calclib/oversteps/basicoverstep.h"

#include <cstdint>
#include <string>

class VAprinfo;

class VJaggyPlanOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 10013;

    // The half-wave [start, end] with its signed extreme value (mm) at extremeCoord; the way
    // coordinate and the three place flags come from the a-priori information, each flag from the
    // first of the rounded start, extreme and end that answers, and each adds its comment
    // ("[мост]", "[стрелка]", "[станция]" in that order). Not bound.
    VJaggyPlanOverstep(double start, double end, double extremeCoord, double value, double slope, int degree,
                       const VAprinfo& aprinfo);
    ~VJaggyPlanOverstep() override = default;

    // The degree text and the comments.
    std::wstring GetDescription() const override;
    // "В" for degree 1, "П" for degree 2, else empty.
    std::wstring GetDegreeText() const override;

    // The largest |slope| of the jaggy plan over the half-wave, mm per m (the stored ramp).
    double GetOtvod() const { return slope; }
    int GetJaggyDegree() const { return jaggyDegree; }
    bool IsAtBridge() const { return atBridge; }
    bool IsAtSwitch() const { return atSwitch; }
    bool IsAtStation() const { return atStation; }

private:
    int jaggyDegree = 0;
    double slope = 0;
    bool atBridge = false;
    bool atSwitch = false;
    bool atStation = false;
};
