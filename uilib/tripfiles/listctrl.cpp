/*
 * Implements the three trip lists on top of the shared list template. Each keeps all rows read and
 * a filtered copy that is shown; a filter rebuilds the copy, then the control is told the new row
 * count and asks for cell texts one at a time. The trail list also reads its rows from the
 * database and remembers connection, folder and period, so that a filter on dates outside that
 * period can trigger a new read first.
 */
#include "uilib/tripfiles/listctrl.h"

#include "uilib/tripfiles/listctrltemplate.h"
#include "uilib/tripfiles/trailreading.h"

#include "baselib/core/exception.h"
#include "dblib/connection/database.h"
#include "uilib/messages/errormessages.h"

// Mouse and key events do not climb to parents by themselves in wxWidgets, hence the walk. The
// result of ProcessEvent is ignored, so an ancestor that handles the event does not stop it. The
// top-level window is the last to get it; its own parent does not.
void ForwardToAncestors(wxWindow& window, wxEvent& event)
{
    for (wxWindow* ancestor = window.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        ancestor->GetEventHandler()->ProcessEvent(event);
        if (ancestor->IsTopLevel())
            break;
    }
}

// The member definitions are in listctrltemplate.h, so sources that include only listctrl.h link
// against these instantiations.
template class VListCtrlTemplate<VListFiles>;
template class VListCtrlTemplate<VListStations>;
template class VListCtrlTemplate<VListTrails>;

VFileListCtrl::VFileListCtrl(wxWindow* parent, wxWindowID id, VMenuActions* actions,
                             std::shared_ptr<VIBDatabase> database)
    : VListCtrlTemplate(parent, id, actions, std::move(database))
{
    // Called here and not in the base constructor, because Columns is still pure virtual while the
    // base is being built.
    InsertColumns();
}

void VFileListCtrl::ApplyFilter(const VWaySelection& selection, const VDateFilter& dates, std::int32_t depth)
{
    FilterFiles(allRows, shownRows, selection, dates, depth);
    ShowRows();
}

wxString VFileListCtrl::OnGetItemText(long item, long column) const
{
    return ShownCellText(shownRows, item, [column](const VFileDescription& d) { return FileCellText(d, column); });
}

VStationListCtrl::VStationListCtrl(wxWindow* parent, wxWindowID id, VMenuActions* actions,
                                   std::shared_ptr<VIBDatabase> database)
    : VListCtrlTemplate(parent, id, actions, std::move(database))
{
    InsertColumns();
}

void VStationListCtrl::ApplyFilter(std::int32_t depth, const std::wstring& path, const VDateFilter& dates)
{
    FilterStations(allRows, shownRows, depth, path, dates);
    ShowRows();
}

wxString VStationListCtrl::OnGetItemText(long item, long column) const
{
    return ShownCellText(shownRows, item,
                         [column](const VStationDescription& d) { return StationCellText(d, column); });
}

VTrailListCtrl::VTrailListCtrl(wxWindow* parent, std::int32_t station, wxWindowID id, VMenuActions* actions,
                               std::shared_ptr<VIBDatabase> database)
    : VListCtrlTemplate(parent, id, actions, std::move(database)), station(station)
{
    // Columns depends on station, which is already set when the constructor body runs.
    InsertColumns();
}

void VTrailListCtrl::LoadFromDatabase(std::shared_ptr<VIBDatabase> connection, VProgressInterface* progress,
                                      const std::wstring& folder, const VDateFilter& period)
{
    // Only allRows is replaced; the shown rows keep the previous read until a filter runs.
    allRows.Clear();
    allRows.SetSortState(0);
    loadedConnection = connection;
    // The folder and period passed in may be these very members, as in ReadPeriod and the shorter
    // overload, so they must not be cleared before the assignment.
    loadedFolder = folder;
    loadedPeriod = station != 0 ? VDateFilter() : period;
    unreadTrips.reset();
    ReadTrailDescriptions(allRows, connection, station != 0 ? 1 : 0, folder, progress, loadedPeriod);
    // Nothing was left out by a period, so there is nothing to count later.
    if (!loadedPeriod.use || !connection || !connection->IsConnected())
        unreadTrips = 0;
}

std::uint64_t VTrailListCtrl::GetStoredCount()
{
    if (!unreadTrips)
    {
        // Counted once per read, and only by a program that shows the count: the count reads
        // every trip of the database.
        unreadTrips = 0;
        if (!loadedConnection || !loadedConnection->IsConnected())
            return allRows.Count();
        try
        {
            const std::uint64_t stored = CountStoredTrails(*loadedConnection);
            // The counts are unsigned, so the test prevents a wrap: 120 stored and 45 read give
            // 75, while 40 stored and 45 read give 0.
            unreadTrips = stored > allRows.Count() ? stored - allRows.Count() : 0;
        }
        catch (const VException& failure)
        {
            ShowVExceptionMessage(failure);
        }
        catch (const std::exception& failure)
        {
            ShowStdExceptionMessage(failure);
        }
    }
    return allRows.Count() + *unreadTrips;
}

bool VTrailListCtrl::ReadPeriod(const VDateFilter& dates, VProgressInterface* progress)
{
    if (station != 0 || !loadedConnection || !loadedConnection->IsConnected() || PeriodCovers(loadedPeriod, dates))
        return false;
    // The new period replaces the old one and is not joined to it: after January, asking for
    // February drops January's rows, and going back reads January again.
    LoadFromDatabase(loadedConnection, progress, loadedFolder, dates);
    return true;
}

void VTrailListCtrl::ApplyFilter(std::int32_t mode, const VWaySelection& selection, const VDateFilter& dates,
                                 std::int32_t depth, const std::wstring& text)
{
    // Must come before the filter, which can only pick from the rows already read.
    ReadPeriod(dates);
    FilterTrails(allRows, shownRows, mode, selection, dates, depth, text);
    ShowRows();
}

void VTrailListCtrl::ApplyStationFilter(std::int32_t depth, const std::wstring& path, const VDateFilter& dates)
{
    // No read is needed first, since a station-way list is read without a period.
    FilterStationTrails(allRows, shownRows, depth, path, dates);
    ShowRows();
}

wxString VTrailListCtrl::OnGetItemText(long item, long column) const
{
    const bool stationWays = station != 0;
    return ShownCellText(shownRows, item,
                  [column, stationWays](const VTrailDescription& d) { return TrailCellText(d, column, stationWays); });
}
