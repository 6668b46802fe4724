/*
 * Runs FuzzTripCopy on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/tripcopyfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzTripCopy(data, size));
    return 0;
}
