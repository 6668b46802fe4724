#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the CSV passport table target: the bytes of one table file, read and classified as the
// import reads it and walked by the code of every kind (whatever its title says) over the fixture
// structure held in memory. Properties: nothing is thrown; every row and every deletion is of a
// table of the kind that made it; no more rows than the lines can give (one per line, two for a
// curve, five for speeds with the trains).
VFuzzOutcome FuzzRmnkCsv(const std::uint8_t* data, std::size_t size);

// The tables of the import's tests.
std::vector<VFuzzSeed> MakeRmnkCsvSeeds();
