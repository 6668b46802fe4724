/*
 * Fills and outlines a horizontal band spanning the provider's Y extent, clipped to the area.
 */
#include "grlib/elements/rangeyelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>

VRangeYElement::VRangeYElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                               std::uint32_t color, std::uint32_t fillColor)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor)
{
}

void VRangeYElement::Paint(cairo_t* cr)
{
    const VAxes& axes = *GetAxes();
    const VDataProvider& provider = *GetProvider();
    if (provider.GetCount() == 0)
        return;
    const VArea& area = *axes.GetArea();
    const double y1 = axes.YToPixel(provider.GetMinY());
    const double y2 = axes.YToPixel(provider.GetMaxY());

    area.ClipAndTranslate(cr, CLIP_AREA);
    // One pixel is added on each side so that the vertical edges fall outside the clip. Pixel Y
    // may run against data Y: 80 and 30 give a top of 30 and a height of 50.
    cairo_rectangle(cr, -1, std::min(y1, y2), area.GetWidth() + 2, std::fabs(y2 - y1));
    SetSourceColor(cr, fillColor);
    // Keeps the path for the stroke below.
    cairo_fill_preserve(cr);
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    SetSourceColor(cr, color);
    cairo_stroke(cr);
    cairo_restore(cr);
}
