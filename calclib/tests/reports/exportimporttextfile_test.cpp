/*
 * Fills a table of named columns and saves it, then compares the bytes on disk with the expected
 * text. The mode given to the constructor decides the result: 1 writes delimited text, 2 an HTML
 * page, and the other modes tried write no file. A header has to be set before rows are added, and
 * refused headers or rows are caught as exceptions whose text is compared. Tests that expect a
 * literal separator fix the locale first, since the separator depends on it.
 */
#include "calclib/reports/exportimporttextfile.h"

#include "baselib/html/htmlpage.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scopedlocale.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::vector<std::wstring> TestColumns = {L"Название теста", L"Результат", L"Комментарий"};

class ExportImportTextFileTest : public ::testing::Test
{
protected:
    std::wstring PathOf(const char* name) const { return (folder / name).wstring(); }

    // The three columns with two rows, saved in the mode.
    std::filesystem::path SaveTwoRows(int mode, const std::vector<std::wstring>& second)
    {
        // The name stays the same for the page as well: the form follows the mode, not the
        // extension.
        const std::filesystem::path path = folder / "verification.csv";
        VExportImportTextFile table(path.wstring(), mode, L"Оценка качества");
        table.SetHeader(TestColumns);
        table.AddRow({L"Кривизна", L"1", L"Сдвиг 0.5 м"});
        table.AddRow(second);
        EXPECT_TRUE(table.Save());
        return path;
    }

    // GoogleTest builds a new fixture object for each test, so files of one test do not meet those
    // of another.
    VScratchFolder folder;
};

// The message before the location "[file:line]" that every such error carries.
std::string MessageOf(const std::runtime_error& e)
{
    const std::string text = e.what();
    // The search is for the whole file name prefix, from the end, because the messages have
    // brackets of their own: cutting "... уникальны [A]" at the first bracket would lose the
    // column name.
    const std::size_t location = text.rfind(" [exportimporttextfile.cpp:");
    EXPECT_NE(location, std::string::npos) << text;
    EXPECT_EQ(text.back(), ']') << text;
    return location == std::string::npos ? text : text.substr(0, location);
}

TEST_F(ExportImportTextFileTest, HeaderNamesAreUniqueAndTheOldHeaderStaysOnRefusal)
{
    VExportImportTextFile table(PathOf("a.csv"), 1, L"");
    // Names that differ in case alone are distinct, so this header is accepted.
    table.SetHeader({L"A", L"a"});
    // The message names the repeated column. With Я, Б, Б, Я it is Б, whose second occurrence
    // comes before that of Я.
    const struct
    {
        std::vector<std::wstring> names;
        const char* message;
    } refused[] = {
        {{L"A", L"B", L"A"}, "Заголовки столбцов должны быть уникальны [A]"},
        {{L"Я", L"Б", L"Б", L"Я"}, "Заголовки столбцов должны быть уникальны [Б]"},
        {{}, "Заголовки столбцов не заданы"},
    };
    for (const auto& c : refused)
    {
        try
        {
            table.SetHeader(c.names);
            // Reached only when SetHeader did not throw.
            ADD_FAILURE() << c.message;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(MessageOf(e), c.message);
        }
    }
    // Two values are accepted, though the last refused lists had four names and none: the header
    // is still the first one.
    table.AddRow({L"1", L"2"});
    ASSERT_TRUE(table.Save());
    // No locale is fixed here, so the expected text takes the separator from the table. The byte
    // order mark is a literal of its own because a hex escape takes in all hex digits after it,
    // and the A would become part of the last byte.
    EXPECT_EQ(ReadBytes(folder / "a.csv"), "\xEF\xBB\xBF" "A" + WStringToUtf8(table.GetSeparator()) + "a\r\n1" +
                                               WStringToUtf8(table.GetSeparator()) + "2\r\n");
}

