/*
 * Connects a wxWidgets window with a chart drawing that renders itself into a pixel buffer. The
 * state shared by the handlers is the drawing and viewX, the x where the view starts: scrolling,
 * wheel and keys change viewX, and the next paint hands it to the drawing before rendering.
 * SetPosition is the gate for these moves and refuses an x outside the chart, while
 * AdjustScrollbars copies the accepted value back to the bar. Pointer and key events are
 * translated into chart events, and a repaint follows when the drawing reports a need for it.
 */
#include "uilib/charts/canvas.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/dcclient.h>
#include <wx/image.h>

#include <algorithm>
#include <stdexcept>

wxBEGIN_EVENT_TABLE(VCanvas, wxScrolled<wxWindow>)
    EVT_PAINT(VCanvas::OnPaint)
    EVT_SIZE(VCanvas::OnSize)
    EVT_LEFT_DOWN(VCanvas::OnLeftDown)
    EVT_LEFT_UP(VCanvas::OnLeftUp)
    EVT_RIGHT_DOWN(VCanvas::OnRightDown)
    EVT_RIGHT_UP(VCanvas::OnRightUp)
    EVT_MOTION(VCanvas::OnMotion)
    EVT_KEY_DOWN(VCanvas::OnKeyDown)
    EVT_KEY_UP(VCanvas::OnKeyUp)
    EVT_MOUSEWHEEL(VCanvas::OnMouseWheel)
    EVT_SCROLLWIN_LINEDOWN(VCanvas::OnScrollLineDown)
    EVT_SCROLLWIN_LINEUP(VCanvas::OnScrollLineUp)
    EVT_SCROLLWIN_PAGEDOWN(VCanvas::OnScrollPageDown)
    EVT_SCROLLWIN_PAGEUP(VCanvas::OnScrollPageUp)
    EVT_SCROLLWIN_THUMBTRACK(VCanvas::OnScrollThumbTrack)
wxEND_EVENT_TABLE()

namespace {

// The chart's scroll keys are named by the toolkit's codes.
static_assert(HOME_KEY == WXK_HOME && END_KEY == WXK_END);

// The same conversion serves the events sent to the chart and the comparisons in OnKeyDown, so a
// key with a modifier never equals the plain one.
VHotKey KeyOf(const wxKeyEvent& event)
{
    return VHotKey(event.GetKeyCode(), event.AltDown(), event.ControlDown(), event.ShiftDown());
}

} // namespace

