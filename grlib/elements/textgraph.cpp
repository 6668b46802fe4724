/*
 * Writes the labels of the visible points in index order, leaving the drawing of each to
 * PlaceLabel. Paint itself only works out the anchor, and for vertical labels on an edge it
 * carries the last X along so that each label can be pushed clear of the one before.
 */
#include "grlib/elements/textgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/placelabel.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cfloat>

VTextGraph::VTextGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, int orientation,
                       int placement)
    : VDataElement(std::move(provider), std::move(axes)), orientation(orientation), placement(placement)
{
}

void VTextGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    axes.GetArea()->ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
    SetSourceColor(cr, 0x000000FF);
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes.GetFontSize());
    // A range test: it relies on the numeric order of the placement constants between these two.
    const bool spread = orientation == LABEL_VERTICAL && placement >= LABEL_BOTTOM_INSIDE &&
                        placement <= LABEL_TOP_INSIDE;
    // The lowest finite double, so that the first label keeps its own X.
    double previous = -DBL_MAX;
    for (std::size_t i = first; i <= last; ++i)
    {
        cairo_save(cr);
        const std::wstring label = provider.GetLabel(i);
        cairo_text_extents_t extents;
        CairoTextExtents(cr, label, extents);
        double x = axes.XToPixel(provider.GetX(i) + provider.GetSizeX(i) / 2);
        const double y = axes.YToPixel(provider.GetY(i));
        if (spread)
        {
            // If 1 mm is 4 pixels and the texts are 10 high, labels at 100 and 105 stand at 100
            // and 114; a third at 140 stays there.
            x = std::max(x, previous + axes.CmToPixelsX(0.1) + extents.height);
            previous = x;
        }
        PlaceLabel(cr, GetAxes(), x, y, label, orientation, placement, 0.1);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}
