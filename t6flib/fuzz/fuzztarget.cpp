#include "t6flib/fuzz/fuzztarget.h"

#include "baselib/log/log.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t FUZZ_LOG_RECORD_LIMIT = 16;

} // namespace

void FailOnBrokenProperty(const VFuzzOutcome& outcome)
{
    if (outcome.failure.empty())
        return;
    std::fprintf(stderr, "Broken property: %s\n", outcome.failure.c_str());
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    VLog::Instance().SetRecordLimit(FUZZ_LOG_RECORD_LIMIT);
    return 0;
}
