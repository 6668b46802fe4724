/*
 * Feeds a read-only grid from the data set's joint list and turns the grid's own events into list
 * events. The table class reads text and look from the list at each call and keeps no copy, so a
 * changed value needs only a redraw. A changed number of joints is different: the grid keeps its
 * own row count, which follows the list only through UpdateCount. Selections and right clicks
 * leave through SendListEvent, whose handlers run before it returns.
 */
#include "uilib/joints/complexjointsviewer.h"

#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "uilib/joints/complexjointrows.h"

#include <wx/listctrl.h>

#include <vector>

namespace {

// The joints as the grid reads them: the rows are the data set's joints as they are now, the
// cells read-only.
class VJointTable : public wxGridTableBase
{
public:
    // The colours and the bold font are read from the window once, so GetAttr only has to pick one
    // of them for a cell.
    VJointTable(const boost::shared_ptr<VDataSet>& dataSet, bool developerMode, const wxWindow& window)
        : dataSet(dataSet), columns(GetJointListColumns(developerMode))
    {
        const VThemeColours colours(&window);
        excludedNoOverstepText = colours.GetColour(0);
        restrictingOverstepBack = colours.GetColour(9);
        overstepBack = colours.GetColour(6);
        excludedOverstepBack = colours.GetColour(8);
        bold = window.GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
    }

    VComplexJointList& GetJoints() { return dataSet->GetComplexJoints(); }

    int GetNumberRows() override { return static_cast<int>(dataSet->GetComplexJoints().GetCount()); }
    int GetNumberCols() override { return static_cast<int>(columns.size()); }

    wxString GetValue(int row, int col) override
    {
        // The grid may still count more rows than the list holds until UpdateCount runs. With 12
        // rows shown and 10 joints left, rows 10 and 11 come out blank instead of reading past the
        // end of the list.
        if (!IsCell(row, col))
            return wxString();
        return GetJointCellText(dataSet->GetComplexJoints().GetItem(static_cast<std::size_t>(row)), col);
    }
    // The base class demands this method; edits are dropped here, since the joints are changed
    // elsewhere.
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int col) override
    {
        return col >= 0 && col < GetNumberCols() ? wxString(columns[static_cast<std::size_t>(col)].title)
                                                 : wxString();
    }

    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        // The caller takes over the one reference of the returned attribute and releases it, so
        // each call makes a new object and must not keep or delete it.
        auto* attr = new wxGridCellAttr;
        attr->SetReadOnly();
        // Alignment depends on the column alone, so it is set before the row is checked against
        // the list.
        if (col >= 0 && col < GetNumberCols())
            attr->SetAlignment(Alignment(columns[static_cast<std::size_t>(col)].alignment), wxALIGN_CENTRE);
        if (!IsCell(row, col))
            return attr;
        switch (GetJointCellLook(dataSet->GetComplexJoints().GetItem(static_cast<std::size_t>(row)), col))
        {
        case VJointCellLook::EXCLUDED_NO_OVERSTEP:
            attr->SetTextColour(excludedNoOverstepText);
            break;
        case VJointCellLook::RESTRICTING_OVERSTEP:
            attr->SetBackgroundColour(restrictingOverstepBack);
            break;
        case VJointCellLook::OVERSTEP:
            attr->SetBackgroundColour(overstepBack);
            break;
        case VJointCellLook::EXCLUDED_OVERSTEP:
            attr->SetBackgroundColour(excludedOverstepBack);
            break;
        case VJointCellLook::INSULATED:
            attr->SetFont(bold);
            break;
        case VJointCellLook::PLAIN:
            break;
        }
        return attr;
    }

private:
    bool IsCell(int row, int col)
    {
        // GetNumberRows is the table's own here, the current number of joints, not the row count
        // the grid last took over.
        return row >= 0 && row < GetNumberRows() && col >= 0 && col < GetNumberCols();
    }
    static int Alignment(VJointListColumn::Alignment alignment)
    {
        switch (alignment)
        {
        case VJointListColumn::RIGHT:
            return wxALIGN_RIGHT;
        case VJointListColumn::CENTRE:
            return wxALIGN_CENTRE;
        case VJointListColumn::LEFT:
            break;
        }
        return wxALIGN_LEFT;
    }

    boost::shared_ptr<VDataSet> dataSet;
    std::vector<VJointListColumn> columns;
    wxColour excludedNoOverstepText;
    wxColour restrictingOverstepBack;
    wxColour overstepBack;
    wxColour excludedOverstepBack;
    wxFont bold;
};

} // namespace

