#pragma once

#include "calclib/options/optionset.h"

// Calculation options: curves, profile, wear, joints, station ways, image servers, imports.
class VCalcOptions : public VOptionSet
{
public:
    VCalcOptions();
    explicit VCalcOptions(const std::wstring& path);

    // Greatest gauge difference with and without load (mm): 5 under the norm document.
    double GetMaxDiffWidth() const;
    // MIN_CURVE_ANGLE (minutes of arc) minus 10 when lower is set, else plus 10.
    double GetMinCurveAngleBound(bool lower) const;
};
