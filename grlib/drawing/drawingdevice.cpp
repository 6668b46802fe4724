/*
 * Converts between centimetres and pixels and chooses the text and symbol sizes, which stay in
 * centimetres until asked for, so a later SetResolution changes their pixels too.
 */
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
    ownFontSize = other.ownFontSize;
    ownGlyphSize = other.ownGlyphSize;
}

double VDrawingDevice::GetFontSize() const
{
    // At 96 dots per inch, 0.25 cm gives 0.25 * 96 / 2.54, about 9.4 pixels.
    return GetFontSizeCm() * pixelsPerCmY;
}

double VDrawingDevice::GetGlyphSize() const
{
    return GetGlyphSizeCm() * pixelsPerCmY;
}

double VDrawingDevice::GetFontSizeCm() const
{
    return ownFontSize ? *ownFontSize : VFontSizes::Instance().GetFontSize();
}

double VDrawingDevice::GetGlyphSizeCm() const
{
    return ownGlyphSize ? *ownGlyphSize : VFontSizes::Instance().GetGlyphSize();
}

void VDrawingDevice::SetOwnSizes(double font, double glyph)
{
    ownFontSize = font;
    ownGlyphSize = glyph;
}
