#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the frame decoding target: one measurement frame of 512 bytes (a shorter input is
// padded with zeros), and a 513th byte whose bit 0 asks for the rail-profile-only mode. The
// frame is decoded into a record; every ranged channel must hold a number inside its range, a
// value outside its sound band must be flagged, gaps above 0 are whole and the record is filled.
VFuzzOutcome FuzzFrameDecoder(const std::uint8_t* data, std::size_t size);

// Frames of versions 3, 5, 7 and 9 with sound values, one with corrupt status bits and values
// out of range, and a rail-profile-only one.
std::vector<VFuzzSeed> MakeFrameDecoderSeeds();
