#include "uilib/app/optionfiles.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"

namespace {

template <class T>
void PrepareOptionSet(const VFileName& configFolder, const wchar_t* fileName)
{
    T& instance = VSingleton<T>::Instance();
    // The temporary writes the completed file when it goes.
    const T fromFile(VFileName(configFolder, fileName).GetPath());
    instance = fromFile;
    instance.SetLoaded();
    instance.SetSaveOnDestroy(false);
}

template <class T>
void ReloadOptionSet(const VFileName& configFolder, const wchar_t* fileName)
{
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
    const std::lock_guard lock(ProcessOptionSetsMutex());
    PreparedChoice() = choice;
    PrepareOptionSet<VCalcOptions>(configFolder, L".calcoptions");
    PrepareOptionSet<VDetectOptions>(configFolder, L".detectoptions");
    PrepareOptionSet<VSystemOptions>(configFolder, L".reportoptions");
    if (choice == VOptionSetChoice::All)
        PrepareOptionSet<VExportOptions>(configFolder, L".exportoptions");
}

void ReloadOptionSets(const VFileName& configFolder, VReportOptionsReload report)
{
    const std::lock_guard lock(ProcessOptionSetsMutex());
    ReloadOptionSet<VCalcOptions>(configFolder, L".calcoptions");
    ReloadOptionSet<VDetectOptions>(configFolder, L".detectoptions");
    if (report == VReportOptionsReload::Reload)
        ReloadOptionSet<VSystemOptions>(configFolder, L".reportoptions");
    if (PreparedChoice() == VOptionSetChoice::All)
        ReloadOptionSet<VExportOptions>(configFolder, L".exportoptions");
}
