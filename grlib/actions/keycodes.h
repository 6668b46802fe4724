#pragma once

#include <cstdint>

// Key codes of the chart's hot keys as the window toolkit reports them in key events: a
// character key by its character, a special key by its code above 255.
constexpr std::int32_t TAB_KEY = 9;
constexpr std::int32_t SPACE_KEY = 32;
constexpr std::int32_t PLUS_KEY = 43;
constexpr std::int32_t MINUS_KEY = 45;
constexpr std::int32_t EQUALS_KEY = 61;
constexpr std::int32_t L_KEY = 76;
constexpr std::int32_t R_KEY = 82;
constexpr std::int32_t X_KEY = 88;
constexpr std::int32_t Z_KEY = 90;
constexpr std::int32_t DEL_KEY = 127;
constexpr std::int32_t SHIFT_KEY = 306;
constexpr std::int32_t END_KEY = 312;
constexpr std::int32_t HOME_KEY = 313;
constexpr std::int32_t UP_KEY = 315;
constexpr std::int32_t DOWN_KEY = 317;
constexpr std::int32_t NUMPAD_ADD_KEY = 388;
constexpr std::int32_t NUMPAD_SUBTRACT_KEY = 390;
