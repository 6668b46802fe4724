#pragma once

// A decimal text rounded to a number of decimals on its own digits, never through a binary
// double: 1.005 rounds to 1.01 although the double nearest to it lies below.

#include <cstdint>
#include <optional>
#include <string_view>

// The decimal text times 10 to the power decimals, rounded half away from zero: "1.005" at 2
// decimals is 101, "-0.125" is -13. The text is written as ReadClassicReal reads it in the
// general style: an optional minus, digits with an optional point ("5." and ".5" too), an
// optional exponent ("1.5e-3"); no blank, no plus sign, nothing after it. None for any other
// text and for a result beyond 64 bits; decimals are taken within 0 to 18.
std::optional<std::int64_t> RoundDecimalText(std::string_view text, int decimals);
// The same of a wide text; none for a character past ASCII.
std::optional<std::int64_t> RoundDecimalText(std::wstring_view text, int decimals);
