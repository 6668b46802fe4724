/*
 * Checks how CSV text becomes acceleration rows: which column feeds which field, what separates
 * fields, and which lines are rows, short or bad. Most cases hand text straight to
 * ParseAccelerationTable, often built by LineWith, which puts one odd field into an otherwise good
 * line. A line ends up in just one of three places: the rows, the count of short lines or the list
 * of bad line numbers. The last test reads real files through ReadAccelerationTable, which returns
 * nothing and sets an error text when the file cannot be opened.
 */
#include "admin/accelerationtable.h"

#include "baselib/platform/fspath.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string HEADER = "n,time,km,m,ax,ay,az,sdax,sday,sdaz,speed\n";

// A line of eleven fields with text in the column given and plain numbers in the others.
std::string LineWith(std::size_t column, const std::string& text)
{
    // Columns count from zero: 2 is the km, 3 the metre, 4 to 9 the accelerations and their
    // deviations, 10 the speed. The first two are not used. A column past 10 makes at() throw.
    std::vector<std::string> fields = {"7", "t", "11", "525", "1", "2", "3", "4", "5", "6", "60"};
    fields.at(column) = text;
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : ",") + fields[i];
    return line;
}

TEST(AccelerationTableTest, EachUsedColumnGoesToItsField)
{
    // Every used field has a value of its own, so two swapped columns would show. The text in the
    // first two columns and the two fields after the eleventh do no harm.
    const VAccelerationTable table =
        ParseAccelerationTable(HEADER + "x,y,12,437.5,0.125,-2.5,9.75,0.5,0.25,1.5,87,extra,fields\n");
    ASSERT_EQ(table.rows.size(), 1u);
    VAccelerationRow expected;
    expected.km = 12;
    expected.metre = 437.5f;
    expected.ax = 0.125;
    expected.ay = -2.5;
    expected.az = 9.75;
    expected.sdax = 0.5;
    expected.sday = 0.25;
    expected.sdaz = 1.5;
    expected.speed = 87;
    EXPECT_EQ(table.rows.front(), expected);
    EXPECT_EQ(table.shortLines, 0u);
    EXPECT_TRUE(table.badLines.empty());
}

TEST(AccelerationTableTest, TheHeaderIsSkippedWhateverItHolds)
{
    // A first line that reads as a row is a header all the same.
    const VAccelerationTable table = ParseAccelerationTable(LineWith(2, "5") + "\n" + LineWith(2, "6"));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows.front().km, 6);
    EXPECT_TRUE(ParseAccelerationTable(HEADER).rows.empty());
    EXPECT_TRUE(ParseAccelerationTable("").rows.empty());
}

TEST(AccelerationTableTest, CommasAndTabsSeparateAndAnEmptyFieldIsZero)
{
    // Tabs and commas mixed, a CR before the LF, doubled separators enclosing empty fields, and a
    // last line without LF.
    const VAccelerationTable table =
        ParseAccelerationTable(HEADER + "1\t2\t11\t100\t1.5,2.5\t3.5,4.5,5.5,6.5\t70\r\n" + "1,2,11,200,,,,,,,\n" +
                               "1,2,,,-1,,,,,,5");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].km, 11);
    EXPECT_EQ(table.rows[0].metre, 100.0f);
    EXPECT_EQ(table.rows[0].ax, 1.5);
    EXPECT_EQ(table.rows[0].sdaz, 6.5);
    // The CR is not part of the speed field.
    EXPECT_EQ(table.rows[0].speed, 70);
    // The second line has four values and seven commas, which make exactly eleven fields, so it is
    // a row and not a short line. Its empty fields must equal those of a newly made row.
    VAccelerationRow empty;
    empty.km = 11;
    empty.metre = 200;
    EXPECT_EQ(table.rows[1], empty);
    EXPECT_EQ(table.rows[2].km, 0);
    EXPECT_EQ(table.rows[2].metre, 0.0f);
    EXPECT_EQ(table.rows[2].ax, -1.0);
    EXPECT_EQ(table.rows[2].speed, 5);
    EXPECT_TRUE(table.badLines.empty());
}

TEST(AccelerationTableTest, ALineOfFewerThanElevenFieldsIsShortNotBad)
{
    // Ten fields; one field (an empty line); the row after them still read.
    const VAccelerationTable table =
        ParseAccelerationTable(HEADER + "1,2,11,100,1,2,3,4,5,6\n\n" + "\r\n" + LineWith(3, "300") + "\n");
    // The line of ten fields, the empty line and the line holding only a CR.
    EXPECT_EQ(table.shortLines, 3u);
    EXPECT_TRUE(table.badLines.empty());
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows.front().metre, 300.0f);
}

