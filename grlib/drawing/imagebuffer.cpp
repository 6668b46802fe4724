/*
 * Allocates and copies the pixel block of a VImageBuffer, so that two buffers never share pixels.
 */
#include "grlib/drawing/imagebuffer.h"

#include <algorithm>

// The byte count is taken from the members, which works because width and height are declared
// before pixels.
VImageBuffer::VImageBuffer(std::int64_t width, std::int64_t height)
    : width(width), height(height), pixels(std::make_unique<std::uint8_t[]>(GetByteCount()))
{
}

VImageBuffer VImageBuffer::ForOverwrite(std::int64_t width, std::int64_t height)
{
    VImageBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(buffer.GetByteCount());
    return buffer;
}

VImageBuffer::VImageBuffer(const VImageBuffer& other) : width(other.width), height(other.height)
{
    // A moved-from buffer keeps its sizes but has no block, so the sizes alone do not prove there
    // are pixels to copy.
    if (other.pixels)
    {
        pixels = std::make_unique_for_overwrite<std::uint8_t[]>(GetByteCount());
        std::copy_n(other.pixels.get(), GetByteCount(), pixels.get());
    }
}

VImageBuffer& VImageBuffer::operator=(const VImageBuffer& other)
{
    // The copy is complete before it is moved in, so a failed allocation leaves this buffer
    // unchanged.
    if (this != &other)
        *this = VImageBuffer(other);
    return *this;
}
