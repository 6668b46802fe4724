/*
 * Hands each libFuzzer input to FuzzControlMessage and its outcome to FailOnBrokenProperty.
 */
#include "live/fuzz/controlmessagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzControlMessage(data, size));
    return 0;
}
