#pragma once

// The grid table through which the table grid's window shows its model: texts only, read
// straight from the model, so that the window keeps no copy of the rows.

#include "uilib/dbgrid/dbgridmodel.h"

#include <wx/grid.h>

class VDBGridTable : public wxGridTableBase
{
public:
    explicit VDBGridTable(VDBGridModel& model) : model(model) {}

    int GetNumberRows() override { return static_cast<int>(model.GetRowCount()); }
    int GetNumberCols() override { return static_cast<int>(model.GetColumnCount()); }
    wxString GetValue(int row, int col) override;
    // Out of the model's rows and columns nothing is stored.
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetColLabelValue(int col) override;

    // Tells the view the rows and columns it shows now, after the model changed.
    void ShowCounts(int shownRows, int shownColumns);

private:
    bool Inside(int row, int col) const;

    VDBGridModel& model;
};
