/*
 * Checks Sha256Hex, which turns a whole byte string into 64 lower-case hex digits, against
 * published digests and on a message with an embedded NUL.
 */
#include "baselib/crypto/sha256.h"

#include <gtest/gtest.h>

#include <string>

// The example results published with FIPS 180-4, and the two-block messages whose padding
// moves into a further block.
TEST(Sha256Hex, GivesTheStandardDigestsInLowerCase)
{
    struct Case
    {
        const char* name;
        std::string message;
        const char* digest;
    };
    // The 56-byte message needs a second block: with the marker byte and the 8 length bytes it
    // comes to 65, one more than a block holds.
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"56 bytes", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"112 bytes",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sha256Hex(c.message), c.digest);
    }
}

TEST(Sha256Hex, HashesEveryByteIncludingNul)
{
    // The explicit length is needed, because building the string from the literal alone would stop
    // at the NUL. Comparing with "a" catches a hash that stops there, and with "ab" one that skips
    // it.
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(Sha256Hex(withNul).size(), 64u);
    EXPECT_NE(Sha256Hex(withNul), Sha256Hex("a"));
    EXPECT_NE(Sha256Hex(withNul), Sha256Hex("ab"));
}
