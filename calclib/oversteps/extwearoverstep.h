#pragma once

// A run of the wear of a rail's non-working face at or above the threshold EXT_WEAR_THRESHOLD.
// It has no a-priori binding: what it holds comes from the run alone.

#include "calclib/oversteps/basicoverstep.h"

#include <cstdint>
#include <string>

class VExtWearOverstep : public VBasicOverstep
{
public:
    // "Вн.изн лв." and "Вн.изн.пр.".
    static constexpr std::uint32_t TYPE_LEFT = 10014;
    static constexpr std::uint32_t TYPE_RIGHT = 10015;

    // The run from start to end with its largest and mean value, found with the threshold, on the
    // rail of the side (-1 left, else right).
    VExtWearOverstep(double start, double end, double maxValue, double threshold, double meanValue, std::int32_t side);
    ~VExtWearOverstep() override = default;

    // The mean value of the run.
    double GetExtraValue() const override { return meanValue; }
    // The type as a number and the largest value: "10014 / 16.3".
    std::wstring GetDescription() const override;

private:
    double meanValue;
};
