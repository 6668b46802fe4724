/*
 * Runs FuzzHistory on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/historyfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzHistory(data, size));
    return 0;
}
