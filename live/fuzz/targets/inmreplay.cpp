/*
 * Runs FuzzInmReplay on each libFuzzer input, the control byte included.
 */
#include "live/fuzz/inmreplayfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzInmReplay(data, size));
    return 0;
}
