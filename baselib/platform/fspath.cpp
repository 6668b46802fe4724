/*
 * Converts paths between wide text and UTF-8 bytes explicitly, so that the locale has no say.
 */
#include "baselib/platform/fspath.h"

#include "baselib/text/strlib.h"

std::filesystem::path ToFsPath(const std::wstring& path)
{
    return std::filesystem::path(WStringToUtf8(path));
}

std::wstring FromFsPath(const std::filesystem::path& path)
{
    return Utf8ToWString(path.string());
}

std::string ToNativePath(const std::wstring& path)
{
    return WStringToUtf8(path);
}
