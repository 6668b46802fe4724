#pragma once

#include <string>

// The order of stored texts: by UTF-16 code units, case-sensitive, without a locale, a prefix
// first. A character beyond the basic plane is a surrogate pair and so comes before U+E000 to
// U+FFFF, which the order of 32-bit wide characters would reverse.
int CompareUtf16(const std::wstring& left, const std::wstring& right);
inline bool Utf16Less(const std::wstring& left, const std::wstring& right) { return CompareUtf16(left, right) < 0; }
