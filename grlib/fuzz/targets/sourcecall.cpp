/*
 * Runs FuzzSourceCall on each libFuzzer input and fails on broken properties.
 */
#include "grlib/fuzz/sourcecallfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzSourceCall(data, size));
    return 0;
}
