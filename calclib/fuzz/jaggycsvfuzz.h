#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>

// Input of the short-irregularity CSV target: the bytes of a CSV file read into a kilometre
// record of short irregularities and written as its table page. A file is refused with the
// project's error (VException) and nothing else; a record read has its six statistics, each with
// a density in [0, 1], a deviation not below 0 and a mean and maximum inside the band of its base
// (or all 0), and its page is written.
VFuzzOutcome FuzzJaggyCsv(const std::uint8_t* data, std::size_t size);
