#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the stored overstep block target: a form byte (odd: the key/value form, even: the older
// fixed records), the record count and the record size (u32 each, little-endian) and the data of a
// block 210, read into a fresh overstep list as the data set reads the trip file's. A refused
// block says why, counts as not loaded and holds no entry. A list read is written into a store,
// and a list loaded from that store writes the same store; correcting its first overstep in force
// and removing the correction again brings the entries back.
VFuzzOutcome FuzzOverstepAnalysis(const std::uint8_t* data, std::size_t size);

// A corrected list in the key/value form, two fixed records, the key/value block cut short, a
// store whose count claims more oversteps than it holds and records of another size.
std::vector<VFuzzSeed> MakeOverstepAnalysisSeeds();
