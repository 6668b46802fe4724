#pragma once

// SHA-1 digest of report signatures.
//
// The compression is that of FIPS 180-4, but the final padding takes a second block already
// when the last block holds 55 bytes (0x80 then fills its 56th byte). For a message whose
// length modulo 64 is 55 the digest therefore differs from standard SHA-1. Signatures
// stored in existing documents were made this way and verify only with it; anything else
// (checksums of downloaded files) uses VStandardSHA1 of standardsha1.h.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class VSHA1
{
public:
    VSHA1() { Reset(); }

    void Reset();
    void AddByte(unsigned char byte);
    void AddBytes(std::string_view bytes);
    // The digest as 40 lowercase hexadecimal digits. The object is finished afterwards:
    // every digest takes a fresh object (or Reset).
    std::string Final();

private:
    void Transform(const unsigned char* block);

    std::array<std::uint32_t, 5> state{};
    std::array<unsigned char, 64> block{};
    std::size_t blockSize = 0;
    std::uint64_t bitCount = 0;
};
