/*
 * Hands libFuzzer's bytes to the reference point check, reporting its outcome.
 */
#include "admin/fuzz/referencepointsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzReferencePoints(data, size));
    return 0;
}
