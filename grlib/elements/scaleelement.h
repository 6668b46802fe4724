#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VAxes;

// The scale bars of an axes inside its area: along X at the bottom left a bar of two centimetres,
// its first half filled, with "1 см :<units per cm>" right-aligned above its end; along Y at the
// left a bar of two centimetres upwards with the text, Y legend included, reading down beside it.
class VScaleElement : public VElement
{
public:
    // Null axes raise the null-pointer error.
    VScaleElement(std::shared_ptr<VAxes> axes, bool showX, bool showY);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VAxes> axes;
    bool showX;
    bool showY;
};