VComplexJointsViewer::VComplexJointsViewer(wxWindow* parent, wxWindowID id,
                                           const boost::shared_ptr<VDataSet>& dataSet, bool developerMode)
    : wxGrid(parent, id)
{
    // The grid takes ownership of the table and deletes it, so nothing else may. Row selection
    // mode makes a click on a cell select its whole row, on which GetSelectedRows and the
    // selection event rely.
    SetTable(new VJointTable(dataSet, developerMode, *this), true, wxGridSelectRows);
    EnableEditing(false);
    HideRowLabels();
    DisableDragRowSize();
    // The selected row is marked whole; no cursor frame in one of its cells.
    SetCellHighlightPenWidth(0);
    // Read-only cells have a pen width of their own, and GetAttr makes every cell read-only, so
    // this is the width that takes effect.
    SetCellHighlightROPenWidth(0);
    for (int col = 0; col < GetNumberCols(); ++col)
        AutoSizeColLabelSize(col);
    // A grid asks for the height of all its rows; the dialog gives it what is left and it scrolls.
    SetMinSize(wxSize(GetBestSize().x, FromDIP(100)));
    Bind(wxEVT_GRID_RANGE_SELECTED, &VComplexJointsViewer::OnRangeSelected, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &VComplexJointsViewer::OnCellRightClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &VComplexJointsViewer::OnLabelRightClick, this);
}

void VComplexJointsViewer::UpdateCount()
{
    // The table's count is the truth and the grid's is the one to correct. With 10 rows shown and
    // 12 joints, 2 rows are appended; the new joints need not be at the end, as the refresh below
    // rereads every visible cell.
    const int rows = GetTable()->GetNumberRows();
    const int shown = GetNumberRows();
    if (rows > shown)
    {
        wxGridTableMessage appended(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - shown);
        ProcessTableMessage(appended);
    }
    else if (rows < shown)
    {
        // The arguments are the first row to drop and how many. With 12 rows shown and 10 joints,
        // 2 rows go from position 10.
        wxGridTableMessage deleted(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shown - rows);
        ProcessTableMessage(deleted);
    }
    // Also needed when the counts agree, because the joints behind the same rows may have changed.
    ForceRefresh();
}

void VComplexJointsViewer::SelectItem(long item)
{
    if (item < 0 || item >= GetNumberRows())
        return;
    // Moving the cursor does not select by itself. SelectRow replaces the previous selection and
    // raises the range event, through which OnRangeSelected tells the dialog.
    SetGridCursor(static_cast<int>(item), 0);
    MakeCellVisible(static_cast<int>(item), 0);
    SelectRow(static_cast<int>(item));
}

long VComplexJointsViewer::GetSelectedRow() const
{
    const wxArrayInt rows = GetSelectedRows();
    return rows.empty() ? -1 : rows[0];
}

VComplexJoint* VComplexJointsViewer::GetSelectedJoint() const
{
    const long row = GetSelectedRow();
    // The cast holds because the constructor sets a VJointTable. The result points into the data
    // set's own list: changes made through it are changes of the data set, and it must not be kept
    // across a change of the list.
    VComplexJointList& joints = static_cast<VJointTable*>(GetTable())->GetJoints();
    if (row < 0 || static_cast<std::size_t>(row) >= joints.GetCount())
        return nullptr;
    return &joints.GetItem(static_cast<std::size_t>(row));
}

void VComplexJointsViewer::RefreshItem(long item)
{
    // Without columns the last column of the block would be -1, hence the check.
    if (item >= 0 && item < GetNumberRows() && GetNumberCols() > 0)
        RefreshBlock(static_cast<int>(item), 0, static_cast<int>(item), GetNumberCols() - 1);
}

void VComplexJointsViewer::OnRangeSelected(wxGridRangeSelectEvent& event)
{
    event.Skip();
    // The grid reports deselected ranges by the same event, and those are not passed on. Of a
    // selected block only the top row is named: rows 4 to 7 give item 4.
    if (event.Selecting())
        SendListEvent(wxEVT_LIST_ITEM_SELECTED, event.GetTopRow(), *this, wxDefaultPosition);
}

void VComplexJointsViewer::OnCellRightClick(wxGridEvent& event)
{
    // As in a list: the row under the pointer becomes the selected one before its menu.
    if (GetSelectedRow() != event.GetRow())
        SelectItem(event.GetRow());
    // A cell click is measured from the grid's cell window and a title click from the column title
    // window, so each handler names its own window for the conversion.
    SendListEvent(wxEVT_LIST_ITEM_RIGHT_CLICK, event.GetRow(), *GetGridWindow(), event.GetPosition());
}

void VComplexJointsViewer::OnLabelRightClick(wxGridEvent& event)
{
    // The grid sends this event for row labels and the corner too, with column -1; only column
    // titles become list events.
    if (event.GetCol() < 0)
    {
        event.Skip();
        return;
    }
    SendListEvent(wxEVT_LIST_COL_RIGHT_CLICK, -1, *GetGridColLabelWindow(), event.GetPosition());
}

void VComplexJointsViewer::SendListEvent(wxEventType type, long item, const wxWindow& window, const wxPoint& point)
{
    wxListEvent list(type, GetId());
    list.SetEventObject(this);
    list.m_itemIndex = item;
    // The default position means that there is no point and must pass unconverted. A real point
    // goes through screen coordinates: below a title strip 24 pixels high, (50, 30) in the cell
    // window becomes (50, 54) in the viewer.
    list.m_pointDrag = point == wxDefaultPosition ? point : ScreenToClient(window.ClientToScreen(point));
    ProcessWindowEvent(list);
}
