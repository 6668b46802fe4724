/*
 * Hands each fuzzer input to FuzzTripSection and reports broken properties.
 */
#include "live/fuzz/tripsectionfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzTripSection(data, size));
    return 0;
}
