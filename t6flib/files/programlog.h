#pragma once

#include "baselib/log/log.h"
#include "t6flib/files/filename.h"

#include <string>

// Opens a program's log at start-up: "<program>[YYYYMMDD.hhmmss.pid].log" in the log folder,
// at the debug level, keeping in memory as many records as SLEDIX_LOG_RECORD_LIMIT says (see
// baselib/settings/logrecordlimit.h). Returns the file's path. Throws VSimpleException for an
// invalid limit, before the file is made.
//   OpenProgramLog(VLog::Instance(), VProgramFolders::Instance().GetLogFolder(), L"admin");
std::wstring OpenProgramLog(VLog& log, const VFileName& logFolder, const std::wstring& programName);
