#pragma once

// Impulse irregularities of the rail rolling surface: short runs of a short-irregularity channel
// above the threshold of its base, reported at welded joints and away from joints, never at
// bolted or insulated joints or on switches. Bases are in tenths of a metre (2, 7, 10, 15), sides
// -1 left and +1 right.

#include "baselib/math/interval.h"
#include "baselib/signal/excess.h"
#include "baselib/signal/overstepcondition.h"
#include "calclib/oversteps/basicoverstep.h"
#include "t6flib/coords/speedinterval.h"

#include <cstdint>
#include <string>

class VAprinfo;
class VComplexJointList;
class VOverstepList;
class VParameter;
class VSidewayList;
template <class T>
class VTemplateParameter;

// The irregularity band of a measured base (2, 7 or 15) at a speed, both ends exclusive: values
// above the lower end count in the statistics of short irregularities, values above the upper end
// are oversteps. The zero interval for any other base and for a speed outside 0 to 250 km/h.
VInterval GetImpulseThresholds(std::int32_t base, std::int32_t speed);

// The short-irregularity channel of a measured base (2, 7 or 15) and side from the family that
// IMPULSE_SOURCE chooses: the rail-profile channels for "ППР", else the car's own.
std::int32_t GetImpulseSourceCode(std::int32_t base, std::int32_t side);

// The measured base that serves as the channel of base 1.0 m (IMPULSE_RANGE10_SOURCE: 1 the
// 0.2 m, 2 the 0.7 m, else the 1.5 m channel).
std::int32_t GetRange10SourceBase();

// The impulse list of an overstep code 200 to 207: its side and base; false for any other code.
bool GetImpulseListKind(std::int32_t code, std::int32_t& side, std::int32_t& base);

// A value above the threshold of the base: IMPULSE_THRESHOLD10 for base 10 (read when the
// condition is made), else the upper end of the band at the speed. The length is not looked at.
class VImpulseCondition : public VOverstepCondition
{
public:
    VImpulseCondition(std::int32_t base, std::int32_t speed);
    ~VImpulseCondition() override = default;
    bool Test(double value, double length) const override;

private:
    double threshold;
};

// A run of an impulse channel over its threshold.
class VImpulseOverstep : public VBasicOverstep
{
public:
    // "неровности" of the type table.
    static constexpr std::uint32_t TYPE = 100;

    // The run's ends, centre and frame identities, its largest value rounded to 0.01 mm, the set
    // speeds at the rounded centre (restricting none), the norm of the base and, at a welded
    // joint, the comment "свар.ст.".
    VImpulseOverstep(const VExcess& run, std::int32_t side, bool welded, std::int32_t base, const VAprinfo& aprinfo);
    ~VImpulseOverstep() override = default;

    // The extra group of the kilometre score.
    int GetGroup() const override { return 2; }
    std::int32_t GetBase() const { return base; }

private:
    std::int32_t base;
};

// What an impulse list is found from: the coordinates of the frames, the channel of the list's
// base, the a-priori switches and speeds, the crossover sections and the trip's joints.
struct VImpulseSource
{
    const VTemplateParameter<double>& coordinates;
    const VParameter& channel;
    const VAprinfo& aprinfo;
    const VSidewayList& sideways;
    const VComplexJointList& joints;
};

// Appends the impulse oversteps of the side and base to the list: the runs of the channel's
// values rounded to 0.1 above the threshold, corrupt and crossover frames skipped (they neither
// extend nor end a run); a run whose middle lies on a switch, or near a joint but no welded joint
// of the side, is left out.
void FindImpulseOversteps(const VImpulseSource& source, std::int32_t side, std::int32_t base, VOverstepList& list);
