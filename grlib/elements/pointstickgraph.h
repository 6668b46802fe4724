#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>
#include <memory>

class VPointGraph;
class VStickGraph;

// Sticks from the zero line with a round marker on each, labelled upright to its right; flagged
// sticks take the fill colour. The markers take no pointer events.
class VPointStickGraph : public VDataElement
{
public:
    VPointStickGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                     std::uint32_t fillColor, double width, int clipMode, bool showLabels);

    // The sticks, then the markers over them.
    void Paint(cairo_t* cr) override;
    bool HitTest(double x, double y) const override;
    bool ProcessEvent(VEvent& event) override;

private:
    std::shared_ptr<VStickGraph> sticks;
    std::shared_ptr<VPointGraph> points;
};
