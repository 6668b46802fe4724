#include "keeper/vekton/vektonreadings.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <charconv>
#include <cwctype>
#include <system_error>

namespace
{

template <typename T> std::optional<T> ReadWhole(const std::wstring& text)
{
    std::size_t start = 0;
    while (start < text.size() && std::iswspace(static_cast<wint_t>(text[start])))
        ++start;
    // from_chars takes a minus but no plus, and digits only in the narrow set.
    std::string digits;
    digits.reserve(text.size() - start);
    for (std::size_t i = start; i < text.size(); ++i)
    {
        if (text[i] > 0x7F)
            return std::nullopt;
        digits.push_back(static_cast<char>(text[i]));
    }
    std::size_t first = 0;
    if (!digits.empty() && digits[0] == '+')
        first = 1;
    if (first == 1 && digits.size() > 1 && digits[1] == '-')
        return std::nullopt;
    T value = 0;
    const char* begin = digits.data() + first;
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(begin, end, value, 10);
    if (begin == end || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> ReadVektonInt32(const std::wstring& text)
{
    return ReadWhole<std::int32_t>(text);
}

std::optional<std::int64_t> ReadVektonInt64(const std::wstring& text)
{
    return ReadWhole<std::int64_t>(text);
}

std::optional<double> ReadVektonDecimal(const std::wstring& numberText)
{
    return ReadClassicReal(WStringToUtf8(numberText), std::chars_format::general);
}
