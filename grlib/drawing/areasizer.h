#pragma once

#include <memory>

class VArea;
class VDrawingDevice;

// The place of an area in percent of the drawing's space inside its margins; the drawing's
// Layout turns it into pixels whenever the drawing's size changes.
class VAreaSizer
{
public:
    // A null area raises the null-pointer error.
    VAreaSizer(const std::shared_ptr<VArea>& area, double relativeLeft, double relativeTop, double relativeWidth,
               double relativeHeight);

    const std::shared_ptr<VArea>& GetArea() const { return area; }

    // Margins in centimetres, the drawing's size in pixels. Each area ends at the pixel where its
    // exact right (bottom) edge falls, so areas placed edge to edge meet without gap or overlap.
    // A null device raises the null-pointer error.
    void Arrange(double topMargin, double leftMargin, double bottomMargin, double rightMargin, double width,
                 double height, const std::shared_ptr<VDrawingDevice>& device) const;

private:
    std::shared_ptr<VArea> area;
    double relativeLeft;
    double relativeTop;
    double relativeWidth;
    double relativeHeight;
};
