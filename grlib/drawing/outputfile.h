#pragma once

#include "baselib/platform/atomicfile.h"

#include <string>

// A file that cairo writes, put in place whole or not at all: cairo writes into a temporary file
// in the target's folder, which Commit renames over the target. Until then, and when anything
// fails, the file that was there stays as it was; an output not committed leaves nothing behind.
class VOutputFile
{
public:
    // Makes the temporary file; cairo's write error when it cannot (a missing folder, no rights).
    explicit VOutputFile(const std::string& path);

    // UTF-8 name of the temporary file for cairo.
    const std::string& GetTemporaryPath() const { return replacement.GetPath(); }
    // Puts the temporary file in place of the target; cairo's write error when that fails.
    void Commit();

private:
    VFileReplacement replacement;
};
