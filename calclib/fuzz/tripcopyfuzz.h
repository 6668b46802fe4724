#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the trip copy target: a whole trip data file. Opened for reading with two kms of
// a-priori information from its first coordinate, it is copied block by block into a new data
// set over a short section. A refusal gives a reason and leaves the target untouched; a copy
// cuts every copied float array to the section's frames, and the copy from the data set takes
// the same frames.
VFuzzOutcome FuzzTripCopy(const std::uint8_t* data, std::size_t size);

// Short station trips written by the library, one with operator marks.
std::vector<VFuzzSeed> MakeTripCopySeeds();
