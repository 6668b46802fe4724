#pragma once

#include <cstdint>
#include <string>

// 64-bit FNV-1a over the UTF-16 code units of the text (a character beyond the BMP as its
// surrogate pair), one whole unit per step. The option registries key their records and compare
// choice values by it; every hash of an option key or value must come from here.
uint64_t HashWString(const wchar_t* text);
uint64_t HashWString(const std::wstring& text);
