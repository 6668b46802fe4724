/*
 * Checks functions that build an HTML page as wide strings: the page frame with its style sheet,
 * then cells, rows and lists. Cell functions put their text in unchanged, so plain text that may
 * hold markup characters has to go through HtmlEscape first. Begin and end pieces are separate
 * calls, and the caller has to pair them.
 */
#include "baselib/html/htmlpage.h"
#include "baselib/html/htmlstyle.h"

#include <gtest/gtest.h>

TEST(HtmlPageTest, PageFrame)
{
    EXPECT_EQ(HtmlPageBegin(L"T", L"b{}\n", 1),
              L"<!DOCTYPE html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
              L"<title>T</title>\n\n<style>\nb{}\n</style>\n</head>\n\n<body>\n");
    const std::wstring page = HtmlPageBegin(L"", L"", 0);
    // An empty title leaves out the whole title element, so the blank line follows the meta line
    // directly.
    EXPECT_NE(page.find(L"charset=windows-1251\">\n\n<style>\nbody {"), std::wstring::npos);
    EXPECT_EQ(page.find(L"<title>"), std::wstring::npos);
    // The built-in sheet brings its own style tags, whereas a caller's style is plain rules that
    // get wrapped.
    EXPECT_NE(page.find(HtmlBuiltInStyle() + L"</head>"), std::wstring::npos);
    EXPECT_EQ(HtmlPageEnd(), L"</body>\n</html>\n");
}

TEST(HtmlPageTest, EmptyTitleAndStyleGiveTheWholeBuiltInSheet)
{
    // The text stops right after "charset=" so that each check can add the encoding it expects.
    const std::wstring head = L"<!DOCTYPE html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
    const std::wstring sheet =
        L"<style>\n"
        L"body { font-family: tahoma, sans-serif; font-size: 10pt; color: black; background: white }\n"
        L"table { font-family: tahoma, sans-serif; font-size: 10pt; border-top: solid thin; border-left: solid thin; "
        L"border-collapse: collapse; min-width: 60% }\n"
        L"thead { border-bottom: solid thin }\n"
        L"th, td { font-family: tahoma, sans-serif; font-size: 10pt }\n"
        L"th { border-right: solid thin; border-bottom: solid thin }\n"
        L"td { border-right: solid thin; text-align: right }\n"
        L"tbody { border-bottom: solid thin }\n"
        L"tr { border-bottom: solid thin }\n"
        L"tr.dashed { border-bottom: dashed thin }\n"
        L"tr.clean { border-top: none; border-bottom: none }\n"
        L"tr.selected td, td.selected { background: silver }\n"
        L"tr.bad td, tr.bad th { background: pink }\n"
        L"td.left, th.left { text-align: left }\n"
        L"td.center { text-align: center }\n"
        L"ul { list-style-type: circle; list-style-position: outside }\n"
        L"</style>\n";
    const std::wstring tail = L"</head>\n\n<body>\n";
    EXPECT_EQ(HtmlPageBegin(L"", L"", 1), head + L"utf-8\">\n\n" + sheet + tail);
    // Only 1 selects utf-8; the other values tried here, negative included, give windows-1251.
    for (int charset : {0, 2, -1})
        EXPECT_EQ(HtmlPageBegin(L"", L"", charset), head + L"windows-1251\">\n\n" + sheet + tail) << charset;
    EXPECT_EQ(HtmlPageBegin(L"Оценка качества", L"", 1),
              head + L"utf-8\">\n<title>Оценка качества</title>\n\n" + sheet + tail);
}

TEST(HtmlPageTest, GivenStyleReplacesTheBuiltInSheet)
{
    const std::wstring page = HtmlPageBegin(L"", L"td { color: red }\n", 1);
    EXPECT_NE(page.find(L"\n\n<style>\ntd { color: red }\n</style>\n</head>"), std::wstring::npos);
    EXPECT_EQ(page.find(L"tahoma"), std::wstring::npos);
}

