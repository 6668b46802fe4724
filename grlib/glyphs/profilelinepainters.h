#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// Lines, bridges over the way and pipes on the profile: a stem up from the anchor carrying the
// symbol; the box spans what was drawn and ends at the anchor.

// A crossbar of 1 cm on a stem of 2.3 cm with a small circle resting on each end of it.
VGlyphBox DrawCommunicationLineProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// The same with the circles hanging below the ends.
VGlyphBox DrawPowerLineProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawFootBridgeProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawOverpassProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// A circle centred on the top of a stem of 2.5 cm; of the tubing and the first two tubes.
VGlyphBox DrawTubingProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawTube3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// The box is the stem's alone.
VGlyphBox DrawTube4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
