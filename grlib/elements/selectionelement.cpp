/*
 * Turns left-button presses, drags and releases into an X range held in the shared selection
 * information, and paints that range as a translucent band. HitTest caches the pixel positions of
 * both edges and whether the pointer is near them; a press reads this cache to decide between
 * moving an edge and starting a new range. During a drag the end value is the one that follows the
 * pointer, so a grabbed edge has to be stored as the end first. Events arrive in drawing pixels,
 * while Paint works in pixels of the area.
 */
#include "grlib/elements/selectionelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/selectioninfo.h"

#include <algorithm>
#include <cmath>

namespace {

// How close to an edge, in pixels, a press grabs it.
constexpr double EDGE_REACH = 3;

} // namespace

VSelectionElement::VSelectionElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VSelectionInfo> selection)
    : axes(std::move(axes)), selection(std::move(selection))
{
}

double VSelectionElement::DataXAt(double x) const
{
    // The reverse of the conversion in HitTest: drawing pixel to area pixel, then to data units.
    return axes->PixelToX(axes->GetArea()->ToLocalX(x));
}

bool VSelectionElement::HitTest(double x, double y) const
{
    const VArea& area = *axes->GetArea();
    // The edges are recomputed on each call because the range or the axes may have changed since
    // the last one.
    startEdgeX = area.ToDrawingX(axes->XToPixel(selection->GetStart()));
    endEdgeX = area.ToDrawingX(axes->XToPixel(selection->GetEnd()));
    const bool insideHeight = area.GetTop() < y && y < area.GetTop() + area.GetHeight();
    const bool start = insideHeight && startEdgeX - EDGE_REACH < x && x < startEdgeX + EDGE_REACH;
    const bool end = insideHeight && endEdgeX - EDGE_REACH < x && x < endEdgeX + EDGE_REACH;
    const bool changed = start != nearStart || end != nearEnd;
    nearStart = start;
    nearEnd = end;
    return changed;
}

bool VSelectionElement::ProcessEvent(VEvent& event)
{
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    if (!mouse || !selection->IsActive() || !axes->GetArea()->Contains(mouse->GetX(), mouse->GetY()))
        return false;
    const double x = mouse->GetX();
    const double y = mouse->GetY();
    switch (event.GetType())
    {
    case EVENT_LEFT_DOWN:
        // The result is ignored, since a press needs the refreshed flags and edge positions, not
        // whether they changed.
        HitTest(x, y);
        // The start is tested first, so it wins when the edges are so close that both are within
        // reach.
        if (nearStart)
        {
            // The grabbed start edge becomes the moving end.
            selection->SetSelecting(true);
            // For a range of 100 to 200 grabbed at 100, start becomes 200 and end 100, give or
            // take the trip through pixels; motion then changes only the end.
            selection->SetStart(DataXAt(endEdgeX));
            selection->SetEnd(DataXAt(startEdgeX));
        }
        else if (nearEnd)
        {
            selection->SetSelecting(true);
            selection->SetStart(DataXAt(startEdgeX));
            selection->SetEnd(DataXAt(endEdgeX));
        }
        else
        {
            selection->ClearSelection();
            selection->SetSelecting(true);
            // Both ends begin at the pointer, so nothing is painted until the drag spans at least
            // one data unit.
            selection->SetStart(DataXAt(x));
            selection->SetEnd(DataXAt(x));
        }
        return false;
    case EVENT_MOUSE_MOVE:
        if (selection->IsSelecting())
        {
            selection->SetEnd(DataXAt(x));
            return true;
        }
        {
            const bool changed = HitTest(x, y);
            selection->SetEdgesHighlighted(nearStart || nearEnd);
            return changed;
        }
    case EVENT_LEFT_UP:
        if (selection->IsSelecting())
        {
            selection->SetSelecting(false);
            if (!selection->HasSelection())
                selection->ClearSelection();
        }
        return true;
    default:
        return false;
    }
}

void VSelectionElement::Paint(cairo_t* cr)
{
    if (!selection->HasSelection())
        return;
    axes->GetArea()->ClipAndTranslate(cr, CLIP_AREA);
    const double h = axes->GetAreaHeight();
    const double a = axes->XToPixel(selection->GetStart());
    const double b = axes->XToPixel(selection->GetEnd());
    // The ends may be in reverse order after a leftward drag or a swap, hence the minimum and the
    // absolute width.
    cairo_rectangle(cr, std::min(a, b), 0, std::fabs(b - a), h);
    SetSourceColor(cr, 0x0000FF7F);
    cairo_fill(cr);
    if (selection->AreEdgesHighlighted())
    {
        SetSourceColor(cr, 0x000000FF);
        SetLineWidth(cr, 2);
        cairo_move_to(cr, a, 0);
        cairo_line_to(cr, a, h);
        cairo_move_to(cr, b, 0);
        cairo_line_to(cr, b, h);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}
