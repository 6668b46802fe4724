#include "keeper/vekton/vektonreadings.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/decimalrounding.h"

#include <charconv>
#include <cwctype>
#include <string>
#include <system_error>

namespace
{

// The text in the narrow set that from_chars reads, its first comma a point when asked; none when
// it holds a character past ASCII, which no number has. A package's numbers are short enough to
// stay in the string's own room.
std::optional<std::string> Narrowed(std::wstring_view text, bool commaAsPoint)
{
    std::string narrow(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] > 0x7F || text[i] < 0)
            return std::nullopt;
        narrow[i] = static_cast<char>(text[i]);
    }
    if (commaAsPoint)
        if (const std::size_t comma = narrow.find(','); comma != std::string::npos)
            narrow[comma] = '.';
    return narrow;
}

template <typename T> std::optional<T> ReadWhole(std::wstring_view text)
{
    std::size_t start = 0;
    while (start < text.size() && std::iswspace(static_cast<wint_t>(text[start])))
        ++start;
    // from_chars takes a minus but no plus, and digits only in the narrow set.
    const std::optional<std::string> digits = Narrowed(text.substr(start), false);
    if (!digits)
        return std::nullopt;
    std::size_t first = 0;
    if (!digits->empty() && (*digits)[0] == '+')
        first = 1;
    if (first == 1 && digits->size() > 1 && (*digits)[1] == '-')
        return std::nullopt;
    T value = 0;
    const char* begin = digits->data() + first;
    const char* end = digits->data() + digits->size();
    const auto [last, error] = std::from_chars(begin, end, value, 10);
    if (begin == end || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

std::optional<double> ReadDecimal(std::wstring_view text, bool commaAsPoint)
{
    const std::optional<std::string> narrow = Narrowed(text, commaAsPoint);
    return narrow ? ReadClassicReal(*narrow, std::chars_format::general) : std::nullopt;
}

} // namespace

std::optional<std::int32_t> ReadVektonInt32(std::wstring_view text)
{
    return ReadWhole<std::int32_t>(text);
}

std::optional<std::int64_t> ReadVektonInt64(std::wstring_view text)
{
    return ReadWhole<std::int64_t>(text);
}

std::optional<double> ReadVektonDecimal(std::wstring_view numberText)
{
    return ReadDecimal(numberText, false);
}

std::optional<double> ReadVektonFieldDecimal(std::wstring_view text)
{
    return ReadDecimal(text, true);
}

std::optional<std::int64_t> ReadVektonFieldScaled(std::wstring_view text, int decimals)
{
    const std::optional<std::string> narrow = Narrowed(text, true);
    return narrow ? RoundDecimalText(*narrow, decimals) : std::nullopt;
}
