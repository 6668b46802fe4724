#pragma once

// Runs of a too narrow ballast shoulder and of underfilled sleeper boxes. Both take their
// a-priori context at the rounded centre from the a-priori information alone.

#include "calclib/oversteps/basicoverstep.h"

#include "baselib/signal/excess.h"

#include <cstdint>

class VAprinfo;

// What both kinds take from a run: the ends of its first and last samples, the centre between
// them, the largest and smallest values, the length between the rounded ends, and the set speeds,
// way coordinate, passport radius and sleeper type at the rounded centre.
class VBallastOverstep : public VBasicOverstep
{
public:
    std::int32_t GetSleeperType() const { return sleeperType; }

protected:
    VBallastOverstep(const VExcess& run, const VAprinfo& aprinfo);

private:
    std::int32_t sleeperType = 0;
};

// A run of the ballast prism's shoulder width (mm) below the threshold on one side (-1 left,
// else right): the value is the narrowest shoulder, rounded.
class VBallastArmOverstep : public VBallastOverstep
{
public:
    // "Плечо БП лв." and "Плечо БП пр.".
    static constexpr std::uint32_t TYPE_LEFT = 10063;
    static constexpr std::uint32_t TYPE_RIGHT = 10064;

    VBallastArmOverstep(const VExcess& run, std::int32_t side, const VAprinfo& aprinfo);

    // The rail thread at the centre.
    std::int32_t GetThread() const { return thread; }

protected:
    std::int32_t thread = 0;
};

// A run of the sleeper-box filling (per cent) below 75 %: the value is the rounded mean of the
// run's sound samples and the norm 75.
class VBallastDepthOverstep : public VBallastOverstep
{
public:
    // "ШЯ".
    static constexpr std::uint32_t TYPE = 10065;
    static constexpr double NORM = 75;

    VBallastDepthOverstep(const VExcess& run, const VAprinfo& aprinfo);
};
