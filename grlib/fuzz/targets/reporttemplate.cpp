/*
 * Runs FuzzReportTemplate on each libFuzzer input and fails on broken properties.
 */
#include "grlib/fuzz/reporttemplatefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzReportTemplate(data, size));
    return 0;
}
