#pragma once

#include "grlib/elements/dataelement.h"

// The labels of the provider's visible points, each at the middle of its point's X extent and at
// its Y, placed by PlaceLabel in black regular Arial at the axes' font size. Clipped at the area's
// left and right edges only, so edge labels may stand outside its top and bottom. Vertical labels
// on one of the area's edges are pushed right so that no two overlap: each stands at least 1 mm
// plus its own text height after the previous one.
class VTextGraph : public VDataElement
{
public:
    // Orientation and placement are those of PlaceLabel.
    VTextGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, int orientation, int placement);

    void Paint(cairo_t* cr) override;

private:
    int orientation;
    int placement;
};
