#pragma once

// Conversions between the text forms of the program: wide strings (std::wstring, code points),
// UTF-8, UTF-16 (stored and hashed forms), CP1251 (files and peers of Windows systems) and the
// current code page of the C run-time locale.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Current code page of the C run-time locale; an unrepresentable character becomes "?".
std::string WStringToString(const std::wstring& text);
std::string WCharToString(const wchar_t* text);
// Current code page to wide; an invalid byte becomes "?", a NUL ends the text,
// an incomplete character at the end is dropped.
std::wstring StringToWString(const std::string& text);
std::wstring CharToWString(const char* text);

// UTF-8; never fail: invalid sequences and unpaired surrogates become U+FFFD.
std::string WStringToUtf8(const std::wstring& text);
std::wstring Utf8ToWString(const std::string& text);

// UTF-16 code units, with surrogate pairs for characters beyond the BMP. Every stored or
// hashed form defined over 16-bit characters goes through these two. Never fail: as in UTF-8,
// an unpaired surrogate (either way) and a character beyond U+10FFFF become U+FFFD.
std::u16string WStringToUtf16(const std::wstring& text);
std::wstring Utf16ToWString(const std::u16string& text);
// UTF-16 little-endian bytes and back (an odd trailing byte is ignored).
std::string WStringToUtf16Le(const std::wstring& text);
std::wstring Utf16LeToWString(const void* data, std::size_t byteCount);

// CP1251 to wide through iconv; a NUL byte ends the text. A byte CP1251 does not define
// (0x98) becomes U+FFFD instead of failing, because option files and imported texts pass here.
std::wstring Cp1251ToWString(const std::string& text);
// Wide to CP1251 through iconv; a character CP1251 lacks becomes "?".
std::string WStringToCp1251(const std::wstring& text);
// UTF-8 when the bytes look like UTF-8 (IsUtf8Text), else CP1251.
std::wstring DecodeToWString(const std::string& text);

bool IsUtf8Text(const std::string& text);
void StripUtf8Bom(std::string& text);
int Utf8SequenceLength(char32_t codePoint);

// A decimal number whose first comma stands for the point; the whole text must be the number
// ("2,5" and "2.5" give 2.5). Empty for any other text.
std::optional<double> ParseDecimalText(const std::wstring& text);
// The same, throwing boost::bad_lexical_cast for a text that is no number.
double WStringToDouble(const std::wstring& text);
// Leading white space skipped, trailing text ignored; 0 when no number could be read.
int WStringToInt(const std::wstring& text);
// True only when the whole text is an optional sign and decimal digits whose value fits an int;
// value is written in any case (0 when false). No white space, no other digits.
bool TryParseInt(const std::wstring& text, int& value);

bool ContainsWord(const std::wstring& text, const std::wstring& word);
std::wstring TrimCopy(const std::wstring& text);
// The fields between the delimiter characters: every delimiter ends a field, so adjacent
// delimiters give empty fields and a text without delimiters gives one field.
std::vector<std::string> SplitText(const std::string& text, const std::string& delimiters);
bool IsAsciiAlphanumeric(const std::wstring& text);
// The check mark of a list cell (U+2713) when checked, else the empty text.
std::wstring CheckMarkText(bool checked);
// Field separator of CSV exports: ";" where the user's decimal point is ",", else ",".
std::wstring GetListSeparator();
void WriteUtf8Bom(std::ostream& stream);

// Wide text into a narrow stream is converted to the current code page as formatted output.
std::ostream& operator<<(std::ostream& stream, const std::wstring& text);
std::ostream& operator<<(std::ostream& stream, const wchar_t* text);
