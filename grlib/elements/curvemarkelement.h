#pragma once

#include "grlib/elements/dataelement.h"
#include "grlib/elements/hitrect.h"

#include <cstdint>
#include <memory>

// The kinds of a curve mark, the low 32 bits of its flags: the first, an intermediate and the
// last mark of a curve, and the same three for the curve being marked (the active curve).
constexpr std::uint32_t CURVE_MARK_FIRST = 1;
constexpr std::uint32_t CURVE_MARK_MIDDLE = 2;
constexpr std::uint32_t CURVE_MARK_LAST = 3;
constexpr std::uint32_t CURVE_MARK_ACTIVE_FIRST = 4;
constexpr std::uint32_t CURVE_MARK_ACTIVE_MIDDLE = 5;
constexpr std::uint32_t CURVE_MARK_ACTIVE_LAST = 6;

// The kind of a mark's flags, and whether its curve turns to the negative side (the high 32
// bits hold the orientation -1 as 0xFFFFFFFF), which hangs its handle below the point.
std::uint32_t GetCurveMarkKind(std::uint64_t flags);
bool IsCurveMarkDownwards(std::uint64_t flags);

// The flag-shaped handle of one curve mark, point `index` of the curve-mark provider: a stem of
// one symbol size from the point and a triangle on it, pointing forward on a curve's first mark,
// backward on its last and both ways between. The handle is filled red on the active curve and
// in the line colour while it is the provider's current point. A press on it selects the mark
// and starts a drag that moves the mark through UpdateItem, keeping the distance between the
// pointer and the mark; the provider decides where the mark may go. The curve-mark graph owns
// it, paints it and passes its mouse events on.
class VCurveMarkElement : public VDataElement
{
public:
    // A null provider or null axes raise the null-pointer error. Colours are 0xRRGGBBAA; the clip
    // mode takes the flags of VArea::ClipAndTranslate.
    VCurveMarkElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint64_t index,
                      std::uint32_t color, std::uint32_t fillColor, int clipMode, bool showLabel);

    // Nothing for an index beyond the provider's points or a mark not strictly inside the
    // visible X range; such a handle can then not be hit either.
    void Paint(cairo_t* cr) override;
    // Strictly inside the rectangle of the handle as last painted.
    bool HitTest(double x, double y) const override;
    // Only while both the provider and the element are active: a left press on the handle selects
    // the mark alone and starts the drag, a left release anywhere ends it, a motion over the
    // handle makes the mark the provider's current one and, while dragging, moves the mark. True
    // for a press taken, every release and every motion of a drag.
    bool ProcessEvent(VEvent& event) override;

    // The handle is not painted and cannot be hit until its next paint.
    void Hide();

    std::uint64_t GetIndex() const { return index; }
    bool IsDragging() const { return dragging; }

private:
    std::uint64_t index;
    std::uint32_t color;
    std::uint32_t fillColor;
    int clipMode;
    bool showLabel;
    // Millimetres.
    double lineWidth = 0.2;
    VHitRect painted;
    bool dragging = false;
    // The pointer's offset from the mark at the press, in data units.
    double grabX = 0;
    double grabY = 0;
};
