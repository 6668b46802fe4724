#pragma once

// The switches of a ВЕКТОН package: STR.xml into TPL_SWITCH under the current period of each way,
// in the frame of the steps (RunVektonStep). The station sections read the same file on their own.

#include "keeper/vekton/vektonstep.h"

#include <cstdint>

const VVektonStep& SwitchStep();

// The ids the step writes, as sql/insert.sql gives them: ENU_SIDE, ENU_SWITCH_DIR and
// ENU_POINT_OBJECT_TYPE (a switch straight, to the left or to the right, facing or trailing; 100 a
// switch of unknown lie).
namespace VSwitchIds
{
inline constexpr std::int32_t SIDE_LEFT = -1;
inline constexpr std::int32_t SIDE_NONE = 0;
inline constexpr std::int32_t SIDE_RIGHT = 1;
inline constexpr std::int32_t LIE_TRAILING = -1;
inline constexpr std::int32_t LIE_NONE = 0;
inline constexpr std::int32_t LIE_FACING = 1;
inline constexpr std::int32_t STRAIGHT_FACING = 9;
inline constexpr std::int32_t STRAIGHT_TRAILING = 10;
inline constexpr std::int32_t LEFT_FACING = 11;
inline constexpr std::int32_t LEFT_TRAILING = 12;
inline constexpr std::int32_t RIGHT_FACING = 13;
inline constexpr std::int32_t RIGHT_TRAILING = 14;
inline constexpr std::int32_t UNKNOWN_OBJECT = 100;
} // namespace VSwitchIds

// OTB (the side of the branch: 2 left, 3 right, else none), POSH (the lie: 1 trailing, 2 facing,
// else none, warned 'W' -18 and still written), TYPE (the frog mark, kept as it comes), KM and M,
// checked in this order: the first that is no whole number refuses the row with 'E' -7. Then NUM
// (at most 16 characters) and the rowstamp.
VVektonRowResult SwitchRow(const VVektonRowFields& fields, const std::wstring& wayKey);