// Tab and the arrows are keys of the chart, not the dialog navigation of the frame. The toolkit
// gives the window a horizontal bar only when it is asked for.
VCanvas::VCanvas(wxWindow* parent)
    : wxScrolled<wxWindow>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxHSCROLL,
                           L"VCanvas")
{
    // The toolkit then leaves the background alone before a paint, so the bitmap replaces the old
    // picture without flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// An empty pointer is accepted and puts the view at 0, but a paint without a drawing counts as
// failed and closes the parent. A drawing therefore has to be set before the window is first
// painted.
void VCanvas::SetDrawing(const std::shared_ptr<VDrawing>& value)
{
    drawing = value;
    viewX = drawing ? drawing->GetMinX() : 0;
    AdjustScrollbars();
    Refresh();
}

void VCanvas::AdjustScrollbars()
{
    if (!drawing)
        return;
    const double minX = drawing->GetMinX();
    // One bar unit is one unit of the drawing's x. With a chart from 500 to 10,500 and the view at
    // 3,000, the position is 2,500 of a range of 10,000.
    SetScrollbar(wxHORIZONTAL, static_cast<int>(viewX - minX), 1, static_cast<int>(drawing->GetMaxX() - minX), true);
}

// The bar is set even when the position was refused, which brings it back to the view's real
// place.
void VCanvas::ScrollTo(double x)
{
    SetPosition(x);
    AdjustScrollbars();
}

void VCanvas::OnMouseWheel(wxMouseEvent& event)
{
    if (!drawing)
        return;
    // Only the sign counts. Turning backwards gives -1 and so moves the view forward: by 10 units
    // when a page is 1,000 wide.
    const double step = event.GetWheelRotation() < 0 ? -1 : 1;
    ScrollTo(viewX - drawing->GetPageWidth() * step / 100);
}

void VCanvas::OnScrollLineDown(wxScrollWinEvent& event)
{
    if (drawing && event.GetOrientation() == wxHORIZONTAL)
        SetPosition(viewX + drawing->GetPageWidth() / 100);
    AdjustScrollbars();
    event.Skip();
}

void VCanvas::OnScrollLineUp(wxScrollWinEvent& event)
{
    if (drawing && event.GetOrientation() == wxHORIZONTAL)
        SetPosition(viewX - drawing->GetPageWidth() / 100);
    AdjustScrollbars();
    event.Skip();
}

void VCanvas::OnScrollPageDown(wxScrollWinEvent& event)
{
    if (drawing)
        ScrollTo(viewX + drawing->GetPageWidth());
    event.Skip();
}

void VCanvas::OnScrollPageUp(wxScrollWinEvent& event)
{
    // The start has to be substituted here, as SetPosition would refuse an x before it: from 300
    // with a page of 500 and a start of 0, the view goes to 0 instead of staying at 300.
    if (drawing)
        ScrollTo(std::max(drawing->GetMinX(), viewX - drawing->GetPageWidth()));
    event.Skip();
}

void VCanvas::OnScrollThumbTrack(wxScrollWinEvent& event)
{
    // The inverse of AdjustScrollbars: position 2,500 on a chart starting at 500 gives x 3,000.
    if (drawing)
        ScrollTo(drawing->GetMinX() + event.GetPosition());
    event.Skip();
}

// A move past an end is refused whole, not shortened. The bar is not touched here; callers follow
// up with AdjustScrollbars.
void VCanvas::SetPosition(double x)
{
    if (!drawing || x < drawing->GetMinX() || x > drawing->GetMaxX())
        return;
    viewX = x;
    Refresh();
}

// The callbacks hold plain pointers to the canvas and its parent, so a route is built anew for
// each event and not kept.
VActionRoute VCanvas::MakeRoute()
{
    wxWindow* frame = GetParent();
    return {[frame](const std::wstring& question) { return AskYesNo(question, frame); },
            [this] { Refresh(); },
            [frame](const VException& error) { ShowVExceptionMessage(error, frame); },
            [frame](const std::exception& error) { ShowStdExceptionMessage(error, frame); }};
}

void VCanvas::OnPaint(wxPaintEvent&)
{
    // wxWidgets requires a paint handler to create this object even when it draws nothing, so it
    // comes before the paintFailed test.
    wxPaintDC dc(this);
    if (paintFailed)
        return;
    try
    {
        if (!drawing)
            throw NULL_POINTER_ERROR;
        // The flag is cleared only after the reset has returned, so a reset that throws is not
        // taken as done.
        if (scalesResetPending)
        {
            drawing->ResetScales();
            scalesResetPending = false;
        }
        const wxSize ppi = dc.GetPPI();
        const wxSize size = dc.GetSize();
        // Resolution, size and position all go in before rendering, since the buffer is drawn from
        // them.
        drawing->SetResolution(ppi.GetWidth(), ppi.GetHeight());
        drawing->SetSize(size.GetWidth(), size.GetHeight());
        drawing->SetCurrentX(viewX);
        VImageBuffer buffer = drawing->RenderToBuffer();
        if (buffer.IsValid() && buffer.GetWidth() > 0 && buffer.GetHeight() > 0)
        {
            // The image only borrows the pixels; the bitmap is made while the buffer lives.
            const wxImage image(static_cast<int>(buffer.GetWidth()), static_cast<int>(buffer.GetHeight()),
                                buffer.GetPixels(), true);
            dc.DrawBitmap(wxBitmap(image), 0, 0, false);
        }
        return;
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error);
    }
    // A chart that cannot be painted would fail at every repaint until the frame is gone.
    paintFailed = true;
    // Reached only after a failure, as a successful paint has returned above.
    if (GetParent())
        GetParent()->Close();
}

