#include "baselib/html/htmlpage.h"

#include "baselib/html/htmlstyle.h"

std::wstring HtmlPageBegin(const std::wstring& title, const std::wstring& style, int charset)
{
    std::wstring page = L"<!DOCTYPE html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
    page += charset == 1 ? L"utf-8\">\n" : L"windows-1251\">\n";
    if (!title.empty())
        page += L"<title>" + title + L"</title>\n";
    page += L"\n";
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
        case L'\'':
            result += L"&#39;";
            break;
        default:
            result += c;
        }
    }
    return result;
}
