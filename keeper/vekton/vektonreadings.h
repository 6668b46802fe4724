#pragma once

// How the fields of a ВЕКТОН row are read as numbers. Every field comes as text, an absent one as
// "NULL"; a text that is not exactly a number of the column's kind is a bad value of its step,
// never a zero or a rounding.

#include <cstdint>
#include <optional>
#include <string_view>

// A whole number in base 10: leading blanks, an optional sign, then digits to the end of the text,
// within the width's range. None for "", "NULL", "12 ", "12.0", "0x1A" and a value past the range.
std::optional<std::int32_t> ReadVektonInt32(std::wstring_view text);
std::optional<std::int64_t> ReadVektonInt64(std::wstring_view text);

// A decimal as VVektonXmlReader::GetNumberText gives it (the decimal comma already a point), read
// in the C locale whatever the user's; the whole text must be the number and finite: "nan" and
// "inf" are no number.
std::optional<double> ReadVektonDecimal(std::wstring_view numberText);
// The same of a field's own text, its first comma taken for the decimal point as GetNumberText
// takes it: a row's value read once, without a copy of its text.
std::optional<double> ReadVektonFieldDecimal(std::wstring_view text);
// A field's decimal text times 10 to the power decimals, rounded half away from zero on its own
// digits (RoundDecimalText), its first comma taken for the point.
std::optional<std::int64_t> ReadVektonFieldScaled(std::wstring_view text, int decimals);
