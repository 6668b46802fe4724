/*
 * Runs FuzzPprChannelAnswer on each libFuzzer input, taken as one connection's bytes.
 */
#include "live/fuzz/pprchannelfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzPprChannelAnswer(data, size));
    return 0;
}
