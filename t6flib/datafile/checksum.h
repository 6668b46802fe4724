#pragma once

#include <cstddef>
#include <cstdint>

// Checksum of block data: the reflected CRC-32 of polynomial 0xEDB88320 started from 0 and
// without the final inversion ("abc" gives 0xCA6598D0). A result of 0 means "not checked".
std::uint32_t BlockCrc32(const void* data, std::size_t size);
