#pragma once

#include "baselib/log/log.h"
#include "t6flib/files/filename.h"

#include <string>

// Opens a program's log at start-up: "<program>[YYYYMMDD.hhmmss.pid].log" in the log folder,
// at the debug level. Returns the file's path.
//   OpenProgramLog(VLog::Instance(), VProgramFolders::Instance().GetLogFolder(), L"admin");
std::wstring OpenProgramLog(VLog& log, const VFileName& logFolder, const std::wstring& programName);
