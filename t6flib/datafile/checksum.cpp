#include "t6flib/datafile/checksum.h"

#include "baselib/platform/vectorstate.h"

#include <algorithm>
#include <cstring>

#include <isa-l/crc.h>

std::uint32_t BlockCrc32(const void* data, std::size_t size)
{
    VBlockCrc32 crc;
    crc.Add(data, size);
    return crc.GetValue();
}

void VBlockCrc32::Add(const void* data, std::size_t size)
{
    // ISA-L keeps the register inverted before and after, as zlib does, and folds the data with
    // carry-less multiplication, choosing the widest the processor has: the state starts from all
    // ones, each call goes on from the one before, and the inverted state is the plain register
    // started from 0. An empty piece may have no address and is not passed on.
    if (size == 0)
        return;
    state = crc32_gzip_refl(state, static_cast<const unsigned char*>(data), size);
    // Its widest folding returns with the upper vector halves in use, which would slow every later
    // call into the maths library of this thread and of the threads it starts.
    ClearUpperVectorState();
}

bool FillWithBlockCrc32(std::uint8_t* destination, std::size_t size, const VPieceFill& fill, std::uint32_t& crc)
{
    VBlockCrc32 sum;
    for (std::size_t done = 0; done < size;)
    {
        const std::size_t piece = std::min(BLOCK_CRC_PIECE, size - done);
        if (!fill(done, destination + done, piece))
            return false;
        sum.Add(destination + done, piece);
        done += piece;
    }
    crc = sum.GetValue();
    return true;
}

std::uint32_t CopyWithBlockCrc32(void* destination, const void* source, std::size_t size)
{
    const auto* from = static_cast<const std::uint8_t*>(source);
    std::uint32_t crc = 0;
    FillWithBlockCrc32(static_cast<std::uint8_t*>(destination), size,
                       [from](std::size_t offset, std::uint8_t* piece, std::size_t length) {
                           std::memcpy(piece, from + offset, length);
                           return true;
                       },
                       crc);
    return crc;
}