// A row must fill every column, and a new header must not join columns of different lengths: a
// refused call changes nothing, so the saved table stays rectangular.
TEST_F(ExportImportTextFileTest, RaggedTablesAreRefused)
{
    VScopedLocaleEnvironment locale("C");
    VExportImportTextFile table(PathOf("t.csv"), 1, L"");
    table.SetHeader({L"A", L"B"});
    table.AddRow({L"1", L"2"});
    // Too few values, too many and none at all; the message gives the number received against the
    // two columns.
    const std::vector<std::vector<std::wstring>> rows = {{L"3"}, {L"3", L"4", L"5"}, {}};
    for (const auto& row : rows)
    {
        try
        {
            table.AddRow(row);
            ADD_FAILURE() << row.size();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(MessageOf(e), "Число значений строки (" + std::to_string(row.size()) +
                                        ") не совпадает с числом столбцов (2)");
        }
    }
    try
    {
        // A already holds one value and C would start with none, so the columns would differ in
        // length.
        table.SetHeader({L"A", L"C"});
        ADD_FAILURE() << "C holds no values";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(MessageOf(e), "Столбцы должны содержать одинаковое число значений [C]");
    }
    // Stored values stay under their names: B again after a header without it.
    table.SetHeader({L"B", L"A"});
    // Values follow the order of the new header: 4 goes to B and 3 to A. The earlier row 1, 2 was
    // entered as A, B and is therefore saved as 2,1.
    table.AddRow({L"4", L"3"});
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(ReadBytes(folder / "t.csv"), "\xEF\xBB\xBF" "B,A\r\n2,1\r\n4,3\r\n");

    // Without a header no row is taken.
    VExportImportTextFile empty(PathOf("e.csv"), 1, L"");
    // With no columns, even a row of one value does not match and is refused.
    EXPECT_THROW(empty.AddRow({L"1"}), std::runtime_error);
}

TEST_F(ExportImportTextFileTest, DelimitedFormTakesTheSeparatorOfTheRegionalSettings)
{
    const struct
    {
        const char* locale;
        const wchar_t* separator;
    } cases[] = {{"ru_RU.UTF-8", L";"}, {"C", L","}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // Set before the table is made and restored at the end of each pass, so the second case
        // does not inherit the first one's settings.
        VScopedLocaleEnvironment locale(c.locale);
        const std::wstring s = c.separator;
        // The empty last value still takes its place: the line ends with the separator directly
        // before the line break.
        const std::filesystem::path path = SaveTwoRows(1, {L"Уровень", L"0", L""});
        EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" + WStringToUtf8(L"Название теста" + s + L"Результат" + s +
                                                                   L"Комментарий\r\n" + L"Кривизна" + s + L"1" + s +
                                                                   L"Сдвиг 0.5 м\r\n" + L"Уровень" + s + L"0" + s +
                                                                   L"\r\n"));
    }
}

// A value with the separator, a quote or a line break is quoted as RFC 4180 says, so that it
// reads back as one field.
TEST_F(ExportImportTextFileTest, ValuesThatWouldSplitTheLineAreQuoted)
{
    VScopedLocaleEnvironment locale("ru_RU.UTF-8");
    // One value for each reason to quote under the semicolon: the separator, a quote, which is
    // doubled, and a line break, which is written as CR LF inside the quotes.
    const std::filesystem::path path = SaveTwoRows(1, {L"a;b", L"x\"y", L"две\nстроки"});
    const std::string bytes = ReadBytes(path);
    const std::string lastLine = "\"a;b\";\"x\"\"y\";\"" + WStringToUtf8(L"две") + "\r\n" +
                                 WStringToUtf8(L"строки") + "\"\r\n";
    // Guards the subtraction below, which is unsigned and would wrap around for a shorter file.
    ASSERT_GE(bytes.size(), lastLine.size());
    EXPECT_EQ(bytes.substr(bytes.size() - lastLine.size()), lastLine);
    EXPECT_NE(bytes.find("\r\n" + WStringToUtf8(L"Кривизна") + ";1;" + WStringToUtf8(L"Сдвиг 0.5 м") + "\r\n"),
              std::string::npos)
        << "plain values stay as they are";
}

