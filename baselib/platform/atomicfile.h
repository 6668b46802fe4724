#pragma once

#include <string>

// Writes a whole file or nothing: the bytes go to a temporary file in the same folder, are
// flushed to disk and renamed over the target. On failure the old file is untouched, the
// temporary is removed and false is returned.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
