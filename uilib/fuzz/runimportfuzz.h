#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Inputs of the run targets: the bytes of a run file given to the trolley's, the Радиоавионика
// trolley's (with and without inversion) and the car's reader, each into a new trip over two kms.
// A reader gives at most one record per line after the header; with none it leaves the data set
// untouched, with records it fills the coordinates and every channel of its format with that many
// finite-coordinate values in ascending order. Any exception, and an input that takes more than a
// second of processor time, break it.
VFuzzOutcome FuzzTrolleyRun(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzRadioavionikaRun(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzCarRun(const std::uint8_t* data, std::size_t size);

// Runs of each format: whole, with CR LF line ends, short lines, bad numbers, doubled separators,
// out of order, outside the section, huge values, only a header and empty.
std::vector<VFuzzSeed> MakeTrolleyRunSeeds();
std::vector<VFuzzSeed> MakeRadioavionikaRunSeeds();
std::vector<VFuzzSeed> MakeCarRunSeeds();
