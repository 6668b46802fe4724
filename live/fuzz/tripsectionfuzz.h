#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the ride section target: a flag byte (bit 0: the section was closed), then buffers,
// each a selector byte (which of the buffers the target knows, modulo their count), a length
// (u16, little-endian) and that many bytes appended to the buffer's file. The section, with a
// header of its own, becomes a trip file: it is refused exactly when it holds no whole frame (the
// absolute coordinates of a closed section, the smallest count of its per-frame buffers else);
// a converted one reads back with that many frames, and its RFID tags, gaps, side tracks and
// operator marks lie at frames inside them, in order.
VFuzzOutcome FuzzTripSection(const std::uint8_t* data, std::size_t size);

// Closed sections of an ascending and a descending ride with tags, gaps, hand flags, side tracks
// and an overstep; a section left open with buffers of different lengths and a cut record; one
// without coordinates.
std::vector<VFuzzSeed> MakeTripSectionSeeds();
