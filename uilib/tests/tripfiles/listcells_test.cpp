/*
 * Checks the cell texts built from file, station and trip descriptions, the titles and sort keys
 * of the list columns, and the saving of a list as a table. The cell tests fill a description in
 * memory and ask for one column's text at a time. The export tests hand over titles and a callback
 * that supplies each cell, write into the test folder and read the file back. Message boxes are
 * recorded, so a test can tell a reported failure from a silent one.
 */
#include "uilib/tripfiles/listcells.h"
#include "uilib/tripfiles/listexport.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

namespace
{

VTime Date(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    VTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    // The hour is not zero, yet the expected date cell "05.03.2024" shows no time.
    time.hour = 9;
    return time;
}

// Returns the title of the first column with the key, or an empty text if there is none, so an
// expected empty title below means that no titled column has that key.
std::wstring Title(const std::vector<VListColumn>& columns, std::int32_t sortKey)
{
    for (const auto& column : columns)
        if (column.sortKey == sortKey)
            return column.title;
    return L"";
}

} // namespace

TEST(ListCellsTest, FileCells)
{
    VFileDescription d(VFileName(L"/trips", L"a.t6f"), false);
    // Only one side of each pair is set. The other side then shows as 0, giving "3+0" and "0+2",
    // while the middle group with nothing set shows "-".
    d.gapsLeft = 3;
    d.raGapsRight = 2;
    d.raPicturesLeft = 1;
    d.raPicturesRight = 1;
    // Metres are rounded to the nearest whole number: 250.6 becomes 251 and 0.4 becomes 0.
    d.section.start = VWayCoord(12, 250.6f);
    d.section.end = VWayCoord(13, 0.4f);
    d.tripDate = Date(2024, 3, 5);
    d.inBase = true;
    d.oversteps = 4;
    const struct
    {
        std::int32_t column;
        std::wstring text;
    } cases[] = {
        {14, L"3+0/-/0+2"}, {15, L"-/1+1"},    {5, L"12 км 251 м"}, {6, L"13 км 0 м"}, {1, L"05.03.2024"},
        {0, L"✓"},          {9, L""},          {7, L"a.t6f"},       {10, L"4"},       {11, L""},
        {19, L""},          {-1, L""},
    };
    // The column number is streamed into the failure message, since a loop over cases would
    // otherwise not tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(FileCellText(d, c.column), c.text) << c.column;

    // With no group set the cell is empty instead of a row of dashes. The date has no such rule,
    // and a zero date is written out as "00.00.0000".
    const VFileDescription empty;
    EXPECT_EQ(FileCellText(empty, 14), L"");
    EXPECT_EQ(FileCellText(empty, 15), L"");
    EXPECT_EQ(FileCellText(empty, 1), L"00.00.0000");
}

TEST(ListCellsTest, StationAndTripCells)
{
    VStationDescription s;
    // The pair is written as attachedToKnown over attached, "2/5"; pairs left unset show "-" in
    // the next two columns.
    s.attachedToKnown = 2;
    s.attached = 5;
    EXPECT_EQ(StationCellText(s, 7), L"2/5");
    EXPECT_EQ(StationCellText(s, 8), L"-");
    EXPECT_EQ(StationCellText(s, 9), L"-");
    EXPECT_EQ(StationCellText(s, 10), L"");

    VTrailDescription station;
    station.stationTrail = true;
    station.attachedToKnown = 1;
    station.attached = 3;
    // The last argument is true for a station trip, and the pair "1/3" is then found under column
    // 5.
    EXPECT_EQ(TrailCellText(station, 5, true), L"1/3");
    EXPECT_EQ(TrailCellText(station, 6, true), L"");
    EXPECT_EQ(TrailCellText(station, 7, true), L"");

    VTrailDescription main;
    main.file = VFileName(L"/trips", L"a.t6f");
    main.curves = 0;
    main.optics = true;
    main.prNgr = 1;
    main.statistics = 0;
    EXPECT_EQ(TrailCellText(main, 0, false), L"✓");
    // A count of 0 gives no mark; raising curves to 2 below brings the mark up in the same column.
    EXPECT_EQ(TrailCellText(main, 12, false), L"");
    main.curves = 2;
    EXPECT_EQ(TrailCellText(main, 12, false), L"✓");
    EXPECT_EQ(TrailCellText(main, 14, false), L"");
    EXPECT_EQ(TrailCellText(main, 18, false), L"✓");
    EXPECT_EQ(TrailCellText(main, 21, false), L"");
    // With a bare file name as the path, the mark that column 0 showed for a file in "/trips"
    // disappears.
    main.file = VFileName(L"", L"a.t6f");
    main.file.SetPath(L"a.t6f");
    EXPECT_EQ(TrailCellText(main, 0, false), L"");
}

