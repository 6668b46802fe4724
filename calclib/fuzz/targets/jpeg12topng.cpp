/*
 * Runs FuzzJpeg12ToPng on one libFuzzer input and passes its outcome to FailOnBrokenProperty.
 */
#include "calclib/fuzz/jpeg12topngfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzJpeg12ToPng(data, size));
    return 0;
}
