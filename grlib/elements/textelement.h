#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VArea;
class VDrawingDevice;
class VTextProvider;

// The first line of a text provider (a correlation, a tape's own text) right-aligned in the
// bottom right corner of an area, read at every paint; nothing while the provider has no line.
class VTextElement : public VElement
{
public:
    // A null area, device or provider raises the null-pointer error.
    VTextElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                 std::shared_ptr<const VTextProvider> text);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VArea>& GetArea() const { return area; }

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::shared_ptr<const VTextProvider> text;
};
