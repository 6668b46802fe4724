#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// Switches and kickers on the profile: a stem up from the anchor with the switch's tip and
// branches across its top; the box spans what was drawn and ends at the anchor.

VGlyphBox DrawSwitch1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch5Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch6Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch7Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// The common kicker, of the eighth switch and the second kicker.
VGlyphBox DrawSwitch8Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Each its own kicker, or the common one while the hidden setting DRAW_KICKER_GLYPH_DEFAULT is on.
VGlyphBox DrawKicker1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawKicker3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawKicker4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
