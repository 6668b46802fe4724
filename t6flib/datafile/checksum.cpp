#include "t6flib/datafile/checksum.h"

#include "baselib/platform/vectorstate.h"

#include <isa-l/crc.h>

std::uint32_t BlockCrc32(const void* data, std::size_t size)
{
    // ISA-L keeps the register inverted before and after, as zlib does, and folds the data with
    // carry-less multiplication, choosing the widest the processor has: starting it from all ones
    // and inverting its result gives the plain register started from 0. An empty buffer may have no
    // address and is not passed on.
    if (size == 0)
        return 0;
    const std::uint32_t crc = ~crc32_gzip_refl(0xFFFFFFFFu, static_cast<const unsigned char*>(data), size);
    // Its widest folding returns with the upper vector halves in use, which would slow every later
    // call into the maths library of this thread and of the threads it starts.
    ClearUpperVectorState();
    return crc;
}
