#include "t6flib/files/programlog.h"

#include "baselib/settings/logrecordlimit.h"

std::wstring OpenProgramLog(VLog& log, const VFileName& logFolder, const std::wstring& programName)
{
    // A bad setting stops the start before any file is made.
    log.SetRecordLimit(LogRecordLimitFromEnvironment());
    const std::wstring path = VFileName(logFolder, MakeDatedFileName(programName, L"log")).GetPath();
    log.Open(path, LOG_LEVEL_DEBUG);
    return path;
}
