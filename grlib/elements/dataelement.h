#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VAxes;
class VDataProvider;

// The base of the elements that draw the points of a data provider through axes. The element
// shares both with others and owns neither; the axes lead to the area and to the drawing device.
// Each element declares its own colours, width, clip mode and dashes: lengths on paper
// (millimetres for widths and dashes, centimetres for offsets), turned into pixels by the axes.
class VDataElement : public VElement
{
public:
    // A null provider or null axes raise the null-pointer error.
    VDataElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes);

    const std::shared_ptr<VDataProvider>& GetProvider() const { return provider; }
    const std::shared_ptr<VAxes>& GetAxes() const { return axes; }

private:
    std::shared_ptr<VDataProvider> provider;
    std::shared_ptr<VAxes> axes;
};
