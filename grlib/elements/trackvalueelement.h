#pragma once

#include "grlib/drawing/element.h"

#include <cstdint>
#include <memory>
#include <vector>

class VAxes;
class VDataProvider;

// The values of the tracked graphs at the pointer's X, one line per tracked provider in its
// colour, right-aligned at the top right of the axes' area. The lines keep their places by
// index: a provider without points leaves its line empty.
class VTrackValueElement : public VElement
{
public:
    // A null pointer raises the null-pointer error.
    VTrackValueElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> mouse);

    // Tracks the provider in the colour (0xRRGGBBAA) only when it has points and gives a value at
    // an X (not +DBL_MAX at 0); otherwise nothing is added.
    void AddEntry(std::shared_ptr<VDataProvider> provider, std::uint32_t color);
    std::size_t GetEntryCount() const { return providers.size(); }

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VDataProvider> mouse;
    std::vector<std::shared_ptr<VDataProvider>> providers;
    std::vector<std::uint32_t> colors;
};
