/*
 * Checks the table that turns an overstep code into its short name, classifier code and flag text,
 * the search for a code by name, and the text file that lists the whole table. The table cases run
 * on fixed keys. The file cases write into a folder with a Cyrillic name and read the bytes back,
 * so encoding, line ends and leftover files are checked along with the text.
 */
#include "baselib/core/exception.h"
#include "baselib/tables/overstepcodes.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

TEST(OverstepCodeTable, ShortNamesClassifierCodesAndFlags)
{
    struct VCase
    {
        std::uint32_t key;
        std::wstring name;
        std::wstring classifier;
        std::wstring flags;
    };
    // The high byte holds flags and the rest the type: 1 is "м", 2 is "ис", 4 is "гр". 0x0500000B
    // is 4 + 1 over type 11 and gives "м гр "; 0x80000005 sets none of the three and has no flag
    // text. Flags are read from the key alone, so they appear even where the table has no row.
    const VCase cases[] = {
        {0, L"", L"нк", L""},
        {1, L"Уш", L"090004012176", L""},
        // A code with a variant bit that has no row of its own falls back to the empty name.
        {0x01000001, L"", L"нк", L"м "},
        {7, L"3Пр.лв", L"нк", L""},
        {88, L"Пр ис", L"нк", L""},
        {89, L"Пр ис", L"нк", L""},
        {101, L"Р+Пр.лв", L" 090004000316", L""},
        {0x03000005, L"Пр.лв.", L"090008003015", L"м ис "},
        {0x0500000B, L"П", L"090008003006", L"м гр "},
        {0x07000005, L"", L"нк", L"м ис гр "},
        {12345, L"", L"нк", L""},
        {0x80000005, L"", L"нк", L""},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetOverstepShortName(c.key), c.name);
        EXPECT_EQ(GetOverstepClassifierCode(c.key), c.classifier);
        EXPECT_EQ(GetOverstepFlagsText(c.key), c.flags);
    }
    // Twelve digits and the leading space, which is part of the stored code and must not be
    // trimmed.
    EXPECT_EQ(GetOverstepClassifierCode(101).size(), 13u);
}

TEST(OverstepCodeTable, CodeByNameTakesTheSmallestKey)
{
    // Names match exactly, including case, dots and spaces: "Пр.лв" is 5, "Пр.лв." is 0x01000005,
    // and with a space added it is not found. "Пр ис" belongs to 88 and 89 and gives 88. An
    // unknown name gives 0, as the empty name does.
    const std::pair<std::wstring, std::int32_t> cases[] = {
        {L"П", 11},        {L"Пр ис", 88}, {L"Пр.лв.", 0x01000005}, {L"Пр.лв", 5}, {L"Пу.л", 79},
        {L"Pde", 20001},   {L"Р", 13},     {L"Неизвестно", 0},      {L"", 0},     {L"п", 0},
        {L"Пр.лв. ", 0},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(GetOverstepCodeByName(name), code) << WStringToUtf8(name);
    // Every name leads back to a key that carries it.
    for (const auto& [key, name] : OVERSTEP_SHORT_NAMES)
        EXPECT_EQ(GetOverstepShortName(static_cast<std::uint32_t>(GetOverstepCodeByName(name))), name) << key;
}

namespace {

class OverstepCodeListTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        // The base makes the temporary folder, so it has to run before the subfolder is created in
        // it. The target itself is only named here, not written.
        VTestFolder::SetUp();
        std::filesystem::create_directories(folder / "Отчёты по кодам");
        target = Path("Отчёты по кодам/коды отступлений.csv");
    }

    // The lines of the file decoded from CP1251, each without its CR LF.
    std::vector<std::wstring> ReadLines() const
    {
        const std::string bytes = ReadBytes(target);
        std::vector<std::wstring> lines;
        std::size_t start = 0;
        for (std::size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start))
        {
            lines.push_back(Cp1251ToWString(bytes.substr(start, end - start)));
            start = end + 2;
        }
        // The loop leaves start just behind the last CR LF. If that is not the end of the file,
        // the last line was not closed.
        EXPECT_EQ(start, bytes.size()) << "text after the last line end";
        return lines;
    }

    std::size_t FilesInFolder() const
    {
        const auto entries = std::filesystem::directory_iterator(folder / "Отчёты по кодам");
        return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
    }

    std::wstring target;
};

} // namespace

TEST_F(OverstepCodeListTest, OneCp1251LinePerKeyInAscendingOrder)
{
    // A longer file there before is replaced whole.
    WriteBytes(target, std::string(10000, 'x'));
    // The old file of 10000 bytes has no line end, so any remainder of it would show up in
    // ReadLines as text after the last line.
    WriteOverstepCodeList(target);

    const std::vector<std::wstring> lines = ReadLines();
    ASSERT_EQ(lines.size(), 203u);
    EXPECT_EQ(lines.front(), L"0,  , нк");
    EXPECT_EQ(lines[7], L"7, 3Пр.лв , нк");
    EXPECT_EQ(lines.back(), L"83886091, П м гр , 090008003006");
    // The keys are decimal: 50331653 is 0x03000005 and 16777221 is 0x01000005. A line is key,
    // name, a space, the flag text and the classifier code, so an empty flag text leaves a space
    // before the comma, and code 101 has two spaces after it.
    const std::vector<std::wstring> expected = {L"50331653, Пр.лв. м ис , 090008003015",
                                                L"16777221, Пр.лв. м , 090008003013", L"101, Р+Пр.лв ,  090004000316",
                                                L"10083, Доп.Aнп , нк"};
    for (const std::wstring& line : expected)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << WStringToUtf8(line);
    // The Cyrillic letters are single CP1251 bytes ("н" 0xED, "к" 0xEA), not UTF-8.
    EXPECT_EQ(ReadBytes(target).substr(0, 10), std::string("0,  , \xED\xEA\r\n"));
    // The target is the only entry in the folder, so nothing used during writing stays behind.
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(OverstepCodeListTest, UnwritablePathIsReportedAndLeavesNothing)
{
    const std::wstring missing = Path("Нет такой папки/коды.csv");
    try
    {
        WriteOverstepCodeList(missing);
        FAIL() << "no error for a folder that does not exist";
    }
    catch (const VException& e)
    {
        // The message is general and the details carry the path as it was given. The missing
        // folder is not created on the way, as the check after the block shows.
        EXPECT_EQ(e.GetMessage(), L"Не удалось записать список кодов отступлений");
        EXPECT_EQ(e.GetDetails(), missing);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "Нет такой папки"));

    // A target that cannot be replaced (a folder of that name) stays as it was, and no
    // temporary file is left beside it.
    std::filesystem::create_directories(folder / "Отчёты по кодам" / "коды отступлений.csv" / "внутри");
    // The folder inside makes the target a directory that is not empty, so even a plain remove
    // could not clear it for the new file.
    EXPECT_THROW(WriteOverstepCodeList(target), VException);
    EXPECT_TRUE(std::filesystem::exists(folder / "Отчёты по кодам" / "коды отступлений.csv" / "внутри"));
    EXPECT_EQ(FilesInFolder(), 1u);
}
