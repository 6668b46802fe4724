#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Checksum of block data: the reflected CRC-32 of polynomial 0xEDB88320 started from 0 and
// without the final inversion ("abc" gives 0xCA6598D0). A result of 0 means "not checked".
std::uint32_t BlockCrc32(const void* data, std::size_t size);

// Copies and checksums go through data in pieces of this size: a piece just written or read is
// still in the processor's second-level cache when the checksum reads it.
constexpr std::size_t BLOCK_CRC_PIECE = 256 * 1024;

// The checksum of data given piece after piece: the value of BlockCrc32 over all of them in order.
class VBlockCrc32
{
public:
    void Add(const void* data, std::size_t size);
    std::uint32_t GetValue() const { return ~state; }

private:
    std::uint32_t state = 0xFFFFFFFFu;
};

// Fills size bytes at destination piece by piece, each by fill(offset, piece, length), and gives
// the checksum of what was filled, taken of each piece while it is in the cache, so that the bytes
// come from memory once. Stops with false at the first piece that fill does not give.
using VPieceFill = std::function<bool(std::size_t offset, std::uint8_t* piece, std::size_t length)>;
bool FillWithBlockCrc32(std::uint8_t* destination, std::size_t size, const VPieceFill& fill, std::uint32_t& crc);

// Copies size bytes and returns the checksum of the copy, taken piece by piece as above.
std::uint32_t CopyWithBlockCrc32(void* destination, const void* source, std::size_t size);
