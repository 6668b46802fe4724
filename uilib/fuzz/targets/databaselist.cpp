/*
 * Passes each libFuzzer input to the database list check.
 */
#include "uilib/fuzz/databaselistfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzDatabaseList(data, size));
    return 0;
}
