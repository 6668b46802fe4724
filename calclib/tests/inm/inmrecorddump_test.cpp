/*
 * Checks the text dump of a record file: the header, the line of one record, the reading of blocks
 * and the whole file written to disk. Lines are split into fields, and for the check of the text
 * forms they are matched with the header's names, so that it does not depend on positions. The
 * number of columns follows the version, in the header as in each line. The file tests compare the
 * bytes written, the progress told before each block and what a failed dump leaves in the folder.
 */
#include "calclib/inm/inmrecorddump.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <locale>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fields of a line: the text between the separators; a line ends with a separator and a line feed.
std::vector<std::wstring> Fields(const std::wstring& line)
{
    EXPECT_GE(line.size(), 3u);
    EXPECT_EQ(line.substr(line.size() - 3), L"; \n");
    std::vector<std::wstring> fields;
    std::size_t from = 0;
    // The search goes on behind each separator, so an empty field is kept: "1; ; \n" gives "1" and
    // "". The line feed left at the end has no separator after it and is not taken as a field.
    for (std::size_t at = line.find(L"; "); at != std::wstring::npos; at = line.find(L"; ", from))
    {
        fields.push_back(line.substr(from, at - from));
        from = at + 2;
    }
    return fields;
}

std::wstring Line(const VInmFrame& record, std::uint32_t frameNumber)
{
    return VInmRecordView(record.GetBytes(), frameNumber).CsvLine();
}

// The fields of a line by the header's column names.
std::map<std::wstring, std::wstring> NamedFields(const VInmFrame& record, std::uint32_t frameNumber)
{
    // The header is that of version 9, so the record must have as many columns; the size check
    // reports a record that does not.
    const std::vector<std::wstring> names = Fields(InmCsvHeader(9));
    const std::vector<std::wstring> values = Fields(Line(record, frameNumber));
    EXPECT_EQ(names.size(), values.size());
    std::map<std::wstring, std::wstring> fields;
    for (std::size_t k = 0; k < names.size() && k < values.size(); ++k)
        fields[names[k]] = values[k];
    return fields;
}

