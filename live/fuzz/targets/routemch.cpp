/*
 * Runs FuzzRouteMch on each libFuzzer input, taken as a whole route file.
 */
#include "live/fuzz/routemchfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzRouteMch(data, size));
    return 0;
}
