#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// The bridges on the profile: a deck below the anchor as long as the object (its length in data
// units, drawn in steps of 0.3 cm of the horizontal conversion, 1.2 cm for the truss, never less
// than one step) and a stem down to 2.3 cm, where the box ends. Only the part of a deck within
// the context's clip is built, so that a long deck on a fine scale costs no more than a short one.

VGlyphBox DrawBridge1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
VGlyphBox DrawBridge2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
VGlyphBox DrawBridge3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
VGlyphBox DrawBridge4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
