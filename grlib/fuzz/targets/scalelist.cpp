/*
 * Runs FuzzScaleList on each libFuzzer input and fails on broken properties.
 */
#include "grlib/fuzz/scalelistfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzScaleList(data, size));
    return 0;
}
