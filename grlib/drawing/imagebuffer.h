#pragma once

#include <cstdint>
#include <memory>

// The pixels of a rendered drawing for the window: red, green and blue bytes of each pixel, rows
// from top to bottom, pixels from left to right, no padding at row ends. Copies copy the pixels.
class VImageBuffer
{
public:
    VImageBuffer() = default;
    // A block of width x height x 3 bytes, zeroed.
    VImageBuffer(std::int64_t width, std::int64_t height);
    // A block of that size whose bytes are left as they come, for a caller that writes every one:
    // a window's picture is megabytes, zeroed for nothing on every frame otherwise.
    static VImageBuffer ForOverwrite(std::int64_t width, std::int64_t height);
    VImageBuffer(const VImageBuffer& other);
    VImageBuffer& operator=(const VImageBuffer& other);
    VImageBuffer(VImageBuffer&& other) noexcept = default;
    VImageBuffer& operator=(VImageBuffer&& other) noexcept = default;

    std::int64_t GetWidth() const { return width; }
    std::int64_t GetHeight() const { return height; }
    std::uint8_t* GetPixels() { return pixels.get(); }
    const std::uint8_t* GetPixels() const { return pixels.get(); }
    std::size_t GetByteCount() const { return static_cast<std::size_t>(width * height * 3); }
    // Whether there is a block; a 0 x 0 render has one, empty.
    bool IsValid() const { return pixels != nullptr; }

private:
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
};
