/*
 * Connects libFuzzer to FuzzSqlWords; each outcome goes to FailOnBrokenProperty.
 */
#include "dblib/fuzz/sqlwordsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzSqlWords(data, size));
    return 0;
}
