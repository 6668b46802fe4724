#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the short-irregularity CSV target: the bytes of a CSV file read into a kilometre
// record of short irregularities and written as its table page. A file is refused with the
// project's error (VException) and nothing else; a record read has its six statistics, each with
// a density in [0, 1], a deviation not below 0 and a mean and maximum inside the band of its base
// (or all 0), and its page is written.
VFuzzOutcome FuzzJaggyCsv(const std::uint8_t* data, std::size_t size);

// Records of values inside, on and beyond the bands of their bases, with line feeds and with
// CR LF, with lines too short to be data, and files refused for a field that is not a number or
// a decimal comma; an empty file.
std::vector<VFuzzSeed> MakeJaggyCsvSeeds();
