/*
 * Checks Base64 in both directions, with padding written on encoding but optional on decoding.
 */
#include "baselib/helpers/base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodeAndDecodeKnownTexts)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
        {"any carnal pleasure.", "YW55IGNhcm5hbCBwbGVhc3VyZS4="},
    };
    for (const auto& [bytes, text] : cases)
    {
        EXPECT_EQ(Base64Encode(bytes), text) << bytes;
        EXPECT_EQ(Base64Decode(text), bytes) << text;
    }
}

TEST(Base64, UnpaddedFinalGroups)
{
    // Three digits carry 18 bits, enough for two bytes; two digits carry 12, enough for one.
    EXPECT_EQ(Base64Decode("YWI"), "ab");
    EXPECT_EQ(Base64Decode("YQ"), "a");
    EXPECT_EQ(Base64Decode("YWJjZA"), "abcd");
}

TEST(Base64, AllByteValuesRoundTripWithoutLineBreaks)
{
    // 256 leaves remainder 1 when divided by 3, so three rounds put each byte value at each
    // position of a three-byte group.
    std::string bytes;
    for (int round = 0; round < 3; ++round)
    {
        for (int value = 0; value < 256; ++value)
            bytes.push_back(static_cast<char>(value));
    }
    std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(Base64Decode(text), bytes);
    EXPECT_EQ(Base64Encode("\xFB\xFF"), "+/8=");
}
