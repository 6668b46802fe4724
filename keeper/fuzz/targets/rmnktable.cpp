/*
 * Passes a libFuzzer input to FuzzRmnkTable and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/rmnktablefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzRmnkTable(data, size));
    return 0;
}
