#pragma once

#include "baselib/math/planepoint.h"

#include <vector>

class VPiecewiseLinear;

// A rectangular weight over a window of samples (x = coordinate, y = value) whose width
// follows the spread of the values: wide where the values are calm, narrow where they swing.
class VAdaptiveWindow
{
public:
    // The width is the table's value at the spread of the values (largest minus smallest y), or
    // defaultWidth where no section of the table holds that spread. The centre is the mean of the
    // first and last sample's x; no samples give centre and spread 0.
    VAdaptiveWindow(const std::vector<VPlanePoint>& samples, const VPiecewiseLinear& widths);
    // The same from the centre and the spread, as a caller that keeps them by itself has them.
    VAdaptiveWindow(double centre, double spread, const VPiecewiseLinear& widths);

    // 1 within half the width of the centre (the ends included), else 0.
    double GetWeight(double x) const;

    double GetCentre() const { return centre; }
    double GetSpread() const { return spread; }
    double GetWidth() const { return width; }

    static constexpr double defaultWidth = 20;

private:
    double centre = 0;
    double spread = 0;
    double width = defaultWidth;
};
