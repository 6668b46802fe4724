/*
 * Checks which trip files VMainFile agrees to open, what it does with a second block of a type it
 * already holds, and how ParseNonNegativeInt reads a number. Write builds a trip file from a few
 * description fields and a list of block types, and its file object is gone before OpenError or a
 * test opens the same path again. Acceptance depends on the description and the block types
 * together, so the cases vary both.
 */
#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/mainfile.h"
#include "t6flib/datafile/datablock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fields not set here, the checksum among them, stay zero. The size must be the byte count of
// the data passed along with the header.
VBlockHeader Header(std::uint32_t type, std::uint32_t size)
{
    VBlockHeader header{};
    header.headerSize = BLOCK_HEADER_SIZE;
    header.storedSize = size;
    header.blockType = type;
    std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
    return header;
}

class MainFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps two test runs at the same time from sharing a folder, which
        // TearDown of one would delete under the other.
        folder = fs::temp_directory_path() / ("calclib_mainfile_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = FromFsPath(folder / "поездка.t6f");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Trip description fields: direction code (number, text), station code (number, text).
    struct VTrip
    {
        std::int32_t direction = 0;
        const char* directionText = "";
        std::int32_t station = 0;
        const char* stationText = "";
    };

    void Write(const VTrip& trip, const std::vector<std::uint32_t>& types)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_CREATE);
        std::uint8_t* description = file.GetFileHeader();
        std::memcpy(description + 24, &trip.direction, 4);
        // The offset 881 is odd, so the number is copied bytewise instead of being stored through
        // an int pointer.
        std::memcpy(description + 881, &trip.station, 4);
        // strncpy fills the rest of the 16 bytes with zeros but writes no terminator for a text of
        // 16 or more characters; the longest one used here has 5.
        std::strncpy(reinterpret_cast<char*>(description + 941), trip.directionText, 16);
        std::strncpy(reinterpret_cast<char*>(description + 957), trip.stationText, 16);
        for (std::uint32_t type : types)
        {
            const VBlockHeader header = Header(type, 4);
            file.AddBlock(&header, "data");
        }
    }

    // The message of a refused open, or nothing when the file opened.
    std::optional<std::wstring> OpenError()
    {
        VMainFile file;
        try
        {
            file.Open(path, VMappedFile::MODE_READ);
            return std::nullopt;
        }
        catch (const VException& e)
        {
            return e.GetMessage();
        }
    }

    fs::path folder;
    std::wstring path;
};

} // namespace

TEST_F(MainFileTest, TripFileCheck)
{
    struct Case
    {
        VTrip trip;
        std::vector<std::uint32_t> types;
        bool accepted;
        const char* what;
    };
    // Block 11 is needed by both kinds of trip, block 10 only by a way trip. A number other than 0
    // or a non-empty text counts as given, and exactly one of direction and station must be given:
    // {5, "", 0, "st"} is refused although the two come in different forms.
    const Case cases[] = {
        {{5, "", 0, ""}, {10, 11}, true, "a way trip with both blocks"},
        {{0, "12345", 0, ""}, {11, 10}, true, "a direction given as text"},
        {{5, "", 0, ""}, {11}, false, "a way trip without a-priori information"},
        {{5, "", 0, ""}, {10}, false, "no absolute coordinate"},
        {{0, "", 7, ""}, {11}, true, "a station trip needs no a-priori information"},
        {{0, "", 0, "st"}, {11}, true, "a station given as text"},
        {{5, "", 7, ""}, {10, 11}, false, "both a direction and a station"},
        {{0, "12345", 0, "st"}, {10, 11}, false, "both, as texts"},
        {{5, "", 0, "st"}, {10, 11}, false, "a direction number and a station text"},
        {{0, "", 0, ""}, {10, 11}, false, "neither a direction nor a station"},
    };
    for (const Case& c : cases)
    {
        // MODE_CREATE at the same path starts each case from a new file, so no blocks of the case
        // before remain.
        Write(c.trip, c.types);
        const auto error = OpenError();
        EXPECT_EQ(!error, c.accepted) << c.what;
        if (error)
        {
            EXPECT_EQ(*error, L"Неверный тип файла") << c.what;
        }
    }
}

TEST_F(MainFileTest, NoSecondBlockOfAType)
{
    Write({5, "", 0, ""}, {10, 11, 20});
    VMainFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    const std::uint64_t size = file.GetFileSize();
    const VBlockHeader header = Header(20, 4);
    // Type 20 is already there, so both calls return without an exception and leave the list as it
    // was. Only a null header throws.
    file.AddBlock(&header, "next");
    file.InsertBlock(&header, "next", 0);
    EXPECT_EQ(file.GetBlockCount(), 3u);
    EXPECT_EQ(file.GetFileSize(), size) << "nothing is written";
    EXPECT_THROW(file.AddBlock(nullptr, "next"), std::runtime_error);
    const VBlockHeader other = Header(21, 4);
    file.InsertBlock(&other, "more", 0);
    ASSERT_EQ(file.GetBlockCount(), 4u);
    // The new type went in at index 0, so the order is now 21, 10, 11, 20.
    EXPECT_EQ(file.FindBlock(21, 0), 0);

    // The block writer replaces the block of its type instead.
    VDataBlock block;
    ASSERT_TRUE(block.Create(20, ELEMENT_USER_DEFINED, 3, 1, 3, 0, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(block.Write("new", 3, offset));
    ASSERT_TRUE(block.Save(file)) << block.GetStatus();
    EXPECT_EQ(file.GetBlockCount(), 4u);
    // -1 for a second block of type 20: the save left a single one, and the count stayed at 4.
    EXPECT_EQ(file.FindBlock(20, 1), -1);
    VDataBlock read;
    ASSERT_TRUE(read.Load(file, 20, true));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.GetData()), 3), "new");
}

TEST(ParseNonNegativeInt, ReadsTheNumberAtTheStart)
{
    // The result -1 stands for "no number", which is why "-3" and an overflow by one, 2147483648,
    // give the same value as an empty text. What follows the digits is ignored.
    const struct
    {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"12", 12}, {"+7x", 7}, {"-3", -1}, {"", -1}, {"x", -1}, {"0", 0}, {"-0", 0}, {"12 34", 12},
        // beyond 32 bits, a sign alone or twice, a leading blank
        {"2147483647", 2147483647}, {"2147483648", -1}, {"+", -1}, {"+-3", -1}, {" 5", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNonNegativeInt(c.text), c.value) << '"' << c.text << '"';
}
