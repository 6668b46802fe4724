#pragma once

#include "report/repairlist.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/wayselection.h"

#include <memory>
#include <string>

// The repairs page: a virtual list of repairs with one row selected at most. A click on a column
// header sorts, the selected repair staying selected; the mouse buttons and the keys go on to the
// windows above it, which decide what they do; losing the focus changes nothing.
class VRepairListCtrl : public VListCtrlTemplate<VListRepairs>
{
public:
    VRepairListCtrl(wxWindow* parent, wxWindowID id);

    // All repairs read anew (of every road for ALL_ROADS), unsorted; the shown ones stay until
    // the next filter.
    void LoadRepairs(VIBDatabase& database, const std::wstring& roadName);
    // The shown repairs rebuilt from all by the filter, sorted again as the user chose; the
    // selected repair stays selected while it is shown.
    void ApplyFilter(const VDateFilter& dates, const std::wstring& prefix);

    // The first selected shown repair, or a new one with the identifier -1.
    std::shared_ptr<VRepairDescription> GetSelectedRepair() const;
    // The selected repair's identifier in decimal, "-1" when none.
    std::wstring GetSelectedRepairId() const;
    // Selects, focuses and shows the first shown repair of the decimal identifier, then makes the
    // way sections statement anew. A text that is no identifier, or names no shown repair, selects
    // nothing (a text that is no identifier is logged).
    void SelectRepair(const std::wstring& id);
    // The statement of the selected repair's way section; without one that of the whole database.
    void UpdateSelectionSql();
    const std::wstring& GetWaySectionsSql() const { return waySectionsSql; }
    // The selected repair's direction, way and section; empty without one.
    VWaySelection GetSelection() const;

    // Empty for a row beyond the shown rows or an unknown column.
    wxString OnGetItemText(long item, long column) const override;

protected:
    const std::vector<VListColumn>& Columns() const override { return RepairListColumns(); }
    void OnRightDown(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnKillFocus(wxFocusEvent& event) override;
    void OnColumnClick(wxListEvent& event) override;

private:
    long SelectedRow() const;
    // The rows moved under a sort or a filter: the repair selected before stays selected in its
    // new row, or nothing is selected when it is no longer shown; the statement follows.
    void KeepSelection(const VListRepairs::VItem& selected);

    std::wstring waySectionsSql;
};
