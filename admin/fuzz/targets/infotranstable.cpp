/*
 * Hands libFuzzer's bytes to the INFOTRANS table check, reporting its outcome.
 */
#include "admin/fuzz/sourcetablesfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzInfotransTable(data, size));
    return 0;
}
