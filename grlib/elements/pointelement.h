#pragma once

#include "grlib/elements/dataelement.h"
#include "grlib/elements/hitrect.h"
#include "grlib/elements/pushchanged.h"

#include <cstdint>
#include <memory>

// Shapes of a point marker.
constexpr int POINT_ROUND = 0;
constexpr int POINT_FLAG = 1;

// One marker of a point graph: a round marker or a flag on a stem at point `index` of the
// provider, which the pointer can hover and drag. The point graph owns it, paints it and passes
// its mouse events on. Hovering makes the point the provider's current one and leaving clears
// it, each only when the hover state changes; a drag started on the hovered marker moves the
// point through UpdateItem by the pointer's movement in data units.
class VPointElement : public VDataElement
{
public:
    // A null provider or null axes raise the null-pointer error. Colours are 0xRRGGBBAA; the clip
    // mode takes the flags of VArea::ClipAndTranslate; orientation and placement are those of
    // PlaceLabel.
    VPointElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint64_t index,
                  std::uint32_t color, std::uint32_t fillColor, int clipMode, int showLabel, int shape,
                  int labelOrientation, int labelPlacement);

    // Only while both the provider and the element are active.
    bool ProcessEvent(VEvent& event) override;
    // Nothing for an index beyond the provider's points or a point not strictly inside the
    // visible X range.
    void Paint(cairo_t* cr) override;
    // Strictly inside the rectangle of the marker's last paint.
    bool HitTest(double x, double y) const override;

    bool IsHovered() const { return hovered; }
    bool IsDragging() const { return dragging; }

private:
    std::uint64_t index;
    std::uint32_t color;
    std::uint32_t fillColor;
    // Millimetres.
    double lineWidth = 0.2;
    int clipMode;
    VHitRect painted;
    bool hovered = false;
    VBoolHistory hoverHistory;
    int showLabel;
    int labelOrientation;
    int labelPlacement;
    int shape;
    bool dragging = false;
    double lastX = 0;
    double lastY = 0;
};
