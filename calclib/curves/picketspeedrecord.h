#pragma once

// The permitted speeds of one picket of a curve, by speed category.

#include "calclib/aprinfo/kmrecord.h"

#include <cstdint>
#include <map>
#include <utility>

// For each of the permitted speeds Vkr, Vpr and Viz: speed category to the pair (set speed,
// permitted speed), both in km/h; a permitted speed of -1 is unknown.
struct VPicketSpeedRecord
{
    using VSpeedPairs = std::map<std::uint16_t, std::pair<std::int32_t, std::int32_t>>;

    // The picket as the a-priori information gives it, clipped to the curve.
    VPicket picket;
    VSpeedPairs vkr;
    VSpeedPairs vpr;
    VSpeedPairs viz;

    // The category has an entry whose set speed is above its permitted speed; an unknown
    // permitted speed limits nothing.
    bool IsVkrLimited(std::uint16_t category) const { return IsLimited(vkr, category); }
    bool IsVprLimited(std::uint16_t category) const { return IsLimited(vpr, category); }
    bool IsVizLimited(std::uint16_t category) const { return IsLimited(viz, category); }
    // Any of the three.
    bool IsLimited(std::uint16_t category) const;

private:
    static bool IsLimited(const VSpeedPairs& speeds, std::uint16_t category);
};
