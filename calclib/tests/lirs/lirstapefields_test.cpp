/*
 * Checks how measured values become the 16-bit fields of a tape record and how the records reach
 * their file. VLIRS_FieldEncoder subtracts an offset, scales, rounds and limits a value,
 * PutLirsField lays the result out as two bytes, and VLIRS_TapeinfoDat collects the bytes into a
 * file that appears under its name at a successful Close. Encoder warnings are read through a log
 * capture, and file results by looking at a scratch folder.
 */
#include "calclib/lirs/lirstapefields.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/tests/fixtures/filebytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <limits>

namespace {

// The field is (value - offset) * factor, rounded: (1535.4 - 1520) * 100 = 1540 = 0x0604.
struct FieldCase
{
    const char* what;
    float factor;
    float offset;
    float value;
    // Signed number in two's complement: -556 is 0xFDD4. 0x7FFF is kept for "no value", so valid
    // fields run from 0x8000 (-32768) to 0x7FFE (32766).
    std::uint16_t field;
    // True for finite values that had to be limited. NaN and the infinities become the marker
    // without a warning.
    bool warns;
};

// Worked out by hand: the product is rounded in single precision first, so −5.555 (stored as
// −5.55499983) gives exactly −555.5 and then −556, where a double product would give −555.
const FieldCase FIELD_CASES[] = {
    {"gauge 1535.4", 100, 1520, 1535.4f, 0x0604, false},
    {"gauge 1520.0", 100, 1520, 1520.0f, 0x0000, false},
    {"level -5.555", 100, 0, -5.555f, 0xFDD4, false},
    {"level -0.005", 100, 0, -0.005f, 0xFFFF, false},
    {"level 0.005", 100, 0, 0.005f, 0x0001, false},
    {"acceleration 1.234", 100, 0, 1.234f, 0x007B, false},
    {"speed 60.04 by ten", 10, 0, 60.04f, 0x0258, false},
    {"highest valid 327.66", 100, 0, 327.66f, 0x7FFE, false},
    {"lowest valid -327.68", 100, 0, -327.68f, 0x8000, false},
    {"327.67 would be the marker", 100, 0, 327.67f, 0x7FFE, true},
    {"327.68 would wrap", 100, 0, 327.68f, 0x7FFE, true},
    {"400 would wrap", 100, 0, 400.0f, 0x7FFE, true},
    {"-400 would wrap", 100, 0, -400.0f, 0x8000, true},
    {"gauge 1900", 100, 1520, 1900.0f, 0x7FFE, true},
    {"largest float", 100, 0, std::numeric_limits<float>::max(), 0x7FFE, true},
    {"not a number", 100, 0, std::numeric_limits<float>::quiet_NaN(), 0x7FFF, false},
    {"infinite", 100, 0, std::numeric_limits<float>::infinity(), 0x7FFF, false},
    {"minus infinite", 100, 0, -std::numeric_limits<float>::infinity(), 0x7FFF, false},
};

TEST(LirsFieldEncoderTest, EncodesTheTableOfValues)
{
    for (const FieldCase& c : FIELD_CASES)
    {
        SCOPED_TRACE(c.what);
        // Log and encoder are made anew for each row, since an encoder warns only once and would
        // stay silent on later rows.
        const VDebugLogCapture log;
        VLIRS_FieldEncoder encoder(L"Канал", c.factor, c.offset);
        EXPECT_EQ(encoder.Encode(c.value), c.field);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size(), c.warns ? 1u : 0u);
    }
}

TEST(LirsFieldEncoderTest, DoubleValuesAreScaledInDouble)
{
    VLIRS_FieldEncoder encoder(L"СКО");
    // Halves round away from zero: 0.5 gives 1 and -0.5 gives -1, which is 0xFFFF.
    EXPECT_EQ(encoder.Encode(0.005), 0x0001);
    EXPECT_EQ(encoder.Encode(-0.005), 0xFFFF);
    EXPECT_EQ(encoder.Encode(1.234), 0x007B);
    EXPECT_EQ(encoder.Encode(std::numeric_limits<double>::quiet_NaN()), 0x7FFF);
    // 1e300 exceeds the range of float. Narrowed first, it would become infinite and give the
    // marker 0x7FFF instead of the limit.
    EXPECT_EQ(encoder.Encode(1e300), 0x7FFE);
}

