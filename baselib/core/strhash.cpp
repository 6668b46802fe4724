#include "baselib/core/strhash.h"

namespace {

constexpr uint64_t offsetBasis = 0xcbf29ce484222325ULL;
constexpr uint64_t prime = 0x100000001b3ULL;

uint64_t AddUnit(uint64_t hash, uint32_t unit)
{
    return (hash ^ unit) * prime;
}

// One character as its UTF-16 code units, as WStringToUtf16 writes them (beyond the BMP a
// surrogate pair, beyond U+10FFFF the replacement character), hashed without building the
// UTF-16 text: option lookups hash a key on every read.
uint64_t AddCharacter(uint64_t hash, wchar_t c)
{
    const auto code = static_cast<uint32_t>(c);
    if (code >= 0x10000 && code <= 0x10FFFF)
    {
        const uint32_t v = code - 0x10000;
        return AddUnit(AddUnit(hash, 0xD800 + (v >> 10)), 0xDC00 + (v & 0x3FF));
    }
    return AddUnit(hash, code > 0x10FFFF ? 0xFFFD : code);
}

} // namespace

uint64_t HashWString(const wchar_t* text)
{
    uint64_t hash = offsetBasis;
    for (; *text != L'\0'; ++text)
        hash = AddCharacter(hash, *text);
    return hash;
}

uint64_t HashWString(const std::wstring& text)
{
    uint64_t hash = offsetBasis;
    for (wchar_t c : text)
        hash = AddCharacter(hash, c);
    return hash;
}
