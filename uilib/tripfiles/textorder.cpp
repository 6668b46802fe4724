/*
 * Compares two wide strings as if both were UTF-16, whatever the width of wchar_t, drawing one
 * code unit from each until they differ or one ends.
 */
#include "uilib/tripfiles/textorder.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Walks the UTF-16 code units of a wide text without building it.
class VUtf16Units
{
public:
    explicit VUtf16Units(const std::wstring& text) : text(text) {}

    // A waiting second half of a pair still counts as text.
    bool AtEnd() const { return at == text.size() && !trail; }

    std::uint32_t Next()
    {
        if (trail)
        {
            const std::uint32_t unit = trail;
            trail = 0;
            return unit;
        }
        const auto code = static_cast<std::uint32_t>(text[at++]);
        if (code < 0x10000 || code > 0x10FFFF)
            return code;
        // U+1F600 less 0x10000 is 0xF600: the call returns 0xD800 + 0x3D = 0xD83D and keeps 0xDC00
        // + 0x200 = 0xDE00 for the next one.
        trail = 0xDC00 + ((code - 0x10000) & 0x3FF);
        return 0xD800 + ((code - 0x10000) >> 10);
    }

private:
    const std::wstring& text;
    std::size_t at = 0;
    std::uint32_t trail = 0;
};

} // namespace

int CompareUtf16(const std::wstring& left, const std::wstring& right)
{
    VUtf16Units a(left);
    VUtf16Units b(right);
    while (!a.AtEnd() && !b.AtEnd())
    {
        const std::uint32_t x = a.Next();
        const std::uint32_t y = b.Next();
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.AtEnd() && b.AtEnd())
        return 0;
    return a.AtEnd() ? -1 : 1;
}
