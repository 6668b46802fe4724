/*
 * Draws oversteps as bars sized by their degree, and three kinds of state as short ticks. The
 * overstep strip paints item by item, because the colours depend on each item's flags. The other
 * three gather the ticks of all visible items into one path, which StrokeTicks strokes at the end
 * in one width and colour; they clear the path first and must not stroke or fill while gathering.
 */
#include "grlib/elements/rmnkstatuselements.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/providers/dataprovider.h"

#include <cstdint>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;

void Line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// The ticks of the passport and thread strips are stroked together after the items.
void StrokeTicks(cairo_t* cr, const VAxes& axes)
{
    // Cairo takes the width and colour that are current when it strokes, so they can be set after
    // the path is built.
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    SetSourceColor(cr, BLACK);
    cairo_stroke(cr);
}

} // namespace

std::optional<double> GetOverstepHalfHeight(double degree)
{
    // Checked before truncating: a NaN or huge extent has no integer.
    if (!(degree >= 1 && degree < 5))
        return std::nullopt;
    static constexpr double halfHeights[] = {0.2, 0.5, 1.0, 2.5};
    // The fraction is dropped: 3.7 becomes 3, takes entry 2 and gives 1.0, and 4.9 still gives
    // 2.5.
    return halfHeights[static_cast<int>(degree) - 1];
}

void VRMNKOverstepElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!Begin(cr, first, last))
        return;
    const double c = axes.YToPixel(axes.GetOriginValueY());
    for (std::size_t i = first; i <= last; ++i)
    {
        const std::optional<double> halfHeight = GetOverstepHalfHeight(provider.GetSizeY(i));
        if (!halfHeight)
            continue;
        // From millimetres to centimetres: degree 2 gives 0.5 mm, so r is 0.05 cm and the bar 0.1
        // cm high.
        const double r = axes.CmToPixelsY(*halfHeight / 10);
        const VStripItem item = GetStripItem(provider, axes, i);
        cairo_rectangle(cr, item.x, c - r, item.x2 - item.x, 2 * r);
        if (provider.GetFlags(i) == 0)
        {
            SetSourceColor(cr, fillColor);
            // Preserving keeps the rectangle for the outline; a plain fill would clear it and
            // leave the stroke nothing to draw. Filling first also keeps the inner half of the
            // outline from being covered.
            cairo_fill_preserve(cr);
            SetSourceColor(cr, color);
        }
        else
            SetSourceColor(cr, fillColor);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

VRMNKStatusStrip::VRMNKStatusStrip(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                   int clipFlags)
    : VDataElement(std::move(provider), std::move(axes)), clipFlags(clipFlags)
{
}

void VRMNKPassportStatusElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, clipFlags, first, last))
        return;
    cairo_new_path(cr);
    const double tick = axes.CmToPixelsY(0.06);
    for (std::size_t i = first; i <= last; ++i)
        if (provider.GetFlags(i) != 0)
        {
            const double x = GetStripItem(provider, axes, i).x;
            Line(cr, x, 0, x, tick);
        }
    StrokeTicks(cr, axes);
    cairo_restore(cr);
}

void VRMNKSpalaStatusElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const VArea& area = *axes.GetArea();
    std::size_t first = 0, last = 0;
    const bool items = BeginStrip(cr, provider, axes, clipFlags, first, last);
    // BeginStrip sets up no clip when it returns false, so the band needs it from here; either way
    // the closing cairo_restore has exactly one ClipAndTranslate to undo.
    if (!items)
        area.ClipAndTranslate(cr, clipFlags);
    const double z = axes.YToPixel(0);
    const double half = axes.CmToPixelsY(0.06);
    cairo_new_path(cr);
    Line(cr, 0, z + half, area.GetWidth(), z + half);
    Line(cr, 0, z - half, area.GetWidth(), z - half);
    cairo_stroke(cr);
    if (items)
    {
        const double u = axes.CmToPixelsX(0.05);
        for (std::size_t i = first; i <= last; ++i)
        {
            const std::uint64_t flags = provider.GetFlags(i);
            // Flags above 3 give no tick. Further ticks go to larger page x whichever way X runs:
            // with x 100 and u 2, three ticks stand at 100, 102 and 104.
            const int ticks = flags == 2 ? 1 : flags == 0 ? 2 : flags == 1 || flags == 3 ? 3 : 0;
            const double x = GetStripItem(provider, axes, i).x;
            for (int k = 0; k < ticks; ++k)
                Line(cr, x + k * u, z + half, x + k * u, z - half);
        }
        StrokeTicks(cr, axes);
    }
    cairo_restore(cr);
}

void VRMNKThreadStatusElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, clipFlags, first, last))
        return;
    cairo_new_path(cr);
    const double z = axes.YToPixel(0);
    const double near = axes.CmToPixelsY(0.06);
    const double far = axes.CmToPixelsY(0.12);
    for (std::size_t i = first; i <= last; ++i)
    {
        // Narrowing to 32 bits first makes a low word of 0xffffffff read as -1, whatever the high
        // word holds.
        const auto side = static_cast<std::int32_t>(static_cast<std::uint32_t>(provider.GetFlags(i)));
        if (side != -1 && side != 1)
            continue;
        const double x = GetStripItem(provider, axes, i).x;
        Line(cr, x, z + side * near, x, z + side * far);
    }
    StrokeTicks(cr, axes);
    cairo_restore(cr);
}
