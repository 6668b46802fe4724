/*
 * Runs FuzzPngImage on each libFuzzer input and fails on broken properties.
 */
#include "grlib/fuzz/pngimagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzPngImage(data, size));
    return 0;
}
