/*
 * Exports lists of VRaRailgap records to an HTML page and checks the result as a parsed table, as
 * raw bytes and as recorded progress calls. Open writes a small synthetic trip and puts the
 * records straight into the data set's list; Table then runs the export and parses the page, so
 * Open has to come first. The data set, the output path and the recorded windows are shared
 * between those steps. The last test leaves the list unloaded to reach the failure path.
 */
#include "calclib/tripreport/exportrarailgapshtml.h"

#include "baselib/text/strlib.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Expected text of a cell whose key the record does not hold. It differs from the empty string,
// which a key with an unusable text value gives.
const std::wstring NBSP = L"\u00a0";
// The largest 64-bit value stands for a record without a frame: its kadr cell comes out blank,
// while frame 0 is a real index and prints as 0.
constexpr std::uint64_t NO_FRAME = std::numeric_limits<std::uint64_t>::max();

// The 28 columns in page order. The tests address cells by position in this list: 5 is zazor, 7
// gapid, 11 stpros, 24 pic and 25 latitude, so inserting or moving a column shifts those indexes
// and the expected rows.
const std::vector<std::wstring> HEADINGS = {
    L"kadr",  L"syskoor", L"km",     L"m",      L"left",    L"zazor",   L"temp",    L"gapid",
    L"gaptype", L"nakltype", L"speedlimit", L"stpros", L"pros", L"vstup", L"gstup", L"smatie",
    L"viplesk", L"skrepl", L"podkl",  L"shpal",  L"epur",    L"ballast", L"sneg",    L"diffelasticity",
    L"pic",   L"latitude", L"longitude", L"altitude"};

// A record with every key of the maker's record, "nakl" and "bolt" among them.
VRaRailgap FullRecord(std::uint64_t frame)
{
    VRaRailgap record;
    record.SetFrameIndex(frame);
    // Beyond the signed 32-bit maximum of 2147483647, so a narrowing conversion on the way to the
    // page would change the expected text.
    record.SetSyskoor(3000000123);
    record.SetKm(12);
    // The m column has two decimals: 12.346 is expected as 12.35. The altitude 150.126 likewise
    // becomes 150.13, while latitude and longitude have six decimals, so 37.123456789 becomes
    // 37.123457.
    record.SetM(12.346);
    record.SetLeft(true);
    record.SetZazor(14);
    record.SetTemp(-7);
    record.SetString(L"gapid", L"G-17");
    record.SetGapType(2);
    record.SetNaklType(1);
    record.SetInt(L"speedlimit", 60);
    record.SetString(L"stpros", L"II");
    record.SetInt(L"pros", 5);
    record.SetInt(L"vstup", 1);
    record.SetInt(L"gstup", 2);
    // A stored zero is a value: the cell must read 0 and not be blank.
    record.SetInt(L"smatie", 0);
    record.SetInt(L"viplesk", 1);
    record.SetSkrepl(3);
    record.SetInt(L"podkl", 4);
    record.SetShpal(2);
    record.SetEpur(1840);
    record.SetInt(L"ballast", 1);
    record.SetSneg(false);
    record.SetDiffElasticity(1);
    record.SetString(L"pic", L"img/17.jpg");
    record.SetDouble(L"latitude", 55.5);
    record.SetDouble(L"longitude", 37.123456789);
    record.SetDouble(L"altitude", 150.126);
    // These two keys have no column. Their values 9 and 8 occur in no expected cell, so a row that
    // printed them would fail the comparison.
    record.SetNakl(9);
    record.SetBolt(8);
    return record;
}

class ExportRaRailgapsHtmlTest : public VSectionTest
{
protected:
    // A 500 m trip from the absolute 100000 with the records in memory.
    void Open(const std::vector<VRaRailgap>& records)
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.aprinfoBlocks = {10};
        // A failed ASSERT returns from the function it stands in, here Open and not the calling
        // test. That also obliges Open to return void.
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        for (const VRaRailgap& record : records)
            dataSet.GetRaRailgaps().Add(record);
        // The trip file itself holds no such records. Without this mark the export would have to
        // load them from the file and fail, as it does in the last test, even when an empty list
        // is intended.
        dataSet.SetLoaded(RA_RAILGAP);
    }

    // Runs the export anew on each call. A test that reads the output file or the recorded windows
    // has to call this beforehand.
    VHtmlTable Table() { return OnlyTable(ExportRaRailgapsToHtml(dataSet, VFileName(output)), output); }

    VDataSet dataSet;
    const std::wstring output = Path("ra_railgap.html");
};

