#include "calclib/derived/adaptivewindow.h"

#include "baselib/math/piecewise.h"

#include <algorithm>
#include <cmath>

VAdaptiveWindow::VAdaptiveWindow(const std::vector<VPlanePoint>& samples, const VPiecewiseLinear& widths)
{
    if (!samples.empty())
    {
        centre = (samples.front().x + samples.back().x) / 2;
        const auto [lowest, highest] = std::minmax_element(
            samples.begin(), samples.end(), [](const VPlanePoint& a, const VPlanePoint& b) { return a.y < b.y; });
        spread = std::fabs(highest->y - lowest->y);
    }
    const VPiecewiseSection* section = widths.FindSection(spread);
    if (section && section->interval.Contains(spread))
        width = section->line.GetY(spread);
}

double VAdaptiveWindow::GetWeight(double x) const
{
    return std::fabs(x - centre) <= width / 2 ? 1.0 : 0.0;
}
