#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the ВЕКТОН way identifier target: the bytes of one CSV file, read and checked as the
// import reads it before any database. Properties: nothing but the refusal of an empty or wrongly
// headed file is thrown; every data line is a record, a bad line or empty, in order; a record's
// fields hold no separator and no blank at either end.
VFuzzOutcome FuzzVektonWayIds(const std::uint8_t* data, std::size_t size);

// The files of the import's tests.
std::vector<VFuzzSeed> MakeVektonWayIdsSeeds();
