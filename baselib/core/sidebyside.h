#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) to work(count - 1) at the same time: the calling thread takes part, and the rest
// go to worker threads kept for the whole process, each of which sees, while it works, the objects
// the caller has installed in place of the process-wide ones (VThreadInstances). Returns when all
// have ended; when some failed, the failure of the lowest index is raised.
//
// The workers sleep between calls: a woken thread starts at once even on a busy machine, where a
// new one waits for the scheduler's next tick. Whatever no worker has taken yet when the caller is
// done with its own share, the caller runs itself, so a call never waits for a worker that has not
// started, and calls may nest or come from several threads at once.
void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& work);
