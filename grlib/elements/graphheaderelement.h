#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VArea;
class VDrawingDevice;
class VGraphInfo;

// The header of a graph (its title and direction line) in bold at the top left corner of an area.
class VGraphHeaderElement : public VElement
{
public:
    // A null area, device or graph information raises the null-pointer error.
    VGraphHeaderElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                        std::shared_ptr<const VGraphInfo> info);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::shared_ptr<const VGraphInfo> info;
};
