#pragma once

#include <cstdint>
#include <vector>

// One row of the parameter registry table, in the order of its columns.
struct VParameterRow
{
    std::int32_t code;
    const wchar_t* name;
    std::int32_t blockType;
    const wchar_t* unit;
    const wchar_t* title;
};

const std::vector<VParameterRow>& ParameterRows();
