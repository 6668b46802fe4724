/*
 * Passes a libFuzzer input to FuzzXmlCommands and its outcome to FailOnBrokenProperty.
 */
#include "keeper/fuzz/xmlcommandsfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzXmlCommands(data, size));
    return 0;
}
