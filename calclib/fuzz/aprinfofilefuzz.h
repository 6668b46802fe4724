#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the section a-priori file target: the whole file, loaded into an information. A file
// read, saved again and read back gives the same store.
VFuzzOutcome FuzzAprinfoFile(const std::uint8_t* data, std::size_t size);

// Files written by SaveAprinfoFile: a full information, one without lists and the full one cut
// short.
std::vector<VFuzzSeed> MakeAprinfoFileSeeds();
