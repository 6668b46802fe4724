#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Input of the PNG image target: the image bytes of a photograph as a trip file holds them. They
// decode into an image surface of the size their header claims, within MAX_PNG_SIDE and
// MAX_PNG_PIXELS; or they are refused with the located "Изображение не в формате PNG",
// "Слишком большое изображение: <width> x <height> пикселей" or "Повреждённое изображение PNG".
// Any other exception, an input that takes more than a second of processor time and one that makes the process
// grow beyond the fuzz memory limit break it.
VFuzzOutcome FuzzPngImage(const std::uint8_t* data, std::size_t size);

// Images cairo writes (opaque, translucent, one pixel, the widest decoded), bytes of no image,
// headers that claim too large or no size, and images cut short or with damaged pixel data.
std::vector<VFuzzSeed> MakePngImageSeeds();

// The PNG bytes with their header chunk claiming another size (its checksum then no longer fits
// either), as a damaged or hostile trip file would hold them. Throws std::invalid_argument for
// bytes too short to hold the size.
std::string ClaimPngSize(std::string png, std::uint32_t width, std::uint32_t height);