// An empty list is a valid export, not an error: the page is still written, with a count of 0 and
// a table body that opens and closes without rows.
TEST_F(ExportRaRailgapsHtmlTest, AnEmptyListGivesTheCountTheHeadingsAndAnEmptyBody)
{
    Open({});
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].Texts(), HEADINGS);
    for (const VHtmlCell& cell : table[0].cells)
        EXPECT_TRUE(cell.header);
    // The parsed table cannot show line breaks or the text around it, so the heading block and the
    // body's end are compared in the raw bytes.
    const std::string page = ReadBytes(output);
    const std::string head = "<h3>" + WStringToUtf8(dataSet.GetFileName().GetPath()) +
                             "<br>Стыки (Радиоавионика)</h3>\r\n"
                             "<p><strong>Дата поездки:</strong> 14.05.2024 10:00:00<br>\r\n"
                             "<strong>Всего записей:</strong> 0<br>\r\n</p>\r\n\r\n";
    EXPECT_EQ(HeadOf(page), head);
    EXPECT_NE(page.find("<table><thead><tr>\r\n<th>kadr</th><th>syskoor</th><th>km</th>"), std::string::npos);
    EXPECT_NE(page.find("<th>longitude</th><th>altitude</th></tr></thead><tbody>\r\n</tbody></table>\r\n</body>"),
              std::string::npos);
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт стыков (Радиоавионика) в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0), std::vector<std::wstring>{L"Подготовка данных"});
    // With no records the range is 0 to 0 and no SetPosition call follows.
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage"),
              (std::vector<VProgressCall>{{"SetRange", 0, 0, L""}}));
}

TEST_F(ExportRaRailgapsHtmlTest, EachRecordIsARowOfItsValuesByKind)
{
    VRaRailgap sparse;
    sparse.SetFrameIndex(NO_FRAME);
    sparse.SetLeft(false);
    // Half a unit of the second decimal rounds up: 0.005 is expected as 0.01.
    sparse.SetDouble(L"m", 0.005);
    // Values of another kind than the column's: the getter's default, the cell still written.
    sparse.SetString(L"km", L"двенадцать");
    // An integer under a text column gives an empty string, not the blank of a missing key. In the
    // same way the integer 55 under latitude reads 0.000000 and the double 1 under left reads 0:
    // nothing is converted between kinds.
    sparse.SetInt(L"pic", 5);
    sparse.SetInt(L"latitude", 55);
    sparse.SetDouble(L"left", 1);
    VRaRailgap other = sparse;
    // The third record differs from the second in its frame, 0 against none, and in how left is
    // stored, so its row may differ in the first cell only.
    other.SetFrameIndex(0);
    other.SetInt(L"left", 0);
    Open({FullRecord(1234), sparse, other});
    // Lives until the end of the test, so the export runs under it too. The expected numbers still
    // have a decimal point and no digit grouping.
    const VRussianLocale russian;
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].Texts(),
              (std::vector<std::wstring>{L"1234", L"3000000123", L"12", L"12.35", L"1", L"14", L"-7", L"G-17", L"2",
                                         L"1", L"60", L"II", L"5", L"1", L"2", L"0", L"1", L"3", L"4", L"2", L"1840",
                                         L"1", L"0", L"1", L"img/17.jpg", L"55.500000", L"37.123457", L"150.13"}));
    // Starts from a row of blanks and fills in the positions whose keys the sparse record sets:
    // km, m, left, pic and latitude.
    std::vector<std::wstring> empty(28, NBSP);
    empty[2] = L"0";
    empty[3] = L"0.01";
    empty[4] = L"0";
    empty[24] = L"";
    empty[25] = L"0.000000";
    EXPECT_EQ(table[2].Texts(), empty);
    empty[0] = L"0";
    EXPECT_EQ(table[3].Texts(), empty);

    // Text columns, at positions 7, 11 and 24, are aligned left and the others right, the
    // yes-or-no columns included.
    const std::vector<std::wstring> classes = {L"right", L"right", L"right", L"right", L"right", L"right",
                                               L"right", L"left",  L"right", L"right", L"right", L"left",
                                               L"right", L"right", L"right", L"right", L"right", L"right",
                                               L"right", L"right", L"right", L"right", L"right", L"right",
                                               L"left",  L"right", L"right", L"right"};
    ASSERT_EQ(table[1].cells.size(), classes.size());
    for (std::size_t i = 0; i < classes.size(); ++i)
    {
        EXPECT_EQ(table[1].cells[i].cssClass, classes[i]) << i;
        EXPECT_FALSE(table[1].cells[i].header) << i;
    }
    EXPECT_EQ(table[2].cells[0].cssClass, L"") << "an empty cell has no class";
    EXPECT_NE(HeadOf(ReadBytes(output)).find("<strong>Всего записей:</strong> 3<br>\r\n</p>"), std::string::npos);
    // The position is set to the index of each record, so for three records it runs 0, 1, 2 and
    // does not reach the upper bound 3.
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage"),
              (std::vector<VProgressCall>{{"SetRange", 0, 3, L""},
                                          {"SetPosition", 0, 0, L""},
                                          {"SetPosition", 0, 1, L""},
                                          {"SetPosition", 0, 2, L""}}));
}

