/*
 * Runs FuzzPprSeriesAnswer on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/pprseriesfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzPprSeriesAnswer(data, size));
    return 0;
}
