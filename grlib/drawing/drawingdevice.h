#pragma once

// The resolution of a drawing: how many pixels a centimetre takes on it. Shared by the drawing
// and every axes built on it, so that a change of resolution reaches them all; every length
// given in centimetres or millimetres becomes pixels here. 96 dots per inch when built.
class VDrawingDevice
{
public:
    double GetPixelsPerCmX() const { return pixelsPerCmX; }
    double GetPixelsPerCmY() const { return pixelsPerCmY; }
    // Pixels per centimetre = dots per inch / 2.54.
    void SetResolution(double dpiX, double dpiY);
    // Takes the values of another device; this object stays the one the axes share.
    void CopyFrom(const VDrawingDevice& other);

    double CmToPixelsX(double cm) const { return cm * pixelsPerCmX; }
    double CmToPixelsY(double cm) const { return cm * pixelsPerCmY; }
    double PixelsToCmX(double px) const { return px / pixelsPerCmX; }
    double PixelsToCmY(double px) const { return px / pixelsPerCmY; }

    // The text and symbol sizes of the process (VFontSizes) in vertical pixels.
    double GetFontSize() const;
    double GetGlyphSize() const;

private:
    static constexpr double CM_PER_INCH = 2.54;

    double pixelsPerCmX = 96 / CM_PER_INCH;
    double pixelsPerCmY = 96 / CM_PER_INCH;
    // Carried along with the resolution by CopyFrom; no conversion uses it.
    double zoom = 100;
};
