/*
 * Adds a fixed step, positive or negative, to the font sizes shared process-wide.
 */
#include "grlib/actions/changefontsize.h"

#include "grlib/drawing/fontsizes.h"

VChangeFontSize::VChangeFontSize(double step, const std::wstring& name) : step(step)
{
    SetName(name);
}

void VChangeFontSize::Execute()
{
    VFontSizes::Instance().AddStep(step);
}