TEST_F(ExportImportTextFileTest, ColumnsWithoutRowsGiveTheHeaderLine)
{
    VScopedLocaleEnvironment locale("C");
    VExportImportTextFile table(PathOf("h.csv"), 1, L"");
    // Header names are quoted by the same rule as values: under the comma "B,C" needs quotes, or
    // the line would read as three columns.
    table.SetHeader({L"A", L"B,C"});
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(table.GetSeparator(), L",");
    EXPECT_EQ(ReadBytes(folder / "h.csv"), "\xEF\xBB\xBF" "A,\"B,C\"\r\n");
}

TEST_F(ExportImportTextFileTest, OtherModesWriteNothing)
{
    // Saving in these modes counts as success, so a true result does not by itself mean that a
    // file exists.
    for (int mode : {0, 3, -1})
    {
        VExportImportTextFile table(PathOf("none.csv"), mode, L"");
        table.SetHeader(TestColumns);
        table.AddRow({L"1", L"2", L"3"});
        EXPECT_TRUE(table.Save()) << mode;
        EXPECT_TRUE(table.GetSeparator().empty()) << mode;
        EXPECT_FALSE(std::filesystem::exists(folder / "none.csv")) << mode;
    }
}

// The page holds the table too: the column names as header cells, a row per added row, every
// text escaped.
TEST_F(ExportImportTextFileTest, PageShowsTheTable)
{
    const std::filesystem::path path = SaveTwoRows(2, {L"<script>", L"a & b", L"\"x\""});
    const std::string bytes = ReadBytes(path);
    // The expected start is built with the same page function, then given CR LF line ends and the
    // byte order mark as in the delimited form.
    const std::string head = "\xEF\xBB\xBF" + ToCrLf(WStringToUtf8(HtmlPageBegin(L"Оценка качества", L"", 1)));
    ASSERT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(bytes.find("<script>"), std::string::npos);
    // Each of the two closing lines is 7 characters and a CR LF, so 18 bytes in all.
    EXPECT_EQ(bytes.substr(bytes.size() - 18), "</body>\r\n</html>\r\n");

    const std::vector<VHtmlTable> tables = ReadHtmlTables(bytes);
    ASSERT_EQ(tables.size(), 1u);
    const VHtmlTable& table = tables.front();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].Texts(), TestColumns);
    for (const VHtmlCell& cell : table[0].cells)
        EXPECT_TRUE(cell.header);
    EXPECT_EQ(table[1].Texts(), (std::vector<std::wstring>{L"Кривизна", L"1", L"Сдвиг 0.5 м"}));
    // The reader turns the escaped text back, so the cells must equal the values as they were
    // added, while the raw bytes above must not contain the tag.
    EXPECT_EQ(table[2].Texts(), (std::vector<std::wstring>{L"<script>", L"a & b", L"\"x\""}));
    EXPECT_FALSE(table[2].cells.front().header);
}

// A file that cannot be written is told to the caller and logged; nothing is left behind.
TEST_F(ExportImportTextFileTest, UnwritableFileIsReported)
{
    std::filesystem::create_directory(folder / "file");
    WriteBytes(folder / "plain", "x");
    // Three ways for a path to be unusable: its folder does not exist, its parent is a plain file,
    // or the path itself is a folder.
    for (const std::filesystem::path& path :
         {folder / "missing" / "t.csv", folder / "plain" / "t.csv", folder / "file"})
    {
        for (int mode : {1, 2})
        {
            // A new capture for each pass, so that the comparison below demands exactly one error
            // line from a single Save.
            VDebugLogCapture log;
            VExportImportTextFile table(path.wstring(), mode, L"");
            table.SetHeader(TestColumns);
            EXPECT_FALSE(table.Save()) << path << " " << mode;
            EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                      std::vector<std::wstring>{L"Не удалось сохранить файл: " + path.wstring()});
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(ReadBytes(folder / "plain"), "x");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "file"));
    // Only the two entries made at the start remain, so neither the missing folder nor a partly
    // written file has been left by the six attempts.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), std::filesystem::directory_iterator()), 2);
}

} // namespace
