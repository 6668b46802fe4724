#include "t6flib/datafile/checksum.h"

#include "baselib/platform/vectorstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The checksum by its definition, one bit at a time: the reflected register of polynomial
// 0xEDB88320, started from 0, without the final inversion.
std::uint32_t BitwiseCrc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

} // namespace

TEST(ChecksumTest, KnownValues)
{
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"abc", 0xCA6598D0u},
        {"123456789", 0x2DFD2D88u},
        {std::string(64, '\0'), 0u}, // all zero bytes: no checksum
        {"", 0u},
    };
    for (const auto& [text, crc] : cases)
    {
        EXPECT_EQ(BlockCrc32(text.data(), text.size()), crc) << text;
        EXPECT_EQ(BitwiseCrc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), crc) << text;
    }
    EXPECT_EQ(BlockCrc32(nullptr, 0), 0u);
}

// The fast paths fold whole vectors and finish the head and tail bytewise: every length up to a few
// vectors, from every start within one, must give the value of the definition.
TEST(ChecksumTest, EveryShortLengthAndAlignmentMatchesDefinition)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(300 + 64, 14);
    for (std::size_t start = 0; start < 64; ++start)
    {
        for (std::size_t size = 0; size <= 300; ++size)
        {
            ASSERT_EQ(BlockCrc32(bytes.data() + start, size), BitwiseCrc32(bytes.data() + start, size))
                << "start " << start << ", size " << size;
        }
    }
}

TEST(ChecksumTest, MegabytesMatchDefinition)
{
    for (const std::size_t size : {std::size_t(1) << 20, (std::size_t(3) << 20) + 7})
    {
        const std::vector<std::uint8_t> bytes = RandomBytes(size + 1, static_cast<std::uint32_t>(size));
        EXPECT_EQ(BlockCrc32(bytes.data() + 1, size), BitwiseCrc32(bytes.data() + 1, size)) << size;
    }
}

// Zero bytes leave a register started from 0 at 0, so a buffer past 4 GiB whose data lies in its
// last kilobyte has the checksum of that kilobyte. A length cut to 32 bits, or a last piece
// dropped, sees only zeros. The zeros are untouched calloc pages and take no memory.
TEST(ChecksumTest, BuffersPastFourGibibytes)
{
    const std::size_t zeros = (std::size_t(1) << 32) + 16;
    const std::vector<std::uint8_t> tail = RandomBytes(1000, 4);
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer(
        static_cast<std::uint8_t*>(std::calloc(zeros + tail.size(), 1)), &std::free);
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer.get() + zeros, tail.data(), tail.size());
    const std::uint32_t expected = BitwiseCrc32(tail.data(), tail.size());
    ASSERT_NE(expected, 0u);
    EXPECT_EQ(BlockCrc32(buffer.get(), zeros + tail.size()), expected);
}

// The widest folding runs on megabytes; afterwards the upper vector halves are free again, so that
// the maths library of the thread (and of threads it starts) runs at its own speed.
TEST(ChecksumTest, LeavesNoUpperVectorStateInUse)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(std::size_t(1) << 20, 3);
    EXPECT_NE(BlockCrc32(bytes.data(), bytes.size()), 0u);
    EXPECT_FALSE(IsUpperVectorStateInUse());
}

// A checksum given its data in pieces, empty ones among them, has the value of the whole.
TEST(ChecksumTest, PiecesGiveTheChecksumOfTheWhole)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(3 * BLOCK_CRC_PIECE + 77, 21);
    const std::uint32_t whole = BitwiseCrc32(bytes.data(), bytes.size());
    const std::vector<std::vector<std::size_t>> splits = {
        {bytes.size()},
        {1, bytes.size() - 1},
        {0, 5, 0, 64, 1000, bytes.size() - 1069, 0},
        {BLOCK_CRC_PIECE - 1, BLOCK_CRC_PIECE + 2, bytes.size() - 2 * BLOCK_CRC_PIECE - 1},
    };
    for (const auto& split : splits)
    {
        VBlockCrc32 crc;
        std::size_t at = 0;
        for (const std::size_t size : split)
        {
            crc.Add(bytes.data() + at, size);
            at += size;
        }
        ASSERT_EQ(at, bytes.size());
        EXPECT_EQ(crc.GetValue(), whole) << split.size() << " pieces";
    }
    EXPECT_EQ(VBlockCrc32().GetValue(), 0u);
    EXPECT_FALSE(IsUpperVectorStateInUse());
}

// The copy goes piece by piece: every byte arrives, whatever the length around the pieces' edges
// and the alignment, and the checksum is that of the definition.
TEST(ChecksumTest, CopyWithChecksumAcrossPieces)
{
    const std::size_t sizes[] = {0, 1, 63, BLOCK_CRC_PIECE - 1, BLOCK_CRC_PIECE, BLOCK_CRC_PIECE + 1,
                                 3 * BLOCK_CRC_PIECE + 5};
    const std::vector<std::uint8_t> bytes = RandomBytes(3 * BLOCK_CRC_PIECE + 5 + 3, 8);
    for (const std::size_t size : sizes)
    {
        for (const std::size_t start : {std::size_t(0), std::size_t(3)})
        {
            std::vector<std::uint8_t> copy(size + 2, 0xEE);
            const std::uint32_t crc = CopyWithBlockCrc32(copy.data() + 1, bytes.data() + start, size);
            EXPECT_EQ(crc, BitwiseCrc32(bytes.data() + start, size)) << size << " from " << start;
            EXPECT_TRUE(std::equal(bytes.begin() + start, bytes.begin() + start + size, copy.begin() + 1))
                << size << " from " << start;
            EXPECT_EQ(copy.front(), 0xEE) << "nothing written in front";
            EXPECT_EQ(copy.back(), 0xEE) << "nothing written behind";
        }
    }
    EXPECT_FALSE(IsUpperVectorStateInUse());
}

// A piece that cannot be given stops the filling: nothing after it is asked for or written.
TEST(ChecksumTest, FillStopsAtThePieceNotGiven)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(3 * BLOCK_CRC_PIECE, 9);
    std::vector<std::uint8_t> filled(bytes.size(), 0);
    std::vector<std::size_t> asked;
    const VPieceFill fill = [&](std::size_t offset, std::uint8_t* piece, std::size_t length) {
        asked.push_back(offset);
        if (offset >= BLOCK_CRC_PIECE)
            return false;
        std::memcpy(piece, bytes.data() + offset, length);
        return true;
    };
    std::uint32_t crc = 12345;
    EXPECT_FALSE(FillWithBlockCrc32(filled.data(), filled.size(), fill, crc));
    EXPECT_EQ(crc, 12345u) << "no checksum of a part";
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, BLOCK_CRC_PIECE}));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + BLOCK_CRC_PIECE, filled.begin()));
    EXPECT_TRUE(std::all_of(filled.begin() + BLOCK_CRC_PIECE, filled.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(IsUpperVectorStateInUse());
}
