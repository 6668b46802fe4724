#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// What one input did to a reader: whether every property checked on the way held, and how deep
// the input got (the corpus test asks the seeds to reach every stage).
struct VFuzzOutcome
{
    std::string failure;           // empty when every property held
    std::set<std::string> reached; // stages the input got through
};

// For the entry point of a libFuzzer target: a broken property is printed and aborts, so that the
// fuzzer keeps the input as a crash.
void FailOnBrokenProperty(const VFuzzOutcome& outcome);

// libFuzzer calls it once before the first input: the log keeps only the latest few records in
// memory, so that the records each damaged input adds neither grow the process nor make every
// run look like a leak.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
