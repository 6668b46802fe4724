#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// Stations and buildings on the profile: a stem up from the anchor carrying the symbol. Where a
// symbol marks its side, side 0 draws the plain upward stem instead, side +1 marks the right and
// any other side the left. The box spans what was drawn and ends at the anchor.

VGlyphBox DrawStation0Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawStation1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawStation2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawStation3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawStation4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawStation5Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawStation6Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawStation7Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);

VGlyphBox DrawBuilding1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawBuilding2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawBuilding3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawBuilding4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
