#pragma once

#include "grlib/elements/dataelement.h"

// The kilometre texts of an axes from a coordinate provider (VCoordinatesData): a tick and
// the kilometre number in bold at the start of each kilometre shown by the grid, a shorter tick
// and the picket number at the end of each picket while pickets are shown. The texts stand right
// of their ticks, left of them while X runs right to left; a picket text that would touch a
// kilometre text (the last picket of a kilometre ends at its post) is left out, its tick kept.
// Clipped to the left and right edges.
class VCoordinatesTextElement : public VDataElement
{
public:
    // Ticks and texts below the area's bottom edge; any other position puts them at its top edge.
    static constexpr int belowArea = 5;
    // Ticks up from the area's bottom edge with the texts inside the area: for an area at the foot
    // of its page, where nothing below the edge is seen.
    static constexpr int insideBottom = 6;

    // A null provider or null axes raise the null-pointer error.
    VCoordinatesTextElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, int position);

    void Paint(cairo_t* cr) override;
    int GetPosition() const { return position; }

private:
    int position;
};
