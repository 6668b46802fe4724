#pragma once

#include "grlib/elements/dataelement.h"

// The kilometre grid of an axes from a coordinate provider (VCoordinatesData), clipped to the
// area's left and right edges: solid lines at the start of the first and the end of the last
// kilometre, a dashed line at every kilometre whose number is a multiple of 5, dashed lines at the
// other kilometres while a kilometre is longer than 1 cm at the X scale, and grey dashed lines at
// the ends of the pickets while 100 units are longer than 0.5 cm.
class VCoordinatesGridElement : public VDataElement
{
public:
    // A null provider or null axes raise the null-pointer error.
    VCoordinatesGridElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;
};
