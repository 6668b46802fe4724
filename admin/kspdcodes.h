#pragma once

// The overstep types that the documents for the operator's data network carry.

#include <array>
#include <cstdint>

struct VKspdCode
{
    std::uint32_t code;
    const wchar_t* shortName;
};

// The 50 codes with the short names of the overstep type table, in ascending order.
const std::array<VKspdCode, 50>& KspdCodes();
// Whether an overstep of the type goes into the document.
bool IsKspdCode(std::uint32_t code);
