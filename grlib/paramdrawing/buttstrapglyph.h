#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// The joint bar (butt strap) over a rail joint: a long stroke along the rail between two short
// ones above and below it. With s the base glyph size in centimetres, the long stroke is s wide,
// the short ones half of that, and they lie s / 6 above and below; both lengths are rounded up to
// whole pixels so that the three strokes stay apart on a coarse screen.
struct VButtStrapGlyph
{
    // Strokes the glyph around the origin with the context's colour and line width and returns
    // the extents of the strokes, line width included.
    static VGlyphBox Draw(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
};
