#pragma once

// The version the user chose to skip or to postpone: the file ".checked" of the updates folder
// (updatehooks.h), one line without line end in the current code page.

#include <string>

// Empty when the file cannot be read.
std::wstring ReadCheckedVersion();
// Replaces the whole file, written whole or not at all; false when it cannot be written.
bool WriteCheckedVersion(const std::wstring& version);
