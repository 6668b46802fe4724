#pragma once

#include "calclib/options/option.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// One row of an option set's registration table: the constant texts an option is built from and,
// for a number that some use converts to an integer or a float, the range of its values.
struct VOptionRow
{
    int kind;
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* group;
    const wchar_t* description;
    std::vector<const wchar_t*> allowed;
    std::optional<VOptionRange> range = std::nullopt;
};

// The ranges of the tables: any 32-bit integer; any finite single-precision number; a curve's turn
// in minutes of arc, up to a full circle.
inline constexpr VOptionRange INT32_OPTION{true, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()};
inline constexpr VOptionRange FLOAT_OPTION{false, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
inline constexpr VOptionRange TURN_MINUTES_OPTION{false, 0, 360 * 60};

const std::vector<VOptionRow>& CalcOptionRows();
const std::vector<VOptionRow>& DetectOptionRows();
const std::vector<VOptionRow>& ExportOptionRows();
const std::vector<VOptionRow>& SystemOptionRows();
