#pragma once

// How the fields of a ВЕКТОН row are read as numbers. Every field comes as text, an absent one as
// "NULL"; a text that is not exactly a number of the column's kind is a bad value of its step,
// never a zero or a rounding.

#include <cstdint>
#include <optional>
#include <string>

// A whole number in base 10: leading blanks, an optional sign, then digits to the end of the text,
// within the width's range. None for "", "NULL", "12 ", "12.0", "0x1A" and a value past the range.
std::optional<std::int32_t> ReadVektonInt32(const std::wstring& text);
std::optional<std::int64_t> ReadVektonInt64(const std::wstring& text);

// A decimal as VVektonXmlReader::GetNumberText gives it (the decimal comma already a point), read
// in the C locale whatever the user's; the whole text must be the number and finite: "nan" and
// "inf" are no number.
std::optional<double> ReadVektonDecimal(const std::wstring& numberText);
