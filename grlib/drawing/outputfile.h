#pragma once

#include "baselib/platform/atomicfile.h"

#include <fstream>
#include <ostream>
#include <string>

// A file that cairo writes, put in place whole or not at all: cairo writes through the stream
// (with WriteToStream) into a temporary file in the target's folder, which Commit renames over
// the target. Until then, and when anything fails, the file that was there stays as it was; an
// output not committed leaves nothing behind. The stream's own state is checked as well, because
// cairo's PDF surface loses the errors of writes it buffered.
class VOutputFile
{
public:
    // Makes and opens the temporary file; cairo's write error when it cannot (a missing folder,
    // no rights).
    explicit VOutputFile(const std::string& path);

    std::ostream& GetStream() { return stream; }
    // Puts the file in place of the target; cairo's write error when a write failed or the
    // replacement cannot be made.
    void Commit();

private:
    VFileReplacement replacement;
    std::ofstream stream;
};
