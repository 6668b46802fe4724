/*
 * Passes each libFuzzer input to the peer reply check.
 */
#include "uilib/fuzz/peerreplyfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzPeerReply(data, size));
    return 0;
}
