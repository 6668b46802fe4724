/*
 * Lets libFuzzer drive FuzzSqlScript, with FailOnBrokenProperty receiving the outcome of each
 * input.
 */
#include "dblib/fuzz/sqlscriptfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzSqlScript(data, size));
    return 0;
}
