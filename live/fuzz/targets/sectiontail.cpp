/*
 * Runs FuzzSectionTail on each libFuzzer input, held frames and tail together.
 */
#include "live/fuzz/sectiontailfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzSectionTail(data, size));
    return 0;
}