TEST_F(ExportRaRailgapsHtmlTest, AGapIsShownWholeOrWithItsTenths)
{
    // Unlike latitude, zazor accepts both kinds of number: the doubles 2.5 and 3 and the integer 4
    // are all shown, without a trailing .0 on the whole ones.
    std::vector<VRaRailgap> records(3);
    records[0].SetZazor(2.5);
    records[1].SetZazor(3);
    // The integer of the older records.
    records[2].SetInt(L"zazor", 4);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].SetFrameIndex(i);
    Open(records);
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 4u);
    const wchar_t* expected[] = {L"2.5", L"3", L"4"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        // Guards the index 5 below, since reading past the end of a vector is undefined.
        ASSERT_EQ(table[i + 1].cells.size(), 28u);
        EXPECT_EQ(table[i + 1].cells[5].text, expected[i]);
        EXPECT_EQ(table[i + 1].cells[5].cssClass, L"right");
    }
}

TEST_F(ExportRaRailgapsHtmlTest, TextValuesAreShownAsTextNeverAsMarkup)
{
    VRaRailgap record;
    record.SetFrameIndex(7);
    record.SetString(L"gapid", L"<b>1</b>");
    record.SetString(L"stpros", L"a & b");
    record.SetString(L"pic", L"\"><script>alert(1)</script>");
    Open({record});
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 2u);
    ASSERT_EQ(table[1].cells.size(), 28u);
    // The parsed text must equal the stored string, which shows that nothing was lost or escaped
    // twice. The byte searches further down show that the page holds the escaped form.
    EXPECT_EQ(table[1].cells[7].text, L"<b>1</b>");
    EXPECT_FALSE(table[1].cells[7].strong);
    EXPECT_EQ(table[1].cells[11].text, L"a & b");
    EXPECT_EQ(table[1].cells[24].text, L"\"><script>alert(1)</script>");
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<td class=\"left\">&lt;b&gt;1&lt;/b&gt;</td>"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // The page's own br and strong tags do not match this pattern, so a hit could only come from
    // the record's text.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST_F(ExportRaRailgapsHtmlTest, ATripWithoutTheRecordsFailsWithTheDataSetsTextAndWritesNothing)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1));
    // A second data set on the same file supplies the expected error text. Loading through dataSet
    // itself would alter its state before the export runs.
    VDataSet probe;
    ASSERT_TRUE(probe.Open(dataSet.GetFileName(), 1));
    ASSERT_FALSE(probe.Load(RA_RAILGAP));
    EXPECT_EQ(ExportRaRailgapsToHtml(dataSet, VFileName(output)), probe.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
    // The failed load ends the export before a progress window is opened.
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
