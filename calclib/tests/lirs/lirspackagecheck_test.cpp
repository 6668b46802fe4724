/*
 * Checks CheckLirsPackage by packing small files with MakeZip and reading the text it returns: an
 * empty report means the archive matches the expected members, and a fault shows as a known phrase
 * in it. The tests write their files into a VScratchFolder, pack them and hand over expected
 * members in archive order. An expected member is given as exact bytes, as a record size with
 * chosen records, or as a JPEG size. The files have to be on disk before MakeZip runs.
 */
#include "calclib/tests/fixtures/lirspackagecheck.h"

#include "calclib/lirs/lirszip.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

// The checker itself: a package off in any of the ways the receiver refuses is reported.
TEST(LirsPackageChecker, ReportsEveryFault)
{
    // In every row but "other bytes" the packed and the expected bytes are equal, so a fault there
    // can only come from the rules on the content itself. The byte order mark stands in a literal
    // of its own because the A after \xBF is a hex digit and would join the escape.
    const struct
    {
        const char* what;
        std::string bytes;   // of the packed member t.csv, or x.xml for a name ending in ".xml"
        const char* name;
        std::string expected; // what the test expects of it
        // Null means that the report must be empty.
        const char* fault;   // a part of the report
    } cases[] = {
        {"a good table", "A;B\r\n1;2\r\n", "t.csv", "A;B\r\n1;2\r\n", nullptr},
        {"a quoted field", "A;B\r\n\"1;x\";2\r\n", "t.csv", "A;B\r\n\"1;x\";2\r\n", nullptr},
        {"a byte order mark", "\xEF\xBB\xBF" "A;B\r\n", "t.csv", "\xEF\xBB\xBF" "A;B\r\n", "byte order mark"},
        {"a bare line feed", "A;B\n1;2\r\n", "t.csv", "A;B\n1;2\r\n", "bare line break"},
        {"no line end at the end", "A;B\r\n1;2", "t.csv", "A;B\r\n1;2", "does not end with CR LF"},
        {"a short row", "A;B\r\n1\r\n", "t.csv", "A;B\r\n1\r\n", "has 1 fields"},
        {"a field shifted by a bare separator", "A;B\r\n1;x;2\r\n", "t.csv", "A;B\r\n1;x;2\r\n", "has 3 fields"},
        {"a byte CP1251 lacks", "A\r\n\x98\r\n", "t.csv", "A\r\n\x98\r\n", "not CP1251"},
        {"other bytes", "A;B\r\n1;2\r\n", "t.csv", "A;B\r\n1;3\r\n", "differs"},
        {"an XML that does not parse", "<a><b></a>", "x.xml", "<a><b></a>", "does not parse"},
        {"a good XML", "<a/>\n", "x.xml", "<a/>\n", nullptr},
    };
    for (const auto& c : cases)
    {
        // A folder for each case, so t.csv and p.zip of the previous row cannot be picked up.
        const VScratchFolder scratch;
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // packing. Binary mode keeps the line ends exactly as the row gives them.
        std::ofstream(scratch / c.name, std::ios::binary) << c.bytes;
        const std::filesystem::path archive = scratch / "p.zip";
        // Widening char by char is enough because the names are plain ASCII.
        ASSERT_TRUE(MakeZip(scratch.GetPath().string() + "/", {std::wstring(c.name, c.name + strlen(c.name))},
                            archive.string()));
        const std::string report = CheckLirsPackage(archive, {{c.name, c.expected}});
        if (c.fault)
            EXPECT_NE(report.find(c.fault), std::string::npos) << c.what << ": " << report;
        else
            EXPECT_EQ(report, "") << c.what;
    }
}

