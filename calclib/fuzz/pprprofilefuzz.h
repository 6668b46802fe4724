#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the rail-profile answer target: the bytes of a server's answer to a profile request
// (the size, rows, columns and point size, u32 each, little-endian, and the points), written in
// both orders. A header is refused only with "Неверные данные в
// заголовке посылки" or "Ошибка чтения" and never announces more than the payload cap; an
// accepted one is written as two fields per point, each a number, and the reversed line holds
// the same points from the last to the first with x negated, no x written as "-0".
VFuzzOutcome FuzzPprProfileAnswer(const std::uint8_t* data, std::size_t size);

// Six points, a zero size, a size one short, a product that wraps in 32
// bits, a payload past the cap, points of 4 bytes, points of 12 bytes and a cut-off answer.
std::vector<VFuzzSeed> MakePprProfileAnswerSeeds();
