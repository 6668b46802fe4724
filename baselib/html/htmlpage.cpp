/*
 * Assembles HTML pages from small string fragments and keeps no state between calls. The caller
 * joins the pieces in order and pairs each begin with its end, as nothing here checks the nesting.
 * The opening tags of cells that take a class or spans come from one function, while text cells
 * are put together around the caller's text. Text that is not meant as markup has to go through
 * the escaping function first.
 */
#include "baselib/html/htmlpage.h"

#include "baselib/html/htmlstyle.h"

#include <iomanip>
#include <locale>
#include <sstream>

// The charset is only named in the meta tag. The page stays a wide string, and whoever writes it
// out must encode it to match.
std::wstring HtmlPageBegin(const std::wstring& title, const std::wstring& style, int charset)
{
    std::wstring page = L"<!DOCTYPE html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
    page += charset == 1 ? L"utf-8\">\n" : L"windows-1251\">\n";
    if (!title.empty())
        page += L"<title>" + title + L"</title>\n";
    page += L"\n";
    // A given style is bare rules and gets its style tags here; the built-in sheet already carries
    // its own.
    if (!style.empty())
        page += L"<style>\n" + style + L"</style>\n";
    else
        page += HtmlBuiltInStyle();
    page += L"</head>\n\n<body>\n";
    return page;
}

std::wstring HtmlPageEnd()
{
    return L"</body>\n</html>\n";
}

// A span of 0 leaves the attribute out, and so does an empty class. Class left with a column span
// of 2 and a row span of 0 yields a tag with class="left" colspan=2.
std::wstring HtmlCellTag(bool header, std::uint64_t columnSpan, std::uint64_t rowSpan, const std::wstring& cssClass)
{
    std::wstring tag = header ? L"<th" : L"<td";
    if (!cssClass.empty())
        tag += L" class=\"" + cssClass + L"\"";
    if (columnSpan != 0)
        tag += L" colspan=" + std::to_wstring(columnSpan);
    if (rowSpan != 0)
        tag += L" rowspan=" + std::to_wstring(rowSpan);
    return tag + L">";
}

std::wstring HtmlCellBegin(const std::wstring& cssClass)
{
    return HtmlCellTag(false, 0, 0, cssClass);
}

std::wstring HtmlCellBegin(std::uint64_t columnSpan, std::uint64_t rowSpan, const std::wstring& cssClass)
{
    return HtmlCellTag(false, columnSpan, rowSpan, cssClass);
}

std::wstring HtmlHeaderCellBegin(const std::wstring& cssClass)
{
    return HtmlCellTag(true, 0, 0, cssClass);
}

std::wstring HtmlHeaderCellBegin(std::uint64_t columnSpan, std::uint64_t rowSpan, const std::wstring& cssClass)
{
    return HtmlCellTag(true, columnSpan, rowSpan, cssClass);
}

std::wstring HtmlCellEnd()
{
    return L"</td>";
}

std::wstring HtmlHeaderCellEnd()
{
    return L"</th>";
}

std::wstring HtmlCell(const std::wstring& text)
{
    return L"<td>" + text + L"</td>";
}

std::wstring HtmlHeaderCell(const std::wstring& text)
{
    return L"<th>" + text + L"</th>";
}

std::wstring HtmlCellWithClass(const std::wstring& cssClass, const std::wstring& text)
{
    return HtmlCellBegin(cssClass) + text + HtmlCellEnd();
}

std::wstring HtmlCellWithClass(const std::wstring& cssClass, double value, std::uint64_t decimals)
{
    std::wostringstream text;
    // The classic locale keeps a point and no digit grouping: 1234.5 with 2 decimals becomes
    // 1234.50 even where the global locale would write a comma.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(static_cast<int>(decimals)) << value;
    return HtmlCellWithClass(cssClass, text.str());
}

std::wstring HtmlCellWithClass(const std::wstring& cssClass, std::int64_t value)
{
    return HtmlCellWithClass(cssClass, std::to_wstring(value));
}

// These are always data cells without a class; a count of 0 gives an empty string.
std::wstring HtmlSpaces(std::uint64_t count)
{
    std::wstring cells;
    for (std::uint64_t i = 0; i < count; ++i)
        cells += L"<td>&nbsp;</td>";
    return cells;
}

std::wstring HtmlRowBegin()
{
    return L"<tr>";
}

std::wstring HtmlRowEnd()
{
    return L"</tr>";
}

std::wstring HtmlListBegin()
{
    return L"<ul>";
}

std::wstring HtmlListEnd()
{
    return L"</ul>";
}

std::wstring HtmlListItemBegin()
{
    return L"<li>";
}

std::wstring HtmlListItemEnd()
{
    return L"</li>";
}

std::wstring HtmlNoBreakBegin()
{
    return L"<nobr>";
}

std::wstring HtmlNoBreakEnd()
{
    return L"</nobr>";
}

std::wstring HtmlStrongBegin(bool strong)
{
    return strong ? L"<strong>" : L"";
}

std::wstring HtmlStrongEnd(bool strong)
{
    return strong ? L"</strong>" : L"";
}

// Works in one pass over the source, so the ampersand of an entity just written is not escaped
// again. Escaping a finished result a second time would do that, so apply it once. Both quote
// characters are replaced too, which lets the result stand inside a quoted attribute value.
std::wstring HtmlEscape(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (wchar_t c : text)
    {
        switch (c)
        {
        case L'&':
            result += L"&amp;";
            break;
        case L'<':
            result += L"&lt;";
            break;
        case L'>':
            result += L"&gt;";
            break;
        case L'"':
            result += L"&quot;";
            break;
        // HTML 4 has no named entity for the apostrophe, hence the numeric reference.
        case L'\'':
            result += L"&#39;";
            break;
        default:
            result += c;
        }
    }
    return result;
}
