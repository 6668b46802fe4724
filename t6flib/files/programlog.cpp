#include "t6flib/files/programlog.h"

std::wstring OpenProgramLog(VLog& log, const VFileName& logFolder, const std::wstring& programName)
{
    const std::wstring path = VFileName(logFolder, MakeDatedFileName(programName, L"log")).GetPath();
    log.Open(path, LOG_LEVEL_DEBUG);
    return path;
}
