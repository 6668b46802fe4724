#pragma once

#include "grlib/drawing/element.h"

#include <cstdint>
#include <memory>

class VArea;
class VDrawingDevice;

// "Л: <page number>" in bold, right-aligned in the bottom right corner of an area. The number is
// shared with the drawing that turns the pages and read at every paint.
class VPageNumberElement : public VElement
{
public:
    // A null area, device or page number raises the null-pointer error.
    VPageNumberElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                       std::shared_ptr<const std::uint64_t> pageNumber);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VArea>& GetArea() const { return area; }

private:
    std::shared_ptr<const std::uint64_t> pageNumber;
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
};
