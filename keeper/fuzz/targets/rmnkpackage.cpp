/*
 * Passes a libFuzzer input to FuzzRmnkPackage and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/rmnkpackagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzRmnkPackage(data, size));
    return 0;
}
