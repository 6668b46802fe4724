#pragma once

#include "grlib/drawing/element.h"

#include <memory>
#include <string>

class VArea;
class VDrawingDevice;

// The name of an area in the margin strip left of it: the strip from the drawing's left edge to
// the area, as high as the area, outlined, with the name vertically centred 0.1 cm from the left.
class VAreaNameElement : public VElement
{
public:
    // A null area or device raises the null-pointer error.
    VAreaNameElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device, const std::wstring& name);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VArea> area;
    std::wstring name;
    std::shared_ptr<VDrawingDevice> device;
};
