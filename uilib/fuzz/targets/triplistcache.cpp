/*
 * Passes each libFuzzer input to the trip list cache check.
 */
#include "uilib/fuzz/triplistcachefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzTripListCache(data, size));
    return 0;
}
