/*
 * Passes each libFuzzer input to the beacon and sleeper check.
 */
#include "uilib/fuzz/raxmlfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzRaXml(data, size));
    return 0;
}
