/*
 * Scans both rails' accelerations once, merges nearby frames that reach the cut-off into peaks
 * kept in frame order, and formats a peak's value for one rail as HTML text.
 */
#include "calclib/reports/axleboxpeak.h"

#include "baselib/text/classicformat.h"

#include <algorithm>
#include <limits>

std::wstring VAxleboxPeak::GetSideText(int side) const
{
    const double value = side == -1 ? left : side == 1 ? right : 0;
    const std::wstring text = (ClassicFormat(L"%.2f") % value).str();
    // The unrounded value decides on bold type: 5.996 prints as 6.00 but stays plain.
    return value >= cutOff ? L"<strong>" + text + L"</strong>" : text;
}

std::deque<VAxleboxPeak> FindAxleboxPeaks(std::span<const float> left, std::span<const float> right,
                                          std::span<const double> coordinates, std::span<const float> speed)
{
    std::deque<VAxleboxPeak> peaks;
    const std::size_t count = std::min({left.size(), right.size(), coordinates.size()});
    // Most frames lie well below the cut-off: a comparison in m/s², a little under the exact
    // bound, passes them over before the division that decides.
    constexpr float below = static_cast<float>(0.999 * VAxleboxPeak::CUT_OFF * VAxleboxPeak::G);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (left[i] < below && right[i] < below)
            continue;
        const double l = left[i] / VAxleboxPeak::G;
        const double r = right[i] / VAxleboxPeak::G;
        if (l < VAxleboxPeak::CUT_OFF && r < VAxleboxPeak::CUT_OFF)
            continue;
        const double x = coordinates[i];
        if (peaks.empty() || x - peaks.back().coordinate > VAxleboxPeak::JOIN_DISTANCE)
        {
            // A speed channel shorter than the others also gives NaN for peaks that begin beyond
            // its end.
            const double v = i < speed.size() ? speed[i] : std::numeric_limits<double>::quiet_NaN();
            peaks.push_back({VAxleboxPeak::CUT_OFF, x, l, r, v});
            continue;
        }
        VAxleboxPeak& peak = peaks.back();
        // The joining distance is measured from this moving midpoint, not from the last frame.
        // Frames at 100, 101 and 102 m move it to 100.5 and then 101.25, the third joining at
        // exactly 1.5 m.
        peak.coordinate = (peak.coordinate + x) / 2;
        peak.left = std::max(peak.left, l);
        peak.right = std::max(peak.right, r);
    }
    return peaks;
}
