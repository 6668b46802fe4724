/*
 * Fuzzer entry point that runs the trip data file reading check.
 */
#include "t6flib/fuzz/tripfilefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzTripFile(data, size));
    return 0;
}
