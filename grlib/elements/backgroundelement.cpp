/*
 * Paints through cairo_paint, which covers the current clip and needs no path.
 */
#include "grlib/elements/backgroundelement.h"

#include "grlib/drawing/cairohelpers.h"

VBackgroundElement::VBackgroundElement(std::uint32_t color) : color(color)
{
}

void VBackgroundElement::Paint(cairo_t* cr)
{
    SetSourceColor(cr, color);
    cairo_paint(cr);
}
