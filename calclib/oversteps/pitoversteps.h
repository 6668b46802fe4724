#pragma once

// The overstep kinds of the longitudinal level of one rail (pits) and of the twist between the
// rails (distortions). Their detectors find half-waves of the signal and decide the degree; the
// constructors decide the speed restriction and the marks under the norm document in force.

#include "calclib/oversteps/basicoverstep.h"

#include "baselib/signal/overstepcondition.h"
#include "baselib/signal/wave.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class VSituation;

// The variant bits above the 16-bit code of a pit or distortion type.
inline constexpr std::uint32_t OVERSTEP_BRIDGE_VARIANT = 0x01000000;
inline constexpr std::uint32_t OVERSTEP_INSULATED_JOINT_VARIANT = 0x02000000;
inline constexpr std::uint32_t OVERSTEP_FREIGHT_LIMIT_VARIANT = 0x04000000;

// A pit under a test-run restriction: the value rounded to whole millimetres is above 30; the
// length is not looked at.
class VPitConditionTestRun : public VOverstepCondition
{
public:
    bool Test(double value, double length) const override;
};

// Whether the reason code of a temporary restriction is one of the test-run reasons 1, 3 to 7
// and 9 to 12.
bool IsTestRunRestrictionKind(std::int32_t reason);

// The members a kind built from a half-wave shares: its ends, centre and way coordinate.
class VWaveOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 1; }

protected:
    // Ends, DPP counts and satellite positions from the wave's end points; with samples over the
    // whole wave the centre frame data from the sample nearest the middle, whose coordinate is the
    // centre unless middleCentre asks for the middle of the ends; without them the middle of the
    // ends and no centre frame data. The way coordinate is that of the rounded centre.
    void SetPosition(const VWave& wave, bool middleCentre, const VSituation& situation);
    // Set and temporary speeds at the rounded centre, the restriction a copy of the set speeds,
    // then the a-priori context.
    void SetSpeeds(const VSituation& situation);
};

// A pit of one rail: type 5 on the left rail, 6 on the right one, with the bridge and the
// insulated-joint variant bits.
class VPitOverstep : public VWaveOverstep
{
public:
    // The side is -1 (left) or 1 (right); the value is the depth the detector found, not rounded.
    VPitOverstep(const VWave& wave, double value, double length, std::int32_t side,
                 std::uint64_t degree, const VSituation& situation);

    // The pit table with the radius as extra key; 100 at least for a restricting pit marked "м",
    // "ис" or "з". Throws until the penalty tables are installed.
    int GetPenalty() const override;
    // Only another pit: within 1 m when the slopes have the same sign (0 counts as positive),
    // else within the distance; intersecting pits are always close.
    bool IsCloseTo(const VBasicOverstep& other, double distance) const override;
    // Degree 0 never; degree 1 as the base decides.
    bool IsVisible() const override;

    double GetSlope() const { return slope; }
    bool HasSwitchPoint() const { return switchPointFlag; }
    bool HasFrog() const { return frogFlag; }

private:
    void Restrict617(const VSituation& situation);
    void RestrictOther(const VSituation& situation);

    double slope = 0;
};

// A lightweight pit of the express assessment of joints: degree 0, no speeds, no context.
class VPitExpressOverstep : public VWaveOverstep
{
public:
    VPitExpressOverstep(const VWave& wave, std::int32_t side, const VSituation& situation);
    VPitExpressOverstep(double coordinate, std::int32_t side, const VSituation& situation);
};

// A distortion: type 11 with the bridge and the freight-limit variant bits.
class VDistortionOverstep : public VWaveOverstep
{
public:
    VDistortionOverstep(const VWave& wave, double value, double length, std::uint64_t degree,
                        const VSituation& situation);

    // The short distortion table below 10 m at 61-120 km/h with freight at 61-90 km/h, the
    // ordinary one otherwise or when the short one gives nothing; 100 at least for a restricting
    // distortion marked "м". Throws until the penalty tables are installed.
    int GetPenalty() const override;
    // Only another distortion, by the sign of the ramps as for pits.
    bool IsCloseTo(const VBasicOverstep& other, double distance) const override;

    double GetRamp() const { return ramp; }

private:
    void Restrict617(const VWave& wave);
    void RestrictOther(const VWave& wave);

    double ramp = 0;
};
