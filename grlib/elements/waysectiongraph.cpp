/*
 * Draws each provider point as a full-height band and, on request, writes a label in it. Paint
 * turns the start and end of a point into pixels, drops bands that miss the area, then fills,
 * outlines and labels the rest one by one. A later band and its label therefore paint over an
 * earlier one where they meet.
 */
#include "grlib/elements/waysectiongraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>

VWaySectionGraph::VWaySectionGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                   std::uint32_t color, std::uint32_t fillColor, double width, bool showLabels,
                                   bool shortLabels)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), width(width),
      showLabels(showLabels), shortLabels(shortLabels)
{
}

void VWaySectionGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    const double w = area.GetWidth();
    const double h = area.GetHeight();
    const VFontFacePtr face = GetArialFont();
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
    {
        const double b = axes.XToPixel(provider.GetX(i));
        const double d = axes.XToPixel(provider.GetX(i) + provider.GetSizeX(i));
        // The two edges may come in either order, so the test takes the larger and the smaller of
        // them.
        if (std::max(b, d) < 0 || std::min(b, d) > w)
            continue;
        cairo_rectangle(cr, b, 0, d - b, h);
        SetSourceColor(cr, fillColor);
        // The path is kept after filling because the outline below strokes the same rectangle.
        cairo_fill_preserve(cr);
        ApplyLineWidth(cr, axes, width);
        SetSourceColor(cr, color);
        cairo_stroke(cr);
        if (!showLabels)
            continue;
        SetSourceColor(cr, 0x000000FF);
        SetFont(cr, face.get(), axes.GetFontSize());
        std::wstring label = provider.GetLabel(i);
        cairo_text_extents_t extents;
        CairoTextExtents(cr, label, extents);
        const double left = std::max(0.0, b);
        const double right = std::min(w, d);
        const double room = std::fabs(right - left);
        if (shortLabels && extents.width > room)
        {
            label = provider.GetShortLabel(i);
            if (label.empty())
                continue;
            CairoTextExtents(cr, label, extents);
            if (extents.width > room)
                continue;
        }
        // Centres the text between the clamped edges: a band from -100 to 300 in an area 800 wide
        // has left 0 and right 300, so a text 100 wide starts at 100.
        cairo_move_to(cr, (left + right - extents.width) / 2, extents.height / 2 + h / 2);
        CairoShowText(cr, label);
        // Showing text leaves a current point behind; clearing it keeps it out of the next band's
        // path.
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}
