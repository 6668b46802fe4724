/*
 * Passes a libFuzzer input to FuzzVektonXml and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/vektonxmlfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzVektonXml(data, size));
    return 0;
}
