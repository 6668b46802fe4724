/*
 * Passes a libFuzzer input to FuzzNstKmCompare and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/nstkmcomparefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzNstKmCompare(data, size));
    return 0;
}
