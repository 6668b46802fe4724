#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the complex-joints target: the record count and the record size (u32 each,
// little-endian) and the data of a complex joint assessment block (type 237), read from a scratch
// trip file into the joint list's stored records. A refused block says why with one of the list's
// own texts, keeps no record and is not overwritten by the list; records read are one per stored
// record with the stored values, and write back the same bytes with the reserved ones zeroed.
VFuzzOutcome FuzzComplexJoints(const std::uint8_t* data, std::size_t size);

// Stored records (an absent rail's kinds, reserved bytes set), a record without its signature, a
// block cut inside its last record and one of another record size.
std::vector<VFuzzSeed> MakeComplexJointsSeeds();
