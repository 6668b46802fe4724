#include "calclib/curves/initialzeroline.h"

#include "calclib/derived/gaussianwindow.h"
#include "calclib/derived/slidingextremes.h"

#include "baselib/core/exception.h"
#include "baselib/core/sidebyside.h"
#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "baselib/stats/leastsquareswindow.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <span>
#include <thread>
#include <vector>

namespace {

// About 47.5 m of zeros go before and after the samples, so that the smoothing and the
// derivative reach the ends of the samples themselves.
constexpr double ZeroReach = 95;
// Samples closer than ZeroReach / MaxZeros are too dense to smooth.
constexpr double MaxZeros = 1e6;
constexpr double SmoothingHalfWidth = 40;
constexpr double SmoothingBandwidth = 500;
constexpr double SlopeHalfWidth = 7.5;
// The neighbourhood whose slope spread decides whether a slope still belongs to a lobe, and the
// share of that spread it must reach.
constexpr double SpreadHalfWidth = 40;
constexpr double LobeShare = 0.3;
// A run of slopes is a lobe when |sum| exceeds the first value; beyond the two largest lobes,
// one more is taken while its |sum| exceeds the second.
constexpr double MinLobeSum = 1;
constexpr double ExtraLobeSum = 15;

void Put(VLeastSquaresWindow& window, const point_t& p)
{
    window.PutXY(p.x, p.value);
}

double FrontX(const VLeastSquaresWindow& window)
{
    return window.GetFrontX();
}

double Result(const VLeastSquaresWindow& window)
{
    return window.GetLine().GetSlope();
}

// Slides the window over the series: at each point it holds the points less than halfWidth
// ahead and not more than halfWidth behind. Gives (x, the window's result) for every point
// more than halfWidth away from both ends of the series.
template <class Window, class Series>
VZeroLineTraits::VSamples Slide(const Series& series, double halfWidth, Window window)
{
    VZeroLineTraits::VSamples out;
    if (series.empty())
        return out;
    std::size_t next = 0;
    for (const point_t& point : series)
    {
        for (; next < series.size() && std::fabs(series[next].x - point.x) < halfWidth; ++next)
            Put(window, series[next]);
        while (std::fabs(FrontX(window) - point.x) > halfWidth)
            window.PopFront();
        if (std::fabs(point.x - series.front().x) > halfWidth && std::fabs(point.x - series.back().x) > halfWidth)
            out.push_back({point.x, Result(window)});
    }
    return out;
}

// The smoothing each thread takes at least, in points, and the most threads it is shared among.
constexpr std::size_t MinPointsPerThread = 250;
constexpr std::size_t MaxSmoothingThreads = 4;

// Slide with a Gaussian window of the width factor. Each point's window is a stretch of the
// series, found in one pass as the sliding window would hold it; the means of the stretches read
// nothing else and make most of the work of a zero line, so they are shared among threads.
VZeroLineTraits::VSamples GaussianSlide(const std::deque<point_t>& series, double halfWidth, double widthFactor)
{
    VZeroLineTraits::VSamples out;
    if (series.empty())
        return out;
    std::vector<VPlanePoint> points;
    points.reserve(series.size());
    for (const point_t& point : series)
        points.push_back({point.x, point.value});

    // The window of each point that gets a mean, and the point.
    std::vector<VSampleStretch> windows;
    std::vector<std::size_t> centres;
    std::size_t first = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const double x = points[i].x;
        while (next < points.size() && std::fabs(points[next].x - x) < halfWidth)
            ++next;
        while (first < next && std::fabs(points[first].x - x) > halfWidth)
            ++first;
        if (std::fabs(x - points.front().x) > halfWidth && std::fabs(x - points.back().x) > halfWidth)
        {
            windows.push_back({first, next});
            centres.push_back(i);
        }
    }

    out.resize(windows.size());
    // Each share runs beside the others; the workers read the run's own objects as this thread does.
    const auto smooth = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return;
        const std::vector<double> means = GetSlidingGaussianMeans(
            points, std::span<const VSampleStretch>(windows.data() + from, to - from), widthFactor);
        for (std::size_t k = from; k < to; ++k)
            out[k] = {points[centres[k]].x, means[k - from]};
    };
    const std::size_t threads =
        std::clamp<std::size_t>(windows.size() / MinPointsPerThread, 1,
                                std::min<std::size_t>(MaxSmoothingThreads, std::max(1u, std::thread::hardware_concurrency())));
    const std::size_t share = (windows.size() + threads - 1) / threads;
    RunSideBySide(threads, [&](std::size_t t) { smooth(t * share, std::min(windows.size(), t * share + share)); });
    return out;
}

int SlopeSign(double slope)
{
    return slope >= 0 ? 1 : -1;
}

struct VLobe
{
    double first;
    double last;
    double sum;
};

} // namespace

