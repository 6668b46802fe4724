/*
 * Holds the grid's CSV reader to exact cells and error messages, and to a round trip through the
 * writer. Two helpers turn a byte string into either its cells or the text of its error, so tables
 * of cases can be compared by equality. Only the round trip uses a real file, which is removed
 * once its bytes are read.
 */
#include "uilib/dbgrid/dbgridcsv.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

const std::vector<std::wstring> labels = {L"ID", L"NAME"};

// The separator is fixed to a semicolon here, so the cases do not depend on what GetListSeparator
// returns.
std::vector<std::vector<std::wstring>> Cells(const std::string& bytes, const std::vector<std::wstring>& names = labels)
{
    std::vector<std::vector<std::wstring>> cells;
    for (const VDBGridCsvRow& row : ReadDBGridCsv(bytes, L";", names))
        cells.push_back(row.cells);
    return cells;
}

// An empty result means the bytes were accepted. No expected message is empty, so a wrongly
// accepted file fails its case.
std::wstring Refusal(const std::string& bytes, const std::vector<std::wstring>& names = labels)
{
    try
    {
        ReadDBGridCsv(bytes, L";", names);
    }
    catch (const VException& error)
    {
        return error.GetMessage();
    }
    return L"";
}

TEST(DBGridCsvTest, RowsAreReadByTheWritersRules)
{
    using VRows = std::vector<std::vector<std::wstring>>;
    const std::vector<std::pair<std::string, VRows>> cases = {
        {"\xEF\xBB\xBFID;NAME\r\n1;один\r\n2;\r\n", {{L"1", L"один"}, {L"2", L""}}},
        {"ID;NAME\n1;a\n2;b", {{L"1", L"a"}, {L"2", L"b"}}},
        // Quoted cells hold the separator, quotes and line breaks.
        {"ID;NAME\r\n1;\"a;b\"\r\n2;\"say \"\"hi\"\"\"\r\n3;\"two\r\nlines\"\r\n4;\"two\nlines\"\r\n",
         {{L"1", L"a;b"}, {L"2", L"say \"hi\""}, {L"3", L"two\nlines"}, {L"4", L"two\nlines"}}},
        // A CR LF inside a cell is the writer's LF; a lone CR and a CR before CR LF are the text's.
        {"ID;NAME\n;\"\r\r\n\"\n5;\"a\rb\"\n", {{L"", L"\r\n"}, {L"5", L"a\rb"}}},
        // A quote inside an unquoted cell is a character of it; blank lines are no rows.
        {"ID;NAME\n1;a\"b\n\n", {{L"1", L"a\"b"}}},
        {"ID;NAME\n", {}},
    };
    for (const auto& [bytes, rows] : cases)
        EXPECT_EQ(rows, Cells(bytes)) << bytes;
}

// Whatever line breaks a text holds, the file the grid writes gives it back as it was.
TEST(DBGridCsvTest, TextsComeBackFromTheWrittenFileAsTheyWere)
{
    // Each LF is written as CR LF and read back as LF, so the text's own CRs survive beside it:
    // the last text goes out as CR CR CR LF CR LF and comes back as CR CR LF LF.
    const std::vector<std::vector<std::wstring>> rows = {
        {L"1", L"two\nlines"}, {L"2", L"two\r\nlines"}, {L"3", L"a\rb"}, {L"4", L"\r"}, {L"5", L"\r\r\n\n"}};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("dbgridcsv_" + std::to_string(::getpid()) + ".csv");
    ASSERT_TRUE(WriteDBGridCsv(path.wstring(), labels, rows));
    const std::string bytes = ReadBytes(path);
    std::filesystem::remove(path);
    EXPECT_NE(std::string::npos, bytes.find("\"two\r\nlines\"")) << "a line break is written as CR LF";
    std::vector<std::vector<std::wstring>> back;
    // The writer is passed no separator, so the helper's semicolon would be a guess here.
    for (const VDBGridCsvRow& row : ReadDBGridCsv(bytes, GetListSeparator(), labels))
        back.push_back(row.cells);
    EXPECT_EQ(rows, back);
}

TEST(DBGridCsvTest, ASingleColumnTakesBlankLinesAsEmptyRows)
{
    EXPECT_EQ((std::vector<std::vector<std::wstring>>{{L"a"}, {L""}, {L"b"}}), Cells("NAME\na\n\nb\n", {L"NAME"}));
}

TEST(DBGridCsvTest, ALongLineIsReadWhole)
{
    const std::string name(2000, 'n');
    const auto rows = Cells("ID;NAME\r\n1;" + name + "\r\n");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(std::wstring(2000, L'n'), rows[0][1]);
}

TEST(DBGridCsvTest, WhatDoesNotFitTheColumnsIsRefusedWithItsLine)
{
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"NAME;ID\n1;a\n", L"Заголовок файла не совпадает со столбцами таблицы."},
        {"ID\n1\n", L"Заголовок файла не совпадает со столбцами таблицы."},
        {"", L"Заголовок файла не совпадает со столбцами таблицы."},
        {"ID;NAME\n1;a\n2;b;c\n", L"Строка 3 файла не совпадает со столбцами таблицы."},
        {"ID;NAME\n1;\"a\nb\"\n2\n", L"Строка 4 файла не совпадает со столбцами таблицы."},
        {"ID;NAME\n1;\"open\n", L"Кавычка в строке 2 файла не закрыта."},
        {"ID;NAME\n1;" + std::string(DBGridCsvLineLimit, 'x') + "\n", L"Строка 2 файла длиннее 1 МиБ."},
    };
    for (const auto& [bytes, message] : cases)
        EXPECT_EQ(message, Refusal(bytes)) << bytes.substr(0, 40);
}

} // namespace
