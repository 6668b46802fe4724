#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) to work(count - 1) at the same time: the first on the calling thread, which would
// otherwise only wait, each further one on a thread of its own that sees the objects the caller
// has installed in place of the process-wide ones (VThreadInstances). Returns when all have
// ended; when some failed, the failure of the lowest index is raised.
void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& work);
