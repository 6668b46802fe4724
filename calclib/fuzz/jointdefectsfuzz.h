#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the joint-defects target: the record count and the record size (u32 each,
// little-endian) and the data of a joint-defects block (type 238), read from a scratch trip file
// into the defects list. A refused block says why, leaves the list empty and is not overwritten by
// it; a list read holds one record per stored record with the stored values, and writes back the
// same bytes with the reserved ones zeroed.
VFuzzOutcome FuzzJointDefects(const std::uint8_t* data, std::size_t size);

// Stored defects (a missing frame, reserved bytes set), a record without its signature and a
// block cut inside its last record.
std::vector<VFuzzSeed> MakeJointDefectsSeeds();
