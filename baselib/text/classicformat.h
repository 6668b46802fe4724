#pragma once

// Texts that are stored, compared or hashed (overstep descriptions, statement cells) are formatted
// with the "C" locale: a decimal point and no digit grouping whatever the global locale. Numbers
// in files written by other systems are read back in that form too.

#include <boost/format.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <optional>
#include <string>
#include <string_view>

inline boost::wformat ClassicFormat(const wchar_t* pattern)
{
    return boost::wformat(pattern, std::locale::classic());
}

// A real as the "C" stream writes it by default: six significant digits in "%g" style ("0.5",
// "1e+06", "nan"), without a stream or a format object, for texts written once per row.
inline std::string ClassicNumberText(double value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return std::string(buffer, written.ptr);
}

// A real as the "C" stream writes it with fixed and the given precision, as "%.*f" does ("2" for
// 2.5 at 0 decimals, "-0", "nan"), for texts written for every overstep without a stream;
// decimals are taken within 0 to 63.
inline std::string ClassicFixedText(double value, int decimals)
{
    // The largest double has 309 digits before the point.
    char buffer[320 + 64];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed,
                                       std::clamp(decimals, 0, 63));
    return std::string(buffer, written.ptr);
}

// A real written in the "C" form in the given style (fixed: "2.5"; general also takes "1e3"),
// read whatever the locale. The whole text must be the number: no blank, no plus sign, nothing
// after it; infinities and NaN are no number.
inline std::optional<double> ReadClassicReal(std::string_view text, std::chars_format form)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value, form);
    if (text.empty() || error != std::errc() || last != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}
