#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the gap list target: the form (one byte: 1 a key/value block, any other value a
// per-frame channel block), the record count and the record size (u32 each, little-endian) and
// the data of a gap block (type 113), read from a scratch trip file into a gap list. A refused
// block says why, counts as not loaded and holds no gap; a store without records returns true
// and leaves the list not loaded and empty. Every gap read lies below the frame count, in frame
// order, with a value of -1 or more, and the list written back reads as the same gaps and frame
// count.
VFuzzOutcome FuzzZazorList(const std::uint8_t* data, std::size_t size);

// A channel, a store of three gaps, a store without gaps, a store whose count runs past its
// entries, one with a gap past the frame count and a channel of records of the wrong size.
std::vector<VFuzzSeed> MakeZazorListSeeds();
