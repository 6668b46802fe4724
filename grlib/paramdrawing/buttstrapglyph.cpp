#include "grlib/paramdrawing/buttstrapglyph.h"

#include "grlib/axes/axes.h"

#include <cmath>

VGlyphBox VButtStrapGlyph::Draw(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    const double size = axes->GetGlyphSizeCm();
    const double w = std::ceil(axes->CmToPixelsX(size * 0.5));
    const double h = std::ceil(axes->CmToPixelsY(size / 6));
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2, -h);
    cairo_line_to(cr, w / 2, -h);
    cairo_move_to(cr, -w, 0);
    cairo_line_to(cr, w, 0);
    cairo_move_to(cr, -w / 2, h);
    cairo_line_to(cr, w / 2, h);
    cairo_stroke(cr);
    // The strokes' own extents with butt caps: cairo's stroke extents are snapped to its pixel
    // grid and may leave out half a line.
    const double half = cairo_get_line_width(cr) / 2;
    return {-w, -h - half, w, h + half};
}
