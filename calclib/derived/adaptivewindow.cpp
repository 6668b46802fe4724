/*
 * Reduces a window of samples to a centre and a spread, looks the width up once at construction,
 * and then answers weights from centre and width alone.
 */
#include "calclib/derived/adaptivewindow.h"

#include "baselib/math/piecewise.h"

#include <algorithm>
#include <cmath>

namespace {

double Centre(const std::vector<VPlanePoint>& samples)
{
    // Relies on the samples being ordered by x, since only the first and last are read.
    return samples.empty() ? 0 : (samples.front().x + samples.back().x) / 2;
}

double Spread(const std::vector<VPlanePoint>& samples)
{
    if (samples.empty())
        return 0;
    const auto [lowest, highest] = std::minmax_element(
        samples.begin(), samples.end(), [](const VPlanePoint& a, const VPlanePoint& b) { return a.y < b.y; });
    return std::fabs(highest->y - lowest->y);
}

} // namespace

VAdaptiveWindow::VAdaptiveWindow(const std::vector<VPlanePoint>& samples, const VPiecewiseLinear& widths)
    : VAdaptiveWindow(Centre(samples), Spread(samples), widths)
{
}

VAdaptiveWindow::VAdaptiveWindow(double centre, double spread, const VPiecewiseLinear& widths)
    : centre(centre), spread(spread)
{
    const VPiecewiseSection* section = widths.FindSection(spread);
    // The section found may not hold the spread, so it is checked; otherwise width keeps its
    // initial 20.
    if (section && section->interval.Contains(spread))
        width = section->line.GetY(spread);
}

double VAdaptiveWindow::GetWeight(double x) const
{
    // With centre 100 and width 20, x = 90 and 110 weigh 1 and 111 weighs 0.
    return std::fabs(x - centre) <= width / 2 ? 1.0 : 0.0;
}
