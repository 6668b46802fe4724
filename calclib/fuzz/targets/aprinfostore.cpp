/*
 * Runs FuzzAprinfoStore on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/aprinfostorefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzAprinfoStore(data, size));
    return 0;
}
