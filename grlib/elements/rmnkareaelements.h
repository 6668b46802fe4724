#pragma once

#include "grlib/drawing/element.h"

#include <memory>
#include <string>

class VArea;
class VDrawingDevice;
class VUserTextProvider;

// The labels of the track-condition tape's strips, drawn from an area and the drawing device: the
// strip's name right of it, the name of the span and the page's summary. A null area, device or
// texts raise the null-pointer error.

// The strip's name in a box right of the area, turned and centred on the area's middle height.
class VRMNKAreaNameElement : public VElement
{
public:
    // The line width of the box is in millimetres.
    VRMNKAreaNameElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                         const std::wstring& name, double lineWidth);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VArea>& GetArea() const { return area; }
    const std::wstring& GetName() const { return name; }
    double GetLineWidth() const { return lineWidth; }

private:
    std::shared_ptr<VArea> area;
    std::wstring name;
    std::shared_ptr<VDrawingDevice> device;
    double lineWidth;
};

// The span's name, the first text, turned right of the area from its top down; nothing without a
// text.
class VRMNKPeregonElement : public VElement
{
public:
    VRMNKPeregonElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                        std::shared_ptr<VUserTextProvider> texts);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VArea>& GetArea() const { return area; }
    const std::shared_ptr<VUserTextProvider>& GetTexts() const { return texts; }

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::shared_ptr<VUserTextProvider> texts;
};

// The page's summary, the first two texts, as two turned columns at the area's right edge, in
// black; nothing with fewer than two texts.
class VRMNKSummaryElement : public VElement
{
public:
    VRMNKSummaryElement(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                        std::shared_ptr<VUserTextProvider> texts);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VArea>& GetArea() const { return area; }
    const std::shared_ptr<VUserTextProvider>& GetTexts() const { return texts; }

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::shared_ptr<VUserTextProvider> texts;
};
