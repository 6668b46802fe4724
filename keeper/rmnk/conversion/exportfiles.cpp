#include "keeper/rmnk/conversion/exportfiles.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "keeper/imports/packagefiles.h"

std::optional<std::wstring> FindRmnkExport(const std::wstring& folder, const std::wstring& name, bool required)
{
    const VPackageFile file = FindPackageFile(folder + L"/" + name);
    if (file.state == VPackageFileState::FOUND)
        return file.path;
    if (file.state == VPackageFileState::AMBIGUOUS)
        VLogStream(LOG_LEVEL_ERROR) << file.problem;
    else if (required)
        VLogStream(LOG_LEVEL_ERROR) << (ClassicFormat(L"Не найден файл %1%") % file.path).str();
    return std::nullopt;
}
