#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VArea;
class VDrawingDevice;

// Sides of the area that the frame draws.
constexpr int FRAME_TOP = 1;
constexpr int FRAME_LEFT = 2;
constexpr int FRAME_BOTTOM = 4;
constexpr int FRAME_RIGHT = 8;
constexpr int FRAME_ALL = FRAME_TOP | FRAME_LEFT | FRAME_BOTTOM | FRAME_RIGHT;

// Black lines along the chosen sides of an area, on its edges; 0.04 cm wide while the area is
// active (the pointer is inside it), else of the given width.
class VAreaFrameElement : public VElement
{
public:
    // Width in millimetres, sides FRAME_* flags; a null area or device raises the null-pointer error.
    VAreaFrameElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device, double width, int sides);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VArea>& GetArea() const { return area; }
    double GetWidth() const { return width; }
    int GetSides() const { return sides; }

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    double width;
    int sides;
};
