/*
 * Draws a grid cell as a native push button and then its label over it, with the enabled flag
 * choosing both the button state and the text colour.
 */
#include "uilib/reports/gridcellbuttonrenderer.h"

#include <wx/dc.h>
#include <wx/renderer.h>

wxGridCellButtonRenderer::wxGridCellButtonRenderer(const wxString& label, bool enabled)
    : label(label), enabled(enabled)
{
}

wxGridCellButtonRenderer::~wxGridCellButtonRenderer() = default;

void wxGridCellButtonRenderer::Draw(wxGrid& grid, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int row, int col,
                                    bool)
{
    wxRendererNative::Get().DrawPushButton(&grid, dc, rect, enabled ? wxCONTROL_CURRENT : wxCONTROL_DISABLED);
    dc.SetTextForeground(enabled ? *wxBLACK : *wxLIGHT_GREY);
    dc.SetFont(grid.GetFont());
    // Half the label's width is taken as 3 pixels a character: in a column 100 wide, 9 characters
    // start at 50 - 27 = 23 from the cell's left edge.
    const int x = rect.GetX() + grid.GetColSize(col) / 2 - 3 * static_cast<int>(label.length());
    const int y = rect.GetY() + grid.GetRowSize(row) / 2 - 5;
    dc.DrawText(label, x, y);
}

wxGridCellRenderer* wxGridCellButtonRenderer::Clone() const
{
    return new wxGridCellButtonRenderer(label, enabled);
}

wxSize wxGridCellButtonRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    dc.SetFont(attr.GetFont());
    return dc.GetTextExtent(grid.GetCellValue(row, col));
}