TEST(ListCellsTest, ColumnsChooseTheirSortKeys)
{
    EXPECT_EQ(FileListColumns().size(), 19u);
    EXPECT_EQ(FileListColumns()[18].title, L"КОС");
    // Columns that share the key -1 cannot be told apart by key, so they are checked by position.
    EXPECT_EQ(FileListColumns()[18].sortKey, -1);
    EXPECT_EQ(StationListColumns()[2].title, L"КодСт");
    EXPECT_EQ(StationListColumns()[2].sortKey, -1);
    EXPECT_EQ(Title(TrailListColumns(false), 22), L"Камера");
    EXPECT_EQ(Title(TrailListColumns(false), 20), L"Марк");
    EXPECT_EQ(Title(TrailListColumns(false), 19), L"ППР");
    EXPECT_EQ(Title(TrailListColumns(false), 18), L"");
    EXPECT_EQ(Title(TrailListColumns(false), 21), L"");
    EXPECT_EQ(TrailListColumns(true).size(), 7u);
    EXPECT_EQ(FileListColumns()[1].title, L"Дата поездки");
    EXPECT_EQ(FileListColumns()[1].sortKey, 1);
}

class ListExportTest : public VTestFolder
{
protected:
    VMessageBoxRecorder boxes;
};

TEST_F(ListExportTest, HtmlPageHasAHeaderRowAndEscapedCells)
{
    const std::vector<std::wstring> titles = {L"Файл", L"Участок"};
    const std::vector<std::vector<std::wstring>> rows = {{L"a<b.t6f", L"A & B"}, {L"c.t6f", L"\"x\""}};
    // The callback holds the rows by reference, so they must outlive the export call.
    const auto cell = [&rows](std::size_t row, std::size_t column) { return rows[row][column]; };
    // The last argument picks the format: 2 gives an HTML page and 1 separated text.
    ASSERT_TRUE(SaveListTable(titles, rows.size(), cell, Path("list.html"), 2));
    const std::string page = ReadBytes(Path("list.html"));
    // These three bytes are the UTF-8 byte order mark.
    EXPECT_TRUE(page.starts_with("\xEF\xBB\xBF"));
    EXPECT_NE(page.find("<title>Список файлов в папке</title>"), std::string::npos);
    EXPECT_NE(page.find("</html>"), std::string::npos);
    const auto tables = ReadHtmlTables(page);
    ASSERT_EQ(tables.size(), 1u);
    // Three rows are the header row and the two data rows. The parsed texts equal the raw input,
    // so the escaping neither loses nor doubles anything.
    ASSERT_EQ(tables[0].size(), 3u);
    EXPECT_EQ(tables[0][0].Texts(), titles);
    EXPECT_TRUE(tables[0][0].cells[0].header);
    EXPECT_EQ(tables[0][1].Texts(), rows[0]);
    EXPECT_EQ(tables[0][2].Texts(), rows[1]);

    // Without rows the table is still written, with its header row alone.
    ASSERT_TRUE(SaveListTable(titles, 0, cell, Path("empty.html"), 2));
    const auto empty = ReadHtmlTables(ReadBytes(Path("empty.html")));
    ASSERT_EQ(empty.size(), 1u);
    ASSERT_EQ(empty[0].size(), 1u);
    EXPECT_EQ(empty[0][0].Texts(), titles);
}

TEST_F(ListExportTest, SeparatedTextEndsEveryCellWithTheSeparatorAndQuotes)
{
    // The separator is asked for and not written out, so the expected text holds whichever one is
    // in use.
    const std::wstring sep = GetListSeparator();
    const std::vector<std::wstring> titles = {L"Файл", L"Участок"};
    // One cell holds the separator, one quotes, one a line break and one none of these; only the
    // first three come out quoted.
    const std::vector<std::vector<std::wstring>> rows = {{L"a" + sep + L"b", L"say \"hi\""}, {L"two\nlines", L"plain"}};
    const auto cell = [&rows](std::size_t row, std::size_t column) { return rows[row][column]; };
    ASSERT_TRUE(SaveListTable(titles, rows.size(), cell, Path("list.csv"), 1));
    const std::string s = WStringToUtf8(sep);
    // Quotes inside a cell are doubled before the outer pair is added, so say "hi" becomes "say
    // ""hi""". The separator also follows the last cell of a line.
    const std::string expected = "\xEF\xBB\xBF" "Файл" + s + "Участок" + s + "\r\n" + "\"a" + s + "b\"" + s +
                                 "\"say \"\"hi\"\"\"" + s + "\r\n" + "\"two\r\nlines\"" + s + "plain" + s + "\r\n";
    const std::string written = ReadBytes(Path("list.csv"));
    // Files get CR LF line ends, inside a quoted cell too.
    EXPECT_EQ(written, expected);

    ASSERT_TRUE(SaveListTable(titles, 0, cell, Path("titles.csv"), 1));
    const std::string titleLine = ReadBytes(Path("titles.csv"));
    EXPECT_EQ(std::count(titleLine.begin(), titleLine.end(), '\n'), 1);
    EXPECT_TRUE(titleLine.ends_with(s + "\r\n"));
    ASSERT_TRUE(SaveListTable(titles, 0, cell, Path("other.txt"), 3));
    // Format 3 writes no titles and no rows, just the byte order mark, and still counts as a
    // success.
    EXPECT_EQ(ReadBytes(Path("other.txt")), "\xEF\xBB\xBF");
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(ListExportTest, UnwritablePathIsReported)
{
    const auto cell = [](std::size_t, std::size_t) { return std::wstring(L"x"); };
    // The folder "missing" does not exist, so the file cannot be created. The export must return
    // false and show one box that names the path.
    EXPECT_FALSE(SaveListTable({L"Файл"}, 1, cell, Path("missing/list.html"), 2));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"missing/list.html"), std::wstring::npos);
}
