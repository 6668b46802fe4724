#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the scale-list target: the scale-list text of a chart layout (UTF-8, invalid bytes as
// U+FFFD). The text gives a list of positive finite scales, ascending without duplicates, no more
// than the text has pieces or a range may hold, whose current value is the smallest and which
// zooms along its values; or it is refused with the string library's conversion error or the
// located parse error "Ошибка разбора строки: <text> [file:line]". Any other exception, and an
// input that takes more than a second of processor time, break it.
VFuzzOutcome FuzzScaleList(const std::uint8_t* data, std::size_t size);

// The lists and ranges of the layouts, the standard series, and texts refused for a piece that is
// not a number, a step of 0 or below, a range too long to build and a scale that is not positive.
std::vector<VFuzzSeed> MakeScaleListSeeds();