// Passes the new size on at once, without waiting for a paint. A failure here is reported but,
// unlike one in OnPaint, does not close the parent.
void VCanvas::OnSize(wxSizeEvent& event)
{
    if (drawing)
    {
        try
        {
            wxClientDC dc(this);
            const wxSize ppi = dc.GetPPI();
            const wxSize size = dc.GetSize();
            drawing->SetResolution(ppi.GetWidth(), ppi.GetHeight());
            drawing->SetSize(size.GetWidth(), size.GetHeight());
        }
        catch (const VException& error)
        {
            ShowVExceptionMessage(error, GetParent());
        }
        catch (const std::exception& error)
        {
            ShowStdExceptionMessage(error, GetParent());
        }
    }
    event.Skip();
}

// Callers check that there is a drawing; it is used here without a test.
void VCanvas::SendMouse(int type, const wxMouseEvent& event)
{
    VMouseEvent chartEvent(type, event.GetX(), event.GetY());
    const VActionRoute route = MakeRoute();
    try
    {
        // The actions are updated for the clicked point before the event is processed, and
        // OnRightUp forwards the event to the parent only after that.
        if (type == EVENT_RIGHT_UP)
            drawing->UpdateActions(event.GetX(), event.GetY());
        drawing->ProcessEvent(chartEvent);
    }
    catch (const VException& error)
    {
        route.reportError(error);
    }
    catch (const std::exception& error)
    {
        route.reportStdError(error);
    }
    // Asked after a failure too, because a handler may have changed the drawing before it threw.
    if (drawing->NeedsRefresh())
        Refresh();
}

void VCanvas::OnLeftDown(wxMouseEvent& event)
{
    if (drawing)
        SendMouse(EVENT_LEFT_DOWN, event);
    event.Skip();
}

void VCanvas::OnLeftUp(wxMouseEvent& event)
{
    if (drawing)
        SendMouse(EVENT_LEFT_UP, event);
    event.Skip();
}

void VCanvas::OnRightDown(wxMouseEvent& event)
{
    if (drawing)
        SendMouse(EVENT_RIGHT_DOWN, event);
    event.Skip();
}

void VCanvas::OnRightUp(wxMouseEvent& event)
{
    if (drawing)
    {
        SendMouse(EVENT_RIGHT_UP, event);
        // The frame pops up the context menu of the actions just updated.
        if (GetParent())
            GetParent()->GetEventHandler()->ProcessEvent(event);
    }
    event.Skip();
}

void VCanvas::OnMotion(wxMouseEvent& event)
{
    if (drawing)
        SendMouse(EVENT_MOUSE_MOVE, event);
    event.Skip();
}

// Needs a drawing, like SendMouse. There is no try here: the route carries the callbacks that
// report failures.
void VCanvas::SendKey(int type, const wxKeyEvent& event)
{
    VKeyEvent chartEvent(type, KeyOf(event));
    if (ProcessKeyEvent(*drawing, chartEvent, MakeRoute()))
        Refresh();
}

void VCanvas::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    if (!drawing)
        return;
    const VHotKey key = KeyOf(event);
    // End leaves one page in view: a chart ending at 10,000 with a page of 1,000 is shown from
    // 9,000.
    if (IsChartScrollKey(key))
        SetPosition(key.GetKey() == HOME_KEY ? drawing->GetMinX() : drawing->GetMaxX() - drawing->GetPageWidth());
    else
    {
        SendKey(EVENT_KEY_DOWN, event);
        // The view follows the object the chart moved to.
        if (key == VHotKey(WXK_TAB, false, false, false))
            SetPosition(drawing->GetCurrentX());
    }
    // The frame repaints after every key.
    if (GetParent())
        GetParent()->GetEventHandler()->ProcessEvent(event);
    // Comes last, since SetPosition above moves the view without moving the bar.
    AdjustScrollbars();
}

void VCanvas::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    if (!drawing)
        return;
    // Unlike presses, releases of Home and End reach the drawing as well.
    SendKey(EVENT_KEY_UP, event);
    if (GetParent())
        GetParent()->GetEventHandler()->ProcessEvent(event);
    AdjustScrollbars();
}
