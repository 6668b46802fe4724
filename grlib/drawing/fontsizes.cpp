#include "grlib/drawing/fontsizes.h"

#include "baselib/core/singleton.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>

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

namespace {

// A step down stops at the smallest size; a size already below it, as the settings gave it, stays.
void AddBoundedStep(std::atomic<double>& size, double step)
{
    double current = size.load(std::memory_order_relaxed);
    while (!size.compare_exchange_weak(current, std::max(current + step, std::min(current, VFontSizes::MIN_SIZE)),
                                       std::memory_order_relaxed))
    {
    }
}

} // namespace

void VFontSizes::AddStep(double step)
{
    AddBoundedStep(fontSize, step);
    AddBoundedStep(glyphSize, step);
}
