#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the zero-line target: the record version (one byte), the record count and the record
// size (u32 each, little-endian) and the data of a zero-line block (type 263), read from a scratch
// trip file into a zero line. A refused block says why and leaves the line as it was; a line read
// holds the stored records as they are, answers its queries at every point, and writes back the
// same bytes.
VFuzzOutcome FuzzZeroLineBlock(const std::uint8_t* data, std::size_t size);

// A stored working line, a line of NaN and infinite values, a count past the data, a block of
// another record size and an empty one.
std::vector<VFuzzSeed> MakeZeroLineBlockSeeds();
