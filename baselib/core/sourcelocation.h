#pragma once

#include <string>

// The text of a located runtime error (RUNTIME_ERROR and the like, whose text ends in
// " [file.ext:line]") without that ending, for a user's box; the log keeps the whole text. Any
// other text as it is.
std::string WithoutSourceLocation(const std::string& text);

// The text without any source location in it, wherever it stands ("database.cpp:335",
// " [safexml.cpp:106]": a source or header file name and a line number, with its brackets and the
// blanks before it), for a user's box; the log keeps the whole text.
std::wstring WithoutSourceLocations(const std::wstring& text);
