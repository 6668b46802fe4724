#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the profile marks target: the record version (one byte), the record count and the
// record size (u32 each, little-endian) and the data of a block 17, read from a scratch trip file
// into the marks of a trip of 12000 frames over kilometres 12 to 14. A refused block says why,
// counts as not loaded and holds no mark; every mark read lies on the trip at its frame's
// coordinate with a finite height, the marks written back read as the same marks, and an empty
// list removes the block.
VFuzzOutcome FuzzProfileMarks(const std::uint8_t* data, std::size_t size);

// Marks of both forms, a mark past the trip, a mark of another kind, a count past the data, a block
// of another layout and an older-form height beyond single precision.
std::vector<VFuzzSeed> MakeProfileMarkSeeds();
