/*
 * Runs FuzzLayout on each libFuzzer input and fails on broken properties.
 */
#include "grlib/fuzz/layoutfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzLayout(data, size));
    return 0;
}
