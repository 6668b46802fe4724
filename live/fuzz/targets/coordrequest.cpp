/*
 * Hands each libFuzzer input to FuzzCoordRequestStream and its outcome to FailOnBrokenProperty.
 */
#include "live/fuzz/coordrequestfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzCoordRequestStream(data, size));
    return 0;
}
