/*
 * Moves option values between the files of the configuration folder and the process-wide
 * instances. Preparing checks the files first, then fills each instance and lets a temporary write
 * its file back; reloading only reads into instances that were prepared before. Both hold the same
 * mutex while they touch the instances, and the choice recorded by preparing limits what later
 * reloads take.
 */
#include "uilib/app/optionfiles.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fileerrors.h"
#include "baselib/platform/fspath.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"

#include <filesystem>
#include <vector>

namespace {

constexpr wchar_t CALC_OPTIONS_FILE[] = L".calcoptions";
constexpr wchar_t DETECT_OPTIONS_FILE[] = L".detectoptions";
constexpr wchar_t REPORT_OPTIONS_FILE[] = L".reportoptions";
constexpr wchar_t EXPORT_OPTIONS_FILE[] = L".exportoptions";

// The option files of the choice, in the order they are prepared.
std::vector<const wchar_t*> OptionFileNames(VOptionSetChoice choice)
{
    // PrepareOptionSets checks the files by this list but loads them by calls of its own, so a new
    // set has to be added in both places.
    std::vector<const wchar_t*> names = {CALC_OPTIONS_FILE, DETECT_OPTIONS_FILE, REPORT_OPTIONS_FILE};
    if (choice == VOptionSetChoice::All)
        names.push_back(EXPORT_OPTIONS_FILE);
    return names;
}

// A missing file is made at the defaults; one that is there must open as a regular file.
void CheckOptionFileReadable(const VFileName& file)
{
    // Only a certain absence returns early. When the system cannot tell whether the file exists,
    // error is set and the read check below finds the reason.
    std::error_code error;
    if (!std::filesystem::exists(file.GetFsPath(), error) && !error)
        return;
    const std::wstring reason = GetFileReadFailure(ToNativePath(file.GetPath()));
    if (!reason.empty())
        throw VSimpleException(L"Не удалось прочитать файл конфигурации", file.GetPath() + L": " + reason, V_SOURCE);
}

template <class T>
void PrepareOptionSet(const VFileName& configFolder, const wchar_t* fileName)
{
    T& instance = VSingleton<T>::Instance();
    // The temporary writes the completed file when it goes.
    const T fromFile(VFileName(configFolder, fileName).GetPath());
    // The instance is assigned to, not replaced, so references to it held elsewhere stay valid.
    // The two flags are set afterwards, so nothing the assignment brings along can undo them.
    instance = fromFile;
    instance.SetLoaded();
    instance.SetSaveOnDestroy(false);
}

template <class T>
void ReloadOptionSet(const VFileName& configFolder, const wchar_t* fileName)
{
    // Reads straight into the instance; a temporary as in PrepareOptionSet would write the file
    // again, and with a watched folder that would be one more change.
    VSingleton<T>::CheckInitialized(VSingleton<T>::Instance()).LoadFrom(VFileName(configFolder, fileName).GetPath());
}

// The sets the process prepared, for the reloads; GUI thread only, as the watcher.
VOptionSetChoice& PreparedChoice()
{
    static VOptionSetChoice choice = VOptionSetChoice::All;
    return choice;
}

} // namespace

void PrepareOptionSets(const VFileName& configFolder, VOptionSetChoice choice)
{
    // Every file is checked before the first set is touched: an unreadable ".reportoptions" throws
    // while ".calcoptions" is still as it was.
    for (const wchar_t* name : OptionFileNames(choice))
        CheckOptionFileReadable(VFileName(configFolder, name));
    const std::lock_guard lock(ProcessOptionSetsMutex());
    PreparedChoice() = choice;
    PrepareOptionSet<VCalcOptions>(configFolder, CALC_OPTIONS_FILE);
    PrepareOptionSet<VDetectOptions>(configFolder, DETECT_OPTIONS_FILE);
    PrepareOptionSet<VSystemOptions>(configFolder, REPORT_OPTIONS_FILE);
    if (choice == VOptionSetChoice::All)
        PrepareOptionSet<VExportOptions>(configFolder, EXPORT_OPTIONS_FILE);
}

void ReloadOptionSets(const VFileName& configFolder, VReportOptionsReload report, VExportOptionsReload exports)
{
    const std::lock_guard lock(ProcessOptionSetsMutex());
    ReloadOptionSet<VCalcOptions>(configFolder, CALC_OPTIONS_FILE);
    ReloadOptionSet<VDetectOptions>(configFolder, DETECT_OPTIONS_FILE);
    if (report == VReportOptionsReload::Reload)
        ReloadOptionSet<VSystemOptions>(configFolder, REPORT_OPTIONS_FILE);
    // Both conditions are needed. After WithoutExport the export set was never prepared, so
    // reloading it would throw even though the argument defaults to Reload.
    if (PreparedChoice() == VOptionSetChoice::All && exports == VExportOptionsReload::Reload)
        ReloadOptionSet<VExportOptions>(configFolder, EXPORT_OPTIONS_FILE);
}
