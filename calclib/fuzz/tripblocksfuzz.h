#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the small trip-block target: a form byte (odd: the additional trip values, block 239;
// even: the joints of the outside gap system, key/value block 300), the record count (u32,
// little-endian) and the data of the block. A block read is written into a trip data file and
// read back from it, and writes the same block again; a refused joint block says why, counts as
// not loaded and holds no joint.
VFuzzOutcome FuzzTripBlocks(const std::uint8_t* data, std::size_t size);

// Trip values as the library writes them and as an older recorder wrote them, a value cut short,
// joints as the library writes them and a joint store that counts more joints than it holds.
std::vector<VFuzzSeed> MakeTripBlocksSeeds();
