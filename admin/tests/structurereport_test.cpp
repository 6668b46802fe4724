/*
 * Tests the text report on the block structure of a trip data file. Most cases lay out a small
 * file from block descriptions, write it to the test folder and compare the report with literal
 * text; one takes a generated synthetic trip instead. The report starts with lines from the trip
 * description and goes on with a paragraph for each block, so the block tests first split off the
 * constant header text. Description() and HEADER_LINES describe the same trip and have to change
 * together.
 */
#include "admin/structurereport.h"

#include "admin/tests/structurefile.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The six arguments have one type and run day, month, year, so a swapped pair compiles and shows
// only in the reported dates.
VTime Time(std::uint16_t day, std::uint16_t month, std::uint16_t year, std::uint16_t hour, std::uint16_t minute,
           std::uint16_t second)
{
    VTime time;
    time.day = day;
    time.month = month;
    time.year = year;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    return time;
}

// A station-less way trip whose direction has no number, only its text.
VTripHeader Description()
{
    VTripHeader header;
    header.SetFrameCount(2000);
    header.SetTripDate(Time(14, 5, 2024, 10, 0, 0));
    header.SetCreationTime(Time(15, 5, 2024, 11, 12, 13));
    header.SetUpdateTime(Time(16, 6, 2025, 8, 9, 10));
    header.SetDirWay(L"Д-7", L"2", L"Москва - Тверь", L"Первая - Вторая");
    header.SetDataSource(L"Проба");
    return header;
}

// Ends with the empty line that closes the header part, so the text of the first block starts
// right after it. BlockLines cuts the report by this length.
const std::wstring HEADER_LINES = L"Дата поездки: 14.05.2024 10:00:00\n"
                                  L"Дата создания файла: 15.05.2024 11:12:13\n"
                                  L"Дата изменения файла: 16.06.2025 08:09:10\n"
                                  L"Число кадров: 2000\n"
                                  L"Направление: Д-7 (Москва - Тверь)\n"
                                  L"Путь: 2\n"
                                  L"Перегон: Первая - Вторая\n"
                                  L"Источник данных: Проба\n\n";

class StructureReportTest : public VTestFolder
{
protected:
    // Returns the path so that the call can stand inside the call of the report. Cases of a loop
    // reuse the default name, each replacing the file of the one before.
    std::wstring Write(const std::string& bytes, const std::string& name = "trip.t6f")
    {
        const std::wstring path = Path(name);
        WriteBytes(path, bytes);
        return path;
    }
    std::wstring Report(const std::vector<VTestBlock>& blocks)
    {
        return FileStructureReport(Write(StructureFileBytes(Description(), blocks)));
    }
    // The report of a file of one block, without the header lines.
    std::wstring BlockLines(const VTestBlock& block)
    {
        const std::wstring report = Report({block});
        // The cut below goes by length alone; this check makes sure that what it removes really is
        // the header text.
        EXPECT_EQ(report.substr(0, HEADER_LINES.size()), HEADER_LINES);
        return report.substr(HEADER_LINES.size());
    }
    // Gives an empty text when nothing is thrown, so a comparison with the expected message fails
    // then. An exception of another kind passes through to the test.
    static std::wstring OpenError(const std::wstring& path)
    {
        try
        {
            FileStructureReport(path);
        }
        catch (const VException& error)
        {
            return error.GetDescription();
        }
        return L"";
    }
};

} // namespace

// Offsets: headers at 0x440, 0x4e0 (0x440 + 128 + 32), 0x588 (+ 128 + 40), 0x618 (+ 128 + 16),
// 0x6ca (+ 128 + 50) and 0x756 (+ 128 + 12); the data 0x80 after each.
TEST_F(StructureReportTest, EveryBlockIsDescribedFromItsHeader)
{
    // The blocks differ in what their headers leave out. The second stores 40 bytes for 5 × 4 =
    // 20, hence its correction at 0x4e4, 4 bytes into its header at 0x4e0. The third has neither
    // count nor size and so gets no type line. The last stores nothing, so its data offset is
    // where the file ends.
    const std::wstring report = Report({
        {11, 4, 8, 32, ELEMENT_DOUBLE},
        {100, 5, 4, 40, ELEMENT_FLOAT},
        {7777, 0, 0, 16, ELEMENT_INT},
        {21, 3, 0, 50, ELEMENT_USER_DEFINED, BLOCK_FLAG_EXTRA_VALUE},
        {211, 0, 4, 12, ELEMENT_UNSIGNED_INT},
        {209, 2, 4, 0, ELEMENT_UNSIGNED_SHORT},
    });
    EXPECT_EQ(report, HEADER_LINES + L"Абсолютная координата (11)\nСмещение 0x4c0\nРазмер блока: 32\n"
                                     L"Количество записей: 4\nРазмер записи: 8\nТип данных: double\n\n"
                                     L"Скорость вагона (100)\nСмещение 0x560\nРазмер блока: 40\n"
                                     L"Количество записей: 5\nРазмер записи: 4\nТип данных: float\n"
                                     L"Ожидаемый размер блока: 20 (0.5)\n"
                                     L"Коррекция: 0x28 -> 0x14 по адресу 0x4e4\n\n"
                                     L"Неизвестный параметр (7777)\nСмещение 0x608\nРазмер блока: 16\n\n"
                                     L"Метки оператора (21)\nСмещение 0x698\nРазмер блока: 50\n"
                                     L"Количество записей: 3\nТип данных: multidata\n\n"
                                     L"Счетчик импульсов ДПП (211)\nСмещение 0x74a\nРазмер блока: 12\n"
                                     L"Размер записи: 4\nТип данных: unsigned int\n\n"
                                     L"Счетчик кадров (209)\nСмещение 0x7d6\nРазмер блока: 0\n"
                                     L"Количество записей: 2\nРазмер записи: 4\nТип данных: unsigned short\n\n");
}

