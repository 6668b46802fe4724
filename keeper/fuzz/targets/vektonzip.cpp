/*
 * Passes a libFuzzer input to FuzzVektonZip and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/vektonzipfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzVektonZip(data, size));
    return 0;
}
