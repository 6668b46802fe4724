/*
 * Hands libFuzzer's bytes to the TVEMA table check, reporting its outcome.
 */
#include "admin/fuzz/sourcetablesfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzTvemaTable(data, size));
    return 0;
}
