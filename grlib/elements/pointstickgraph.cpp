/*
 * Layers a stick graph and a point graph over the same provider and axes, for display only.
 */
#include "grlib/elements/pointstickgraph.h"

#include "grlib/elements/placelabel.h"
#include "grlib/elements/pointelement.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/elements/stickgraph.h"

VPointStickGraph::VPointStickGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                   std::uint32_t color, std::uint32_t fillColor, double width, int clipMode,
                                   bool showLabels)
    : VDataElement(provider, axes),
      sticks(std::make_shared<VStickGraph>(provider, axes, color, fillColor, width, clipMode, false)),
      points(std::make_shared<VPointGraph>(provider, axes, color, fillColor, clipMode, showLabels, POINT_ROUND,
                                           LABEL_VERTICAL, LABEL_RIGHT))
{
}

void VPointStickGraph::Paint(cairo_t* cr)
{
    sticks->Paint(cr);
    points->Paint(cr);
}

// The point graph could answer this, but it is not asked.
bool VPointStickGraph::HitTest(double, double) const
{
    return false;
}

// Nothing is forwarded to the point graph, so a left press beside a marker does not insert a point
// here, as it would in a bare VPointGraph.
bool VPointStickGraph::ProcessEvent(VEvent&)
{
    return false;
}
