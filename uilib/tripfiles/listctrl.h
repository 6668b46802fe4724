#pragma once

#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/listcells.h"
#include "uilib/tripfiles/menuaction.h"
#include "uilib/tripfiles/tripfilters.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include <memory>
#include <optional>
#include <stdexcept>

class VIBDatabase;
class VProgressInterface;

// Hands the event to the parent of the window, then to its parent and so on up to the top-level
// window, each through its normal processing.
void ForwardToAncestors(wxWindow& window, wxEvent& event);

// A virtual report list of descriptions: the shown rows are a filtered copy of all rows, sorted
// by the clicked column; the selected rows follow every selection change; the actions of its set
// run over the selected files and then ask the parent, by a queued VUpdateListEvent, to refresh.
template <class List>
class VListCtrlTemplate : public wxListCtrl
{
public:
    // The style is added to that of a virtual report list.
    VListCtrlTemplate(wxWindow* parent, wxWindowID id, VMenuActions* actions, std::shared_ptr<VIBDatabase> database,
                      long style = 0);

    // Fills the selected rows from the rows in the selected state, in row order.
    int CollectSelection();

    List& GetAllRows() { return allRows; }
    const List& GetShownRows() const { return shownRows; }
    const List& GetSelectedRows() const { return selectedRows; }
    // The description at the position of the selection; std::out_of_range for a negative
    // position or one at or beyond its size.
    const typename List::VItem& GetSelectedItem(int index) const
    {
        if (index < 0)
            throw std::out_of_range("selected item index is negative");
        return selectedRows.At(static_cast<std::uint64_t>(index));
    }
    // The shown rows' sort state (VDescriptions), which every filter keeps.
    std::int32_t GetSortState() const { return shownRows.GetSortState(); }
    void SetSortState(std::int32_t state) { shownRows.SetSortState(state); }
    wxMenu& GetMenu() { return menu; }

protected:
    virtual const std::vector<VListColumn>& Columns() const = 0;
    // The trip file an action of a row works on; none for rows without one.
    virtual VFileName FileOf(const typename List::VItem& item) const
    {
        if constexpr (requires { item->file; })
            return item->file;
        else
            return VFileName();
    }
    // The item count and a repaint after the shown rows were rebuilt.
    void ShowRows();
    void InsertColumns();

    // The trip lists' handling of the right button, the keys and the loss of the focus; a list
    // that handles them otherwise overrides them.
    virtual void OnRightDown(wxMouseEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKillFocus(wxFocusEvent& event);
    // Sorts the shown rows by the column's key and repaints.
    virtual void OnColumnClick(wxListEvent& event);

    List shownRows;
    List selectedRows;
    VMenuActions* actions;
    wxMenu menu;
    List allRows;
    wxWindow* parent;
    std::shared_ptr<VIBDatabase> database;

private:
    void OnSelectionChange(wxListEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
};

class VFileListCtrl : public VListCtrlTemplate<VListFiles>
{
public:
    VFileListCtrl(wxWindow* parent, wxWindowID id, VMenuActions* actions, std::shared_ptr<VIBDatabase> database);
    void ApplyFilter(const VWaySelection& selection, const VDateFilter& dates, std::int32_t depth);

    // Empty for a row beyond the shown rows or an unknown column.
    wxString OnGetItemText(long item, long column) const override;

protected:
    const std::vector<VListColumn>& Columns() const override { return FileListColumns(); }
};

class VStationListCtrl : public VListCtrlTemplate<VListStations>
{
public:
    VStationListCtrl(wxWindow* parent, wxWindowID id, VMenuActions* actions, std::shared_ptr<VIBDatabase> database);
    void ApplyFilter(std::int32_t depth, const std::wstring& path, const VDateFilter& dates);

    wxString OnGetItemText(long item, long column) const override;

protected:
    const std::vector<VListColumn>& Columns() const override { return StationListColumns(); }
};

class VTrailListCtrl : public VListCtrlTemplate<VListTrails>
{
public:
    VTrailListCtrl(wxWindow* parent, std::int32_t station, wxWindowID id, VMenuActions* actions,
                   std::shared_ptr<VIBDatabase> database);
    // Reads the stored trips of the period (every trip with the period off; a station-way list
    // always reads every trip), so that a database grown for years lists one month by reading that
    // month alone. Without a period the one of the last read holds.
    void LoadFromDatabase(std::shared_ptr<VIBDatabase> connection, VProgressInterface* progress,
                          const std::wstring& folder, const VDateFilter& period);
    void LoadFromDatabase(std::shared_ptr<VIBDatabase> connection, VProgressInterface* progress,
                          const std::wstring& folder)
    {
        LoadFromDatabase(std::move(connection), progress, folder, loadedPeriod);
    }
    // Reads the trips again, with the connection and folder of the last read, when the dates lie
    // outside the period that read; true when it read.
    bool ReadPeriod(const VDateFilter& dates, VProgressInterface* progress = nullptr);
    // The number of stored trips: those read and those the period left out, counted at the first
    // call after a read of a period.
    std::uint64_t GetStoredCount();
    // Reads the period the dates need first (ReadPeriod).
    void ApplyFilter(std::int32_t mode, const VWaySelection& selection, const VDateFilter& dates, std::int32_t depth,
                     const std::wstring& text);
    void ApplyStationFilter(std::int32_t depth, const std::wstring& path, const VDateFilter& dates);

    wxString OnGetItemText(long item, long column) const override;

protected:
    const std::vector<VListColumn>& Columns() const override { return TrailListColumns(station != 0); }

private:
    std::int32_t station;
    std::shared_ptr<VIBDatabase> loadedConnection;
    std::wstring loadedFolder;
    VDateFilter loadedPeriod;
    // The stored trips outside the period of the last read; none yet when not counted.
    std::optional<std::uint64_t> unreadTrips = 0;
};
