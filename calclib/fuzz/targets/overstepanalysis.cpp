/*
 * Runs FuzzOverstepAnalysis on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/overstepanalysisfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzOverstepAnalysis(data, size));
    return 0;
}
