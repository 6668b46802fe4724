#include "t6flib/datafile/checksum.h"

#include "baselib/platform/vectorstate.h"

#include <gtest/gtest.h>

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
