#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>
#include <memory>
#include <vector>

// One side-track section of the provider, point `index`: its two borders over the area's height
// with small filled triangles in the corners pointing into the section, and its label reading
// upwards along the start border. The section under the pointer is the provider's current item,
// not a state of the element, so that it survives the graph rebuilding its elements; its borders
// are drawn twice as wide.
class VActiveWaySectionElement : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA; width in millimetres.
    VActiveWaySectionElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::size_t index,
                             std::uint32_t color, std::uint32_t fillColor, double width);

    // Nothing when the section starts right of the area or ends left of it.
    void Paint(cairo_t* cr) override;
    // Within 3 drawing pixels of either border, strictly inside the area's height; false for an
    // index beyond the provider's points.
    bool HitTest(double x, double y) const override;
    // Only pointer motion while both the element and the provider are active: a motion over a
    // border makes the section the provider's current item. True for every such motion.
    bool ProcessEvent(VEvent& event) override;

    std::size_t GetIndex() const { return index; }

private:
    std::size_t index;
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
};

// The provider's sections as VActiveWaySectionElement, built at the first paint and rebuilt
// whenever the provider's count changes; only the visible ones are drawn. Pointer motion clears
// the provider's current item before the sections see it, so leaving every border clears it.
class VActiveWaySectionGraph : public VDataElement
{
public:
    VActiveWaySectionGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                           std::uint32_t fillColor, double width);

    void Paint(cairo_t* cr) override;
    // False while the graph is inactive; true when a section took the event.
    bool ProcessEvent(VEvent& event) override;

    const std::vector<std::shared_ptr<VActiveWaySectionElement>>& GetElements() const { return elements; }

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    std::vector<std::shared_ptr<VActiveWaySectionElement>> elements;
};
