/*
 * Draws one image at an integer zoom and lays a millimetre ruler over it at the mouse position.
 * The mouse handlers and setters change the shared zoom, offset and ruler state, and the handlers
 * ask for a repaint, in which Draw reads that state. Offsets are kept in image pixels, the ruler
 * position in screen pixels. Changes of zoom or offset pass through Fit before the repaint, so the
 * offsets match the panel size again.
 */
#include "uilib/imageview/imagepanel.h"

#include "t6flib/datafile/picture.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include <algorithm>

int ClampPanOffset(int panelSize, int imageSize, int zoom, int offset)
{
    // With panel 640, image 1000 and zoom 2 the lower limit is (640 - 2000) / 2 = -680, so -900
    // becomes -680. With an image of 200 at zoom 1 the limit is 440; the max comes last and wins
    // over the cap at 0. The zoom must not be 0.
    offset = std::min(offset, 0);
    return std::max(offset, (panelSize - zoom * imageSize) / zoom);
}

int WheelZoom(int zoom, int rotation, int delta)
{
    // The division is in whole numbers: with delta 120 a rotation of 240 adds 2, -120 takes 1 away
    // and 60 changes nothing. The test prevents a division by zero.
    if (delta != 0)
        zoom += rotation / delta;
    return zoom < 2 ? 1 : zoom;
}

VRulerDrawing MakeRulerDrawing(int zoom, double scale, bool vertical)
{
    VRulerDrawing drawing;
    const double d = zoom * scale;
    // At zoom 2 and scale 0.8 one millimetre is 1.6 pixels, so -3 mm gives -4.8, cut to -4.
    const auto at = [d](double mm) { return static_cast<int>(mm * d); };
    drawing.segments.push_back({{0, 0}, {0, at(-100)}});
    for (int count = 0; count <= 100; ++count)
    {
        const int y = at(-count);
        // Multiples of 10 also divide by 5, so they must be tested first to get the long tick and
        // the number. Single-millimetre ticks appear from zoom 3 on.
        if (count % 10 == 0)
        {
            drawing.segments.push_back({{-30, y}, {0, y}});
            drawing.texts.push_back({{5, y - 10}, std::to_wstring(count)});
        }
        else if (count % 5 == 0)
            drawing.segments.push_back({{-10, y}, {0, y}});
        else if (zoom > 2)
            drawing.segments.push_back({{-5, y}, {0, y}});
    }
    drawing.texts.push_back({{5, at(-110) - 10}, L"мм"});
    // The bracket spans 75 mm to the left of the mouse; its distance of 20 to 40 pixels below is
    // fixed and does not grow with the zoom.
    drawing.segments.push_back({{0, 20}, {0, 40}});
    drawing.segments.push_back({{at(-75), 20}, {at(-75), 40}});
    drawing.segments.push_back({{at(-75), 40}, {0, 40}});
    drawing.texts.push_back({{at(-55), 20}, L"75 мм"});
    if (vertical)
    {
        // Turned by -pi/2 on the screen: (x, y) becomes (y, -x), texts read upwards.
        const auto turn = [](wxPoint& p) { p = wxPoint(p.y, -p.x); };
        // At 1.6 pixels per millimetre the upper end (0, -160) becomes (-160, 0), so the turned
        // ruler runs to the left of the mouse.
        for (VRulerSegment& segment : drawing.segments)
        {
            turn(segment.from);
            turn(segment.to);
        }
        for (VRulerText& text : drawing.texts)
            turn(text.at);
        drawing.textAngle = 90;
    }
    return drawing;
}

namespace {

// All black with black as the mask: nothing of it shows.
wxCursor MakeHiddenCursor()
{
    wxImage blank(32, 32, true);
    blank.SetMaskColour(0, 0, 0);
    return wxCursor(blank);
}

} // namespace

VImagePanel::VImagePanel(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                         const wxString& name)
    : wxPanel(parent, id, position, size, style, name), hiddenCursor(MakeHiddenCursor())
{
    // With this style wxWidgets does not erase the background before a paint event, which cuts
    // flicker while the ruler follows the mouse.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &VImagePanel::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &VImagePanel::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &VImagePanel::OnLeaveWindow, this);
    Bind(wxEVT_LEFT_DOWN, &VImagePanel::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &VImagePanel::OnLeftUp, this);
    Bind(wxEVT_MOTION, &VImagePanel::OnMouseMove, this);
    Bind(wxEVT_MOUSEWHEEL, &VImagePanel::OnMouseWheel, this);
}

