/*
 * Layers a line graph and a point graph over the same provider and axes; pointer queries go to the
 * markers alone, so the bare line never counts as hit.
 */
#include "grlib/elements/pointlinegraph.h"

#include "grlib/elements/linegraph.h"
#include "grlib/elements/placelabel.h"
#include "grlib/elements/pointgraph.h"

// Provider and axes are copied, not moved, because the base and both parts need them. The line
// gets one colour twice, so flags cannot recolour it.
VPointLineGraph::VPointLineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                 std::uint32_t color, std::uint32_t fillColor, double width, int clipMode,
                                 bool showLabels, int shape)
    : VDataElement(provider, axes),
      line(std::make_shared<VLineGraph>(provider, axes, color, color, width, clipMode)),
      points(std::make_shared<VPointGraph>(provider, axes, color, fillColor, clipMode, showLabels, shape,
                                           LABEL_VERTICAL, LABEL_BELOW))
{
}

void VPointLineGraph::Paint(cairo_t* cr)
{
    line->Paint(cr);
    points->Paint(cr);
}

bool VPointLineGraph::HitTest(double x, double y) const
{
    return points->HitTest(x, y);
}

bool VPointLineGraph::ProcessEvent(VEvent& event)
{
    return points->ProcessEvent(event);
}
