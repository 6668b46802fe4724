#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VAxes;
class VDataProvider;

// Grey cross hairs through the pointer over the axes' area, with the data position under the
// pointer written "X:Y" above and right of the crossing. The pointer comes from item 0 of the
// drawing's mouse-position provider, in drawing pixels.
class VMouseCrossElement : public VElement
{
public:
    // A null pointer raises the null-pointer error.
    VMouseCrossElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> mouse);

    void Paint(cairo_t* cr) override;

    // The pointer of the last paint, area-local pixels and data units.
    double GetCursorX() const { return cursorX; }
    double GetCursorY() const { return cursorY; }
    double GetCursorDataX() const { return cursorDataX; }
    double GetCursorDataY() const { return cursorDataY; }

private:
    std::shared_ptr<VAxes> axes;
    double cursorX = 0;
    double cursorY = 0;
    double cursorDataX = 0;
    double cursorDataY = 0;
    std::shared_ptr<VDataProvider> mouse;
};
