#include "grlib/drawing/drawingdevice.h"

#include "grlib/drawing/fontsizes.h"

void VDrawingDevice::SetResolution(double dpiX, double dpiY)
{
    pixelsPerCmX = dpiX / CM_PER_INCH;
    pixelsPerCmY = dpiY / CM_PER_INCH;
}

void VDrawingDevice::CopyFrom(const VDrawingDevice& other)
{
    pixelsPerCmX = other.pixelsPerCmX;
    pixelsPerCmY = other.pixelsPerCmY;
    zoom = other.zoom;
}

double VDrawingDevice::GetFontSize() const
{
    return VFontSizes::Instance().GetFontSize() * pixelsPerCmY;
}

double VDrawingDevice::GetGlyphSize() const
{
    return VFontSizes::Instance().GetGlyphSize() * pixelsPerCmY;
}
