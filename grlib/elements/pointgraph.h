#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>
#include <memory>
#include <vector>

class VPointElement;

// Each point as a marker of its own (VPointElement), which the pointer hovers and drags; a left
// press in the area off every marker asks the provider to insert a point there. The markers are
// built at the first paint and rebuilt whenever the provider's point count changes, so that a
// point inserted or deleted gets its marker at the next paint.
class VPointGraph : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA, the clip mode the flags of VArea::ClipAndTranslate; shape,
    // orientation and placement go unchanged to each marker.
    VPointGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                std::uint32_t fillColor, int clipMode, bool showLabels, int shape, int labelOrientation,
                int labelPlacement);

    void Paint(cairo_t* cr) override;
    // On one of the markers as they were last painted.
    bool HitTest(double x, double y) const override;
    // Only while active. A left press goes to the markers in index order until one takes it; off
    // every marker and strictly inside the area it inserts a point of sizes 0, no label and flags
    // 0 at the pressed data position, and the press counts as not handled. Other events go to
    // every marker.
    bool ProcessEvent(VEvent& event) override;

    const std::vector<std::shared_ptr<VPointElement>>& GetPointElements() const { return points; }

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    int clipMode;
    bool showLabels;
    int shape;
    int labelOrientation;
    int labelPlacement;
    std::vector<std::shared_ptr<VPointElement>> points;
};
