#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the rail-profile data series target: the bytes a data server sends on one connection,
// read as one series answer after another (a u32 length, little-endian, then that many bytes)
// until the bytes end or an answer is refused. A length past 65536 values or of no whole value is
// refused with "Неверная длина ответа сервера ППР: <length>" before anything is read past it; an
// accepted answer gives length / 4 values, each the little-endian word at its place.
VFuzzOutcome FuzzPprSeriesAnswer(const std::uint8_t* data, std::size_t size);

// Two answers, an empty one, the longest one, one value past it, a length of no whole value, a
// length of 4 GiB and an answer cut off.
std::vector<VFuzzSeed> MakePprSeriesAnswerSeeds();
