#include "grlib/drawing/fontsizes.h"

#include "baselib/core/singleton.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

VFontSizes::VFontSizes()
    : fontSize(DebugOptionValue<debugtags::BASE_FONT_SIZE>()),
      glyphSize(DebugOptionValue<debugtags::BASE_GLYPH_SIZE>())
{
}

VFontSizes& VFontSizes::Instance()
{
    return VSingleton<VFontSizes>::Instance();
}

void VFontSizes::Set(double font, double glyph)
{
    fontSize.store(font, std::memory_order_relaxed);
    glyphSize.store(glyph, std::memory_order_relaxed);
}

void VFontSizes::AddStep(double step)
{
    fontSize.fetch_add(step, std::memory_order_relaxed);
    glyphSize.fetch_add(step, std::memory_order_relaxed);
}
