/*
 * Joins the configuration folder and a UTF-8 file name as wide text, then converts the path to
 * UTF-8.
 */
#include "t6flib/debug/debugoption.h"

#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

std::string DebugSettingsPath(const char* fileName)
{
    const VFileName path(VProgramFolders::Instance().GetConfigFolder(), Utf8ToWString(fileName));
    return WStringToUtf8(path.GetPath());
}
