#pragma once

#include <optional>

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
    // Takes the values of another device, its own sizes too; this object stays the one the axes
    // share.
    void CopyFrom(const VDrawingDevice& other);

    double CmToPixelsX(double cm) const { return cm * pixelsPerCmX; }
    double CmToPixelsY(double cm) const { return cm * pixelsPerCmY; }
    double PixelsToCmX(double px) const { return px / pixelsPerCmX; }
    double PixelsToCmY(double px) const { return px / pixelsPerCmY; }

    // The text and symbol sizes in vertical pixels: the device's own when set, else those of the
    // process (VFontSizes), which the font-size action changes.
    double GetFontSize() const;
    double GetGlyphSize() const;
    // The same in centimetres.
    double GetFontSizeCm() const;
    double GetGlyphSizeCm() const;
    // Sizes in centimetres of this device alone (a tape's 0.25 cm), whatever the process's are.
    void SetOwnSizes(double font, double glyph);

private:
    static constexpr double CM_PER_INCH = 2.54;

    double pixelsPerCmX = 96 / CM_PER_INCH;
    double pixelsPerCmY = 96 / CM_PER_INCH;
    // Carried along with the resolution by CopyFrom; no conversion uses it.
    double zoom = 100;
    std::optional<double> ownFontSize;
    std::optional<double> ownGlyphSize;
};
