#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VArea;
class VDrawingDevice;
class VGraphInfo;

// The trips of a graph, one line each, right-aligned down the top right corner of an area; the
// current trip in bold, the others (all of them without a current trip) in regular type.
class VDataSetsElement : public VElement
{
public:
    // A null area, device or graph information raises the null-pointer error.
    VDataSetsElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                     std::shared_ptr<const VGraphInfo> info);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::shared_ptr<const VGraphInfo> info;
};
