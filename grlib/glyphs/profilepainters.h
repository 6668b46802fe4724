#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>
#include <string>

class VAxes;

// The painters shared by the glyphs of the profile view and the markers other elements draw.
// Every painter draws around the origin of the context's user space, which the caller has moved
// to the object's anchor, in centimetres of the axes (y downwards), with the line width and
// colour the caller set, and returns what it drew as a glyph box in pixels. They keep nothing
// between calls.

// A stem 2.3 cm up from the anchor; the box of the stroke.
VGlyphBox DrawStemUp(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// A stem 2.3 cm down from the anchor; the box of the stroke, its bottom 2.3 cm down.
VGlyphBox DrawStemDown(cairo_t* cr, const std::shared_ptr<VAxes>& axes);

// The object's label beside a profile glyph, the origin moved to the bottom of the glyph box:
// the text before the first ";" left of the axis and the text after the last ";" right of it
// (a label without ";" is both), each reading upwards from 0.1 cm above the origin, in black
// regular Arial of the chart font size. The context's state is left as it was.
void DrawProfileLabel(cairo_t* cr, const std::shared_ptr<VAxes>& axes, const std::wstring& label, bool showFirst,
                      bool showLast);

// The kilometre-post marker hanging 1.5 cm down from the anchor: a stem ending in a circle, its
// half towards the side filled (side 0 counts as +1, any other side but +1 as the left).
VGlyphBox DrawKmMarker(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
