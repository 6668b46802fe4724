/*
 * Pins down two digests: VSHA1, which departs from plain SHA-1 when the message length is 55
 * modulo 64, and VStandardSHA1, which follows the standard. Small helpers turn a byte string into
 * each digest. The tests then compare the results with fixed vectors, with each other over many
 * lengths, and with StandardSha1OfFile. Both objects are used in the same order: add bytes, then
 * call Final for the hex string.
 */
#include "baselib/core/exception.h"
#include "baselib/crypto/sha1.h"
#include "baselib/crypto/standardsha1.h"
#include "baselib/platform/fspath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

std::string SignatureDigest(const std::string& bytes)
{
    // Feeds one byte at a time on purpose: the feeding test compares this result with a single
    // AddBytes call.
    VSHA1 sha;
    for (char byte : bytes)
        sha.AddByte(static_cast<unsigned char>(byte));
    return sha.Final();
}

std::string StandardDigest(const std::string& bytes)
{
    VStandardSHA1 sha;
    sha.AddBytes(bytes);
    return sha.Final();
}

std::string Pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    // The cast keeps the low 8 bits, so the bytes run 3, 10, 17 and wrap after 255. As 7 is odd,
    // the sequence repeats only after 256 bytes.
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

} // namespace

TEST(Sha1Test, KnownDigests)
{
    // Standard test vectors (FIPS 180 examples), and, for lengths 55 and 119, digests with the
    // early second padding block, computed by an independent implementation of that rule.
    struct Row
    {
        std::string message;
        const char* signature;
        const char* standard;
    };
    // At length 55 the message, the marker byte and the 8 length bytes fill exactly 64 bytes, so
    // the standard needs one block. 119 is 64 + 55 and meets the same edge in the second block.
    // Only these two rows have differing columns.
    const std::vector<Row> rows = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(55, 'a'), "95e1bd51a218fc017dc138e5b214c6240d0c8ccb", "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699", "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d", "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(119, 'a'), "4f081f9ea429e05bdcce9372f6e5973eac42c06b", "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.message.size());
        EXPECT_EQ(SignatureDigest(row.message), row.signature);
        EXPECT_EQ(StandardDigest(row.message), row.standard);
    }
}

TEST(Sha1Test, DiffersFromStandardOnlyForLength55Modulo64)
{
    for (std::size_t length = 0; length <= 300; ++length)
    {
        const std::string bytes = Pattern(length);
        const std::string signature = SignatureDigest(bytes);
        ASSERT_EQ(signature.size(), 40u);
        EXPECT_EQ(signature.find_first_not_of("0123456789abcdef"), std::string::npos);
        // Up to 300 this branch is taken for 55, 119, 183 and 247.
        if (length % 64 == 55)
            EXPECT_NE(signature, StandardDigest(bytes)) << length;
        else
            EXPECT_EQ(signature, StandardDigest(bytes)) << length;
    }
}

TEST(Sha1Test, FeedingStylesAgreeAndObjectsRestart)
{
    // The Cyrillic text gives bytes above 127, which are negative where char is signed, so the
    // digest must treat them as unsigned.
    const std::string text = "Подпись отчета: " + Pattern(200);
    VSHA1 bytes;
    bytes.AddBytes(text);
    EXPECT_EQ(bytes.Final(), SignatureDigest(text));
    bytes.Reset();
    bytes.AddBytes("abc");
    EXPECT_EQ(bytes.Final(), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // The standard digest fed in pieces, and reused after Final.
    VStandardSHA1 pieces;
    // 13 does not divide 64, so pieces straddle block boundaries; substr shortens the last one.
    for (std::size_t i = 0; i < text.size(); i += 13)
        pieces.AddBytes(text.substr(i, 13));
    EXPECT_EQ(pieces.Final(), StandardDigest(text));
    pieces.AddBytes("abc");
    EXPECT_EQ(pieces.Final(), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1Test, StandardDigestOfFile)
{
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("sha1_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A Cyrillic name, opened under the "C" locale the tests run in.
    const auto path = dir / ToFsPath(L"обновление.bin");
    // Larger than the read buffer and of length 55 modulo 64.
    const std::string contents = Pattern(3 * 65536 + 55);
    {
        // The inner scope closes the stream, so all bytes are written before the file is read
        // back.
        std::ofstream out(path, std::ios::binary);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }
    EXPECT_EQ(StandardSha1OfFile(path), StandardDigest(contents));
    // At this length the two digests differ, so this shows which of them the file function uses.
    EXPECT_NE(StandardSha1OfFile(path), SignatureDigest(contents));
    try
    {
        StandardSha1OfFile(dir / ToFsPath(L"нет такого.bin"));
        // ADD_FAILURE lets the test go on to remove the directory, where FAIL would return at
        // once.
        ADD_FAILURE() << "a missing file was read";
    }
    catch (const VException& error)
    {
        EXPECT_NE(error.GetDetails().find(L"нет такого.bin"), std::wstring::npos);
    }
    std::filesystem::remove_all(dir);
}
