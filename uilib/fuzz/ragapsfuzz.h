#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the rail-gap target: a first byte choosing the binding (its value modulo 3: way
// coordinate, system coordinate, system coordinate after 120 m) and the XML text of the
// flaw-detector system's gap file, imported into a trip of 400 frames (km 101 from its start,
// system coordinate 1000 + frame) with a picture bound of 64 KiB of text. Properties: no more
// added than records; a refused document changes no list; after the records the joints are as
// many as added and lie in frame order, the gaps of both rails as many, each rail's in frame
// order on the trip's frames, none negative; every joint picture is a PNG of 640 x 480 pixels
// at a joint's frame; the rail temperatures keep one value per frame, each within the accepted
// range of -100 to 100. An exception breaks the target.
VFuzzOutcome FuzzRaGaps(const std::uint8_t* data, std::size_t size);

// Documents of both rails under each binding, with a picture, with values that fail their
// checks, duplicates, a refused root and an empty file.
std::vector<VFuzzSeed> MakeRaGapsSeeds();
