/*
 * Runs FuzzZeroLineBlock on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/zerolineblockfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzZeroLineBlock(data, size));
    return 0;
}
