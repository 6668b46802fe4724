#pragma once

#include <string>

// Writes a whole file or nothing: the bytes go to a temporary file in the same folder, are
// flushed to disk and renamed over the target. On failure the old file is untouched, the
// temporary is removed and false is returned. The file gets the given permission bits (0600 for
// a file that holds secrets).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned int permissions = 0644);