struct VFieldCase
{
    std::size_t column;
    std::string text;
};

// A used field must be a number from its first character to its last, with no spaces, plus sign,
// unit or quotes. It must also fit its type: 1e39 is too large for a float metre, 1e999 for a
// double, and 2147483648 is one more than a 32-bit integer holds. Infinities and NaN are refused
// as well.
TEST(AccelerationTableTest, AUsedFieldThatIsNotANumberOfItsColumnSkipsTheLine)
{
    const std::vector<VFieldCase> cases = {
        {2, "11.5"},         {2, "x"},     {2, " 11"},  {2, "11 "},  {2, "+11"},  {2, "99999999999"},
        {3, "1e39"},         {3, "m"},     {3, "nan"},  {4, "inf"},  {4, "-inf"}, {4, "1.5.2"},
        {5, "1e"},           {6, "1-"},    {7, "0x10"}, {8, "--1"},  {9, "1e999"}, {10, "6.5"},
        {10, "2147483648"},  {10, "60km"}, {10, "\"60\""},
    };
    std::string text = HEADER;
    for (const VFieldCase& c : cases)
        text += LineWith(c.column, c.text) + "\n";
    // A good line at the end shows that reading goes on after any number of bad ones.
    text += LineWith(2, "-3") + "\n";
    const VAccelerationTable table = ParseAccelerationTable(text);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < cases.size(); ++i)
        expected.push_back(i + 2);
    EXPECT_EQ(table.badLines, expected);
    EXPECT_EQ(table.shortLines, 0u);
    // Only the last line is a row.
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows.front().km, -3);
}

TEST(AccelerationTableTest, NumbersOfTheirTypesAreRead)
{
    struct VGoodCase
    {
        std::size_t column;
        std::string text;
        double value;
    };
    const std::vector<VGoodCase> cases = {
        {2, "-2147483648", -2147483648.0}, {3, "0.25", 0.25}, {3, "-5", -5},     {4, "1e2", 100},
        {5, "-0.5", -0.5},                  {6, ".5", 0.5},    {7, "5.", 5},      {9, "1E-3", 0.001},
        {10, "2147483647", 2147483647.0},   {10, "-1", -1},
    };
    for (const VGoodCase& c : cases)
    {
        const VAccelerationTable table = ParseAccelerationTable(HEADER + LineWith(c.column, c.text));
        ASSERT_EQ(table.rows.size(), 1u) << c.column << " " << c.text;
        const VAccelerationRow& row = table.rows.front();
        // Laid out by column, so the case's column picks the value to compare; the two zeros hold
        // the places of the unused columns.
        const double values[] = {0, 0, static_cast<double>(row.km), row.metre, row.ax, row.ay, row.az,
                                 row.sdax, row.sday, row.sdaz, static_cast<double>(row.speed)};
        EXPECT_EQ(values[c.column], c.value) << c.column << " " << c.text;
    }
}

using AccelerationTableFileTest = VTestFolder;

TEST_F(AccelerationTableFileTest, AFileIsReadWholeAndAMissingOneIsNamed)
{
    // The name is not ASCII, so the conversion of the path is tested along with the reading.
    const std::wstring path = Path("таблица.csv");
    std::string text = HEADER;
    // More than one read buffer of lines.
    for (int i = 0; i < 4000; ++i)
        text += LineWith(3, std::to_string(i)) + "\n";
    std::ofstream(ToFsPath(path), std::ios::binary) << text;
    std::wstring error;
    const auto table = ReadAccelerationTable(path, error);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows.size(), 4000u);
    EXPECT_EQ(table->rows.back().metre, 3999.0f);
    // A successful read leaves the error text empty.
    EXPECT_EQ(error, L"");

    const std::wstring missing = Path("нет.csv");
    EXPECT_FALSE(ReadAccelerationTable(missing, error));
    EXPECT_EQ(error, L"Не удалось открыть файл " + missing);
    // On Linux a directory can be opened for reading and fails only when it is read, so it is a
    // case apart from the missing file; both get the same words.
    std::filesystem::create_directories(folder / "folder.csv");
    EXPECT_FALSE(ReadAccelerationTable(Path("folder.csv"), error));
    EXPECT_EQ(error, L"Не удалось открыть файл " + Path("folder.csv"));
}

} // namespace
