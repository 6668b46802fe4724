#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the camera picture target: the bytes a camera server sends as a JPEG, turned into a
// PNG picture record. A picture that cannot be converted leaves the record as it was; a converted
// one is an "image/png" record whose PNG reads back as 8-bit RGB of the JPEG's width and height,
// never above the size cap.
VFuzzOutcome FuzzJpeg12ToPng(const std::uint8_t* data, std::size_t size);

// An 8-bit colour and an 8-bit grey picture, a 12-bit grey one, a progressive one, one cut in its
// scan, one with an arithmetic-coding frame and one announcing 60000 × 60000 pixels.
std::vector<VFuzzSeed> MakeJpeg12ToPngSeeds();
