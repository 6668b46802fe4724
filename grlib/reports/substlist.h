#pragma once

#include <map>
#include <string>
#include <vector>

// Characters compared without regard to case: each is upper-cased by the Unicode rules of the
// C.UTF-8 locale, so that Cyrillic names match whatever locale the process runs under.
wchar_t UpperCaseChar(wchar_t c);
std::wstring UpperCase(const std::wstring& text);
bool EqualNoCase(const std::wstring& a, const std::wstring& b);

// The key order of substitution lists: lexicographic over the upper-cased characters, a proper
// prefix first.
struct LessNoCase
{
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

using VSubstList = std::map<std::wstring, std::wstring, LessNoCase>;

// The pieces of the text between the separators, empty pieces included ("a;;b" gives three).
std::vector<std::wstring> SplitKeepingEmpty(const std::wstring& text, wchar_t separator);

// Parses "key=value;key=value": empty items are skipped, white space around keys and values is
// dropped, and a key given twice (case aside) keeps its first value. An item without exactly
// one "=" throws VSimpleException "Ошибка разбора строки:" with the whole text.
VSubstList ParseSubstList(const std::wstring& text);
