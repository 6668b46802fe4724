#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the rail-profile channel target: the bytes the rail-profile server sends on one
// connection of a ride, read as one channel answer after another (a u32 count, little-endian,
// then that many bytes) until the bytes end or an answer is refused. A count of 0 is refused with
// "Нет данных ППР", one past 64 MiB with "Неверная длина ответа сервера ППР: <count>", both before
// anything is read past the count; an accepted answer is read in pieces of at most 64 KiB and
// gives count / 4 values, each the little-endian word at its place.
VFuzzOutcome FuzzPprChannelAnswer(const std::uint8_t* data, std::size_t size);

// Two answers, one with trailing bytes, a count of 0, one past the bound, 4 GiB, an answer longer
// than one piece and an answer cut off.
std::vector<VFuzzSeed> MakePprChannelAnswerSeeds();
