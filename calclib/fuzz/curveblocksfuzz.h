#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the curve block target: a form byte (bit 0: the key/value form, bit 1: a model block
// 154 rather than block 15), the block version byte, the record count (u32, little-endian) and
// the data of the block, read into a fresh curve list against a trip of 1000 frames. A refused
// block says why, counts as not loaded and holds no curve. A binary block always loads; its
// curves pass the mark checks, lie on the trip's frames and are model curves exactly in a model
// block. A list read is written into a store, and the list read from that store writes the same.
VFuzzOutcome FuzzCurveBlocks(const std::uint8_t* data, std::size_t size);

// A key/value list, binary blocks of both types and every version, a binary curve of three plan
// marks, a block cut inside a mark, counts past the data and a store claiming more curves than it
// holds.
std::vector<VFuzzSeed> MakeCurveBlockSeeds();
