#include "baselib/core/strhash.h"

#include "baselib/text/strlib.h"

uint64_t HashWString(const wchar_t* text)
{
    return HashWString(std::wstring(text));
}

uint64_t HashWString(const std::wstring& text)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (char16_t unit : WStringToUtf16(text))
    {
        hash ^= unit;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
