/*
 * Draws each visible item as a filled, outlined rectangle between two opposite corners, optionally
 * with its label on top. The corners come from the item's position and size in data units and are
 * converted to pixels separately. Items are painted in provider order, so a later one covers an
 * earlier one and its label where they overlap.
 */
#include "grlib/elements/squaregraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>

VSquareGraph::VSquareGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                           std::uint32_t color, std::uint32_t fillColor, double width, int clipMode, bool showLabels)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), width(width),
      clipMode(clipMode), showLabels(showLabels)
{
}

void VSquareGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    // Nothing has been saved yet, so an empty provider can leave directly.
    if (provider.GetCount() == 0)
        return;
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, clipMode);
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(provider, axes, first, last))
    {
        // The state was already saved by ClipAndTranslate, so this exit must restore it.
        cairo_restore(cr);
        return;
    }
    cairo_new_path(cr);
    ApplyLineWidth(cr, axes, width);
    // Fetched once and held here, so that the raw pointer passed to SetFont stays valid throughout
    // the loop.
    const VFontFacePtr face = GetArialFont();
    for (std::size_t i = first; i <= last; ++i)
    {
        const double x = provider.GetX(i);
        const double y = provider.GetY(i);
        // A corrupt value draws no square; a huge one runs off the area.
        const VPixelPoint corner = LimitPixel(axes.XToPixel(x), axes.YToPixel(y));
        const VPixelPoint opposite =
            LimitPixel(axes.XToPixel(x + provider.GetSizeX(i)), axes.YToPixel(y + provider.GetSizeY(i)));
        if (!IsFinitePixel(corner) || !IsFinitePixel(opposite))
            continue;
        const double x1 = corner.x;
        const double y1 = corner.y;
        const double x2 = opposite.x;
        const double y2 = opposite.y;
        const double w = x2 - x1;
        const double h = y2 - y1;
        // A zero extent becomes one pixel so that the item stays visible. Negative extents are
        // kept, and cairo draws them towards the other side: corners at y 80 and 50 give h = -30.
        cairo_rectangle(cr, x1, y1, w == 0 ? 1 : w, h == 0 ? 1 : h);
        SetSourceColor(cr, fillColor);
        // Keeps the path for the outline, which the stroke then draws and clears.
        cairo_fill_preserve(cr);
        SetSourceColor(cr, color);
        cairo_stroke(cr);
        if (showLabels)
        {
            // Confines the black colour and the font to the label.
            cairo_save(cr);
            SetSourceColor(cr, 0x000000FF);
            SetFont(cr, face.get(), axes.GetFontSize());
            const std::wstring label = provider.GetLabel(i);
            cairo_text_extents_t extents;
            CairoTextExtents(cr, label, extents);
            // Centres the label on the part inside the area: in an area 400 wide, a square from
            // -100 to 200 gets its label at 100 and not at 50.
            const double centre = (std::max(0.0, x1) + std::min(area.GetWidth(), x2)) / 2;
            // The baseline lies half the text height below the middle, which centres the letters
            // vertically.
            cairo_move_to(cr, centre - extents.width / 2, (y1 + y2) / 2 + extents.height / 2);
            CairoShowText(cr, label);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}
