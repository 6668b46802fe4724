#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the ВЕКТОН rows target: the first byte chooses a step of the import frame (modulo their
// number), the rest is that step's package file, walked by the reader with every row mapped by the
// step's row rule, without a database. Properties: each finding carries its step's code and a text
// of at most the journal's length, and each row that passes has one value per column of the step,
// every number within its column.
VFuzzOutcome FuzzVektonRows(const std::uint8_t* data, std::size_t size);

// Files of the steps as the package builder writes them: good rows, bad values of every field,
// rows passed over, and a file without rows.
std::vector<VFuzzSeed> MakeVektonRowsSeeds();