std::wstring PathText(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// Pairs of a version and its number of columns. A version without new columns keeps the number of
// the one before it, as 3 and 7 do, and 12 gets the same 107 as version 9.
const std::size_t FIELD_COUNTS[][2] = {{0, 60}, {3, 60}, {4, 67},  {5, 74},  {6, 86},
                                       {7, 86}, {8, 88}, {9, 107}, {12, 107}};

TEST(InmRecordDumpTest, HeaderAndLineFieldCountsFollowTheVersion)
{
    for (const auto& [version, count] : FIELD_COUNTS)
    {
        EXPECT_EQ(Fields(InmCsvHeader(std::int32_t(version))).size(), count) << version;
        EXPECT_EQ(Fields(Line(InmRecord(1, std::uint16_t(version)), 0)).size(), count) << version;
    }
    // The top bit of the version word is no part of the version.
    EXPECT_EQ(Fields(Line(InmRecord(1, 0x8009), 0)).size(), 107u);
    EXPECT_EQ(Fields(Line(InmRecord(1, 0x8003), 0)).size(), 60u);
    EXPECT_EQ(Fields(InmCsvHeader(-1)).size(), 60u);
}

TEST(InmRecordDumpTest, HeaderNamesTheColumnsInOrder)
{
    const std::vector<std::wstring> v3 = Fields(InmCsvHeader(3));
    EXPECT_EQ(std::vector<std::wstring>(v3.begin(), v3.begin() + 4),
              (std::vector<std::wstring>{L"kadrNum", L"absCoord", L"width", L"level"}));
    EXPECT_EQ(v3.back(), L"dpp");
    const std::vector<std::wstring> v4 = Fields(InmCsvHeader(4));
    // The new columns start at index 60, behind the old ones: 67 - 60 = 7 names.
    EXPECT_EQ(std::vector<std::wstring>(v4.begin() + 60, v4.end()),
              (std::vector<std::wstring>{L"pprWearIntLeft", L"pprWearIntRight", L"pprWearExtLeft", L"pprWearExtRight",
                                         L"version", L"timeLow", L"timeHigh"}));
    const std::vector<std::wstring> v9 = Fields(InmCsvHeader(9));
    EXPECT_EQ(std::vector<std::wstring>(v9.end() - 7, v9.end()),
              (std::vector<std::wstring>{L"raSysCoord", L"rfid", L"torv6Time", L"torv6Time (dec)", L"rideTime",
                                         L"rideTime (dec)", L"gpsTime (dec)"}));
}

TEST(InmRecordDumpTest, EachFieldIsWrittenInItsForm)
{
    VInmFrame record = InmRecord(1234567.5, 9);
    record.Put<float>(8, 1520.25f);
    // Each flag name is written with a space after it, so a field with flags ends with a space.
    record.Put<std::uint16_t>(36, (1u << 1) | (1u << 13) | (1u << 14));
    record.Put<std::uint16_t>(38, 0x3);
    record.Put<std::uint8_t>(60, 0xAB);
    record.Put<float>(61, -12.5f);
    record.Put<std::uint16_t>(125, 0x1F);
    record.Put<std::uint8_t>(127, 0x0C);
    record.Put<double>(128, 250.125);
    record.Put<std::uint16_t>(400, 3);
    // The satellite time is cut towards zero: -3600.9 is written as -3600, where rounding down
    // would give -3601.
    record.Put<double>(426, -3600.9);
    record.Put<std::int32_t>(486, -5);
    record.Put<std::int32_t>(292, -7);
    record.Put<std::uint32_t>(296, 0xDEADBEEF);
    // Values above 2147483647 show that these fields are unsigned: read as signed, 4000000000
    // would be written as -294967296 and 4294967295 as -1.
    record.Put<std::uint32_t>(482, 4000000000u);
    record.Put<std::uint32_t>(442, 4294967295u);
    record.Put<std::uint32_t>(446, 1700000000u);
    // 1700000100 = 0x6553 * 65536 + 0xF164
    record.Put<std::uint16_t>(502, 0xF164);
    record.Put<std::uint16_t>(510, 0x6553);
    std::map<std::wstring, std::wstring> fields = NamedFields(record, 17);
    // The ride time is put together from timeHigh and timeLow: 25939 * 65536 + 61796 = 1700000100.
    // The expected dates are worked out in the machine's own time zone, so the check does not
    // depend on which zone that is.
    const std::map<std::wstring, std::wstring> expected = {
        {L"kadrNum", L"17"},
        {L"absCoord", L"1234567.500000"},
        {L"width", L"1520.250000"},
        {L"level", L"0.000000"},
        {L"corrupt", L"W WF K StL StR "},
        {L"corrPPR", L"W NkL "},
        {L"buttons", L"0xab"},
        {L"speed", L"-12.500000"},
        {L"corrupt2", L"0x1f"},
        {L"buttons2", L"0xc"},
        {L"wayPassed", L"250.125000"},
        {L"gpsStat", L"3"},
        {L"gpsTime", L"-3600"},
        {L"dpp", L"-5"},
        {L"version", L"9"},
        {L"timeLow", L"61796"},
        {L"timeHigh", L"25939"},
        {L"pprDpp", L"-7"},
        {L"fileCode", L"0xdeadbeef"},
        {L"kadrCode", L"0x0"},
        {L"raSysCoord", L"4000000000"},
        {L"rfid", L"4294967295"},
        {L"torv6Time", L"1700000000"},
        {L"torv6Time (dec)", LocalTimeText(1700000000, "%Y-%m-%d %H:%M:%S")},
        {L"rideTime", L"1700000100"},
        {L"rideTime (dec)", LocalTimeText(1700000100, "%Y-%m-%d %H:%M:%S")},
        {L"gpsTime (dec)", LocalTimeText(-3600, "%H:%M:%S")},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(fields[name], value) << name;

    // Clear words give empty fields, a satellite time 0 no time of day.
    const std::map<std::wstring, std::wstring> clear = NamedFields(InmRecord(1, 9), 0);
    EXPECT_EQ(clear.at(L"corrupt"), L"");
    EXPECT_EQ(clear.at(L"corrPPR"), L"");
    EXPECT_EQ(clear.at(L"gpsTime (dec)"), L"");
    EXPECT_EQ(clear.at(L"buttons"), L"0x0");
    const std::wstring line = Line(InmRecord(1, 3), 0);
    EXPECT_EQ(line.substr(0, 73), L"0; 1.000000; 0.000000; 0.000000; 0.000000; 0.000000; 0.000000; 0.000000; ");
}

TEST(InmRecordDumpTest, ARussianLocaleGivesTheSameBytes)
{
    VInmFrame record = InmRecord(1234567.5, 9);
    record.Put<float>(8, 1520.25f);
    record.Put<std::uint32_t>(482, 4000000000u);
    const std::wstring header = InmCsvHeader(9);
    const std::wstring line = Line(record, 1234567);

    // global() returns the locale it replaces, which is put back below. Constructing a named
    // locale throws if the system does not have it, so the machine must provide ru_RU.UTF-8.
    const std::locale before = std::locale::global(std::locale("ru_RU.UTF-8"));
    const char* lang = std::getenv("LANG");
    // The value is copied because the pointer from getenv may become invalid with the setenv that
    // follows. A variable that was unset is remembered as such and unset again later.
    const std::optional<std::string> oldLang = lang ? std::optional<std::string>(lang) : std::nullopt;
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    const std::wstring russianHeader = InmCsvHeader(9);
    const std::wstring russianLine = Line(record, 1234567);
    // A stream takes the global locale when it is constructed, so this one must be made after the
    // switch.
    std::wostringstream grouped;
    grouped << 1234567;
    if (oldLang)
        ::setenv("LANG", oldLang->c_str(), 1);
    else
        ::unsetenv("LANG");
    // The locale is put back before the checks, so that neither their messages nor later tests run
    // under the Russian one.
    std::locale::global(before);

    // The locale is in force: a stream that keeps it groups and writes a comma.
    EXPECT_NE(grouped.str(), L"1234567");
    EXPECT_EQ(russianHeader, header);
    EXPECT_EQ(russianLine, line);
    EXPECT_EQ(line.substr(0, 32), L"1234567; 1234567.500000; 1520.25");
}

TEST(InmRecordBlockTest, ReadsWholeRecordsAndRefusesABadStream)
{
    VInmTestFile file;
    file.AddRun(5, 10, 1);
    std::istringstream input(file.GetBytes());
    VInmRecordBlock block;
    // The second argument is the index of the first record, the third the count: of the
    // coordinates 10 to 14, records 1 to 3 hold 11, 12 and 13.
    ASSERT_TRUE(block.Read(input, 1, 3));
    ASSERT_EQ(block.GetRecordCount(), 3u);
    EXPECT_EQ(ReadInmField<double>(block.GetRecord(0), 0), 11.0);
    EXPECT_EQ(ReadInmField<double>(block.GetRecord(2), 0), 13.0);
    // Past the end: what arrived, then zeros, and false.
    EXPECT_FALSE(block.Read(input, 3, 3));
    EXPECT_EQ(ReadInmField<double>(block.GetRecord(1), 0), 14.0);
    EXPECT_EQ(ReadInmField<double>(block.GetRecord(2), 0), 0.0);
    // The stream is at its end now: nothing is read, the buffer stays.
    EXPECT_FALSE(block.Read(input, 0, 3));
    EXPECT_EQ(ReadInmField<double>(block.GetRecord(0), 0), 13.0);
}

class InmDumpFileTest : public ::testing::Test
{
  protected:
    VScratchFolder folder;
};

TEST_F(InmDumpFileTest, TheDumpHoldsAMarkTheHeaderOfTheLastValidRecordAndEveryRecord)
{
    VInmTestFile file;
    // The last record has version 3 and no valid coordinate: it gets its own line of 60 columns
    // but has no say in the header, which stays that of version 9. The four bytes of the tail are
    // no whole record and give no line.
    file.AddRun(2, 100, 0.5, 9).Add(InmRecord(0, 3)).AddTail("tail");
    const fs::path inm = file.Write(folder / "a.inm");
    const fs::path csv = folder / "a.inm.csv";
    EXPECT_EQ(WriteInmRecordDump(PathText(inm), PathText(csv)), L"");
    const std::string bytes = ReadBytes(csv);
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::wstring text = Utf8ToWString(bytes.substr(3));
    const std::wstring expected =
        InmCsvHeader(9) + Line(InmRecord(100, 9), 0) + Line(InmRecord(100.5, 9), 1) + Line(InmRecord(0, 3), 2);
    EXPECT_EQ(text, expected);
}

TEST_F(InmDumpFileTest, TheHeaderOfAFlaggedVersionWordNamesTheColumnsOfItsLines)
{
    // The word 0x8003 is version 3 with the top bit set: 60 columns, not the newest 107.
    VInmTestFile file;
    file.Add(InmRecord(100, 0x8003));
    const fs::path inm = file.Write(folder / "flagged.inm");
    const fs::path csv = folder / "flagged.csv";
    EXPECT_EQ(WriteInmRecordDump(PathText(inm), PathText(csv)), L"");
    // The first three bytes are the UTF-8 mark. The split lines come without the line feed that
    // Fields expects, so it is added again below.
    const std::vector<std::string> lines = Lines(ReadBytes(csv).substr(3));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(Utf8ToWString(lines[0]) + L"\n").size(), 60u);
    EXPECT_EQ(Fields(Utf8ToWString(lines[1]) + L"\n").size(), 60u);
}

TEST_F(InmDumpFileTest, AnEmptyFileGivesTheOldestHeaderOnly)
{
    const fs::path inm = VInmTestFile().Write(folder / "empty.inm");
    const fs::path csv = folder / "empty.csv";
    EXPECT_EQ(WriteInmRecordDump(PathText(inm), PathText(csv)), L"");
    // With no record there is no version to follow, so the header is that of version 0, with 60
    // columns.
    EXPECT_EQ(ReadBytes(csv), "\xEF\xBB\xBF" + WStringToUtf8(InmCsvHeader(0)));
}

TEST_F(InmDumpFileTest, RecordNumbersContinueAcrossBlocks)
{
    VInmTestFile file;
    file.AddRun(2500, 1, 1, 3);
    const fs::path inm = file.Write(folder / "long.inm");
    const fs::path csv = folder / "long.csv";
    std::vector<std::uint64_t> told;
    EXPECT_EQ(WriteInmRecordDump(PathText(inm), PathText(csv),
                                 [&](std::uint64_t written, std::uint64_t count)
                                 {
                                     EXPECT_EQ(count, 2500u);
                                     told.push_back(written);
                                 }),
              L"");
    // Blocks hold 1024 records and the call comes before each is written, so the last number told
    // is 2048 and not 2500.
    EXPECT_EQ(told, (std::vector<std::uint64_t>{0, 1024, 2048}));
    const std::vector<std::string> lines = Lines(ReadBytes(csv));
    ASSERT_EQ(lines.size(), 2501u);
    EXPECT_EQ(lines[1025].substr(0, 18), "1024; 1025.000000;");
    EXPECT_EQ(lines[2500].substr(0, 18), "2499; 2500.000000;");
}

TEST_F(InmDumpFileTest, EachBlockIsToldTheBytesWrittenBeforeIt)
{
    VInmTestFile file;
    file.AddRun(2500, 1, 1, 3);
    const fs::path inm = file.Write(folder / "long.inm");
    const fs::path csv = folder / "long.csv";
    std::vector<VDumpStep> steps;
    // Starts at a value that the dump must overwrite: with 2500 here, and with 0 when the file
    // cannot be opened.
    std::uint64_t count = 7;
    EXPECT_EQ(WriteInmRecordDump(PathText(inm), PathText(csv), [&](const VDumpStep& step) { steps.push_back(step); },
                                 count),
              L"");
    EXPECT_EQ(count, 2500u);
    // Each block begins where the file holds the line of its first record: after the mark, the
    // header and the lines before.
    const std::string bytes = ReadBytes(csv);
    std::vector<std::uint64_t> lineStarts = {0};
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        lineStarts.push_back(at + 1);
    // The start of the file and the places behind 2501 line feeds make 2502; the last is the end
    // of the file. Index 0 is the header, so block k begins at index 1 + 1024 * k.
    ASSERT_EQ(lineStarts.size(), 2502u);
    ASSERT_EQ(steps.size(), 3u);
    for (std::size_t k = 0; k < steps.size(); ++k)
    {
        EXPECT_EQ(steps[k].written, 1024 * k);
        EXPECT_EQ(steps[k].count, 2500u);
        EXPECT_EQ(steps[k].bytes, lineStarts[1 + 1024 * k]) << k;
    }

    count = 7;
    EXPECT_EQ(WriteInmRecordDump(PathText(folder / "none.inm"), PathText(csv), VDumpStepProgress(), count),
              L"Не удалось открыть файл " + PathText(folder / "none.inm"));
    EXPECT_EQ(count, 0u);
}

TEST_F(InmDumpFileTest, AFullDiskEndsTheDumpAtTheNextBlockAndKeepsTheTarget)
{
    VInmTestFile file;
    file.AddRun(2500, 1, 1, 3);
    const fs::path inm = file.Write(folder / "long.inm");
    const fs::path csv = folder / "long.csv";
    WriteBytes(csv, "old");
    std::vector<std::uint64_t> told;
    std::uint64_t count = 0;
    {
        // The first block's lines alone are far more than this.
        VFileSizeLimit limit(100000);
        EXPECT_EQ(WriteInmRecordDump(PathText(inm), PathText(csv), [&](const VDumpStep& step)
                                     { told.push_back(step.written); }, count),
                  L"Не удалось записать файл " + PathText(csv));
    }
    // Only the first block is announced: the failed write is noticed before the second, so the
    // remaining records are not worked through in vain.
    EXPECT_EQ(told, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(ReadBytes(csv), "old");
    // The two entries are the record file and the old target, so the failed dump left no partial
    // file beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()), 2);
}

TEST_F(InmDumpFileTest, AFailureLeavesTheTargetAsItWas)
{
    const fs::path csv = folder / "kept.csv";
    WriteBytes(csv, "old");
    const fs::path missing = folder / "none.inm";
    EXPECT_EQ(WriteInmRecordDump(PathText(missing), PathText(csv)), L"Не удалось открыть файл " + PathText(missing));
    EXPECT_EQ(ReadBytes(csv), "old");

    const fs::path inm = VInmTestFile().Add(InmRecord(1)).Write(folder / "a.inm");
    const fs::path nowhere = folder / "missing" / "a.csv";
    EXPECT_EQ(WriteInmRecordDump(PathText(inm), PathText(nowhere)),
              L"Не удалось открыть файл для записи " + PathText(nowhere));
    EXPECT_FALSE(fs::exists(nowhere));
    // Still only the record file and the old target: the missing folder was not created for the
    // dump either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()), 2);
}

} // namespace
