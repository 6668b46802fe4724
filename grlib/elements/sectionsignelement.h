#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// The signs of track sections over the whole height of a strip: each visible item of the
// provider from its start to its end, as two open polylines stroked together, clipped to the area,
// in the colour and 0.02 cm wide. The wings of a sign reach E = H / 5 beyond the item's ends.
class VSectionSignElement : public VDataElement
{
public:
    // The colour is 0xRRGGBBAA.
    VSectionSignElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color);

    void Paint(cairo_t* cr) override;

private:
    // The two polylines of one item between pixels left <= right of an area of height h.
    virtual void AddSign(cairo_t* cr, double left, double right, double e, double h) const = 0;

    std::uint32_t color;
};

// Two lines along the strip with wings spreading outwards at the ends.
class VBridgeElement : public VSectionSignElement
{
public:
    using VSectionSignElement::VSectionSignElement;

private:
    void AddSign(cairo_t* cr, double left, double right, double e, double h) const override;
};

// Two bars across the strip with flared ends bounding the crossing.
class VCrossingElement : public VSectionSignElement
{
public:
    using VSectionSignElement::VSectionSignElement;

private:
    void AddSign(cairo_t* cr, double left, double right, double e, double h) const override;
};

// The bridge sign with its wings turned inwards.
class VTunnelElement : public VSectionSignElement
{
public:
    using VSectionSignElement::VSectionSignElement;

private:
    void AddSign(cairo_t* cr, double left, double right, double e, double h) const override;
};
