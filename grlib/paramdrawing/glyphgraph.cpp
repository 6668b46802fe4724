/*
 * Returns the shared size object by reference, so callers' changes persist.
 */
#include "grlib/paramdrawing/glyphgraph.h"

#include "grlib/drawing/fontsizes.h"

VFontSizes& GetBaseGlyphSize()
{
    return VFontSizes::Instance();
}
