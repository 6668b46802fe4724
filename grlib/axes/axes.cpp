/*
 * Converts between data values and pixels of a drawing area, both ways, and chooses scales for a
 * range of values. Each axis has an origin placed as a percentage of the area, the value at that
 * origin, a direction and a scale in units per centimetre; the device adds the pixels per
 * centimetre. Area size, resolution and scale are read anew in each conversion, so a change takes
 * effect at the next call. The fit methods centre the range, then try the scales in list order,
 * using the conversions themselves as the test. Data providers supply the ranges for automatic
 * scaling.
 */
#include "grlib/axes/axes.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/providers/dataprovider.h"

#include <cmath>
#include <utility>

VAxes::VAxes(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device)
    : area(std::move(area)), device(std::move(device))
{
    // The parameters hide the members of the same name and have been moved from, so the test must
    // go through this.
    if (!this->area || !this->device)
        throw NULL_POINTER_ERROR;
}

bool VAxes::IsActive() const
{
    return area->IsActive();
}

// With a width of 1000, the origin at 50 percent holding value 0, scale 10 and 40 pixels per cm, x
// = 25 gives 25 / 10 * 40 + 500 = 600; on a reversed axis it gives 400.
double VAxes::XToPixel(double x) const
{
    const double w = area->GetWidth();
    const double rx = device->GetPixelsPerCmX();
    const double sx = GetScaleX();
    if (directionX > 0)
        return std::floor(((x - originValueX) / sx) * rx + w * originX * 0.01);
    // On a reversed axis the percentage counts from the right edge: originX 10 in a width of 1000
    // puts the origin at pixel 900.
    return std::floor(((originValueX - x) / sx) * rx + (100 - originX) * w * 0.01);
}

double VAxes::YToPixel(double y) const
{
    const double h = area->GetHeight();
    const double ry = device->GetPixelsPerCmY();
    const double sy = GetScaleY();
    if (directionY < 0)
        return std::floor(((y - originValueY) / sy) * ry + h * originY * 0.01);
    // Pixels count downwards from the top, so the offset is subtracted to let larger values stand
    // higher; originY 100 puts the origin at the bottom edge.
    double v = h * originY * 0.01 - ((y - originValueY) / sy) * ry;
    if (wrap && h > 0)
    {
        // fmod keeps the sign of its first operand, so a negative remainder is lifted by one
        // height: with h = 100, 250 becomes 50 and -30 becomes 70.
        v = std::fmod(v, h);
        if (v < 0)
            v += h;
    }
    return std::floor(v);
}

// px needs room for at least x.size() values and py for y.size(), as nothing is checked here. The
// two inputs are handled in separate loops and may differ in length.
void VAxes::ToPixels(std::span<const double> x, std::span<const double> y, std::span<double> px,
                     std::span<double> py) const
{
    // The expressions of XToPixel and YToPixel, their parts that do not change hoisted.
    const double w = area->GetWidth();
    const double rx = device->GetPixelsPerCmX();
    const double sx = GetScaleX();
    if (directionX > 0)
    {
        // The factors keep the order they have in XToPixel. Another grouping could round
        // differently, and floor would then put the same point one pixel apart in the two methods.
        const double shift = w * originX * 0.01;
        for (std::size_t i = 0; i < x.size(); ++i)
            px[i] = std::floor(((x[i] - originValueX) / sx) * rx + shift);
    }
    else
    {
        const double shift = (100 - originX) * w * 0.01;
        for (std::size_t i = 0; i < x.size(); ++i)
            px[i] = std::floor(((originValueX - x[i]) / sx) * rx + shift);
    }
    const double h = area->GetHeight();
    const double ry = device->GetPixelsPerCmY();
    const double sy = GetScaleY();
    const double shift = h * originY * 0.01;
    // As in YToPixel, this direction is finished before wrapping comes into play.
    if (directionY < 0)
    {
        for (std::size_t i = 0; i < y.size(); ++i)
            py[i] = std::floor(((y[i] - originValueY) / sy) * ry + shift);
        return;
    }
    for (std::size_t i = 0; i < y.size(); ++i)
    {
        double v = shift - ((y[i] - originValueY) / sy) * ry;
        if (wrap && h > 0)
        {
            v = std::fmod(v, h);
            if (v < 0)
                v += h;
        }
        py[i] = std::floor(v);
    }
}