// A lone block: its header at 0x440, so its size field at 0x444 and its data at 0x4c0.
TEST_F(StructureReportTest, AStoredSizeThatDisagreesGetsItsCorrection)
{
    struct VCase
    {
        std::uint32_t count, size, stored;
        // Just the lines between the element type and the closing empty line; empty when the sizes
        // agree.
        std::wstring lines;
    };
    const std::wstring common = L"Скорость вагона (100)\nСмещение 0x4c0\nРазмер блока: ";
    // The number in brackets is expected size over stored size: 10 / 30 gives 0.333333 and 21 / 7
    // gives 3, so it goes above 1 when the block is too short. The last case wraps to 0x10000 as
    // well, but stores exactly that many bytes and needs no correction.
    const std::vector<VCase> cases = {
        {5, 4, 40, L"Ожидаемый размер блока: 20 (0.5)\nКоррекция: 0x28 -> 0x14 по адресу 0x444\n"},
        {5, 2, 30, L"Ожидаемый размер блока: 10 (0.333333)\nКоррекция: 0x1e -> 0xa по адресу 0x444\n"},
        {3, 7, 7, L"Ожидаемый размер блока: 21 (3)\nКоррекция: 0x7 -> 0x15 по адресу 0x444\n"},
        // 0x10000 × 0x10001 = 0x100010000, of which 32 bits keep 0x10000.
        {0x10000, 0x10001, 16, L"Ожидаемый размер блока: 65536 (4096)\nКоррекция: 0x10 -> 0x10000 по адресу 0x444\n"},
        {4, 8, 32, L""},
        {0x10000, 0x10001, 0x10000, L""},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.size) + " in " + std::to_string(c.stored));
        EXPECT_EQ(BlockLines({100, c.count, c.size, c.stored, ELEMENT_FLOAT}),
                  common + std::to_wstring(c.stored) + L"\nКоличество записей: " + std::to_wstring(c.count) +
                      L"\nРазмер записи: " + std::to_wstring(c.size) + L"\nТип данных: float\n" + c.lines + L"\n");
    }
}

// A zero count or record size also loses its own line, while the other one stays. With a stored
// size of 0 the ratio would have no divisor, so 5 × 4 against 0 is not reported as a disagreement.
TEST_F(StructureReportTest, AZeroCountSizeOrStoredSizeProposesNoCorrection)
{
    EXPECT_EQ(BlockLines({100, 0, 4, 40, ELEMENT_FLOAT}),
              L"Скорость вагона (100)\nСмещение 0x4c0\nРазмер блока: 40\nРазмер записи: 4\nТип данных: float\n\n");
    EXPECT_EQ(BlockLines({100, 5, 0, 40, ELEMENT_FLOAT}),
              L"Скорость вагона (100)\nСмещение 0x4c0\nРазмер блока: 40\nКоличество записей: 5\n"
              L"Тип данных: float\n\n");
    EXPECT_EQ(BlockLines({100, 5, 4, 0, ELEMENT_FLOAT}),
              L"Скорость вагона (100)\nСмещение 0x4c0\nРазмер блока: 0\nКоличество записей: 5\n"
              L"Размер записи: 4\nТип данных: float\n\n");
    // Neither count nor size: the description ends after the size, whatever the other fields say.
    EXPECT_EQ(BlockLines({100, 0, 0, 40, ELEMENT_DOUBLE, BLOCK_FLAG_EXTRA_VALUE}),
              L"Скорость вагона (100)\nСмещение 0x4c0\nРазмер блока: 40\n\n");
}

TEST_F(StructureReportTest, AnElementTypeBeyondTheKnownOnesIsUserDefined)
{
    // One record of 3 bytes in 3 stored bytes keeps the sizes in agreement, so only the type line
    // is under test.
    EXPECT_EQ(BlockLines({11, 1, 3, 3, 42}),
              L"Абсолютная координата (11)\nСмещение 0x4c0\nРазмер блока: 3\nКоличество записей: 1\n"
              L"Размер записи: 3\nТип данных: определяется пользователем\n\n");
}

