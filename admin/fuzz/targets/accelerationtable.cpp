/*
 * Hands libFuzzer's bytes to the acceleration table check, reporting its outcome.
 */
#include "admin/fuzz/accelerationtablefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzAccelerationTable(data, size));
    return 0;
}
