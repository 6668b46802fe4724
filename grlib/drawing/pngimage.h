#pragma once

#include "grlib/drawing/cairowrappers.h"

#include <cstdint>
#include <istream>

// PNG images that come with the data (the photographs of a trip file) decoded for painting. The
// bytes are outside input: the size the image header claims is checked before cairo allocates
// the pixels, so that a damaged or hostile header cannot make the chart take gigabytes.

// The largest image side and pixel count decoded; a camera photograph is far smaller.
constexpr std::uint32_t MAX_PNG_SIDE = 10000;
constexpr std::uint64_t MAX_PNG_PIXELS = 25000000;

struct VImageSize
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size the header chunk that follows the PNG signature claims, read from the stream's current
// position, which is left after the size. "Изображение не в формате PNG" when the signature or the
// header chunk is not there or claims no pixels.
VImageSize ReadPngImageSize(std::istream& stream);

// Decodes the PNG image from the stream's current position with cairo's PNG reader, after its
// header is checked: "Слишком большое изображение: %1% x %2% пикселей" beyond MAX_PNG_SIDE
// or MAX_PNG_PIXELS, "Повреждённое изображение PNG" when cairo cannot decode the bytes (cairo
// names most of libpng's errors "out of memory"); all in the "%1% [file:line]" form.
VCairoSurface ReadPngImage(std::istream& stream);
