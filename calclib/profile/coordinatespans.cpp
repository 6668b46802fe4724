/*
 * Collects the coordinate range of each plan element that reports itself sideway and orders the
 * ranges, so the result can be questioned at once.
 */
#include "calclib/profile/coordinatespans.h"

#include "calclib/plan/planelement.h"

VCoordinateSpans SidewaySpans(const VPlanElemList& elements)
{
    VCoordinateSpans spans;
    for (std::size_t i = 0; i < elements.GetCount(); ++i)
    {
        const VPlanElement& element = elements.GetItem(i);
        if (element.IsSideway())
            spans.Add(element.startCoord, element.endCoord);
    }
    spans.Prepare();
    return spans;
}