// Undoes XToPixel except for the fraction lost to floor: with a width of 1000, origin value 0 at
// 50 percent, scale 10 and 40 pixels per cm, pixel 600 gives 25.
double VAxes::PixelToX(double px) const
{
    const double w = area->GetWidth();
    const double rx = device->GetPixelsPerCmX();
    const double sx = GetScaleX();
    if (directionX > 0)
        return sx * ((px - w * originX * 0.01) / rx) + originValueX;
    return sx * (((100 - originX) * w * 0.01 - px) / rx) + originValueX;
}

double VAxes::PixelToY(double py) const
{
    // Wrapping puts many values on the same pixel, so there is no single value to return. The
    // visible Y range is then 0 to 0.
    if (wrap)
        return 0;
    const double h = area->GetHeight();
    const double ry = device->GetPixelsPerCmY();
    const double sy = GetScaleY();
    if (directionY > 0)
        return sy * ((h * originY * 0.01 - py) / ry) + originValueY;
    return originValueY - sy * ((h * originY * 0.01 - py) / ry);
}

double VAxes::GetVisibleMinX() const
{
    // The smallest value lies at the left edge, or at the right edge when the axis is reversed.
    return PixelToX(directionX > 0 ? 0 : area->GetWidth());
}

double VAxes::GetVisibleMaxX() const
{
    return PixelToX(directionX > 0 ? area->GetWidth() : 0);
}

double VAxes::GetVisibleMinY() const
{
    // Pixel 0 is the top edge, so the smallest Y lies at the full height unless the axis is
    // reversed.
    return PixelToY(directionY > 0 ? area->GetHeight() : 0);
}

double VAxes::GetVisibleMaxY() const
{
    return PixelToY(directionY > 0 ? 0 : area->GetHeight());
}

double VAxes::CmToPixelsX(double cm) const
{
    return device->CmToPixelsX(cm);
}

double VAxes::CmToPixelsY(double cm) const
{
    return device->CmToPixelsY(cm);
}

double VAxes::PixelsToCmX(double px) const
{
    return device->PixelsToCmX(px);
}

double VAxes::PixelsToCmY(double px) const
{
    return device->PixelsToCmY(px);
}

double VAxes::CmToUnitsX(double cm) const
{
    // The scale is units per centimetre: at scale 10, 2.5 cm cover 25 units.
    return cm * GetScaleX();
}

double VAxes::CmToUnitsY(double cm) const
{
    return cm * GetScaleY();
}

double VAxes::UnitsToCmX(double units) const
{
    return units / GetScaleX();
}

double VAxes::UnitsToCmY(double units) const
{
    return units / GetScaleY();
}

double VAxes::GetFontSize() const
{
    return device->GetFontSize();
}

double VAxes::GetGlyphSize() const
{
    return device->GetGlyphSize();
}

double VAxes::GetFontSizeCm() const
{
    return device->GetFontSizeCm();
}

double VAxes::GetGlyphSizeCm() const
{
    return device->GetGlyphSizeCm();
}

double VAxes::GetScaleX() const
{
    return scalesX.GetCurrent();
}

double VAxes::GetScaleY() const
{
    return scalesY.GetCurrent();
}

void VAxes::SetScalesX(const VScaleList& scales)
{
    scalesX = scales;
}

void VAxes::SetScalesY(const VScaleList& scales)
{
    scalesY = scales;
}

void VAxes::SetScaleX(double value)
{
    scalesX.Select(value);
}

void VAxes::SetScaleY(double value)
{
    scalesY.Select(value);
}

void VAxes::ZoomInX()
{
    scalesX.Prev();
    scalesX.Select(scalesX.GetCurrent());
}

void VAxes::ZoomInY()
{
    scalesY.Prev();
    scalesY.Select(scalesY.GetCurrent());
}

void VAxes::ZoomOutX()
{
    scalesX.Next();
    scalesX.Select(scalesX.GetCurrent());
}

void VAxes::ZoomOutY()
{
    scalesY.Next();
    scalesY.Select(scalesY.GetCurrent());
}

void VAxes::SetOriginY(double percent)
{
    originY = percent;
}

void VAxes::SetOriginValueX(double x)
{
    originValueX = x;
}

