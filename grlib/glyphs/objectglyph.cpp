/*
 * Supplies the answers a glyph class inherits unless it overrides them, and the fallback glyph,
 * which holds no state of its own and hands both drawings to the shared painters.
 */
#include "grlib/glyphs/objectglyph.h"

#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/profilepainters.h"

bool VObjectGlyph::IsSpreadOnProfile() const
{
    return true;
}

bool VObjectGlyph::ShowNameOnProfile() const
{
    return true;
}

bool VObjectGlyph::ShowCoordinateOnProfile() const
{
    return true;
}

bool VObjectGlyph::ShowNameOnPlan() const
{
    return false;
}

VGlyphBox VDefaultGlyph::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemUp(cr, axes);
}

VGlyphBox VDefaultGlyph::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawEmptyGlyph(cr, axes);
}
