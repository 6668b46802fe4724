/*
 * Runs FuzzAprinfoBlock on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/aprinfoblockfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzAprinfoBlock(data, size));
    return 0;
}
