#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the section tail target: the bytes of the held frames' file and then, from the tail's
// magic on, those of the tail file of a section left by a killed process whose buffers hold
// frames 0 to 2 (a part that is empty has no file). The recovery's join either refuses both and
// leaves the buffers and the files as they were, or adds the frames beyond frame 2 of the held
// frames it takes, then the tail's beyond them, in order, to every per-frame buffer alike, and
// removes the files it took them from.
VFuzzOutcome FuzzSectionTail(const std::uint8_t* data, std::size_t size);

// A tail overlapping the frames on disk, one holding only frames on disk, one cut short; held
// frames with a tail over their last ones, held frames whose last one is cut short.
std::vector<VFuzzSeed> MakeSectionTailSeeds();
