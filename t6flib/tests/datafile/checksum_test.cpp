#include "t6flib/datafile/checksum.h"

#include <gtest/gtest.h>

#include <string>

TEST(ChecksumTest, KnownValues)
{
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"abc", 0xCA6598D0u},
        {"123456789", 0x2DFD2D88u},
        {std::string(64, '\0'), 0u}, // all zero bytes: no checksum
        {"", 0u},
    };
    for (const auto& [text, crc] : cases)
        EXPECT_EQ(BlockCrc32(text.data(), text.size()), crc) << text;
}
