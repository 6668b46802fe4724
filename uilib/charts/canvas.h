#pragma once

// The window that shows a chart: it paints the drawing's pixels and turns the pointer and the keys
// into the chart engine's events. Home and End move the view to the chart's ends by themselves;
// Tab goes to the drawing and the view then follows the object the drawing moved to. A key
// pressed with a modifier always goes to the drawing. The horizontal scroll bar and the mouse
// wheel move the view along the chart, never beyond its ends. A failure of an action started by a
// key is reported in the "Ошибка" box, so the program keeps running. GUI thread only.

#include "grlib/actions/actionroutes.h"

#include <wx/scrolwin.h>

#include <memory>

class VDrawing;
class VEvent;

class VCanvas : public wxScrolled<wxWindow>
{
public:
    // No drawing, position 0, the scales reset at the first paint.
    explicit VCanvas(wxWindow* parent);

    // Shows the drawing (the previous one is released) from its smallest x.
    void SetDrawing(const std::shared_ptr<VDrawing>& value);
    const std::shared_ptr<VDrawing>& GetDrawing() const { return drawing; }

    // Takes x only within [GetMinX, GetMaxX] of the drawing, ends included, and repaints; any
    // other x, or no drawing, leaves the view as it is.
    void SetPosition(double x);
    using wxScrolled<wxWindow>::SetPosition;
    // The x, in the drawing's units, at which the drawing is shown.
    double GetViewX() const { return viewX; }

    // The horizontal bar shows the view x from the drawing's smallest x over the drawing's x
    // range, both cut to whole units; the vertical bar is never set. Nothing without a drawing.
    void AdjustScrollbars() override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    // A hundredth of a page per notch whatever the wheel's rotation.
    void OnMouseWheel(wxMouseEvent& event);
    // Lines move a hundredth of a page, pages a page (never before the drawing's start), the
    // thumb to its position from the drawing's start.
    void OnScrollLineDown(wxScrollWinEvent& event);
    void OnScrollLineUp(wxScrollWinEvent& event);
    void OnScrollPageDown(wxScrollWinEvent& event);
    void OnScrollPageUp(wxScrollWinEvent& event);
    void OnScrollThumbTrack(wxScrollWinEvent& event);
    // Moves the view to x when the drawing takes it, then sets the bar.
    void ScrollTo(double x);

    // Sends a pointer event at the event's position; repaints when the drawing asks for it.
    void SendMouse(int type, const wxMouseEvent& event);
    // Sends a key event through the hot-key route; repaints when the drawing changed.
    void SendKey(int type, const wxKeyEvent& event);
    // The failures of the drawing's handlers go to the "Ошибка" box over the frame.
    VActionRoute MakeRoute();

    std::shared_ptr<VDrawing> drawing;
    double viewX = 0;
    bool scalesResetPending = true;
    // Set by a paint that failed and asked the frame to close.
    bool paintFailed = false;

    wxDECLARE_EVENT_TABLE();
};
