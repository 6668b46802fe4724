#pragma once

#include "grlib/elements/dataelement.h"

// The straight lines of the plan along the middle of the strip: for every item that lies at least
// partly in the area, a tick across the middle at each end and the line between them, 0.02 cm
// wide in black, and the item's label in regular Arial centred on the line's visible part, only
// when the label is narrower than the line. Clipped to the area.
class VLinesElement : public VDataElement
{
public:
    VLinesElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;
};
