/*
 * Runs FuzzServerAccounts on each libFuzzer input and hands the outcome to FailOnBrokenProperty.
 */
#include "dblib/fuzz/serveraccountsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzServerAccounts(data, size));
    return 0;
}
