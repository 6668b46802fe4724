/*
 * Passes a libFuzzer input to FuzzRmnkCsv and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/rmnkcsvfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzRmnkCsv(data, size));
    return 0;
}
