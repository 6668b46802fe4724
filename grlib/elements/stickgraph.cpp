/*
 * Draws the provider's visible points as sticks, each stroked on its own and followed at once by
 * its optional label, so a later stick can cover an earlier label. Paint takes the index range
 * from GetVisibleSpan and works in the area's own pixels between ClipAndTranslate and the closing
 * cairo_restore.
 */
#include "grlib/elements/stickgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <numbers>

VStickGraph::VStickGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                         std::uint32_t flaggedColor, double width, int clipMode, bool showLabels)
    : VDataElement(std::move(provider), std::move(axes)), color(color), flaggedColor(flaggedColor), width(width),
      clipMode(clipMode), showLabels(showLabels)
{
}

void VStickGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    // Leaves before ClipAndTranslate, so there is no state to restore on this path.
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    axes.GetArea()->ClipAndTranslate(cr, clipMode);
    // The path is not part of the state that cairo saves; without this, leftovers of earlier
    // drawing would be stroked with the first stick.
    cairo_new_path(cr);
    const double y0 = axes.YToPixel(0);
    const VFontFacePtr face = GetArialFont();
    for (std::size_t i = first; i <= last; ++i)
    {
        const double value = provider.GetY(i);
        // A corrupt value draws no stick; a huge one runs off the area.
        const VPixelPoint end = LimitPixel(axes.XToPixel(provider.GetX(i)), axes.YToPixel(value));
        if (!IsFinitePixel(end))
            continue;
        const double x = end.x;
        const double y = end.y;
        ApplyLineWidth(cr, axes, width);
        SetSourceColor(cr, provider.GetFlags(i) != 0 ? flaggedColor : color);
        cairo_move_to(cr, x, y0);
        cairo_line_to(cr, x, y);
        cairo_stroke(cr);
        if (showLabels)
        {
            cairo_save(cr);
            SetFont(cr, face.get(), axes.GetFontSize());
            const std::wstring label = provider.GetLabel(i);
            cairo_text_extents_t extents;
            CairoTextExtents(cr, label, extents);
            // Pixel Y grows downwards, so the negative offset lifts the label above the stick's
            // end.
            const double offset = value >= 0 ? -axes.CmToPixelsX(0.1) : axes.CmToPixelsX(0.25);
            // Turned to read upwards, the text rises to the left of its baseline; half its height
            // to the right centres it on the stick.
            cairo_move_to(cr, x + extents.height / 2, y + offset);
            SetSourceColor(cr, 0x000000FF);
            cairo_rotate(cr, -std::numbers::pi / 2);
            CairoShowText(cr, label);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}
