/*
 * Passes a libFuzzer input to FuzzVektonAdm and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/vektonadmfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzVektonAdm(data, size));
    return 0;
}
