/*
 * Measures the text, moves cairo's current point to where its base line has to start for the
 * chosen placement, turns the context for a vertical text and shows it. The placements at the
 * area's edges take only x from the point and ignore y.
 */
#include "grlib/elements/placelabel.h"

#include "baselib/core/exception.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/cairowrappers.h"

#include <numbers>

void PlaceLabel(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double x, double y, const std::wstring& text,
                int orientation, int placement, double offset)
{
    if (!axes)
        throw NULL_POINTER_ERROR;
    cairo_text_extents_t extents;
    CairoTextExtents(cr, text, extents);
    const double w = extents.width;
    const double h = extents.height;
    // A vertical text extends w along Y and h along X, so the two change roles in the cases below.
    const bool vertical = orientation == LABEL_VERTICAL;
    // Left and right move the text sideways, the other placements up or down.
    const double d = (placement == LABEL_LEFT || placement == LABEL_RIGHT) ? axes->CmToPixelsX(offset)
                                                                           : axes->CmToPixelsY(offset);
    const double areaHeight = axes->GetAreaHeight();
    switch (placement)
    {
    case LABEL_ABOVE:
        cairo_move_to(cr, vertical ? x + h / 2 : x - w / 2, y - d);
        break;
    case LABEL_BELOW:
        // A vertical text starts at its lower end: with y = 50, d = 5 and w = 30 it begins at 85
        // and reads up to 55, still d below the point.
        cairo_move_to(cr, vertical ? x + h / 2 : x - w / 2, vertical ? y + d + w : y + h + d);
        break;
    case LABEL_LEFT:
        cairo_move_to(cr, vertical ? x - d : x - w - d, vertical ? y + w / 2 : y + h / 2);
        break;
    case LABEL_RIGHT:
        cairo_move_to(cr, vertical ? x + d + h : x + d, vertical ? y + w / 2 : y + h / 2);
        break;
    case LABEL_BOTTOM_INSIDE:
        cairo_move_to(cr, vertical ? x + h / 2 : x - w / 2, areaHeight - d);
        break;
    case LABEL_BOTTOM_OUTSIDE:
        cairo_move_to(cr, vertical ? x + h / 2 : x - w / 2, vertical ? areaHeight + d + w : areaHeight + d + h);
        break;
    case LABEL_TOP_OUTSIDE:
        cairo_move_to(cr, vertical ? x + h / 2 : x - w / 2, -d);
        break;
    case LABEL_TOP_INSIDE:
        cairo_move_to(cr, vertical ? x + h / 2 : x - w / 2, vertical ? d + w : d + h);
        break;
    default:
        break;
    }
    // Has to follow the move: the targets above are unrotated pixels, and the current point keeps
    // its place when the context turns.
    if (vertical)
        cairo_rotate(cr, -std::numbers::pi / 2);
    CairoShowText(cr, text);
}
