#include "keeper/rmnk/conversion/exportfiles.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/rmnk/conversion/tableconversion.h"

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

std::optional<std::wstring> FindRmnkExport(VRmnkConversionRun& run, const std::wstring& name, bool required)
{
    const bool tell = required && !run.missingTold.contains(name);
    const std::optional<std::wstring> path = FindRmnkExport(run.context.dataFolder, name, tell);
    if (!path && tell)
        run.missingTold.insert(name);
    return path;
}
