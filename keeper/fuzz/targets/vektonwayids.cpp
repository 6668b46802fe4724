/*
 * Passes a libFuzzer input to FuzzVektonWayIds and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/vektonwayidsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzVektonWayIds(data, size));
    return 0;
}
