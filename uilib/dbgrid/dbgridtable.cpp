/*
 * Answers the grid window's requests from the model, giving empty texts for cells and labels
 * outside it, and tells the window when the model's size has changed. ShowCounts must run after
 * the model changed, since it compares the model's present counts with those the caller says were
 * shown before.
 */
#include "uilib/dbgrid/dbgridtable.h"

bool VDBGridTable::Inside(int row, int col) const
{
    return row >= 0 && col >= 0 && static_cast<std::size_t>(row) < model.GetRowCount() &&
           static_cast<std::size_t>(col) < model.GetColumnCount();
}

wxString VDBGridTable::GetValue(int row, int col)
{
    return Inside(row, col) ? wxString(model.GetText(row, col)) : wxString();
}

void VDBGridTable::SetValue(int row, int col, const wxString& value)
{
    if (Inside(row, col))
        model.SetText(row, col, value.ToStdWstring());
}

wxString VDBGridTable::GetColLabelValue(int col)
{
    if (col < 0 || static_cast<std::size_t>(col) >= model.GetColumnCount())
        return wxString();
    return model.GetColumns()[col].label;
}

void VDBGridTable::ShowCounts(int shownRows, int shownColumns)
{
    wxGrid* view = GetView();
    // A table not attached to a grid has nobody to notify.
    if (!view)
        return;
    const int rows = GetNumberRows();
    const int columns = GetNumberCols();
    if (columns < shownColumns)
    {
        // Removal is reported at the tail: going from 5 columns to 3 sends position 3 and count 2.
        // Equal counts send no message.
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, columns, shownColumns - columns);
        view->ProcessTableMessage(message);
    }
    else if (columns > shownColumns)
    {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, columns - shownColumns);
        view->ProcessTableMessage(message);
    }
    if (rows < shownRows)
    {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shownRows - rows);
        view->ProcessTableMessage(message);
    }
    else if (rows > shownRows)
    {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - shownRows);
        view->ProcessTableMessage(message);
    }
}
