#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>
#include <memory>

class VLineGraph;
class VPointGraph;

// The points joined by a solid line of one colour, with a marker on each that takes the pointer.
class VPointLineGraph : public VDataElement
{
public:
    VPointLineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                    std::uint32_t fillColor, double width, int clipMode, bool showLabels, int shape);

    // The line, then the markers over it.
    void Paint(cairo_t* cr) override;
    bool HitTest(double x, double y) const override;
    bool ProcessEvent(VEvent& event) override;

private:
    std::shared_ptr<VLineGraph> line;
    std::shared_ptr<VPointGraph> points;
};