// The way: the long form when its first three characters are those of the short one.
TEST_F(StructureReportTest, TheHeaderTextsAreReadFromTheCodePage)
{
    struct VCase
    {
        std::string shortWay, longWay;
        std::wstring shown;
    };
    // "12П" begins "12П главный", so the long form is shown; "13П" does not. In the last case the
    // short text is "4а" and a zero, the long one "4а" and a space: they differ at the third
    // character and the short form stays. In new cases, a hex escape takes in any hex digits that
    // follow it, so a letter from a to f or a digit must not come right after one.
    const std::vector<VCase> cases = {
        {"12\xcf", "12\xcf \xe3\xeb\xe0\xe2\xed\xfb\xe9", L"12П главный"},
        {"13\xcf", "12\xcf \xe3\xeb\xe0\xe2\xed\xfb\xe9", L"13П"},
        {"1", "1", L"1"},
        // Three characters are compared, the zeros after a shorter text too.
        {"4", "4\xe0", L"4"},
        {"4\xe0", "4\xe0 \xef\xe0\xf0\xea", L"4а"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.shortWay + " / " + c.longWay);
        // Built anew for each case, with the texts then overwritten in place. The fields are
        // padded with zeros to their full width, so nothing of the way and stage set by
        // Description() remains behind a shorter text.
        std::string bytes = StructureFileBytes(Description(), {});
        PutDescriptionText(bytes, 28, 4, c.shortWay);
        PutDescriptionText(bytes, 885, 32, c.longWay);
        // "Алфёрово - Бор" as a writer of the Windows code page stores it.
        PutDescriptionText(bytes, 317, 256, "\xc0\xeb\xf4\xb8\xf0\xee\xe2\xee - \xc1\xee\xf0");
        const std::wstring report = FileStructureReport(Write(bytes));
        // The line break after the way makes the match exact: a report showing "12П главный" does
        // not pass for "12П".
        EXPECT_NE(report.find(L"\nПуть: " + c.shown + L"\nПерегон: Алфёрово - Бор\n"), std::wstring::npos) << report;
    }
}

TEST_F(StructureReportTest, ASyntheticTripReportsItsHeaderAndEveryBlock)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    // In the Windows code page "ё" lies apart from the run of the other Russian letters, so this
    // name shows a conversion that handles only that run.
    spec.header.stageName = L"Алфёрово - Бор";
    const std::wstring path = Path("synthetic.t6f");
    WriteSyntheticTrip(path, spec);
    // Bytes and time are taken after the trip is written and before the report, to show at the end
    // that reporting leaves the file as it was.
    const std::string before = ReadBytes(path);
    const auto time = std::filesystem::last_write_time(folder / "synthetic.t6f");

    const std::wstring report = FileStructureReport(path);
    // Stops at the label of the update time, and the text searched for below starts after its
    // value, so that value is not compared.
    const std::wstring head = L"Дата поездки: 14.05.2024 10:00:00\nДата создания файла: 14.05.2024 10:00:00\n"
                              L"Дата изменения файла: ";
    ASSERT_EQ(report.substr(0, head.size()), head);
    // 500 m of frames 0.25 m apart.
    const std::wstring rest = L"\nЧисло кадров: 2000\nНаправление: 12345 (Москва - Тверь)\nПуть: 1\n"
                              L"Перегон: Алфёрово - Бор\nИсточник данных: Синтетическая поездка\n\n"
                              L"Абсолютная координата (11)\nСмещение 0x4c0\nРазмер блока: 16000\n"
                              L"Количество записей: 2000\nРазмер записи: 8\nТип данных: double\n\n";
    // The first block follows from the frames: 2000 records of 8 bytes make 16000, equal to the
    // stored size, so no correction lines come in between.
    EXPECT_NE(report.find(rest), std::wstring::npos) << report.substr(0, 600);

    VBaseDataFile file;
    file.Open(path, 1);
    const std::wstring offsetLine = L"\nСмещение 0x";
    std::size_t offsets = 0;
    // Each block paragraph has one offset line, so counting them counts the blocks reported. The
    // number is held against what the data file class finds in the same file.
    for (std::size_t at = report.find(offsetLine); at != std::wstring::npos; at = report.find(offsetLine, at + 1))
        ++offsets;
    EXPECT_EQ(offsets, file.GetBlockCount());
    // Keeps the equality above from passing on a file with hardly any blocks.
    EXPECT_GT(offsets, 5u);
    file.Close();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(std::filesystem::last_write_time(folder / "synthetic.t6f"), time);
}

TEST_F(StructureReportTest, AFileThatDoesNotOpenThrowsTheReason)
{
    EXPECT_EQ(OpenError(Path("missing.t6f")), L"Не удалось открыть файл " + Path("missing.t6f"));
    const std::wstring shortFile = Write(std::string(100, 'x'), "short.t6f");
    // 100 bytes are less than the file header, so the file opens but its header cannot be read,
    // which has a message of its own.
    EXPECT_EQ(OpenError(shortFile), L"Не удалось прочитать заголовок файла " + shortFile);
    EXPECT_EQ(ReadBytes(shortFile), std::string(100, 'x'));
}
