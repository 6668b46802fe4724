#pragma once

#include "grlib/axes/scalelist.h"
#include "grlib/drawing/eventhandler.h"

#include <cfloat>
#include <memory>
#include <span>
#include <string>
#include <vector>

class VArea;
class VDataProvider;
class VDrawingDevice;

// The coordinate system of one area: data X (usually a track coordinate) and Y to pixels of the
// area (origin at its top left corner) and back. Each axis has a scale in data units per
// centimetre taken from its scale list, an origin position in percent of the area (X from the
// left, Y from the top) and the data value shown there. Centimetres become pixels through the
// drawing's device, shared with the drawing, so a chart shows the same data per centimetre on
// the screen, on paper and in files. X may run right to left, Y downwards, and Y may wrap
// around the area's height. Active while its area is.
//
// Pixels are floored to whole pixels; conversions back are not. Used by the thread that owns the
// drawing.
class VAxes : public VActiveObject
{
public:
    // Both must be given; a null one raises the null-pointer error.
    VAxes(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device);

    bool IsActive() const override;

    double XToPixel(double x) const;
    double YToPixel(double y) const;
    // XToPixel of every x into px and YToPixel of every y into py (each as long as its values),
    // the axes' constants read once: the same pixels as value by value, for the hundreds of
    // thousands of points of a trip's graph.
    void ToPixels(std::span<const double> x, std::span<const double> y, std::span<double> px,
                  std::span<double> py) const;
    double PixelToX(double px) const;
    // 0 everywhere while Y wraps.
    double PixelToY(double py) const;

    // The data window the area shows, whatever the directions.
    double GetVisibleMinX() const;
    double GetVisibleMaxX() const;
    double GetVisibleMinY() const;
    double GetVisibleMaxY() const;

    double CmToPixelsX(double cm) const;
    double CmToPixelsY(double cm) const;
    double PixelsToCmX(double px) const;
    double PixelsToCmY(double px) const;
    double CmToUnitsX(double cm) const;
    double CmToUnitsY(double cm) const;
    double UnitsToCmX(double units) const;
    double UnitsToCmY(double units) const;
    // The device's text and symbol sizes: in vertical pixels, and in centimetres.
    double GetFontSize() const;
    double GetGlyphSize() const;
    double GetFontSizeCm() const;
    double GetGlyphSizeCm() const;

    double GetScaleX() const;
    double GetScaleY() const;
    // Replace the lists; the current value stays the copied list's current value.
    void SetScalesX(const VScaleList& scales);
    void SetScalesY(const VScaleList& scales);
    // Adds the scale to the list when missing and makes it current; a scale that is not a
    // positive finite number is refused (VScaleList::Select).
    void SetScaleX(double value);
    void SetScaleY(double value);
    // The next smaller (larger) scale of the list; on an empty list its default scale, which is
    // thereby added.
    void ZoomInX();
    void ZoomInY();
    void ZoomOutX();
    void ZoomOutY();

    // The X origin position changes only through FitScaleX.
    void SetOriginY(double percent);
    void SetOriginValueX(double x);
    void SetOriginValueY(double y);
    double GetOriginX() const { return originX; }
    double GetOriginY() const { return originY; }
    double GetOriginValueX() const { return originValueX; }
    double GetOriginValueY() const { return originValueY; }

    void SetReverseX(bool value);
    void SetReverseY(bool value);
    bool IsReversedX() const { return directionX < 0; }
    bool IsReversedY() const { return directionY < 0; }
    void SetWrap(bool value);
    bool IsWrapped() const { return wrap; }

    // The Y limits: none until the upper one lies above the lower one, and none while Y wraps.
    void SetMinY(double y);
    void SetMaxY(double y);
    bool HasYLimits() const;

    void SetLegendY(const std::wstring& text);
    const std::wstring& GetLegendY() const { return legendY; }

    const std::shared_ptr<VArea>& GetArea() const { return area; }
    double GetAreaHeight() const;

    // Centre the origin on the middle of min .. max and select the first scale, from the
    // smallest, at which both fall inside the area (X: the pixel of min not below 0 and of max
    // not beyond the width, whatever the direction); the largest scale when none does.
    void FitScaleX(double min, double max);
    void FitScaleY(double min, double max);
    // FitScaleY over the Y limits.
    void DefaultScaleY();

    // The providers whose data the axes fit when auto-scaling; a null one raises the null-pointer
    // error.
    void AddDataProvider(std::shared_ptr<VDataProvider> provider);
    // Smallest minimum (+DBL_MAX without providers) and largest maximum (-DBL_MAX) of their Y.
    double GetDataMinY() const;
    double GetDataMaxY() const;
    bool HasDataY() const;
    // FitScaleX over the X extent of the providers that hold points: an empty provider has no
    // extent and does not pull the fit towards 0. Without any, the scale and origin stay finite.
    void AutoScaleX();
    void AutoScaleY();

private:
    std::shared_ptr<VArea> area;
    bool wrap = false;
    std::shared_ptr<VDrawingDevice> device;
    double originValueX = 0;
    double originValueY = 0;
    double originX = 0;
    double originY = 50;
    VScaleList scalesX;
    VScaleList scalesY;
    std::wstring legendY;
    double lowerLimitY = DBL_MAX;
    double upperLimitY = -DBL_MAX;
    std::vector<std::shared_ptr<VDataProvider>> providers;
    double directionX = 1;
    double directionY = 1;
};
