/*
 * Scans the text once, converting each run of ordinary characters in one piece and writing an
 * escape for each character that JSON does not allow bare.
 */
#include "live/processing/jsonstring.h"

#include "baselib/text/strlib.h"

#include <cstdio>

std::string EscapeJsonString(const std::wstring& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t plain = 0;
    // Converting whole runs keeps surrogate pairs together where wchar_t has 16 bits. Afterwards
    // plain stands behind the escaped character at end.
    const auto flush = [&](std::size_t end) {
        if (end > plain)
            escaped += WStringToUtf8(text.substr(plain, end - plain));
        plain = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (c != L'"' && c != L'\\' && (c < 0 || c >= 0x20))
            continue;
        flush(i);
        switch (c)
        {
        case L'"': escaped += "\\\""; break;
        case L'\\': escaped += "\\\\"; break;
        case L'\b': escaped += "\\b"; break;
        case L'\f': escaped += "\\f"; break;
        case L'\n': escaped += "\\n"; break;
        case L'\r': escaped += "\\r"; break;
        case L'\t': escaped += "\\t"; break;
        default:
        {
            char unit[7];
            std::snprintf(unit, sizeof(unit), "\\u%04x", static_cast<unsigned>(c));
            escaped += unit;
        }
        }
    }
    flush(text.size());
    return escaped;
}
