/*
 * Shows repairs in a virtual list and keeps the selection tied to a repair while rows move under
 * sorting and filtering. LoadRepairs fills the full set, and ApplyFilter must follow it to rebuild
 * the shown set that the cells, the selection and the statement are taken from. Sorting and
 * filtering note the selected repair first, move the rows, and then let KeepSelection find it
 * again. The way sections statement is stored, not computed on request, so a change of selection
 * has to be followed by UpdateSelectionSql.
 */
#include "report/repairlistctrl.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "report/reportparameters.h"
#include "uilib/tripfiles/listctrltemplate.h"

// Generates the template's members for this list type here, where their definitions are included.
template class VListCtrlTemplate<VListRepairs>;

VRepairListCtrl::VRepairListCtrl(wxWindow* parent, wxWindowID id)
    : VListCtrlTemplate(parent, id, nullptr, nullptr, wxLC_SINGLE_SEL), waySectionsSql(DefaultWaySectionsSql())
{
    // A left click stays with the list, as in the trip lists: handed up, the frame's pane manager
    // would read its position in the frame's own coordinates and take a click on the first row
    // for one on a pane's caption.
    InsertColumns();
}

void VRepairListCtrl::LoadRepairs(VIBDatabase& database, const std::wstring& roadName)
{
    // Load appends, so without clearing first a second load would list the earlier repairs again.
    allRows.Clear();
    allRows.SetSortState(0);
    allRows.Load(database, roadName);
}

void VRepairListCtrl::ApplyFilter(const VDateFilter& dates, const std::wstring& prefix)
{
    const long row = SelectedRow();
    // The repair is kept by shared pointer, because its row number may belong to another repair
    // once the rows are rebuilt.
    const VListRepairs::VItem selected = row >= 0 ? shownRows.At(static_cast<std::uint64_t>(row)) : nullptr;
    FilterRepairs(allRows, shownRows, dates, prefix);
    ShowRows();
    KeepSelection(selected);
}

void VRepairListCtrl::KeepSelection(const VListRepairs::VItem& selected)
{
    long now = -1;
    // Rows are matched by object and not by identifier. Repairs read anew are new objects, so a
    // selection made before a reload is not found again here; SelectRepair goes by identifier
    // instead.
    for (std::uint64_t i = 0; selected && i < shownRows.Count(); ++i)
        if (shownRows.At(i) == selected)
        {
            now = static_cast<long>(i);
            break;
        }
    const long before = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The control remembers a row number, not a repair. If the repair moved from row 2 to row 5,
    // row 2 is cleared and row 5 selected; if it stayed in place, no state is touched.
    if (before != now)
    {
        if (before != -1)
            SetItemState(before, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (now != -1)
        {
            SetItemState(now, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            EnsureVisible(now);
        }
    }
    UpdateSelectionSql();
}

long VRepairListCtrl::SelectedRow() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The control may still report a row the shown list no longer has, and that counts as no
    // selection.
    return row >= 0 && static_cast<std::uint64_t>(row) < shownRows.Count() ? row : -1;
}

std::shared_ptr<VRepairDescription> VRepairListCtrl::GetSelectedRepair() const
{
    const long row = SelectedRow();
    // This is the list's own object, so a change made through it also reaches the shown row.
    if (row >= 0)
        return shownRows.At(static_cast<std::uint64_t>(row));
    auto none = std::make_shared<VRepairDescription>();
    // Set explicitly because a new description starts with the identifier 0, which does not mean
    // no repair.
    none->id = -1;
    return none;
}

std::wstring VRepairListCtrl::GetSelectedRepairId() const { return std::to_wstring(GetSelectedRepair()->id); }

void VRepairListCtrl::SelectRepair(const std::wstring& text)
{
    // The old selection is cleared before the text is read, so a text that cannot be used leaves
    // nothing selected.
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    int id = -1;
    // The text "-1", which GetSelectedRepairId gives without a selection, parses well; it skips
    // the search below and logs nothing.
    if (!TryParseInt(text, id))
    {
        VLogStream(LOG_LEVEL_WARN) << L"Выделенный ремонт не восстановлен: \"" << text
                                   << L"\" не является идентификатором ремонта";
        id = -1;
    }
    if (id != -1)
        for (std::uint64_t i = 0; i < shownRows.Count(); ++i)
            if (shownRows.At(i)->id == id)
            {
                const long row = static_cast<long>(i);
                SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                EnsureVisible(row);
                break;
            }
    UpdateSelectionSql();
}

void VRepairListCtrl::UpdateSelectionSql()
{
    const long row = SelectedRow();
    waySectionsSql = row >= 0 ? RepairWaySectionsSql(shownRows.At(static_cast<std::uint64_t>(row))->id)
                              : DefaultWaySectionsSql();
}

VWaySelection VRepairListCtrl::GetSelection() const
{
    VWaySelection selection;
    const long row = SelectedRow();
    if (row >= 0)
    {
        const VRepairDescription& repair = *shownRows.At(static_cast<std::uint64_t>(row));
        VWaySectionEntry entry;
        entry.dirCode = repair.dirCode;
        entry.wayCode = repair.wayCode;
        entry.section = repair.section;
        selection.Add(entry);
    }
    return selection;
}

wxString VRepairListCtrl::OnGetItemText(long item, long column) const
{
    return ShownCellText(shownRows, item,
                         [column](const VRepairDescription& repair) { return RepairCellText(repair, column); });
}

void VRepairListCtrl::OnRightDown(wxMouseEvent& event)
{
    // The event is already marked as skipped when it is handed on, so the list's own handling of
    // the click is asked for first.
    event.Skip();
    ForwardToAncestors(*this, event);
}

void VRepairListCtrl::OnKeyDown(wxKeyEvent& event)
{
    ForwardToAncestors(*this, event);
    // Skip comes after the forwarding, so the key still reaches the list's own handling whatever
    // the windows above did with it.
    event.Skip();
}

void VRepairListCtrl::OnColumnClick(wxListEvent& event)
{
    const long row = SelectedRow();
    // Taken before the base class sorts, since afterwards the same row may hold another repair.
    const VListRepairs::VItem selected = row >= 0 ? shownRows.At(static_cast<std::uint64_t>(row)) : nullptr;
    VListCtrlTemplate::OnColumnClick(event);
    KeepSelection(selected);
}

// The selected row keeps the colours the list gives it.
void VRepairListCtrl::OnKillFocus(wxFocusEvent&) {}
