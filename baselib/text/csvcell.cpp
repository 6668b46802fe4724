/*
 * Wraps a cell in quotes only when its own characters could split it.
 */
#include "baselib/text/csvcell.h"

std::wstring CsvCell(const std::wstring& text, const std::wstring& separator)
{
    // An empty separator is found in every text, so it must not count.
    const bool quoted = text.find_first_of(L"\"\r\n") != std::wstring::npos ||
                        (!separator.empty() && text.find(separator) != std::wstring::npos);
    if (!quoted)
        return text;
    std::wstring result = L"\"";
    for (wchar_t c : text)
    {
        if (c == L'"')
            result += L'"';
        result += c;
    }
    result += L'"';
    return result;
}
