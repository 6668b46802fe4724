#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

class VParameter;

// One rail gap: the frame it lies at, the gap in millimetres and the frame's corrupt flag.
struct VZazor
{
    std::uint64_t frameIndex = 0;
    float value = 0;
    bool corrupt = false;
};

// The rail gaps of one source and side.
class VZazorList : public VIndexList<VZazor>
{
public:
    // Fills a float parameter of the same trip linearly between the frames of the gaps (in frame
    // order) from its values at the gaps; the frames filled become sound. A pair that begins at
    // a corrupt frame is left alone, and the value at the last gap stays as it was.
    void InterpolateParameter(VParameter& parameter) const;
};
