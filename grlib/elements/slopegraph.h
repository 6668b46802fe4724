#pragma once

#include "grlib/elements/dataelement.h"

// The strip of profile slope elements: per element a box between separators with a rising,
// falling or level line, or the arc of a vertical curve (kind 3 up, 4 down), its label and its
// length in metres. Each text is written only where the element leaves room for it; the length of
// a rising, falling or level element of 50, 100 or 1000 m only when SHOW_ALL_LENGTH says "Да".
class VSlopeGraph : public VDataElement
{
public:
    VSlopeGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;
};
