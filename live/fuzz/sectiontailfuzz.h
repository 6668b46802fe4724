#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the section tail target: the bytes of the tail file of a section left by a killed
// process whose buffers hold frames 0 to 2. The recovery's join either refuses the tail and
// leaves the buffers and the tail as they were, or adds the tail's frames after the first one
// beyond frame 2, in order, to every per-frame buffer alike and removes the tail.
VFuzzOutcome FuzzSectionTail(const std::uint8_t* data, std::size_t size);

// A tail overlapping the frames on disk, one holding only frames on disk, one cut short.
std::vector<VFuzzSeed> MakeSectionTailSeeds();