// One plain and one encrypted archive hold the same two members, so each check below changes a
// single thing.
TEST(LirsPackageChecker, ReportsMembersOrderEncryptionAndRecords)
{
    const VScratchFolder scratch;
    std::ofstream(scratch / "a.csv", std::ios::binary) << "A\r\n";
    // Six bytes make two records of three; record 1, counted from zero, is 04 05 06.
    std::ofstream(scratch / "b.dat", std::ios::binary) << std::string("\x01\x02\x03\x04\x05\x06", 6);
    const std::string work = scratch.GetPath().string() + "/";
    const std::filesystem::path plain = scratch / "plain.zip";
    const std::filesystem::path locked = scratch / "locked.zip";
    ASSERT_TRUE(MakeZip(work, {L"a.csv", L"b.dat"}, plain.string()));
    ASSERT_TRUE(MakeZip(work, {L"a.csv", L"b.dat"}, locked.string(), "secret-1"));
    const VLirsExpectedMember a{"a.csv", "A\r\n"};
    const VLirsExpectedMember b{"b.dat", 3, {{1, "\x04\x05\x06"}}};
    EXPECT_EQ(CheckLirsPackage(plain, {a, b}), "");
    EXPECT_EQ(CheckLirsPackage(locked, {a, b}, "secret-1"), "");
    // Order counts: the same two members swapped are a fault, and so is a member the list does not
    // name.
    EXPECT_NE(CheckLirsPackage(plain, {b, a}).find("members"), std::string::npos);
    EXPECT_NE(CheckLirsPackage(plain, {a}).find("members"), std::string::npos);
    // Leaving the password out says that the package is expected to be unencrypted, and giving one
    // says the opposite; a mismatch is reported either way.
    EXPECT_NE(CheckLirsPackage(locked, {a, b}).find("encrypted True"), std::string::npos);
    EXPECT_NE(CheckLirsPackage(plain, {a, b}, "secret-1").find("encrypted False"), std::string::npos);
    EXPECT_NE(CheckLirsPackage(locked, {a, b}, "secret-2").find("cannot be read"), std::string::npos);
    // Only the last byte of record 0 differs, 04 against 03.
    EXPECT_NE(CheckLirsPackage(plain, {a, {"b.dat", 3, {{0, "\x01\x02\x04"}}}}).find("record 0"),
              std::string::npos);
    // Six bytes in records of four leave two over; the size is checked even with no records
    // listed.
    EXPECT_NE(CheckLirsPackage(plain, {a, {"b.dat", 4, {}}}).find("no whole records"), std::string::npos);
}

// Baseline and progressive JPEGs carry different frame header markers, so both kinds are packed.
TEST(LirsPackageChecker, ReadsTheSizeOfAJpegFromItsFrameHeader)
{
    const VScratchFolder scratch;
    for (const auto& [name, progressive] : {std::pair{"baseline.jpg", false}, std::pair{"progressive.jpg", true}})
    {
        // Unequal sides make a swap of width and height visible.
        const std::vector<std::uint8_t> jpeg =
            MakeJpeg8(37, 21, 3, [](int x, int y, int c) { return static_cast<std::uint8_t>(x * 5 + y * 3 + c); }, 75,
                      progressive);
        std::ofstream(scratch / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    std::ofstream(scratch / "text.jpg", std::ios::binary) << "not a picture";
    const std::filesystem::path archive = scratch / "p.zip";
    ASSERT_TRUE(MakeZip(scratch.GetPath().string() + "/", {L"baseline.jpg", L"progressive.jpg", L"text.jpg"},
                        archive.string()));
    const VLirsExpectedMember text{"text.jpg", VLirsJpegSize{37, 21}};
    const std::string report = CheckLirsPackage(
        archive, {{"baseline.jpg", VLirsJpegSize{37, 21}}, {"progressive.jpg", VLirsJpegSize{37, 21}}, text});
    // The fault of one member must not be reported against the two good ones.
    EXPECT_NE(report.find("text.jpg: JPEG size None, expected (37, 21)"), std::string::npos) << report;
    EXPECT_EQ(report.find("baseline.jpg: "), std::string::npos) << report;
    EXPECT_EQ(report.find("progressive.jpg: "), std::string::npos) << report;
    // The sizes read width first: the 37 by 21 picture fails against 21 by 37.
    EXPECT_NE(CheckLirsPackage(archive, {{"baseline.jpg", VLirsJpegSize{21, 37}},
                                         {"progressive.jpg", VLirsJpegSize{37, 21}}, text})
                  .find("baseline.jpg: JPEG size (37, 21), expected (21, 37)"),
              std::string::npos);
}
