/*
 * Passes each libFuzzer input to the car run check.
 */
#include "uilib/fuzz/runimportfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzCarRun(data, size));
    return 0;
}
