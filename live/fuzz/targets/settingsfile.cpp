/*
 * Runs FuzzSettingsFile on each libFuzzer input, taken as a whole settings file.
 */
#include "live/fuzz/settingsfilefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzSettingsFile(data, size));
    return 0;
}
