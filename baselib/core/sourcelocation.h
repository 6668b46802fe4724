#pragma once

#include <string>

// The text of a located runtime error (RUNTIME_ERROR and the like, whose text ends in
// " [file.ext:line]") without that ending, for a user's box; the log keeps the whole text. Any
// other text as it is.
std::string WithoutSourceLocation(const std::string& text);
