#include "baselib/html/htmlpage.h"
#include "baselib/html/htmlstyle.h"

#include <gtest/gtest.h>

TEST(HtmlPageTest, PageFrame)
{
    EXPECT_EQ(HtmlPageBegin(L"T", L"b{}\n", 1),
              L"<!DOCTYPE html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
              L"<title>T</title>\n\n<style>\nb{}\n</style>\n</head>\n\n<body>\n");
    const std::wstring page = HtmlPageBegin(L"", L"", 0);
    EXPECT_NE(page.find(L"charset=windows-1251\">\n\n<style>\nbody {"), std::wstring::npos);
    EXPECT_EQ(page.find(L"<title>"), std::wstring::npos);
    EXPECT_NE(page.find(HtmlBuiltInStyle() + L"</head>"), std::wstring::npos);
    EXPECT_EQ(HtmlPageEnd(), L"</body>\n</html>\n");
}

TEST(HtmlPageTest, Cells)
{
    EXPECT_EQ(HtmlCellBegin(L""), L"<td>");
    EXPECT_EQ(HtmlCellBegin(L"left"), L"<td class=\"left\">");
    EXPECT_EQ(HtmlCellTag(true, 2, 1, L"x"), L"<th class=\"x\" colspan=2 rowspan=1>");
}

TEST(HtmlPageTest, EscapeTurnsMarkupCharactersIntoText)
{
    EXPECT_EQ(HtmlEscape(L"Перегон <А & Б> \"1\" 'x'"), L"Перегон &lt;А &amp; Б&gt; &quot;1&quot; &#39;x&#39;");
    EXPECT_EQ(HtmlEscape(L"&amp;"), L"&amp;amp;");
}
