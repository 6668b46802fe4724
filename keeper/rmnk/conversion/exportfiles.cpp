#include "keeper/rmnk/conversion/exportfiles.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/rmnk/conversion/tableconversion.h"

namespace
{

// The path of the file found; for one that is not, the log is told what is wrong: always when
// several names match, when the file is required when it is missing.
std::optional<std::wstring> FoundPath(const VPackageFile& file, bool required)
{
    if (file.state == VPackageFileState::FOUND)
        return file.path;
    if (file.state == VPackageFileState::AMBIGUOUS)
        VLogStream(LOG_LEVEL_ERROR) << file.problem;
    else if (required)
        VLogStream(LOG_LEVEL_ERROR) << (ClassicFormat(L"Не найден файл %1%") % file.path).str();
    return std::nullopt;
}

} // namespace

std::optional<std::wstring> FindRmnkExport(const std::wstring& folder, const std::wstring& name, bool required)
{
    return FoundPath(FindPackageFile(folder + L"/" + name), required);
}

std::optional<std::wstring> FindRmnkExport(VRmnkConversionRun& run, const std::wstring& name, bool required)
{
    // The folder is read once per name and run rather than for every direction and converter.
    auto file = run.exportFiles.find(name);
    if (file == run.exportFiles.end())
        file = run.exportFiles.emplace(name, FindPackageFile(run.context.dataFolder + L"/" + name)).first;
    const bool tell = required && !run.missingTold.contains(name);
    const std::optional<std::wstring> path = FoundPath(file->second, tell);
    if (!path && tell)
        run.missingTold.insert(name);
    return path;
}
