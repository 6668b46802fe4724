#pragma once

// A step of a ВЕКТОН import on a worker thread of its own, met by the run through the context's
// running and acknowledged flags: the step says it runs, waits until the run has seen it, works,
// and clears the flag on every way out. The run joins the thread whatever happens, so no step
// outlives the run, and whatever a step throws comes back as the reason of a break instead of
// ending the program.

#include "dblib/connection/transaction.h"
#include "keeper/vekton/vektonstep.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

// A step's body on its thread; abandoned is set when the run has given up waiting for its start,
// and the body then does no work.
using VVektonStepBody = std::function<void(const std::atomic<bool>& abandoned)>;

// How many looks at the running flag, startWait apart, the run gives a step to start.
inline constexpr int VEKTON_START_LOOKS = 200;

// Runs the body on a new thread, calling watch every pollPeriod while it runs (the progress), and
// joins it. The reason of the break when the body threw or never said that it runs; none when it
// ended well.
std::optional<std::wstring> RunOnStepThread(VVektonImportContext& context, const VVektonStepBody& body,
                                            const std::function<void()>& watch);

// The body of a step: the start handshake, then the work (unless abandoned).
VVektonStepBody VektonWorkBody(VVektonImportContext& context, std::function<void()> work);

// The body of a frame step: the start handshake, then RunVektonStep into result.
VVektonStepBody VektonStepBody(VVektonImportContext& context, VIBTransaction& journalTransaction,
                               const VVektonStep& step, VVektonStepResult& result);
