#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the layout target: the bytes of a chart layout file. They are refused with the
// project's error (VException) or give a layout whose axes texts apply as the trip chart applies
// them without an error (the Y scale list from the available scales, the Y scale selected in it,
// min Y and max Y numbers or "auto" or empty, the colour lists parsed from their texts) and
// which, saved, reads back equal. Any other exception, and an input that takes more than a second
// of processor time, break it.
VFuzzOutcome FuzzLayout(const std::uint8_t* data, std::size_t size);

// Layouts as the tests write them (every attribute, the defaults, several areas, names in other
// case, Cyrillic and escaped texts) and files refused for a bad value, malformed XML and an
// external entity.
std::vector<VFuzzSeed> MakeLayoutSeeds();
