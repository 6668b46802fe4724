#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// A point of the longitudinal profile: absolute coordinate and height, metres.
struct VProfilePoint
{
    double coordinate = 0;
    double height = 0;
};

// The slope of one stretch of the profile (an element between profile marks, a kilometre, a
// picket or half a picket) between its first and last frame.
struct VSlope
{
    std::uint64_t startIndex = 0;
    std::uint64_t endIndex = 0;
    VProfilePoint start;
    VProfilePoint end;

    // The slope in per mille rounded to 0.1: (end height - start height) * 10 / length; 0 over a
    // stretch of no length.
    double GetSlope() const;
};

// The slopes of a trip of one stretch kind, computed from the profile.
class VSlopeList : public VIndexList<VSlope>
{
};
