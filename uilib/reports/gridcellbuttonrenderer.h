#pragma once

// A grid cell drawn as a push button with a label, enabled or greyed out, for the grids whose
// rows carry a command (a correction dialog's "Коррекция" cells, for example). The button is the
// platform's own; the label is centred roughly (6 pixels a character, 10 pixels high).

#include <wx/grid.h>

// The name is the one the grids of the programs use for it.
class wxGridCellButtonRenderer : public wxGridCellRenderer
{
public:
    wxGridCellButtonRenderer(const wxString& label, bool enabled);
    ~wxGridCellButtonRenderer() override;

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override;
    // The extent of the cell's own text (not the label) in the attribute's font.
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;

    const wxString& GetLabel() const { return label; }
    bool IsEnabled() const { return enabled; }

private:
    wxString label;
    bool enabled;
};
