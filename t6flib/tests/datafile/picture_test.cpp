/*
 * Checks the tagged record form of VPicture byte by byte, then its copying, clearing and file
 * access. WriteTaggedPicture produces one reference record; the tests cut it up and join it again
 * with other format fields or a wrong signature, and ReadPicture loads each variant through a data
 * block. Words builds the 32-bit fields of these records.
 */
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Appends each value as its 4 bytes in the machine's own order, as they lie in the block.
std::string Words(std::initializer_list<std::uint32_t> values)
{
    std::string bytes;
    for (std::uint32_t value : values)
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes;
}

// A record block over the bytes, read as one picture.
bool ReadPicture(const std::string& bytes, VPicture& picture)
{
    VDataBlock block;
    if (!block.Create(1, ELEMENT_USER_DEFINED, bytes.size(), 1, 0, 1, false, false))
        return false;
    std::memcpy(block.GetData(), bytes.data(), bytes.size());
    std::uint64_t offset = 0;
    // The offset must also end at the last byte, so a reader that stops early or runs on counts as
    // failed.
    return ReadTaggedPicture(block, picture, offset) && offset == bytes.size();
}

VTime SomeTime()
{
    // Minute and second are not set here; the milliseconds are there to be compared through
    // ToString(3).
    VTime time;
    time.year = 2024, time.month = 3, time.day = 9, time.hour = 11, time.millisecond = 250;
    return time;
}

} // namespace

TEST(PictureTest, RecordFormAndFormatTexts)
{
    VPicture picture;
    const std::string png(100, '\x5A');
    picture.Set(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), L"image/png", 12, 3456, SomeTime(), 4);
    // "image/png" has 9 bytes and 8 in front, the image 100 and 8 in front: 17 + 20 + 108 + 16 =
    // 161.
    EXPECT_EQ(TaggedPictureSize(picture), (9u + 8) + 20 + (100 + 8) + 16);
    ASSERT_EQ(TaggedPictureSize(picture), 161u);
    VDataBlock block;
    ASSERT_TRUE(block.Create(246, ELEMENT_USER_DEFINED, 161, 1, 0, 1, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(WriteTaggedPicture(block, picture, offset));
    const std::string stored(reinterpret_cast<const char*>(block.GetData()), 161);
    EXPECT_EQ(stored.substr(0, 16), Words({0xABECAE06, 12, 3456, 4}));
    EXPECT_EQ(stored.substr(16, 17), Words({0xABECAE13, 9}) + "image/png");
    // The image comes last, at 16 + 17 + 20 + 8 = 61.
    EXPECT_EQ(stored.substr(161 - 100), png);

    // The same record with the format stored as UTF-16 units, and with no format at all.
    const std::string tail = stored.substr(16 + 17);
    const std::string head = stored.substr(0, 16);
    VPicture wide;
    // The length 3 counts UTF-16 units, not bytes, so 6 bytes follow. The string needs its
    // explicit size because of the zeros in it.
    ASSERT_TRUE(ReadPicture(head + Words({0xABECAE01, 3}) + std::string("j\0p\0g\0", 6) + tail, wide));
    EXPECT_EQ(wide.name, L"jpg");
    EXPECT_EQ(wide.image, picture.image);
    EXPECT_EQ(wide.time.ToString(3), SomeTime().ToString(3));
    EXPECT_EQ(wide.GetType(), 4);

    VPicture unnamed;
    // Set beforehand to show that an empty format replaces an old name instead of leaving it.
    unnamed.name = L"старое";
    ASSERT_TRUE(ReadPicture(head + Words({0xABECAE13, 0}) + tail, unnamed));
    EXPECT_EQ(unnamed.name, L"");
    EXPECT_EQ(unnamed.id, 3456);

    // A record with a wrong signature leaves the picture as it was.
    ASSERT_FALSE(ReadPicture(Words({0xABECAE05}) + stored.substr(4), unnamed));
    EXPECT_EQ(unnamed.id, 3456);
    EXPECT_EQ(unnamed.name, L"");
}

TEST(PictureTest, SetCopiesAndClearEmpties)
{
    std::uint8_t bytes[] = {1, 2, 3};
    VPicture picture;
    picture.Set(bytes, sizeof(bytes), L"image/jpeg", 7, 70, SomeTime(), 2);
    // Changes the source after Set; the picture must still hold 1, 2, 3.
    bytes[0] = 9;
    EXPECT_EQ(picture.image, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(picture.name, L"image/jpeg");
    EXPECT_EQ(picture.frameIndex, 7);
    EXPECT_EQ(picture.id, 70);
    EXPECT_EQ(picture.GetType(), 2);

    picture.Clear();
    EXPECT_TRUE(picture.image.empty());
    EXPECT_TRUE(picture.name.empty());
    // The cleared frame index is -1, not 0 like the id and the type.
    EXPECT_EQ(picture.frameIndex, -1);
    EXPECT_EQ(picture.id, 0);
    EXPECT_EQ(picture.GetType(), 0);
    EXPECT_TRUE(picture.time.IsEmpty());
}

class PictureFileTest : public VTestFolder
{
};

TEST_F(PictureFileTest, FilesByteForByte)
{
    std::string bytes = "\x89PNG\r\n\x1A\n";
    // Zeros, 0xFF and the line ends above would expose text translation or a stop at the first
    // zero. The length is given since the literal begins with a zero.
    bytes += std::string("\0\xFF\0", 3);
    WriteBytes(Path("in.png"), bytes);

    VPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(Path("in.png"), L"image/png", 5, 50, SomeTime(), 3));
    EXPECT_EQ(std::string(picture.image.begin(), picture.image.end()), bytes);
    EXPECT_EQ(picture.name, L"image/png");
    EXPECT_EQ(picture.frameIndex, 5);
    EXPECT_EQ(picture.id, 50);
    EXPECT_EQ(picture.GetType(), 3);

    // An older, longer file is replaced whole.
    WriteBytes(Path("снимок.png"), std::string(100, 'x'));
    // The picture has 11 bytes; without truncation, 89 of the old 100 would remain behind them.
    ASSERT_TRUE(picture.SaveToFile(Path("снимок.png")));
    EXPECT_EQ(ReadBytes(Path("снимок.png")), bytes);

    // Neither a missing file nor a folder is read; the picture stays as it was.
    for (const char* name : {"missing.png", ""})
    {
        EXPECT_FALSE(picture.LoadFromFile(Path(name), L"image/jpeg", 1, 1, VTime(), 1)) << name;
        EXPECT_EQ(picture.frameIndex, 5);
        EXPECT_EQ(picture.name, L"image/png");
        EXPECT_EQ(picture.image.size(), bytes.size());
    }
    // Missing parent folders are not created.
    EXPECT_FALSE(picture.SaveToFile(Path("no/such/folder.png")));

    // A picture without bytes writes an empty file.
    picture.Clear();
    ASSERT_TRUE(picture.SaveToFile(Path("снимок.png")));
    EXPECT_EQ(ReadBytes(Path("снимок.png")), "");
}
