#pragma once

#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <string>

// A stretch of way between two way coordinates. The leading field is the size of the stored
// form (4 + 2 x 8 bytes), always 20.
struct VWaySection
{
    std::uint32_t size = 20;
    VWayCoord start;
    VWayCoord end;

    bool operator==(const VWaySection& other) const = default;
};

// "12 км 350 м - 13 км 20 м": both ends with metres rounded to whole metres.
std::wstring FormatWaySection(const VWaySection& section);
