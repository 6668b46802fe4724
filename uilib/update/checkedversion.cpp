/*
 * Keeps a single version text in the updates folder; reading takes the first line of that file,
 * and writing replaces the file whole.
 */
#include "uilib/update/checkedversion.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "uilib/update/updatehooks.h"

#include <fstream>

namespace
{
std::wstring CheckedFile()
{
    return GetUpdatesFolder() + L"/.checked";
}
}

std::wstring ReadCheckedVersion()
{
    std::ifstream file(ToFsPath(CheckedFile()), std::ios::binary);
    if (!file)
        return std::wstring();
    std::string line;
    // An empty file leaves the line empty, which gives the same result as a missing one.
    std::getline(file, line);
    return StringToWString(line);
}

bool WriteCheckedVersion(const std::wstring& version)
{
    return WriteFileAtomically(ToNativePath(CheckedFile()), WStringToString(version));
}
