/*
 * Computes a SHA-1 style digest over bytes that may arrive in pieces. Bytes gather in a 64-byte
 * block, and each full block is mixed into the five state words. Final pads the rest, mixes it in
 * and prints the state, which it leaves changed, so Reset must come before another message.
 */
#include "baselib/crypto/sha1.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t RotateLeft(std::uint32_t value, int bits)
{
    // Valid for 1 to 31 bits: with 0 the right shift would be by 32, which is undefined.
    return (value << bits) | (value >> (32 - bits));
}

} // namespace

void VSHA1::Reset()
{
    state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    blockSize = 0;
    bitCount = 0;
}

void VSHA1::AddByte(unsigned char byte)
{
    block[blockSize++] = byte;
    if (blockSize == block.size())
    {
        // Only full blocks are counted here; Final adds the bits of the unfinished one.
        bitCount += 512;
        Transform(block.data());
        blockSize = 0;
    }
}

void VSHA1::AddBytes(std::string_view bytes)
{
    for (char byte : bytes)
        AddByte(static_cast<unsigned char>(byte));
}

std::string VSHA1::Final()
{
    // Counted before the padding byte goes in, since the length covers the message alone: 3 bytes
    // give 24.
    bitCount += 8 * static_cast<std::uint64_t>(blockSize);
    // There is always room, because AddByte empties the block as soon as it is full.
    block[blockSize++] = 0x80;
    // 56, not 57: a last block of 55 bytes takes a second block (see the header).
    if (blockSize >= 56)
    {
        std::fill(block.begin() + blockSize, block.end(), 0);
        Transform(block.data());
        blockSize = 0;
    }
    std::fill(block.begin() + blockSize, block.begin() + 56, 0);
    // The length goes into the last eight bytes, highest byte first.
    for (int i = 0; i < 8; ++i)
        block[56 + i] = static_cast<unsigned char>(bitCount >> (56 - 8 * i));
    Transform(block.data());
    blockSize = 0;

    std::string text;
    char word[9];
    for (std::uint32_t h : state)
    {
        // Padding to eight digits keeps leading zeros, so the text is always 40 characters long.
        std::snprintf(word, sizeof word, "%08x", h);
        text += word;
    }
    return text;
}

void VSHA1::Transform(const unsigned char* data)
{
    std::uint32_t w[80];
    // Words are read highest byte first, whatever the machine's own byte order.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(data[4 * i]) << 24 | std::uint32_t(data[4 * i + 1]) << 16 |
               std::uint32_t(data[4 * i + 2]) << 8 | std::uint32_t(data[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i)
    {
        std::uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        // Computed before the shifting below, which overwrites the values it needs.
        const std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}
