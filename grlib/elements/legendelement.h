#pragma once

#include "grlib/drawing/element.h"

#include <cstdint>
#include <memory>
#include <vector>

class VAxes;
class VDataProvider;

// The legend of an axes at the top left of its area: the Y legend in black when asked, then one
// line per entry, its provider's name in its colour, in the order of AddEntry. A provider without
// points has no line and leaves no gap.
class VLegendElement : public VElement
{
public:
    // Null axes raise the null-pointer error.
    VLegendElement(std::shared_ptr<VAxes> axes, bool showLegendY);

    // A null provider raises the null-pointer error.
    void AddEntry(std::shared_ptr<VDataProvider> provider, std::uint32_t color);

    void Paint(cairo_t* cr) override;
    // The entries in their order, with their colours at the same places.
    const std::vector<std::shared_ptr<VDataProvider>>& GetEntries() const { return entries; }
    const std::vector<std::uint32_t>& GetColors() const { return colors; }
    const std::shared_ptr<VAxes>& GetAxes() const { return axes; }
    bool ShowsLegendY() const { return showLegendY; }

private:
    std::shared_ptr<VAxes> axes;
    bool showLegendY;
    std::vector<std::shared_ptr<VDataProvider>> entries;
    std::vector<std::uint32_t> colors;
};
