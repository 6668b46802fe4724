#include "admin/chartswindow.h"

#include "admin/mainframe.h"
#include "admin/stationmarkcounts.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/charts/drawingframe.h"
#include "uilib/dialogs/uiinterfaces.h"
#include "uilib/importexport/graphselectdialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/wayselection.h"

#include <algorithm>
#include <exception>

std::wstring ChartKind(bool station)
{
    return station ? L"station" : L"main";
}

std::vector<VFileName> SortedChartFiles(std::vector<VFileName> files)
{
    std::sort(files.begin(), files.end());
    return files;
}

VDrawingFrame* OpenChartWindow(wxWindow* parent, const std::shared_ptr<VParameterDrawing>& chart,
                               const std::vector<VFileName>& files, const std::shared_ptr<VIBDatabase>& database,
                               const VWaySelection& ways)
{
    if (ways.Count() == 0)
    {
        ShowErrorMessage(L"Не выбран путь в дереве: графики строятся по выбранному пути", parent);
        return nullptr;
    }
    auto* window = new VDrawingFrame(parent, wxID_ANY, chart->GetName(), wxDefaultPosition, wxDefaultSize,
                                     wxDEFAULT_FRAME_STYLE, L"VDrawingFrame");
    try
    {
        CreateUIInterfaces(chart, window);
        window->Freeze();
        chart->Build(files, database, ways.At(0));
        window->Thaw();
    }
    catch (const VException& error)
    {
        window->Destroy();
        ShowVExceptionMessage(error, parent);
        return nullptr;
    }
    catch (const std::exception& error)
    {
        window->Destroy();
        ShowStdExceptionMessage(error, parent);
        return nullptr;
    }
    // The user stopped the build (the choice of the active trip): no error, and no half-built
    // chart left open.
    catch (const VUserException& stop)
    {
        window->Destroy();
        VLogStream(LOG_LEVEL_INFO) << stop.GetMessage();
        return nullptr;
    }
    window->SetDrawing(chart);
    window->Show();
    return window;
}

void VAdminMainFrame::OnParameterCharts(wxCommandEvent&)
{
    UpdateSelection();
    const bool station = viewMode == 2;
    const std::vector<VFileName> files = SortedChartFiles(GetSelectedFiles());
    VGraphSelectDialog dialog(this, ChartKind(station), graphName, graphGroup,
                              setup.chartFolders ? *setup.chartFolders : VProgramFolders::Instance());
    const int answer = setup.showGraphSelect ? setup.showGraphSelect(dialog) : dialog.ShowModal();
    if (answer != wxID_OK)
        return;
    const std::shared_ptr<VParameterDrawing> chart = dialog.GetSelectedLayout();
    if (!chart)
        return;
    graphName = chart->GetName();
    graphGroup = chart->GetGroupName();
    const VWaySelection ways = station ? stationTree->GetWaySelection() : directionTree->GetWaySelection();
    VDrawingFrame* window = OpenChartWindow(this, chart, files, database, ways);
    if (window == nullptr)
        return;
    const std::wstring folder = station ? directory->stations.GetFolder() : directory->files.GetFolder();
    chartWindows.emplace(window->GetId(), VChartFiles{station, folder, files});
    // The window may ask about its edits when closed; the files are re-read once it has gone.
    window->Bind(wxEVT_DESTROY, [this, alive = std::weak_ptr<int>(chartsAlive)](wxWindowDestroyEvent& event) {
        event.Skip();
        if (!alive.expired())
            OnChartWindowClosed(event);
    });
}

void VAdminMainFrame::OnChartWindowClosed(wxWindowDestroyEvent& event)
{
    const auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The destruction of the chart's own controls reaches here too; a frame that closes or goes
    // takes its chart windows with it and has nothing left to refresh: a progress window's yield
    // here would let the frame be deleted under this handler.
    if (window == nullptr || !window->IsTopLevel() || IsBeingDeleted() || closing)
        return;
    const auto entry = chartWindows.find(window->GetId());
    if (entry == chartWindows.end())
        return;
    const VChartFiles shown = entry->second;
    chartWindows.erase(entry);
    // The view or the working folder may have changed since the window opened: only files still
    // listed in the list of the window's kind are read again, since an update appends what its
    // list lacks.
    std::vector<VFileName> files;
    for (const VFileName& file : shown.files)
    {
        const bool listed = shown.station ? directory->stations.GetFolder() == shown.folder &&
                                                directory->stations.Find(file) != VListStations::NOT_FOUND
                                          : directory->files.GetFolder() == shown.folder &&
                                                directory->files.Find(file) != VListFiles::NOT_FOUND;
        if (listed)
            files.push_back(file);
    }
    if (files.empty())
        return;
    {
        VProgressBox progress(setup.progress(1, L"Обновление файлов", false));
        progress.SetRange(0, static_cast<int>(files.size()));
        for (const VFileName& file : files)
        {
            progress.SetMessage(0, file.GetPath());
            if (shown.station)
                directory->UpdateStation(file);
            else
                directory->UpdateFile(file);
            progress.Step(0);
        }
    }
    if (shown.station)
        UpdateStationMarkCounts(*database, files, directory->stations, stationTrailList->GetAllRows());
    (shown.station ? static_cast<wxWindow*>(stationList) : fileList)->Refresh();
}