VZeroLineTraits::VPoints BuildInitialZeroLine(const VZeroLineTraits::VSamples& samples)
{
    VZeroLineTraits::VPoints line;
    if (samples.size() <= 9)
        return line;

    std::deque<point_t> extended(samples.begin(), samples.end());
    const double spacing = (samples.back().x - samples.front().x) / static_cast<double>(samples.size());
    if (!IsNearlyEqual(spacing, 0))
    {
        const double zeros = std::trunc(ZeroReach / (2 * std::fabs(spacing)));
        if (!(zeros <= MaxZeros))
            return line;
        for (double i = 0; i < zeros; ++i)
        {
            extended.push_back({extended.back().x + spacing, 0});
            extended.push_front({extended.front().x - spacing, 0});
        }
    }

    const VZeroLineTraits::VSamples smoothed =
        GaussianSlide(extended, SmoothingHalfWidth, SmoothingBandwidth);
    const VZeroLineTraits::VSamples slopes = Slide(smoothed, SlopeHalfWidth, VLeastSquaresWindow());

    for (const double x : FindBreakpoints(slopes))
    {
        const auto sample =
            std::find_if(samples.begin(), samples.end(), [x](const point_t& s) { return IsNearlyEqual(s.x, x); });
        if (sample != samples.end())
            line.push_back({x, sample->value});
    }
    if (line.empty())
        return line;
    line.front().value = 0;
    line.back().value = 0;
    for (std::size_t k = 1; 2 * k + 2 <= line.size(); ++k)
    {
        const double mean = (line[2 * k - 1].value + line[2 * k].value) / 2;
        line[2 * k - 1].value = mean;
        line[2 * k].value = mean;
    }
    return line;
}

std::vector<double> FindBreakpoints(const VZeroLineTraits::VSamples& slopes)
{
    std::vector<VLobe> lobes;
    VZeroLineTraits::VSamples run;
    const auto closeRun = [&lobes, &run] {
        double sum = 0;
        for (const point_t& p : run)
            sum += p.value;
        if (std::fabs(sum) > MinLobeSum)
            lobes.push_back({run.front().x, run.back().x, sum});
        run.clear();
    };

    // The neighbourhood of point i is [from, to); it always holds point i itself. Its ends only
    // move on, so its extremes are kept as it slides, unless a slope is no number and orders with
    // nothing: then each neighbourhood is compared anew.
    const bool ordered = std::none_of(slopes.begin(), slopes.end(), [](const point_t& p) { return std::isnan(p.value); });
    VSlidingExtremes extremes;
    std::size_t from = 0;
    std::size_t to = 0;
    for (std::size_t i = 0; i < slopes.size(); ++i)
    {
        const point_t& point = slopes[i];
        while (slopes[from].x < point.x - SpreadHalfWidth)
            ++from;
        const std::size_t taken = to;
        to = std::max(to, i + 1);
        while (to < slopes.size() && slopes[to].x <= point.x + SpreadHalfWidth)
            ++to;
        double spread = 0;
        if (ordered)
        {
            for (std::size_t k = taken; k < to; ++k)
                extremes.Push(k, slopes[k].value);
            extremes.DropBefore(from);
            spread = extremes.Highest() - extremes.Lowest();
        }
        else
        {
            const auto [lowest, highest] =
                std::minmax_element(slopes.begin() + from, slopes.begin() + to,
                                    [](const point_t& a, const point_t& b) { return a.value < b.value; });
            spread = highest->value - lowest->value;
        }

        if (!run.empty())
        {
            if (SlopeSign(point.value) == SlopeSign(run.back().value) && std::fabs(point.value) >= LobeShare * spread)
            {
                run.push_back(point);
                continue;
            }
            closeRun();
        }
        run.push_back(point);
    }
    if (!run.empty())
        closeRun();

    std::vector<double> breakpoints;
    if (lobes.size() < 2)
        return breakpoints;
    std::stable_sort(lobes.begin(), lobes.end(),
                     [](const VLobe& a, const VLobe& b) { return std::fabs(a.sum) > std::fabs(b.sum); });
    std::size_t taken = 2;
    while (taken < lobes.size() && std::fabs(lobes[taken].sum) > ExtraLobeSum)
        ++taken;
    for (std::size_t i = 0; i < taken; ++i)
    {
        breakpoints.push_back(lobes[i].first);
        breakpoints.push_back(lobes[i].last);
    }
    std::sort(breakpoints.begin(), breakpoints.end());
    return breakpoints;
}

int GetRangeSign(const VZeroLineTraits::VPoints& points, std::size_t first, std::size_t last)
{
    if (first > last)
        return 0;
    if (last >= points.size())
        throw OUT_OF_BOUNDS_ERROR;
    bool positive = false;
    bool negative = false;
    for (std::size_t i = first; i <= last; ++i)
    {
        const double value = points[i].value;
        positive = positive || value > 0;
        negative = negative || value < 0;
    }
    if (positive == negative)
        return 0;
    return positive ? 1 : -1;
}
