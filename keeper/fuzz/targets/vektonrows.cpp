/*
 * Passes a libFuzzer input to FuzzVektonRows and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/vektonrowsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzVektonRows(data, size));
    return 0;
}