TEST(HtmlPageTest, CellTags)
{
    const struct
    {
        bool header;
        // Zero means the attribute is left out, while 1 is written out as given. The class comes
        // before colspan, and colspan before rowspan.
        std::uint64_t columns, rows;
        const wchar_t* cssClass;
        const wchar_t* expected;
    } cases[] = {
        {false, 0, 0, L"", L"<td>"},
        {true, 2, 3, L"left", L"<th class=\"left\" colspan=2 rowspan=3>"},
        {false, 1, 0, L"", L"<td colspan=1>"},
        {false, 0, 1, L"center", L"<td class=\"center\" rowspan=1>"},
        {true, 0, 0, L"", L"<th>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(HtmlCellTag(c.header, c.columns, c.rows, c.cssClass), c.expected);
        // The same row also checks the header or plain cell function, which must give the same tag
        // as HtmlCellTag with the matching flag.
        if (c.header)
            EXPECT_EQ(HtmlHeaderCellBegin(c.columns, c.rows, c.cssClass), c.expected);
        else
            EXPECT_EQ(HtmlCellBegin(c.columns, c.rows, c.cssClass), c.expected);
    }
    EXPECT_EQ(HtmlCellBegin(L""), L"<td>");
    EXPECT_EQ(HtmlCellBegin(L"left"), L"<td class=\"left\">");
    EXPECT_EQ(HtmlHeaderCellBegin(L""), L"<th>");
    EXPECT_EQ(HtmlHeaderCellBegin(L"left"), L"<th class=\"left\">");
    EXPECT_EQ(HtmlCellEnd(), L"</td>");
    EXPECT_EQ(HtmlHeaderCellEnd(), L"</th>");
}

// Callers put their own markup into cells: it arrives as given.
TEST(HtmlPageTest, CellsKeepTheirTexts)
{
    EXPECT_EQ(HtmlCell(L"<b>"), L"<td><b></td>");
    EXPECT_EQ(HtmlHeaderCell(L"Км<br>нач."), L"<th>Км<br>нач.</th>");
    EXPECT_EQ(HtmlCellWithClass(L"", L"a & b"), L"<td>a & b</td>");
    EXPECT_EQ(HtmlCellWithClass(L"left", L"<b>"), L"<td class=\"left\"><b></td>");
}

TEST(HtmlPageTest, NumberCells)
{
    const struct
    {
        double value;
        std::uint64_t decimals;
        const wchar_t* expected;
    } reals[] = {
        {2.5, 3, L"<td>2.500</td>"},   {2.5, 0, L"<td>2</td>"},       {2.7, 0, L"<td>3</td>"},
        {-0.126, 2, L"<td>-0.13</td>"}, {1234567.891, 1, L"<td>1234567.9</td>"},
    };
    for (const auto& c : reals)
        EXPECT_EQ(HtmlCellWithClass(L"", c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
    EXPECT_EQ(HtmlCellWithClass(L"selected", 1.0, 1), L"<td class=\"selected\">1.0</td>");
    // The smallest 64-bit value is written as a subtraction because its positive part does not fit
    // the type as a literal. The explicit type picks the integer cell rather than the one for
    // reals.
    EXPECT_EQ(HtmlCellWithClass(L"", std::int64_t(-9223372036854775807ll - 1)), L"<td>-9223372036854775808</td>");
    EXPECT_EQ(HtmlCellWithClass(L"center", std::int64_t(1234567)), L"<td class=\"center\">1234567</td>");
}

TEST(HtmlPageTest, RowsListsAndMarks)
{
    EXPECT_EQ(HtmlSpaces(3), L"<td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>");
    EXPECT_EQ(HtmlSpaces(1), L"<td>&nbsp;</td>");
    EXPECT_EQ(HtmlSpaces(0), L"");
    EXPECT_EQ(HtmlRowBegin() + HtmlRowEnd(), L"<tr></tr>");
    EXPECT_EQ(HtmlListBegin() + HtmlListItemBegin() + HtmlListItemEnd() + HtmlListEnd(), L"<ul><li></li></ul>");
    EXPECT_EQ(HtmlNoBreakBegin() + HtmlNoBreakEnd(), L"<nobr></nobr>");
    // Both calls need the same flag: false makes each of them empty, and a mismatch would leave a
    // tag unpaired.
    EXPECT_EQ(HtmlStrongBegin(true) + L"5" + HtmlStrongEnd(true), L"<strong>5</strong>");
    EXPECT_EQ(HtmlStrongBegin(false) + L"5" + HtmlStrongEnd(false), L"5");
}

TEST(HtmlPageTest, EscapeTurnsMarkupCharactersIntoText)
{
    EXPECT_EQ(HtmlEscape(L"Перегон <А & Б> \"1\" 'x'"), L"Перегон &lt;А &amp; Б&gt; &quot;1&quot; &#39;x&#39;");
    // Escaping is not idempotent: the ampersand of an existing entity is escaped again, so a text
    // must pass through it just once.
    EXPECT_EQ(HtmlEscape(L"&amp;"), L"&amp;amp;");
    EXPECT_EQ(HtmlEscape(L"<a href=\"x\">&'"), L"&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
    // Letters outside ASCII are kept as they are and not turned into numeric entities.
    EXPECT_EQ(HtmlEscape(L"Станция Бологое"), L"Станция Бологое");
}