void VImagePanel::SetPNG(const VPicture& picture)
{
    wxMemoryInputStream stream(picture.image.data(), picture.image.size());
    wxImage decoded;
    // Needs the PNG handler to be registered beforehand. Bytes that do not decode leave the image
    // invalid, and Draw then paints black.
    decoded.LoadFile(stream, wxBITMAP_TYPE_PNG);
    SetImage(decoded);
}

void VImagePanel::ClearImage()
{
    SetImage(wxImage());
}

void VImagePanel::SetImage(const wxImage& shown)
{
    image = shown;
    Refresh();
}

void VImagePanel::SetZoom(int value)
{
    zoom = std::max(value, 1);
    Fit();
    Refresh();
}

void VImagePanel::SetOffset(const wxPoint& offset)
{
    offsetX = offset.x;
    offsetY = offset.y;
    Fit();
    Refresh();
}

void VImagePanel::Fit()
{
    // This overrides wxWindow::Fit, so calling it on the panel moves the picture and does not
    // resize the window. A panel without an image counts as image size 0.
    const wxSize panel = GetClientSize();
    offsetX = ClampPanOffset(panel.x, image.IsOk() ? image.GetWidth() : 0, zoom, offsetX);
    offsetY = ClampPanOffset(panel.y, image.IsOk() ? image.GetHeight() : 0, zoom, offsetY);
}

void VImagePanel::Draw(wxDC& dc) const
{
    if (!image.IsOk())
    {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        return;
    }
    const wxBitmap bitmap(image);
    dc.SetUserScale(zoom, zoom);
    dc.DrawBitmap(bitmap, offsetX, offsetY, false);
    // The position (-1, -1) set by OnLeaveWindow fails this test, which is how the ruler
    // disappears when the mouse leaves.
    if (rulerEnabled && rulerPosition.x > 0 && rulerPosition.y > 0)
        DrawRuler(dc);
}

void VImagePanel::DrawRuler(wxDC& dc) const
{
    const wxPen kept = dc.GetPen();
    dc.SetPen(*wxRED_PEN);
    dc.SetTextForeground(*wxRED);
    dc.SetFont(*wxSMALL_FONT);
    // The ruler's coordinates already contain the zoom and the mouse position is in screen pixels,
    // so drawing at the zoomed scale would enlarge both twice. The zoom scale is put back at the
    // end.
    dc.SetUserScale(1, 1);
    const VRulerDrawing drawing = MakeRulerDrawing(zoom, scale, rulerVertical);
    const int x = rulerPosition.x;
    const int y = rulerPosition.y;
    for (const VRulerSegment& segment : drawing.segments)
        dc.DrawLine(x + segment.from.x, y + segment.from.y, x + segment.to.x, y + segment.to.y);
    for (const VRulerText& text : drawing.texts)
        dc.DrawRotatedText(text.text, x + text.at.x, y + text.at.y, drawing.textAngle);
    dc.SetPen(kept);
    dc.SetUserScale(zoom, zoom);
}

void VImagePanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc);
}

void VImagePanel::OnEnterWindow(wxMouseEvent&)
{
    SetCursor(rulerEnabled && image.IsOk() ? hiddenCursor : wxCursor(wxCURSOR_ARROW));
}

void VImagePanel::OnLeaveWindow(wxMouseEvent&)
{
    SetCursor(wxCursor(wxCURSOR_ARROW));
    rulerPosition = wxPoint(-1, -1);
    Refresh();
}

void VImagePanel::OnLeftDown(wxMouseEvent& event)
{
    dragAnchor = event.GetPosition();
    SetCursor(wxCursor(wxCURSOR_HAND));
}

void VImagePanel::OnLeftUp(wxMouseEvent&)
{
    SetCursor(rulerEnabled ? hiddenCursor : wxCursor(wxCURSOR_ARROW));
}

void VImagePanel::OnMouseMove(wxMouseEvent& event)
{
    wxClientDC dc(this);
    // A fresh client DC has no origin or scale set, so this equals the client position that
    // OnLeftDown stored as the anchor.
    const wxPoint position = event.GetLogicalPosition(dc);
    if (event.LeftIsDown())
    {
        offsetX += position.x - dragAnchor.x;
        offsetY += position.y - dragAnchor.y;
        // The anchor follows the mouse, so each event adds only the distance since the previous
        // one: moves to 10 and then 15 from 0 add 10 and 5.
        dragAnchor = position;
        Fit();
        Refresh();
    }
    if (rulerEnabled)
    {
        rulerPosition = position;
        Refresh();
    }
}

void VImagePanel::OnMouseWheel(wxMouseEvent& event)
{
    if (!wheelZoom)
        return;
    zoom = WheelZoom(zoom, event.GetWheelRotation(), event.GetWheelDelta());
    Fit();
    Refresh();
}
