/*
 * Passes each libFuzzer input to the route file check.
 */
#include "uilib/fuzz/routefilefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzRouteFile(data, size));
    return 0;
}
