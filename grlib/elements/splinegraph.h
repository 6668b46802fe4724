#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// The provider's points as a chain of cubic Bézier curves: from each even point of a polyline to
// the next but one, with the two points before it as control points. Polylines are collected as
// for a wrapped line graph, without crossings; a polyline of one or two points draws nothing.
class VSplineGraph : public VDataElement
{
public:
    VSplineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                 std::uint32_t flaggedColor, double width, int clipMode);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
    std::uint32_t flaggedColor;
    double width;
    int clipMode;
};
