/*
 * Paints caption lines and a picture into one in-memory bitmap and returns it as an image, so the
 * captions become part of the pixels that callers show or save.
 */
#include "uilib/imageview/framecanvas.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

int FrameTextBandHeight(std::size_t lines)
{
    // Two lines give 5 + 25 * 2 = 55; with no lines the 5-pixel margin remains.
    return 5 + 25 * static_cast<int>(lines);
}

wxImage ComposeFrameCanvas(const wxImage& picture, const std::vector<wxString>& lines, const wxSize& emptySize)
{
    const bool pictured = picture.IsOk() && picture.GetWidth() > 0 && picture.GetHeight() > 0;
    const wxSize size = pictured ? picture.GetSize() : emptySize;
    const int top = FrameTextBandHeight(lines.size());
    wxBitmap canvas(size.x, top + size.y);
    {
        // The inner scope destroys the DC first: a bitmap must not be selected into a memory DC
        // while it is converted.
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        for (std::size_t i = 0; i < lines.size(); ++i)
            dc.DrawText(lines[i], 30, 5 + 25 * static_cast<int>(i));
        if (pictured)
            dc.DrawBitmap(wxBitmap(picture), 0, top, false);
        else
        {
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawRectangle(0, top, size.x, size.y);
        }
    }
    return canvas.ConvertToImage();
}