void VAxes::SetOriginValueY(double y)
{
    originValueY = y;
}

void VAxes::SetReverseX(bool value)
{
    // The conversions branch on this sign: with 1 values grow to the right, with -1 to the left.
    directionX = value ? -1 : 1;
}

void VAxes::SetReverseY(bool value)
{
    // With 1 values grow upwards, with -1 downwards.
    directionY = value ? -1 : 1;
}

void VAxes::SetWrap(bool value)
{
    wrap = value;
}

void VAxes::SetMinY(double y)
{
    lowerLimitY = y;
}

void VAxes::SetMaxY(double y)
{
    upperLimitY = y;
}

bool VAxes::HasYLimits() const
{
    // Equal or crossed limits count as none, and a wrapped axis has no limits whatever was set.
    return !wrap && upperLimitY > lowerLimitY;
}

void VAxes::SetLegendY(const std::wstring& text)
{
    legendY = text;
}

double VAxes::GetAreaHeight() const
{
    return area->GetHeight();
}

// The middle as half of each end: (min + max) * 0.5 overflows to an infinite origin for ends near
// -DBL_MAX or +DBL_MAX, which the "no extent" answers of the providers are.
void VAxes::FitScaleX(double min, double max)
{
    // The origin is set before the loop because XToPixel, which tests each scale, depends on it.
    originX = 50;
    originValueX = min * 0.5 + max * 0.5;
    const double w = area->GetWidth();
    // Trying a scale means selecting it, so the loop leaves the first one that passes, or the last
    // of the list if none does. With values growing to the right, a range of 0 to 100, a width of
    // 1000 and 40 pixels per cm, scale 2 puts the ends at -500 and 1500, while scale 5 puts them
    // at 100 and 900 and is kept.
    for (std::size_t i = 0; i < scalesX.GetSize(); ++i)
    {
        scalesX.Select(scalesX.GetAt(i));
        if (XToPixel(min) >= 0 && XToPixel(max) <= w)
            break;
    }
}

void VAxes::FitScaleY(double min, double max)
{
    originY = 50;
    originValueY = min * 0.5 + max * 0.5;
    const double h = area->GetHeight();
    for (std::size_t i = 0; i < scalesY.GetSize(); ++i)
    {
        scalesY.Select(scalesY.GetAt(i));
        // Each end is tested against both the top and the bottom, so the result does not depend on
        // which way the axis runs.
        const double a = YToPixel(max);
        if (a < 0 || a > h)
            continue;
        const double b = YToPixel(min);
        if (b >= 0 && b <= h)
            break;
    }
}

void VAxes::DefaultScaleY()
{
    // The limits are taken as they stand, without asking HasYLimits.
    FitScaleY(lowerLimitY, upperLimitY);
}

void VAxes::AddDataProvider(std::shared_ptr<VDataProvider> provider)
{
    if (!provider)
        throw NULL_POINTER_ERROR;
    providers.push_back(std::move(provider));
}

double VAxes::GetDataMinY() const
{
    // fmin returns the other operand when one is NaN, so a provider answering NaN does not spoil
    // the result. Without providers this stays DBL_MAX and GetDataMaxY gives -DBL_MAX, which makes
    // HasDataY false.
    double result = DBL_MAX;
    for (const auto& provider : providers)
        result = std::fmin(result, provider->GetMinY());
    return result;
}

double VAxes::GetDataMaxY() const
{
    double result = -DBL_MAX;
    for (const auto& provider : providers)
        result = std::fmax(result, provider->GetMaxY());
    return result;
}

bool VAxes::HasDataY() const
{
    return !wrap && GetDataMinY() < GetDataMaxY();
}

void VAxes::AutoScaleX()
{
    double min = DBL_MAX;
    double max = -DBL_MAX;
    // Providers without records are left out of the range. If none has any, the two start values
    // remain, their halves cancel in FitScaleX and the origin value becomes 0.
    for (const auto& provider : providers)
        if (provider->GetCount() > 0)
        {
            min = std::fmin(min, provider->GetMinX());
            max = std::fmax(max, provider->GetMaxX());
        }
    FitScaleX(min, max);
}

void VAxes::AutoScaleY()
{
    FitScaleY(GetDataMinY(), GetDataMaxY());
}
