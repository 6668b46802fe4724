#pragma once

#include <string>

// Reading whole text files of unknown encoding: settings and lists that the program wrote as
// UTF-8 and that older programs or users left in CP1251.

// The bytes as text: UTF-8 when they are UTF-8 (IsUtf8Text: a leading byte order mark counts as
// UTF-8 and stays as U+FEFF), else CP1251. A zero byte stays in the text as L'\0' and the bytes
// after it are read on, in either encoding.
std::wstring DecodeTextBytes(const std::string& bytes);

// The whole file decoded by DecodeTextBytes. True with an empty text for a missing file; false
// with an empty text, and the reason in the user's words in failure when one is given, for a
// file that is there and cannot be read whole (no rights, a folder or a device in its place, a
// read error), so that a caller never writes over what it could not read.
bool ReadTextFile(const std::wstring& path, std::wstring& text, std::wstring* failure = nullptr);
// The same text; empty for a missing file and for one that cannot be read.
std::wstring ReadTextFile(const std::wstring& path);
