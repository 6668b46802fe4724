/*
 * Runs FuzzDataSet on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/datasetfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzDataSet(data, size));
    return 0;
}
