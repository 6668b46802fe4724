/*
 * Runs FuzzDBChartNode on each libFuzzer input and fails on broken properties.
 */
#include "grlib/fuzz/dbchartnodefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzDBChartNode(data, size));
    return 0;
}
