/*
 * Passes each libFuzzer input to the options file check.
 */
#include "uilib/fuzz/optionsfilefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzOptionsFile(data, size));
    return 0;
}
