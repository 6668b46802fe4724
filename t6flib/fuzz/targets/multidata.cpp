/*
 * Fuzzer entry point that runs the key/value store round trips.
 */
#include "t6flib/fuzz/multidatafuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzMultiData(data, size));
    return 0;
}
