#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes of an acceleration table given to its reader. Every line after the header is a row, a
// short line or a bad line, each once, bad lines numbered ascending within the input's lines;
// every row holds finite numbers. Any exception, and an input that takes more than a second of
// processor time, break it. The stages: "rows", "bad lines" (lines left out by their numbers) and
// "no row".
VFuzzOutcome FuzzAccelerationTable(const std::uint8_t* data, std::size_t size);

// Tables: whole, with CR LF line ends and tabs, short lines, bad numbers, empty fields, more than
// eleven fields, huge values, only a header and empty.
std::vector<VFuzzSeed> MakeAccelerationTableSeeds();
