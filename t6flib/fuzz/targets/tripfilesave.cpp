/*
 * Fuzzer entry point that runs the check of saving into a file.
 */
#include "t6flib/fuzz/tripfilesavefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzTripFileSave(data, size));
    return 0;
}
