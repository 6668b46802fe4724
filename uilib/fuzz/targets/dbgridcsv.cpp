/*
 * Passes each libFuzzer input to the grid CSV check.
 */
#include "uilib/fuzz/dbgridcsvfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzDBGridCsv(data, size));
    return 0;
}
