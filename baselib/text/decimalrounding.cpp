/*
 * Rounds a decimal text by moving its point instead of computing with a double. The narrow
 * overload gathers the digits and the place of the point, shifts that place by the exponent and by
 * the wanted decimals, builds an integer from the digits before it and rounds on the one digit
 * after it. The wide overload narrows ASCII text and hands it on.
 */
#include "baselib/text/decimalrounding.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int64_t> RoundDecimalText(std::string_view text, int decimals)
{
    decimals = std::clamp(decimals, 0, 18);
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++pos;
    // The significant digits without the point, and where the point stood among them.
    std::string digits;
    std::int64_t point = -1;
    for (; pos < text.size() && (IsDigit(text[pos]) || text[pos] == '.'); ++pos)
    {
        if (text[pos] == '.')
        {
            if (point >= 0)
                return std::nullopt;
            point = static_cast<std::int64_t>(digits.size());
        }
        else
            digits += text[pos];
    }
    // A lone "-", "." or empty text ends here; "5." and ".5" have a digit and go on.
    if (digits.empty())
        return std::nullopt;
    if (point < 0)
        point = static_cast<std::int64_t>(digits.size());
    if (pos < text.size())
    {
        if (text[pos] != 'e' && text[pos] != 'E')
            return std::nullopt;
        ++pos;
        // from_chars takes a minus but no plus; the exponent may have its plus.
        if (pos < text.size() && text[pos] == '+' && pos + 1 < text.size() && text[pos + 1] != '-')
            ++pos;
        int exponent = 0;
        const char* end = text.data() + text.size();
        const auto [last, error] = std::from_chars(text.data() + pos, end, exponent);
        if (last == text.data() + pos || error != std::errc() || last != end)
            return std::nullopt;
        // The exponent only moves the point: "1.5e-3" has digits "15" and point 1, which becomes
        // -2.
        point += exponent;
    }
    // Leading zeros are skipped so that they don't count towards the 20-digit limit; zeros alone
    // give 0 with either sign.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    // The digits of the scaled value stand before index whole; the one at whole decides the
    // rounding. More than 20 digits leave 64 bits.
    const std::int64_t whole = point + decimals;
    if (whole - static_cast<std::int64_t>(first) > 20)
        return std::nullopt;
    // "1.005" at 2 decimals: digits "1005", point 1, whole 3. The loop builds 100, and the '5' at
    // index 3 makes it 101.
    std::uint64_t magnitude = 0;
    for (std::int64_t i = static_cast<std::int64_t>(first); i < whole; ++i)
    {
        // Places past the last digit read as zero: "5" at 2 decimals becomes 500.
        const unsigned digit = i < static_cast<std::int64_t>(digits.size()) ? digits[i] - '0' : 0;
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (whole >= 0 && whole < static_cast<std::int64_t>(digits.size()) && digits[whole] >= '5')
        ++magnitude;
    // The negative side reaches one further, to 2^63.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (magnitude > limit)
        return std::nullopt;
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    // 2^63 has no positive 64-bit counterpart to negate, so the lowest value is returned directly.
    return magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                   : -static_cast<std::int64_t>(magnitude);
}

std::optional<std::int64_t> RoundDecimalText(std::wstring_view text, int decimals)
{
    std::string narrow(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] < 0 || text[i] > 0x7F)
            return std::nullopt;
        narrow[i] = static_cast<char>(text[i]);
    }
    return RoundDecimalText(narrow, decimals);
}
