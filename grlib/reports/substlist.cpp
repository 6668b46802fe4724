#include "grlib/reports/substlist.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <locale>
#include <vector>

namespace {
const wchar_t PARSE_FAILED[] = L"Ошибка разбора строки:";

const std::ctype<wchar_t>& UnicodeCase()
{
    static const std::locale locale = [] {
        try
        {
            return std::locale("C.UTF-8");
        }
        catch (const std::runtime_error&)
        {
            return std::locale();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}
} // namespace

std::vector<std::wstring> SplitKeepingEmpty(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    std::size_t begin = 0;
    for (;;)
    {
        const std::size_t end = text.find(separator, begin);
        pieces.push_back(text.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin));
        if (end == std::wstring::npos)
            return pieces;
        begin = end + 1;
    }
}

wchar_t UpperCaseChar(wchar_t c)
{
    return UnicodeCase().toupper(c);
}

std::wstring UpperCase(const std::wstring& text)
{
    std::wstring result = text;
    UnicodeCase().toupper(result.data(), result.data() + result.size());
    return result;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return UpperCaseChar(x) == UpperCaseChar(y); });
}

bool LessNoCase::operator()(const std::wstring& a, const std::wstring& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return UpperCaseChar(x) < UpperCaseChar(y); });
}

VSubstList ParseSubstList(const std::wstring& text)
{
    VSubstList result;
    for (const std::wstring& item : SplitKeepingEmpty(text, L';'))
    {
        if (item.empty())
            continue;
        const std::vector<std::wstring> parts = SplitKeepingEmpty(item, L'=');
        if (parts.size() != 2)
            throw VSimpleException(PARSE_FAILED, text, V_SOURCE);
        result.emplace(TrimCopy(parts[0]), TrimCopy(parts[1]));
    }
    return result;
}
