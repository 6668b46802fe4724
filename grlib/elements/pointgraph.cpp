/*
 * Draws one marker per provider point and routes pointer events to the markers. The first paint
 * with something visible fills the marker list, and HitTest and ProcessEvent work on that list as
 * the last paint left it, so before a paint there is nothing to hit. A left press that no marker
 * takes is turned back from pixels into data units and handed to the provider, whose new count
 * makes the next paint rebuild the list.
 */
#include "grlib/elements/pointgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/pointelement.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

VPointGraph::VPointGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                         std::uint32_t fillColor, int clipMode, bool showLabels, int shape, int labelOrientation,
                         int labelPlacement)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), clipMode(clipMode),
      showLabels(showLabels), shape(shape), labelOrientation(labelOrientation), labelPlacement(labelPlacement)
{
}

void VPointGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(provider, *GetAxes(), first, last))
        return;
    const std::size_t count = provider.GetCount();
    // Markers are bound to indices, so changed values alone keep the list; only another count
    // replaces it.
    if (points.size() != count)
    {
        points.clear();
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            points.push_back(std::make_shared<VPointElement>(GetProvider(), GetAxes(), i, color, fillColor, clipMode,
                                                             showLabels ? 1 : 0, shape, labelOrientation,
                                                             labelPlacement));
    }
    // The span includes last, which GetVisibleSpan has checked against the count, so the index
    // stays inside the list.
    for (std::size_t i = first; i <= last; ++i)
        points[i]->Draw(cr);
}

bool VPointGraph::HitTest(double x, double y) const
{
    for (const auto& point : points)
        if (point->HitTest(x, y))
            return true;
    return false;
}

bool VPointGraph::ProcessEvent(VEvent& event)
{
    if (!IsActive())
        return false;
    if (event.GetType() != EVENT_LEFT_DOWN)
    {
        bool handled = false;
        // The call stands left of the ||, so a marker still gets the event after an earlier one
        // has handled it.
        for (const auto& point : points)
            handled = point->ProcessEvent(event) || handled;
        return handled;
    }
    for (const auto& point : points)
        if (point->ProcessEvent(event))
            return true;
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    if (!mouse)
        return false;
    const VAxes& axes = *GetAxes();
    const VArea& area = *axes.GetArea();
    const double x = area.ToLocalX(mouse->GetX());
    const double y = area.ToLocalY(mouse->GetY());
    // Local coordinates are needed here because PixelToX and PixelToY count from the area's
    // corner.
    if (0 < x && x < area.GetWidth() && 0 < y && y < area.GetHeight())
        GetProvider()->InsertItem(axes.PixelToX(x), axes.PixelToY(y), 0, 0, L"", 0);
    return false;
}
