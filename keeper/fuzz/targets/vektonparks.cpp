/*
 * Passes a libFuzzer input to FuzzVektonParks and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/vektonparksfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzVektonParks(data, size));
    return 0;
}