TEST(LirsFieldEncoderTest, WarnsOncePerChannel)
{
    const VDebugLogCapture log;
    VLIRS_FieldEncoder level(L"Возвышение");
    VLIRS_FieldEncoder gauge(L"Ширина колеи", 100, 1520);
    EXPECT_EQ(level.Encode(400.0f), 0x7FFE);
    // Limited like the value before it but not reported again; the gauge encoder below still gives
    // its own first warning.
    EXPECT_EQ(level.Encode(-500.0f), 0x8000);
    EXPECT_EQ(level.Encode(1.0f), 0x0064);
    // (1000 - 1520) * 100 = -52000, limited to -32768. The warning quotes the value before scaling
    // and the number written.
    EXPECT_EQ(gauge.Encode(1000.0f), 0x8000);
    const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], L"Значение 400 канала «Возвышение» вне пределов поля ленты, записано 32766");
    EXPECT_EQ(warnings[1], L"Значение 1000 канала «Ширина колеи» вне пределов поля ленты, записано -32768");
}

TEST(LirsFieldEncoderTest, PutsTheMostSignificantByteFirst)
{
    // Two fields side by side, which also shows that a field takes exactly two bytes.
    char record[4] = {};
    PutLirsField(record, 0xFDD4);
    PutLirsField(record + 2, LIRS_NO_VALUE);
    EXPECT_EQ(std::string(record, 4), std::string("\xFD\xD4\x7F\xFF", 4));
}

// Counts whatever is in the folder under any name, so a leftover temporary file is noticed too.
std::size_t FileCount(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(LirsTapeinfoDatTest, TheFileAppearsWholeAtTheClose)
{
    const VScratchFolder folder;
    const std::filesystem::path path = folder / "tape_12_0.dat";
    VLIRS_TapeinfoDat stream;
    EXPECT_FALSE(stream.IsOpen());
    // Closing a stream that was never opened counts as success.
    EXPECT_TRUE(stream.Close());
    ASSERT_TRUE(stream.Open(path.string()));
    EXPECT_TRUE(stream.IsOpen());
    stream.Write("\x06\x04", 2);
    stream.Write("\x7F\xFF", 2);
    // Until the close nothing exists under the final name, so a reader cannot meet half a file.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(stream.Close());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(ReadBytes(path), std::string("\x06\x04\x7F\xFF", 4));
    EXPECT_EQ(FileCount(folder.GetPath()), 1u);
}

TEST(LirsTapeinfoDatTest, AFileNotClosedLeavesNothing)
{
    const VScratchFolder folder;
    {
        VLIRS_TapeinfoDat stream;
        ASSERT_TRUE(stream.Open((folder / "a.dat").string()));
        stream.Write("\x01\x02", 2);
        // Opening a second file without a close drops the first, and the destructor drops the
        // second.
        ASSERT_TRUE(stream.Open((folder / "b.dat").string()));
        stream.Write("\x03\x04", 2);
    }
    EXPECT_EQ(FileCount(folder.GetPath()), 0u);
}

TEST(LirsTapeinfoDatTest, AFileThatCannotBeMadeIsRefused)
{
    const VScratchFolder folder;
    VLIRS_TapeinfoDat stream;
    // A missing parent folder is not created, and the stream stays closed.
    EXPECT_FALSE(stream.Open((folder / "missing" / "tape_12_0.dat").string()));
    EXPECT_FALSE(stream.IsOpen());
}

TEST(LirsTapeinfoDatTest, AFullDiskLeavesNoTruncatedFile)
{
    const VScratchFolder folder;
    const std::filesystem::path path = folder / "tape_12_0.dat";
    VLIRS_TapeinfoDat stream;
    ASSERT_TRUE(stream.Open(path.string()));
    const std::string record(12, '\x01');
    {
        // 1000 records of 12 bytes make 12000 bytes against a limit of 4096. Close is called while
        // the limit still holds, so bytes not yet written meet it as well, and its result must
        // report the failure.
        const VFileSizeLimit limit(4096);
        for (int i = 0; i < 1000; ++i)
            stream.Write(record.data(), record.size());
        EXPECT_FALSE(stream.Close());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(FileCount(folder.GetPath()), 0u);
}

} // namespace
