#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Runs the checks of one input; an exception that escapes them is a broken property naming what it
// escaped ("the list": "a program exception escapes the list: …").
VFuzzOutcome RunFuzzChecks(const std::string& what, const std::function<void(VFuzzOutcome&)>& checks);

// The body of a fuzz target: what one input did.
using VFuzzBody = VFuzzOutcome (*)(const std::uint8_t* data, std::size_t size);

// What an input of a few kilobytes may make the process take, as the fuzzer's allocation limit.
inline constexpr std::uint64_t FUZZ_MEMORY_LIMIT = 256ull << 20;

// The body's outcome for an input as the ordinary tests replay it. The process growing by more
// than FUZZ_MEMORY_LIMIT is a failure too: its peak virtual size is measured, in which an
// allocation shows even when none of its pages is touched, as with a buffer sized by a claim
// that the data does not fill.
VFuzzOutcome ReplayFuzzInput(VFuzzBody body, const std::string& bytes);

// Called once before a fuzz run's first input: the log keeps only the latest few records in
// memory, so that the records each damaged input adds neither grow the process nor make every
// run look like a leak.
void PrepareFuzzRun();
