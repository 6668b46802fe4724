/*
 * Turns an area's percentages into pixels: the margins are taken off in centimetres, the
 * percentages apply to what is left, and the result is scaled by the device's pixels per
 * centimetre.
 */
#include "grlib/drawing/areasizer.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"

#include <cmath>

VAreaSizer::VAreaSizer(const std::shared_ptr<VArea>& area, double relativeLeft, double relativeTop,
                       double relativeWidth, double relativeHeight)
    : area(area), relativeLeft(relativeLeft), relativeTop(relativeTop), relativeWidth(relativeWidth),
      relativeHeight(relativeHeight)
{
    if (!area)
        throw NULL_POINTER_ERROR;
}

void VAreaSizer::Arrange(double topMargin, double leftMargin, double bottomMargin, double rightMargin, double width,
                         double height, const std::shared_ptr<VDrawingDevice>& device) const
{
    if (!device)
        throw NULL_POINTER_ERROR;
    const double rx = device->GetPixelsPerCmX();
    const double ry = device->GetPixelsPerCmY();
    const double innerWidth = width / rx - leftMargin - rightMargin;
    const double innerHeight = height / ry - topMargin - bottomMargin;
    const double x = (innerWidth * relativeLeft / 100 + leftMargin) * rx;
    const double y = (innerHeight * relativeTop / 100 + topMargin) * ry;
    // The fraction of a pixel cut off the start is given to the size, so that the area ends
    // where its exact far edge falls.
    const double fx = std::fmod(x, 1);
    const double fy = std::fmod(y, 1);
    // For a start of 100.4 and a width of 50.7 the exact edge is 151.1: the area gets position 100
    // and size 51.1, floored to 51, and ends at 151, where the next one starts. Without the added
    // 0.4 it would end at 150 and leave a gap.
    area->SetPosition(x - fx, y - fy);
    area->SetSize(innerWidth * relativeWidth / 100 * rx + fx, innerHeight * relativeHeight / 100 * ry + fy);
}
