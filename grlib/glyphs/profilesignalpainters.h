#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// Signals, crossings, gates and joints on the profile: a mast up from the anchor carrying the
// symbol; the box spans what was drawn and ends at the anchor. The crossings with a side mark
// draw the plain upward stem for side 0, fill the right half of their disc for side +1 and the
// left one for any other side.

// A mast up to signal heads hanging from 3 cm above the anchor: one lamp, two, three, four, and
// two, two and one in three heads.
VGlyphBox DrawSign1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign5Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawGuide2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);

VGlyphBox DrawCrossing1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawCrossing2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawCrossing3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawCrossing4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);

VGlyphBox DrawGateProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawIzostyk1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawIzostyk2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawStolbik1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
