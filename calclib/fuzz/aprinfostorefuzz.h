#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the key/value a-priori block target: the record count (u32, little-endian) and the data
// of a block 10 with the key/value mark, read into a fresh container as a trip file's a-priori
// block is. A refused block says why and does not count as loaded. A block read is loaded from
// the file, and the container written again and read back writes the same store: the form holds
// whatever a damaged store made of it.
VFuzzOutcome FuzzAprinfoStore(const std::uint8_t* data, std::size_t size);

// A block of a container with lists, the same block cut short, a store without lists and a store
// whose counts claim far more records than it holds: together they reach every stage.
std::vector<VFuzzSeed> MakeAprinfoStoreSeeds();
