/*
 * Runs FuzzCurveComments on each libFuzzer input and fails on broken properties.
 */
#include "grlib/fuzz/curvecommentsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzCurveComments(data, size));
    return 0;
}
