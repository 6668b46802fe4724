#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the a-priori block target: the data of an a-priori block without the key/value mark,
// read into a fresh container as an older trip file's block is. A refused block says why and does
// not count as loaded; a block read is loaded from the file with no status and the speeds of the
// file. Reading the same bytes again gives the same container.
VFuzzOutcome FuzzAprinfoBlock(const std::uint8_t* data, std::size_t size);

// Blocks of both legacy layouts with every kind of chunk and section, and blocks refused at a
// cut and at an unknown chunk: together they reach every stage of the target.
std::vector<VFuzzSeed> MakeAprinfoBlockSeeds();
