#pragma once

#include "t6flib/fuzz/fuzztarget.h"
#include "t6flib/fuzz/fuzzseeds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the history target: the record count of the block (32 bits, little-endian; fewer
// bytes are taken as they are; a block written without a count reads as one record) and then the
// block's data. The data is written into a trip data file both as the operation history block and
// as the comment block.
//
// The history is loaded from it. A history read whole holds the declared number of records;
// adding to a fresh history loads it first, and the history saved with the new record loads
// back as the read records plus that one. A refused history says why, holds nothing, takes no
// record and leaves the block as it was. The comment text read holds no NUL and comes back
// unchanged when saved and loaded.
VFuzzOutcome FuzzHistory(const std::uint8_t* data, std::size_t size);

// Histories written by the library (the creation record, notes, a payload, an empty record), a
// comment, and a history cut short: together they reach every stage of the target.
std::vector<VFuzzSeed> MakeHistorySeeds();
