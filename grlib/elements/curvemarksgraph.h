#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>
#include <memory>
#include <vector>

class VCurveMarkElement;

// The curves of the plan as the operator marks them on a parameter chart: each curve, a chain of
// marks from its first to its last, is drawn as a translucent green outline (the fill closing back
// to the first mark) stroked as an open black line, with a flag-shaped handle on every mark
// (VCurveMarkElement) on top. The handles are built at the first paint that shows marks and rebuilt
// whenever the provider's mark count changes, so an insertion or a deletion ends every drag.
// A left press off every handle strictly inside the area asks the provider for a mark there; the
// provider (VCurveMarksData) decides which curve takes it and refuses what does not fit.
class VCurveMarksGraph : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA: the handles' lines and their fill; the clip mode takes the flags of
    // VArea::ClipAndTranslate and goes to the handles.
    VCurveMarksGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                     std::uint32_t fillColor, int clipMode);

    void Paint(cairo_t* cr) override;
    // Only while active, and only through handles built for the provider's current mark count
    // (stale ones are dropped until the next paint). A left press goes to every handle; when none
    // takes it and it lies strictly inside the area, it inserts a mark of sizes 0, no label and
    // flags 0 at the pressed data position. A release goes to every handle; a motion clears the
    // provider's current point first, so that the handle under the pointer alone sets it again.
    // True when a handle took the event or a mark was asked for.
    bool ProcessEvent(VEvent& event) override;

    const std::vector<std::shared_ptr<VCurveMarkElement>>& GetMarkElements() const { return marks; }

private:
    // Every handle sees the event, even after one has taken it.
    bool OfferToMarks(VEvent& event);

    std::uint32_t color;
    std::uint32_t fillColor;
    int clipMode;
    std::vector<std::shared_ptr<VCurveMarkElement>> marks;
};
