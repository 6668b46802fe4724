/*
 * Passes each libFuzzer input to FuzzBackupInfo and its outcome to FailOnBrokenProperty.
 */
#include "dblib/fuzz/backupinfofuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FailOnBrokenProperty(FuzzBackupInfo(data, size));
    return 0;
}
