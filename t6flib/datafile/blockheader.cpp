/*
 * Copies block headers out of raw bytes and checks their marks by value.
 */
#include "t6flib/datafile/blockheader.h"

#include <cstring>

VBlockHeader CopyBlockHeader(const void* bytes)
{
    VBlockHeader header;
    std::memcpy(&header, bytes, sizeof(header));
    return header;
}

bool HasBlockMark(const VBlockHeader& header)
{
    // The eighth byte may hold anything here.
    return std::memcmp(header.mark, BLOCK_MARK, 7) == 0;
}

bool HasCompleteBlockMark(const VBlockHeader& header)
{
    return std::memcmp(header.mark, BLOCK_MARK, 8) == 0;
}
