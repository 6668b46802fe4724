#pragma once

#include "grlib/actions/action.h"

#include <string>

// Makes the chart's texts and symbols larger or smaller: adds the step, in centimetres, to the
// text and to the symbol size of the process (VFontSizes) for the rest of the run; the settings
// file is not written. A step down stops at VFontSizes::MIN_SIZE, so the texts neither vanish nor
// turn upside down. Always enabled.
class VChangeFontSize : public VAction
{
public:
    VChangeFontSize(double step, const std::wstring& name);

    void Execute() override;

private:
    double step;
};
