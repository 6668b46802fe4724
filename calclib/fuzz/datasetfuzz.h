#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the data set target: a whole trip data file. The data set opens it for reading and
// loads every parameter code through its own readers (value arrays, lists, text blocks, the
// history, corrupt flags, the header and the additional trip values). A file that does not open
// and a code that does not load say why; after unloading everything, each code loads again
// exactly as it did the first time.
VFuzzOutcome FuzzDataSet(const std::uint8_t* data, std::size_t size);

// Short trips written by the library: a station trip and a trip of a way, with measured
// channels and corrupt words, a station trip with the lists attached to its frames and one that
// passes way markers.
std::vector<VFuzzSeed> MakeDataSetSeeds();
