#include "admin/triploading.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progressbox.h"
#include "calclib/trips/stationtrips.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/trips/triploading.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/trailreading.h"

#include <wx/defs.h>

#include <algorithm>

namespace {

void Refresh(const VTripCommandContext& context)
{
    if (context.refreshLists)
        context.refreshLists();
}

// The context of the main-way lists, for the commands that only work there.
VTripCommandContext MainWays(const VTripCommandContext& context)
{
    VTripCommandContext main = context;
    main.stationView = false;
    return main;
}

// Whether the trip row of the name is there, in the check's transaction.
bool HasTrailRow(VIBDatabase& database, VIBTransaction& transaction, const std::string& table, const VFileName& file)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, "select id from " + table + " where filename = ?;",
                                    {TripFileNameCell(file.GetName())}, rows);
    return rows.GetRowCount() > 0;
}

template <class List>
void SetInBase(List& list, const VFileName& file, bool inBase)
{
    const std::uint64_t index = list.Find(file);
    if (index != List::NOT_FOUND)
        list.SetInBase(index, inBase);
}

// Main-way and station-way trips have one form of check; only the lists and the table differ.
template <class Folder>
void CheckTrails(const VTripCommandContext& context, const std::vector<VFileName>& files, Folder& folder,
                 VListTrails& trails, const std::string& table)
{
    VProgressBox progress(context.newProgress(1, L"Проверка занесения файлов", false));
    progress.SetRange(0, static_cast<int>(files.size()));
    try
    {
        VTransactionGuard transaction(*context.database);
        for (std::size_t n = 0; n < files.size(); ++n)
        {
            const VFileName& file = files[n];
            progress.SetMessage(0, L"Файл " + std::to_wstring(n + 1) + L" из " + std::to_wstring(files.size()) +
                                       L" :: " + file.GetName());
            const std::uint64_t listed = trails.Find(file);
            if (HasTrailRow(*context.database, transaction.Get(), table, file))
            {
                auto description = std::make_shared<VTrailDescription>(
                    ReadTrailDescription(file, context.database, context.stationView ? 1 : 0));
                if (listed == VListTrails::NOT_FOUND)
                    trails.Add(description);
                else
                    trails.Items()[listed] = description;
                SetInBase(folder, file, true);
            }
            else
            {
                if (listed != VListTrails::NOT_FOUND)
                    trails.Items().erase(trails.Items().begin() + static_cast<std::ptrdiff_t>(listed));
                SetInBase(folder, file, false);
            }
            progress.Step(0);
        }
        transaction.Commit();
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, context.parent);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, context.parent);
    }
}

template <class List>
std::vector<VFileName> SortedFiles(const List& selected, bool storedOnly)
{
    std::vector<VFileName> files;
    for (const auto& item : selected.Items())
        if (!storedOnly || item->inBase)
            files.push_back(item->file);
    std::sort(files.begin(), files.end());
    return files;
}

const wchar_t MISSING_FILE_TEXT[] = L": Файл отсутствует в папке, операция пропущена\n";

void EnterOrUpdate(const VTripCommandContext& context, const std::vector<VFileName>& files)
{
    std::vector<VFileName> present;
    std::wstring errors;
    for (const VFileName& file : files)
    {
        if (file.GetFolders().empty())
            errors += file.GetName() + MISSING_FILE_TEXT;
        else
            present.push_back(file);
    }
    const auto kinds = context.chooseKinds(context.parent, L"Выберите данные для занесения/обновления", true);
    if (!kinds)
        return;
    // The loading service would enter the trip rows with none of their data.
    if (kinds->empty())
    {
        ShowMessageBox(NO_KINDS_TO_LOAD, L"Внимание", wxOK | wxICON_WARNING, context.parent);
        return;
    }
    std::vector<VFileName> entered;
    errors += LoadTrailsToDatabase(context.database, present, false, true, *kinds, entered, context.newProgress);
    CheckLoadedTrails(MainWays(context), entered);
    Refresh(context);
    ReportOperationErrors(context.parent, errors, L"dataupd_errors.log", false, context.openReport);
}

} // namespace

void CheckLoadedTrails(const VTripCommandContext& context, const std::vector<VFileName>& files)
{
    if (files.empty() || !context.database || !context.database->IsConnected())
        return;
    if (context.stationView)
        CheckTrails(context, files, context.stations, context.stationTrails, "stw_trail");
    else
        CheckTrails(context, files, context.files, context.trails, "msr_trail");
}

void EnterStationTrails(const VTripCommandContext& context, const VListStations& selected)
{
    const std::vector<VFileName> files = SortedFiles(selected, false);
    const std::wstring errors = AddStationTrails(context.database, files, context.newProgress);
    // The check of every selected file sets "База" and the trip list from what was stored.
    VTripCommandContext stations = context;
    stations.stationView = true;
    CheckLoadedTrails(stations, files);
    Refresh(context);
    ReportOperationErrors(context.parent, errors, L"dataexport_errors.log", false, context.openReport);
}

void EnterStationCurves(const VTripCommandContext& context, const VListStations& selected)
{
    const std::vector<VFileName> files = SortedFiles(selected, true);
    std::vector<VFileName> entered;
    const std::wstring errors =
        LoadTrailsToDatabase(context.database, files, true, false, {}, entered, context.newProgress);
    VTripCommandContext stations = context;
    stations.stationView = true;
    CheckLoadedTrails(stations, files);
    Refresh(context);
    ReportOperationErrors(context.parent, errors, L"stdataexport_errors.log", false, context.openReport);
}

void EnterOrUpdateTrails(const VTripCommandContext& context, const VListFiles& selected)
{
    std::vector<VFileName> files;
    for (const auto& item : selected.Items())
        files.push_back(item->file);
    EnterOrUpdate(context, files);
}

void UpdateStoredTrails(const VTripCommandContext& context, const VListTrails& selected)
{
    std::vector<VFileName> files;
    for (const auto& item : selected.Items())
        files.push_back(item->file);
    EnterOrUpdate(context, files);
}

void ReloadTrailList(const VTripCommandContext& context, VTrailListCtrl& list, const std::wstring& folder)
{
    {
        const auto progress = context.newProgress(1, L"Обновление поездок в базе", false);
        list.LoadFromDatabase(context.database, progress.get(), folder);
    }
    Refresh(context);
}
