/*
 * Fuzzer entry point that runs the JSON import check on each input.
 */
#include "t6flib/fuzz/keytreefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzKeyTreeJson(data, size));
    return 0;
}
