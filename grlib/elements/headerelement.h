#pragma once

#include "grlib/drawing/element.h"

#include <memory>
#include <string>
#include <vector>

class VArea;
class VDrawingDevice;

// Title lines centred across the top of an area in bold, one and a half text heights apart.
// The creator appends the lines after construction.
class VHeaderElement : public VElement
{
public:
    // A null area or device raises the null-pointer error.
    VHeaderElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device);

    std::vector<std::wstring>& GetLines() { return lines; }
    const std::vector<std::wstring>& GetLines() const { return lines; }

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::vector<std::wstring> lines;
};
