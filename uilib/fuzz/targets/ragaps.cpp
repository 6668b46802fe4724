/*
 * Passes each libFuzzer input to the rail-gap import check.
 */
#include "uilib/fuzz/ragapsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzRaGaps(data, size));
    return 0;
}
