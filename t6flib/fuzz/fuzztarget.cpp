/*
 * Runs the body of a fuzz target and turns escaped exceptions and, in a replay, excessive memory
 * growth into a failure text. An empty text means success, and FailOnBrokenProperty aborts on any
 * other.
 */
#include "t6flib/fuzz/fuzztarget.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr std::size_t FUZZ_LOG_RECORD_LIMIT = 16;

std::uint64_t PeakVirtualSize()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        // The value is given in kB, hence the factor 1024; stoull skips the blanks before it and
        // stops at the unit.
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

} // namespace

void FailOnBrokenProperty(const VFuzzOutcome& outcome)
{
    if (outcome.failure.empty())
        return;
    std::fprintf(stderr, "Broken property: %s\n", outcome.failure.c_str());
    std::abort();
}

VFuzzOutcome RunFuzzChecks(const std::string& what, const std::function<void(VFuzzOutcome&)>& checks)
{
    VFuzzOutcome outcome;
    try
    {
        checks(outcome);
    }
    catch (const VException& e)
    {
        // Replaces any failure the checks had already noted.
        outcome.failure = "a program exception escapes " + what + ": " + WStringToUtf8(e.GetFullDescription());
    }
    catch (const std::exception& e)
    {
        outcome.failure = "an exception of another type escapes " + what + ": " + e.what();
    }
    catch (...)
    {
        outcome.failure = "an unknown exception escapes " + what;
    }
    return outcome;
}

VFuzzOutcome ReplayFuzzInput(VFuzzBody body, const std::string& bytes)
{
    const std::uint64_t before = PeakVirtualSize();
    VFuzzOutcome outcome = body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The peak never falls, so only growth beyond the earlier peak of the process is seen.
    const std::uint64_t grown = PeakVirtualSize() - before;
    // The body's own failure takes precedence over the memory check.
    if (outcome.failure.empty() && grown > FUZZ_MEMORY_LIMIT)
        outcome.failure = "the process grew by " + std::to_string(grown >> 20) + " MiB";
    return outcome;
}

void PrepareFuzzRun()
{
    VLog::Instance().SetRecordLimit(FUZZ_LOG_RECORD_LIMIT);
}
