/*
 * Runs FuzzDiscoveryAnswer on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/discoveryanswerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzDiscoveryAnswer(data, size));
    return 0;
}
