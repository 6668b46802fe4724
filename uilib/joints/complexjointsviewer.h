#pragma once

// The joint list of the joint dialog: a read-only grid of one row per joint of the data set's
// complex joint list, its cells as complexjointrows.h gives them. A grid, not a list control:
// the generic list control draws one look per row, and the rail cells have looks of their own.
// Choosing a row, right-clicking a row and right-clicking a column title reach the dialog as the
// list events wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_RIGHT_CLICK and wxEVT_LIST_COL_RIGHT_CLICK
// (the point in the viewer's client coordinates).

#include <boost/shared_ptr.hpp>

#include <wx/grid.h>

class VComplexJoint;
class VDataSet;

class VComplexJointsViewer : public wxGrid
{
public:
    // The developer mode adds the DPP column.
    VComplexJointsViewer(wxWindow* parent, wxWindowID id, const boost::shared_ptr<VDataSet>& dataSet,
                         bool developerMode);

    // The row count becomes the number of joints.
    void UpdateCount();
    // Selects the row alone and tells the dialog as a click on it would.
    void SelectItem(long item);
    // The first selected row, -1 when none.
    long GetSelectedRow() const;
    // The joint of the first selected row; null when none is selected.
    VComplexJoint* GetSelectedJoint() const;
    // Redraws the row.
    void RefreshItem(long item);

    // The look of a cell as the grid draws it (for the tests).
    wxGridCellAttrPtr GetCellLook(int row, int col) const { return GetCellAttrPtr(row, col); }

private:
    void OnRangeSelected(wxGridRangeSelectEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnLabelRightClick(wxGridEvent& event);
    // Sends the list event of the row to the dialog; the point is in the window's coordinates.
    void SendListEvent(wxEventType type, long item, const wxWindow& window, const wxPoint& point);
};
