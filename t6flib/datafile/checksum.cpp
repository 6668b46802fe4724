#include "t6flib/datafile/checksum.h"

#include <zlib.h>

std::uint32_t BlockCrc32(const void* data, std::size_t size)
{
    // zlib inverts the register before and after; starting it from all ones and inverting
    // its result gives the plain register started from 0.
    if (size == 0)
        return 0;
    return ~static_cast<std::uint32_t>(
        crc32_z(0xFFFFFFFFUL, static_cast<const Bytef*>(data), size));
}
