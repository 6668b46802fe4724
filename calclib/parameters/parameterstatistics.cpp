// The statistics of the per-frame arrays: VParameter's statistics and the steps of a coordinate
// array. The loading and correcting operations are in parameter.cpp and templateparameter.cpp.

#include "baselib/core/exception.h"
#include "baselib/math/circle.h"
#include "baselib/math/numeric.h"
#include "baselib/math/piecewise.h"
#include "baselib/signal/findextremum.h"
#include "baselib/signal/findwave.h"
#include "baselib/signal/wave.h"
#include "baselib/stats/leastsquareswindow.h"
#include "baselib/stats/runningstat.h"
#include "calclib/derived/adaptivewindow.h"
#include "calclib/parameters/parameter.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/p_square_quantile.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// The extremes of the values with NaN skipped; {NaN, NaN} when there is no other value. Every
// chart of a trip opens with this scan of whole parameters: eight independent lanes without a
// branch per value keep it at memory speed, where a compare-and-branch mispredicts on measured
// data.
std::pair<float, float> MinMaxSkippingNaN(std::span<const float> values)
{
    constexpr std::size_t LANES = 8;
    std::array<float, LANES> lowest;
    std::array<float, LANES> highest;
    // The infinities are neutral starts: any finite value replaces them. A comparison with NaN is
    // false, so a NaN leaves its lane as it was without a test of its own.
    lowest.fill(std::numeric_limits<float>::infinity());
    highest.fill(-std::numeric_limits<float>::infinity());
    std::size_t i = 0;
    for (; i + LANES <= values.size(); i += LANES)
        for (std::size_t k = 0; k < LANES; ++k)
        {
            const float v = values[i + k];
            lowest[k] = v < lowest[k] ? v : lowest[k];
            highest[k] = v > highest[k] ? v : highest[k];
        }
    // Fewer than eight values remain here, so k stays within the lanes. Of 19 values, the blocks
    // take 0 to 15 and the tail puts 16, 17 and 18 into lanes 0, 1 and 2.
    for (std::size_t k = 0; i < values.size(); ++i, ++k)
    {
        const float v = values[i];
        lowest[k] = v < lowest[k] ? v : lowest[k];
        highest[k] = v > highest[k] ? v : highest[k];
    }
    const float low = *std::min_element(lowest.begin(), lowest.end());
    const float high = *std::max_element(highest.begin(), highest.end());
    // The lows can stay above the highs only when no lane took a value, that is for an empty span
    // or one of NaN alone.
    if (low > high)
        return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    return {low, high};
}

namespace acc = boost::accumulators;

// Count, mean, extremes and running variance of a stream of values, and the P-square median
// when it is asked for: the estimate costs more than all the rest together.
template <bool withMedian>
class VValueSummary
{
public:
    // The median accumulator is built in both variants, but it is fed and read only when
    // withMedian is true; without it the median is reported as 0.
    VValueSummary() : median(acc::quantile_probability = 0.5) {}

    void Add(double x)
    {
        stat.Add(x);
        if constexpr (withMedian)
            median(x);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }

    VParameterStatistics Get() const
    {
        // Without a value the extremes still hold their starting limits, so a default result is
        // returned instead of them.
        if (stat.GetCount() == 0)
            return {};
        const double middle = withMedian ? acc::p_square_quantile(median) : 0.0;
        // The initialisers follow the order of the fields of VParameterStatistics, with the
        // highest value ahead of the lowest; exchanging them would compile and swap the extremes.
        return {stat.GetCount(), stat.GetMean(), middle, highest, lowest, stat.GetVariance()};
    }

private:
    VRunningStat stat;
    acc::accumulator_set<double, acc::stats<acc::tag::p_square_quantile>> median;
    double lowest = std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::lowest();
};

// Both ends are included and nothing is checked here: the callers must have made sure that to is
// below the number of values.
template <bool withMedian>
VParameterStatistics SummaryIf(std::span<const float> values, std::size_t from, std::size_t to,
                               const VFramePredicate& predicate)
{
    VValueSummary<withMedian> summary;
    for (std::size_t k = from; k <= to; ++k)
        if (predicate(k))
            summary.Add(values[k]);
    return summary.Get();
}

double Sign(double x)
{
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

} // namespace

// Data span and maintenance

std::int64_t VParameter::GetFirstNonZero() const
{
    // The scan result is stored from a const method, so whatever changes the values has to reset
    // it. The stored index is also compared with the count, and one that no longer fits is
    // computed anew. A NaN differs from 0 and therefore counts as data.
    const std::int64_t count = static_cast<std::int64_t>(values.size());
    // -2 is "not computed yet"; -1, a parameter without a non-zero value, is kept as well, so
    // that such a parameter is not scanned whole again on every call.
    if (firstNonZero == -1 || (firstNonZero >= 0 && firstNonZero < count))
        return firstNonZero;
    firstNonZero = -1;
    for (std::int64_t k = 0; k < count; ++k)
        if (values[static_cast<std::size_t>(k)] != 0)
        {
            firstNonZero = k;
            break;
        }
    return firstNonZero;
}

std::int64_t VParameter::GetLastNonZero() const
{
    const std::int64_t count = static_cast<std::int64_t>(values.size());
    // -2 is "not computed yet"; -1, a parameter without a non-zero value, is kept as well, so
    // that such a parameter is not scanned whole again on every call.
    if (lastNonZero == -1 || (lastNonZero >= 0 && lastNonZero < count))
        return lastNonZero;
    lastNonZero = -1;
    for (std::int64_t k = count - 1; k >= 0; --k)
        if (values[static_cast<std::size_t>(k)] != 0)
        {
            lastNonZero = k;
            break;
        }
    return lastNonZero;
}

// The data span runs from the first to the last non-zero value, so zeros between them are inside
// while leading and trailing zeros are not. For 0, 0, 4, 0, 5, 0 the frames 2 to 4 are inside, the
// zero of frame 3 included.
bool VParameter::IsInsideData(std::size_t index) const
{
    const std::int64_t first = GetFirstNonZero();
    if (first < 0 || index >= values.size())
        return false;
    return static_cast<std::size_t>(first) <= index && index <= static_cast<std::size_t>(GetLastNonZero());
}

void VParameter::SetValues(std::span<const float> source)
{
    // The array keeps its length: a longer source is read only as far as the values go, and a
    // shorter one is refused before anything is written.
    if (source.size() < values.size())
        throw std::length_error("VParameter::SetValues: too few values");
    std::copy_n(source.begin(), values.size(), values.begin());
    ResetCaches();
}

void VParameter::Reverse()
{
    std::reverse(values.begin(), values.end());
    // The first and last non-zero frames and other results kept from the old order no longer hold
    // once the values are turned.
    ResetCaches();
}

// Windows

std::pair<std::size_t, std::size_t> VParameter::FindWindow(std::size_t i, double length,
                                                           const VCoordinateParameter& coordinate, bool clamp)
{
    // A frame without a coordinate gives two equal indices. Callers that require the first to be
    // below the second thus treat it as an empty window.
    if (i >= coordinate.GetCount())
        return {parameterNoIndex, parameterNoIndex};
    const auto [behind, ahead] = coordinate.FindIndexWindow(coordinate.GetItem(i), length, clamp);
    // The statistics walk a window from its first frame to its last: on the falling coordinates
    // of a ride against the kilometres the end ahead along the coordinate comes first.
    return coordinate.IsFalling() ? std::make_pair(ahead, behind) : std::make_pair(behind, ahead);
}

double VParameter::TimeWindowLength(std::size_t i, double seconds, const VParameter& speed)
{
    if (i >= speed.GetCount())
        return std::numeric_limits<double>::quiet_NaN();
    // The factor 1000 / 3600 turns kilometres per hour into metres per second: 36 over 10 seconds
    // gives 100. The absolute value keeps the length positive for a negative speed.
    return std::fabs(speed.GetItem(i) * seconds * 1000 / 3600);
}

// Means

double VParameter::SumForMean(std::size_t from, std::size_t to) const
{
    // With caching on, the sum comes from meanWindow, which is handed the values and the closed
    // range; otherwise the range is added up again on each call. Both ends must already be
    // checked, because the plain loop indexes without a test.
    if (meanCaching)
        return meanWindow.Get(values, static_cast<std::int64_t>(from), static_cast<std::int64_t>(to));
    double sum = 0;
    for (std::size_t k = from; k <= to; ++k)
        sum += values[k];
    return sum;
}

double VParameter::GetMean(std::size_t from, std::size_t to) const
{
    // Both ends must lie in the data span, so a range that reaches into the leading or trailing
    // zeros gives 0 instead of a mean pulled towards zero. A single frame, from equal to to, gives
    // 0 as well.
    if (from >= to || to >= values.size() || !IsInsideData(from) || !IsInsideData(to))
        return 0;
    return SumForMean(from, to) / static_cast<double>(to - from + 1);
}

double VParameter::GetTotalMean() const
{
    const std::int64_t first = GetFirstNonZero();
    // The test precedes the casts: -1, for a parameter without a non-zero value, would become a
    // huge unsigned index.
    if (first < 0)
        return 0;
    return GetMean(static_cast<std::size_t>(first), static_cast<std::size_t>(GetLastNonZero()));
}

double VParameter::GetMeanAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const
{
    // The window is not clamped. Where no full window exists, the outcome rests on the range tests
    // of GetMean.
    const auto [a, b] = FindWindow(i, length, coordinate, false);
    return GetMean(a, b);
}

double VParameter::GetMeanOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                                   const VParameter& speed) const
{
    return GetMeanAround(i, TimeWindowLength(i, seconds, speed), coordinate);
}

double VParameter::GetDeviationFromMeanAround(std::size_t i, double length,
                                              const VCoordinateParameter& coordinate) const
{
    const double mean = GetMeanAround(i, length, coordinate);
    // GetMean reports an unusable window as 0, so a mean of 0 is read as "no mean" and gives no
    // deviation.
    return mean != 0 ? values.at(i) - mean : 0;
}

double VParameter::GetMeanAbs(std::size_t from, std::size_t to) const
{
    if (from >= to || to >= values.size() || !IsInsideData(from) || !IsInsideData(to))
        return 0;
    double sum = 0;
    for (std::size_t k = from; k <= to; ++k)
        sum += std::fabs(values[k]);
    return sum / static_cast<double>(to - from + 1);
}

double VParameter::GetMeanIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const
{
    // The range is not compared with the data span here, unlike in GetMean: the predicate alone
    // decides which zeros count.
    if (!loaded || from >= to || to >= values.size())
        return 0;
    VRunningStat stat;
    for (std::size_t k = from; k <= to; ++k)
        if (predicate(k))
            stat.Add(values[k]);
    return stat.GetCount() == 0 ? 0 : stat.GetMean();
}

double VParameter::GetValidMean(std::size_t from, std::size_t to) const
{
    if (from >= to || to >= values.size())
        return 0;
    return GetMeanIf(from, to, [this](std::size_t k) { return !IsCorrupt(k); });
}

// Differs from GetValidMean in its edges: a single frame is accepted, the parameter need not be
// loaded, and a valid frame beyond the values makes at() throw instead of giving 0.
double VParameter::GetMeanOfValid(std::size_t from, std::size_t to) const
{
    if (to < from)
        return 0;
    float sum = 0;
    std::size_t n = 0;
    for (std::size_t k = from; k <= to; ++k)
        if (!IsCorrupt(k))
        {
            sum += values.at(k);
            ++n;
        }
    return n == 0 ? 0 : sum / static_cast<double>(n);
}

namespace {

// How many frames of a range have a property, in constant time: the counts summed from the first.
class VPrefixCount
{
public:
    template <class Has>
    VPrefixCount(std::size_t count, Has has) : sums(count + 1, 0)
    {
        // sums[k] is the number of frames with the property among the first k. With the property
        // at frames 1 and 3 of four the sums are 0, 0, 1, 1, 2, and In(1, 3) is sums[4] - sums[1]
        // = 2. The b passed to In must be below the count.
        for (std::size_t k = 0; k < count; ++k)
            sums[k + 1] = sums[k] + (has(k) ? 1 : 0);
    }
    // Over [a, b], the ends included; 0 for b < a.
    std::size_t In(std::size_t a, std::size_t b) const { return b < a ? 0 : sums[b + 1] - sums[a]; }

private:
    std::vector<std::size_t> sums;
};

// The largest and smallest value of a window of frames moving forward: the frames that can still
// be either, in the order of their frames.
class VSlidingExtremes
{
public:
    explicit VSlidingExtremes(const std::vector<float>& values) : values(values) {}

    // Moves to [a, b]; a window that moved back, or after Forget, starts afresh.
    void Move(std::size_t a, std::size_t b)
    {
        // The queues can only move forward, so a window whose start or end lies before that of the
        // last one is rebuilt from a. Windows that advance push each frame once, which keeps a
        // whole pass linear in the number of frames.
        if (!kept || a < first || b + 1 < next)
        {
            high.clear();
            low.clear();
            next = a;
            kept = true;
        }
        // When the window has jumped past frames never read, they are skipped; the entries still
        // queued lie before a and are dropped below.
        next = std::max(next, a);
        for (; next <= b; ++next)
        {
            const float value = values[next];
            // An earlier frame that is not larger can never again be the maximum, since the new
            // one stays in the window longer. For 5, 3, 4 the queue of highs ends as frames 0 and
            // 2 and the queue of lows as frames 1 and 2, so the fronts give 5 and 3.
            while (!high.empty() && values[high.back()] <= value)
                high.pop_back();
            high.push_back(next);
            while (!low.empty() && values[low.back()] >= value)
                low.pop_back();
            low.push_back(next);
        }
        first = a;
        // Frame b is the last one queued and is not before a, so it stops both loops and the
        // fronts exist. This needs a <= b.
        while (high.front() < a)
            high.pop_front();
        while (low.front() < a)
            low.pop_front();
    }
    void Forget() { kept = false; }
    double GetHigh() const { return values[high.front()]; }
    double GetLow() const { return values[low.front()]; }

private:
    // Only a reference is held: the values must outlive this object and stay unchanged while
    // windows are moved.
    const std::vector<float>& values;
    std::deque<std::size_t> high;
    std::deque<std::size_t> low;
    std::size_t first = 0;
    std::size_t next = 0;
    bool kept = false;
};

// The first k of [from, to) for which before(k) is false, before being true for a leading run.
template <class Before>
std::size_t FirstAfter(std::size_t from, std::size_t to, Before before)
{
    // A binary search: the answer stays within [from, to], and to itself comes back when before
    // holds throughout. The midpoint is formed from the difference, so the sum of two large
    // indices cannot overflow.
    while (from < to)
    {
        const std::size_t middle = from + (to - from) / 2;
        if (before(middle))
            from = middle + 1;
        else
            to = middle;
    }
    return from;
}

} // namespace

VPoint VParameter::GetAdaptiveMean(std::size_t i, double length, const VCoordinateParameter& coordinate,
                                   const VPiecewiseLinear& baseTable) const
{
    // The result when there is no mean: the value 0 with the corrupt mark set, so a caller can
    // tell it from a real mean of 0 over valid frames.
    const VPoint none(static_cast<double>(i), 0, true);
    const auto [a, b] = FindWindow(i, length, coordinate, false);
    if (a >= b || b >= values.size())
        return none;
    std::vector<VPlanePoint> points;
    bool anyCorrupt = false;
    for (std::size_t k = a; k <= b; ++k)
    {
        // A corrupt frame still takes part in the weighted mean with its stored value; it only
        // marks the result as corrupt. ForEachAdaptiveMean keeps the same rule.
        points.push_back({coordinate.GetItem(k), values[k]});
        anyCorrupt = anyCorrupt || IsCorrupt(k);
    }
    const VAdaptiveWindow window(points, baseTable);
    double weightedSum = 0;
    double weights = 0;
    for (const VPlanePoint& point : points)
    {
        const double weight = window.GetWeight(point.x);
        weightedSum += weight * point.y;
        weights += weight;
    }
    // A base narrower than the spacing of the frames can leave every frame outside: no mean.
    if (weights == 0)
        return none;
    return VPoint(static_cast<double>(i), weightedSum / weights, anyCorrupt);
}

// Gives take, once and in ascending order, a point for each frame of [from, to) that is wanted,
// with the mean GetAdaptiveMean would find. Instead of collecting the points of every window it
// keeps prefix counts and sliding extremes, and it searches for the frames that have weight. A
// change to the rules of one method has to be made in the other too.
void VParameter::ForEachAdaptiveMean(std::size_t from, std::size_t to, double length,
                                     const VCoordinateParameter& coordinate, const VPiecewiseLinear& baseTable,
                                     const VFramePredicate& wanted,
                                     const std::function<void(std::size_t, const VPoint&)>& take) const
{
    const std::size_t count = values.size();
    // The coordinate may be shorter than the values; frames from placed on have no coordinate, so
    // the tests below must not ask for one.
    const std::size_t placed = std::min(count, coordinate.GetCount());
    const VPrefixCount corrupt(count, [this](std::size_t k) { return IsCorrupt(k); });
    // A window holding a value or coordinate that is not finite, or coordinates that turn back,
    // is left to GetAdaptiveMean: the shortcuts below need plain numbers in order.
    const VPrefixCount unusual(count, [&](std::size_t k) {
        return !std::isfinite(values[k]) || (k < placed && !std::isfinite(coordinate.GetItem(k)));
    });
    // Entry k describes the step from frame k to k + 1. The steps inside a window [a, b] are
    // therefore a to b - 1, the range asked for below.
    const VPrefixCount rising(count, [&](std::size_t k) {
        return k + 1 < placed && coordinate.GetItem(k + 1) > coordinate.GetItem(k);
    });
    const VPrefixCount falling(count, [&](std::size_t k) {
        return k + 1 < placed && coordinate.GetItem(k + 1) < coordinate.GetItem(k);
    });
    VSlidingExtremes extremes(values);
    for (std::size_t i = from; i < to; ++i)
    {
        if (!wanted(i))
            continue;
        const auto [a, b] = FindWindow(i, length, coordinate, false);
        if (a >= b || b >= count)
        {
            take(i, VPoint(static_cast<double>(i), 0, true));
            continue;
        }
        // Equal neighbouring coordinates count in neither direction, so a window without a falling
        // step is "up" even when some coordinates repeat. A window with both rising and falling
        // steps is not ordered and takes the slow path.
        const bool up = falling.In(a, b - 1) == 0;
        if (unusual.In(a, b) > 0 || (!up && rising.In(a, b - 1) > 0))
        {
            // The frames handed to GetAdaptiveMean did not pass through the queues, so the next
            // ordered window is built afresh.
            extremes.Forget();
            take(i, GetAdaptiveMean(i, length, coordinate, baseTable));
            continue;
        }
        extremes.Move(a, b);
        // In ordered coordinates the two end frames hold the smallest and largest coordinate, so
        // their midpoint is the centre. The window is then built from this centre and the swing of
        // the values, without a list of points.
        const double centre = (coordinate.GetItem(a) + coordinate.GetItem(b)) / 2;
        const VAdaptiveWindow window(centre, std::fabs(extremes.GetHigh() - extremes.GetLow()), baseTable);
        // The frames of weight 1 lie between those outside it on the side of the window's first
        // frame and those outside it on the side of its last.
        const auto outside = [&](std::size_t k, bool firstSide) {
            // For rising coordinates the side of the first frame is below the centre, for falling
            // ones above it; comparing up with firstSide covers both. With falling 30, 20, 10 the
            // centre is 20 and the first side is x > 20. The side test is needed because weight 0
            // occurs at both ends, and a search needs one unbroken leading run.
            const double x = coordinate.GetItem(k);
            return (up == firstSide ? x < centre : x > centre) && window.GetWeight(x) == 0;
        };
        // Two searches bound the frames that have weight: the first passes those outside on the
        // first side, the second starts there and stops at the first one outside on the last side.
        // What is left out has weight 0 and would add nothing to either sum.
        const std::size_t weighedFrom = FirstAfter(a, b + 1, [&](std::size_t k) { return outside(k, true); });
        const std::size_t weighedTo =
            FirstAfter(weighedFrom, b + 1, [&](std::size_t k) { return !outside(k, false); });
        double weightedSum = 0;
        double weights = 0;
        for (std::size_t k = weighedFrom; k < weighedTo; ++k)
        {
            const double weight = window.GetWeight(coordinate.GetItem(k));
            weightedSum += weight * static_cast<double>(values[k]);
            weights += weight;
        }
        // The corrupt mark looks at the whole window [a, b], not just at the weighed frames, as
        // GetAdaptiveMean does. The weights are tested first because they are the divisor.
        if (weights == 0)
            take(i, VPoint(static_cast<double>(i), 0, true));
        else
            take(i, VPoint(static_cast<double>(i), weightedSum / weights, corrupt.In(a, b) > 0));
    }
}

// Extremes

double VParameter::GetMax(std::size_t from, std::size_t to) const
{
    // The range is half-open here, unlike the closed ranges of the means: to is not read, and an
    // end beyond the values is cut. Nothing left gives 0.
    to = std::min(to, values.size());
    if (from >= to)
        return 0;
    return *std::max_element(values.begin() + static_cast<std::ptrdiff_t>(from),
                             values.begin() + static_cast<std::ptrdiff_t>(to));
}

double VParameter::GetMin(std::size_t from, std::size_t to) const
{
    to = std::min(to, values.size());
    if (from >= to)
        return 0;
    return *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(from),
                             values.begin() + static_cast<std::ptrdiff_t>(to));
}

double VParameter::GetMaxAbs(std::size_t from, std::size_t to) const
{
    if (values.empty())
        return 0;
    to = std::min(to, values.size());
    // An empty range inside existing data gives the smallest positive normal float, not 0, and
    // GetMinAbs gives the largest float; only a parameter without values gives 0. The test must
    // come before GetMaxAbsIndex, which returns from unchanged for an empty range.
    if (from >= to)
        return std::numeric_limits<float>::min();
    return std::fabs(values[GetMaxAbsIndex(from, to)]);
}

double VParameter::GetMinAbs(std::size_t from, std::size_t to) const
{
    if (values.empty())
        return 0;
    to = std::min(to, values.size());
    if (from >= to)
        return std::numeric_limits<float>::max();
    // Starting from the value of the first frame needs the range to be non-empty, which the test
    // above ensures.
    float smallest = std::fabs(values[from]);
    for (std::size_t k = from + 1; k < to; ++k)
        smallest = std::min(smallest, std::fabs(values[k]));
    return smallest;
}

std::size_t VParameter::GetMaxAbsIndex(std::size_t from, std::size_t to) const
{
    to = std::min(to, values.size());
    std::size_t index = from;
    // Only a strictly larger magnitude moves the index, so of -4 and 4 the earlier frame is kept.
    for (std::size_t k = from + 1; k < to; ++k)
        if (std::fabs(values[k]) > std::fabs(values[index]))
            index = k;
    return index;
}

void VParameter::ComputeTotalExtremes() const
{
    // Both results are set before the early returns, so a parameter without data is remembered as
    // 0 and 0 and not scanned again. One scan fills both, whichever of GetTotalMax and GetTotalMin
    // asks first.
    totalMin = 0;
    totalMax = 0;
    const std::int64_t first = GetFirstNonZero();
    if (first < 0)
        return;
    const std::int64_t to = std::min<std::int64_t>(GetLastNonZero(), static_cast<std::int64_t>(values.size()));
    if (first >= to)
        return;
    const auto [lowest, highest] =
        MinMaxSkippingNaN(std::span<const float>(values).subspan(static_cast<std::size_t>(first),
                                                                 static_cast<std::size_t>(to - first)));
    // When the scanned values are all NaN, the stored extremes are NaN; they still count as
    // computed.
    totalMin = lowest;
    totalMax = highest;
}

double VParameter::GetTotalMax() const
{
    if (!totalMax)
        ComputeTotalExtremes();
    return *totalMax;
}

double VParameter::GetTotalMin() const
{
    if (!totalMin)
        ComputeTotalExtremes();
    return *totalMin;
}

double VParameter::GetMaxAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const
{
    const auto [start, end] = FindWindow(i, length, coordinate, true);
    return GetMax(start, end);
}

double VParameter::GetMaxIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const
{
    // The extreme is picked from the full summary, so this call also pays for the median estimate.
    // GetMomentsIf gives the same extremes without it.
    const VParameterStatistics statistics = GetStatisticsIf(from, to, predicate);
    return statistics.max;
}

double VParameter::GetMinIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const
{
    const VParameterStatistics statistics = GetStatisticsIf(from, to, predicate);
    return statistics.min;
}

// The range is closed and unchecked; the callers test the bounds. The earliest of equal values
// wins, and parameterNoIndex means that each frame was corrupt.
std::size_t VParameter::FindMaxValid(std::size_t from, std::size_t to) const
{
    std::size_t best = parameterNoIndex;
    for (std::size_t k = from; k <= to; ++k)
        if (!IsCorrupt(k) && (best == parameterNoIndex || values[k] > values[best]))
            best = k;
    return best;
}

double VParameter::GetMaxOfValid(std::size_t from, std::size_t to) const
{
    if (from >= values.size() || to >= values.size() || to < from)
        return 0;
    const std::size_t best = FindMaxValid(from, to);
    return best == parameterNoIndex ? 0 : values[best];
}

double VParameter::GetMaxValidWithIndex(std::size_t from, std::size_t to, std::size_t* index) const
{
    // A single frame is refused here, while GetMaxOfValid accepts it. In each case that returns 0
    // for lack of a valid frame, index is left as it was, so the caller should set it beforehand.
    if (from >= to || to >= values.size())
        return 0;
    const std::size_t best = FindMaxValid(from, to);
    if (best == parameterNoIndex)
        return 0;
    if (index)
        *index = best;
    return values[best];
}

double VParameter::GetSwing(std::size_t from, std::size_t to) const
{
    // Both ends must be existing frames, otherwise there is no swing. An empty range gives 0,
    // since both extremes are then 0.
    if (from >= values.size() || to >= values.size())
        return 0;
    return GetMax(from, to) - GetMin(from, to);
}

double VParameter::GetSwingAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const
{
    const auto [a, b] = FindWindow(i, length, coordinate, false);
    return GetSwing(a, b);
}

double VParameter::GetSwingOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                                    const VParameter& speed) const
{
    return GetSwingAround(i, TimeWindowLength(i, seconds, speed), coordinate);
}

double VParameter::GetMedian(std::size_t from, std::size_t to) const
{
    // Unlike the neighbouring statistics, an unusable range throws instead of giving 0. A single
    // frame is allowed and is its own median.
    if (from > to || to >= values.size())
        throw std::out_of_range("VParameter::GetMedian: empty range");
    std::vector<float> range(values.begin() + static_cast<std::ptrdiff_t>(from),
                             values.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    // The copy is needed because nth_element reorders its input. For an even count the upper of
    // the two middle values is taken, without averaging: 1, 2, 3, 4 gives index 2 and so 3.
    const auto middle = range.begin() + static_cast<std::ptrdiff_t>(range.size() / 2);
    std::nth_element(range.begin(), middle, range.end());
    return *middle;
}

// Spread

double VParameter::GetVariance(std::size_t from, std::size_t to, double mean) const
{
    if (from >= to || to >= values.size())
        return 0;
    double sum = 0;
    for (std::size_t k = from; k <= to; ++k)
        sum += (values[k] - mean) * (values[k] - mean);
    return sum / static_cast<double>(to - from + 1);
}

double VParameter::GetStdDev(std::size_t from, std::size_t to, double mean) const
{
    return std::sqrt(GetVariance(from, to, mean));
}

double VParameter::GetTotalStdDev(double mean) const
{
    // Without values, size() - 1 wraps to the largest index, which the range test in GetVariance
    // rejects, so the result is 0.
    return GetStdDev(0, values.size() - 1, mean);
}

double VParameter::GetStdDevAround(std::size_t i, double length, const VCoordinateParameter& coordinate,
                                   double mean) const
{
    if (!coordinate.IsLoaded() || coordinate.GetCount() != values.size() || i >= values.size())
        return 0;
    const double x = coordinate.GetItem(i);
    // Half the window has to fit on both sides of the frame. With coordinates from 0 to 100 and a
    // length of 20, a frame at 5 gives 0 because 10 exceeds 5, while one at 50 is computed.
    if (length / 2 > x - coordinate.GetItem(0) || length / 2 > coordinate.GetLastValue() - x)
        return 0;
    const auto [start, end] = FindWindow(i, length, coordinate, true);
    return GetStdDev(start, end, mean);
}

double VParameter::GetStdDevOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                                     const VParameter& speed) const
{
    // One length serves both the mean and the deviation, so both describe a window of the same
    // size.
    const double length = TimeWindowLength(i, seconds, speed);
    return GetStdDevAround(i, length, coordinate, GetMeanAround(i, length, coordinate));
}

double VParameter::GetValidStdDev(std::size_t from, std::size_t to, double mean) const
{
    if (from >= to || to >= values.size())
        return 0;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t k = from; k <= to; ++k)
        if (!IsCorrupt(k))
        {
            sum += (values[k] - mean) * (values[k] - mean);
            ++n;
        }
    // Divides by the number of valid frames, whereas GetSKOValid divides by one less; the two
    // differ noticeably for short ranges.
    return n == 0 ? 0 : std::sqrt(sum / static_cast<double>(n));
}

double VParameter::GetVarianceIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const
{
    if (!loaded || from >= to || to >= values.size())
        return 0;
    VRunningStat stat;
    for (std::size_t k = from; k <= to; ++k)
        if (predicate(k))
            stat.Add(values[k]);
    return stat.GetVariance();
}

VParameterStatistics VParameter::GetStatisticsIf(std::size_t from, std::size_t to,
                                                 const VFramePredicate& predicate) const
{
    if (!loaded || from >= to || to >= values.size())
        return {};
    return SummaryIf<true>(values, from, to, predicate);
}

VParameterStatistics VParameter::GetMomentsIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const
{
    if (!loaded || from >= to || to >= values.size())
        return {};
    return SummaryIf<false>(values, from, to, predicate);
}

// Gathers the moments of up to 64 parameters in one pass over the frames. Bit p of takes[k - from]
// says whether frame k counts for parameters[p], and the results keep the order of parameters. The
// pointers must not be null.
std::vector<VParameterStatistics> VParameter::GetMomentsOfEachIf(std::span<const VParameter* const> parameters,
                                                                std::size_t from, std::size_t to,
                                                                std::span<const std::uint64_t> takes)
{
    constexpr std::size_t maskBits = 64;
    // One mask is needed for each frame of the closed range, to - from + 1 in all: frames 10 to 12
    // need three. More than 64 parameters would not fit the bits of a mask.
    if (parameters.size() > maskBits || (from < to && takes.size() <= to - from))
        throw std::invalid_argument("VParameter::GetMomentsOfEachIf");
    std::vector<VValueSummary<false>> summaries(parameters.size());
    // The parameters GetMomentsIf would give nothing for take no frame.
    std::uint64_t taken = 0;
    // Applies the conditions of GetMomentsIf to each parameter separately, so a short or unloaded
    // one gets a default result while the others are still computed.
    for (std::size_t p = 0; p < parameters.size(); ++p)
        if (parameters[p]->loaded && from < to && to < parameters[p]->values.size())
            taken |= std::uint64_t(1) << p;
    // The test of taken also guards the masks: for from >= to no bit is set, so takes, whose size
    // was not checked in that case, is never read.
    for (std::size_t k = from; k <= to && taken != 0; ++k)
        for (std::uint64_t bits = takes[k - from] & taken; bits != 0; bits &= bits - 1)
        {
            const auto p = static_cast<std::size_t>(std::countr_zero(bits));
            summaries[p].Add(parameters[p]->values[k]);
        }
    std::vector<VParameterStatistics> statistics;
    statistics.reserve(summaries.size());
    for (const VValueSummary<false>& summary : summaries)
        statistics.push_back(summary.Get());
    return statistics;
}

// Counting and distribution

std::size_t VParameter::GetCorruptCount(std::size_t from, std::size_t to) const
{
    // An empty set of marks answers at once, without a walk over the range.
    if (from >= values.size() || to >= values.size() || to < from || corrupt->IsEmpty())
        return 0;
    std::size_t n = 0;
    for (std::size_t k = from; k <= to; ++k)
        n += corrupt->Get(k) ? 1 : 0;
    return n;
}

std::size_t VParameter::GetCorruptCountAround(std::size_t i, double length,
                                              const VCoordinateParameter& coordinate) const
{
    const auto [start, end] = FindWindow(i, length, coordinate, true);
    return GetCorruptCount(start, end);
}

double VParameter::CountIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const
{
    // A range of a single frame counts as unusable and gives 0 even if the predicate holds there;
    // GetPercentIf and GetCorruptPercent inherit this.
    if (!loaded || from >= to || to >= values.size())
        return 0;
    double n = 0;
    for (std::size_t k = from; k <= to; ++k)
        n += predicate(k) ? 1 : 0;
    return n;
}

double VParameter::GetPercentIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const
{
    if (to < from)
        return 0;
    // The 1 is added after the conversion to double, so the widest possible range cannot wrap to a
    // divisor of 0. One chosen frame of 0 to 3 gives 100 / 4 = 25.
    return CountIf(from, to, predicate) * 100 / (static_cast<double>(to - from) + 1);
}

double VParameter::GetCorruptPercent(std::size_t from, std::size_t to) const
{
    return GetPercentIf(from, to, [this](std::size_t k) { return IsCorrupt(k); });
}

double VParameter::GetPercentInRange(std::size_t from, std::size_t to, const VInterval& interval,
                                     const VFramePredicate& predicate) const
{
    if (!loaded || from >= to || to >= values.size())
        return 0;
    // The percentage refers to the valid frames that pass the predicate, not to the whole range:
    // of ten frames with two corrupt, four inside the interval give 4 / 8, that is 50.
    std::size_t taken = 0;
    std::size_t inside = 0;
    for (std::size_t k = from; k <= to; ++k)
        if (!IsCorrupt(k) && predicate(k))
        {
            ++taken;
            inside += interval.Contains(values[k]) ? 1 : 0;
        }
    return taken == 0 ? 0 : static_cast<double>(inside) * 100 / static_cast<double>(taken);
}

VHistogramBins VParameter::GetLengthDistribution(std::size_t from, std::size_t to,
                                                 const VCoordinateParameter& coordinate, double binWidth,
                                                 int decimals) const
{
    VHistogram histogram(binWidth);
    const std::size_t steps = coordinate.GetCount();
    // At least two coordinates are needed for a mean step, and at least one value for the size() -
    // 1 below not to wrap. Otherwise the bins of an empty histogram are returned.
    if (!loaded || values.empty() || steps < 2)
        return histogram.GetBins();
    // Lengths along the track: the coordinates of a ride against the kilometres fall.
    const double meanStep =
        std::fabs(coordinate.GetLastValue() - coordinate.GetItem(0)) / static_cast<double>(steps - 1);
    const std::size_t last = std::min({to, values.size() - 1, steps - 1});
    const std::span<const double> x = coordinate.GetValues();
    for (std::size_t k = from; k <= last; ++k)
    {
        if (IsCorrupt(k))
            continue;
        // Each value is weighted by the track length its frame covers, the step from the frame
        // before. The first and last coordinates use the mean step instead: for coordinates 0, 1,
        // 3 the weights are 1.5, 1 and 1.5.
        const double length = k > 0 && k < steps - 1 ? std::fabs(x[k] - x[k - 1]) : meanStep;
        histogram.Add(RoundTo(values[k], decimals), length);
    }
    return histogram.GetBins();
}

// Geometry

double VParameter::GetDifference(std::size_t a, std::size_t b) const
{
    if (a >= values.size() || b >= values.size())
        return 0;
    return values[b] - values[a];
}

double VParameter::SlopeOverBase(std::size_t i, double length, const VCoordinateParameter& coordinate) const
{
    const auto [a, b] = FindWindow(i, length, coordinate, false);
    return GetSlope(a, b, coordinate);
}

double VParameter::GetSlope(std::size_t a, std::size_t b, const VCoordinateParameter& coordinate) const
{
    // Only the order of the frames and the count of the values are checked. The coordinate must
    // also hold frame b and must differ between a and b, because the difference is the divisor.
    if (a >= b || b >= values.size())
        return 0;
    return (values[b] - values[a]) / (coordinate.GetItem(b) - coordinate.GetItem(a));
}

double VParameter::GetMaxSlope(std::size_t from, std::size_t to, double length,
                               const VCoordinateParameter& coordinate) const
{
    if (to < from || values.empty())
        return 0;
    // Frames beyond the count have no slope and no corrupt frame: they add nothing.
    const std::size_t last = std::min(to, values.size() - 1);
    double steepest = 0;
    // A frame counts only if its window has no corrupt frame, since one bad end value would make a
    // false steep slope. The magnitude is compared, so the result is never negative and the
    // direction is lost.
    for (std::size_t k = from; k <= last; ++k)
        if (GetCorruptCountAround(k, length, coordinate) == 0)
            steepest = std::max(steepest, std::fabs(SlopeOverBase(k, length, coordinate)));
    return steepest;
}

// The central second difference over a base of x on each side, hence the window of 2 * x. For the
// values 1, 4, 9 at step 1 it is (1 - 8 + 9) / 1 = 2. The divisor takes x as given, not the
// distance to the frames actually found.
double VParameter::GetSecondDifference(std::size_t i, double x, const VCoordinateParameter& coordinate) const
{
    const auto [a, b] = FindWindow(i, 2 * x, coordinate, false);
    if (a >= b || !IsInsideData(a) || !IsInsideData(b))
        return 0;
    return (values[a] - 2 * values.at(i) + values[b]) / (x * x);
}

VLineEquation VParameter::GetChord(std::size_t a, std::size_t b, const VCoordinateParameter& coordinate) const
{
    return VLineEquation::FromTwoPoints({coordinate.GetItem(a), values.at(a)}, {coordinate.GetItem(b), values.at(b)});
}

double VParameter::GetChordDeviation(std::size_t i, double length, const VCoordinateParameter& coordinate) const
{
    const auto [a, b] = FindWindow(i, length, coordinate, false);
    const std::size_t count = std::min(coordinate.GetCount(), values.size());
    // All three frames must exist in both arrays, as GetChord throws on a missing value and the
    // later indexing is unchecked.
    if (a >= count || b >= count || i >= count)
        return 0;
    const VLineEquation chord = GetChord(a, b, coordinate);
    const double A = chord.GetA();
    const double B = chord.GetB();
    // The line of a level chord comes with the opposite orientation (b = -1); turned back, a
    // point above the chord lies on the positive side whatever the chord's slope.
    const double side = B * (coordinate.GetItem(b) - coordinate.GetItem(a)) < 0 ? -1 : 1;
    // The line equation divided by the length of its normal gives a signed distance at right
    // angles to the chord. For a chord from (0, 0) to (10, 0) with B = -1, the point (5, 3) gives
    // -3, and side = -1 turns it to 3.
    return side * (B * values[i] + A * coordinate.GetItem(i) + chord.GetC()) / std::sqrt(A * A + B * B);
}

VLineEquation VParameter::GetRegressionLine(std::size_t from, std::size_t to,
                                            const VCoordinateParameter& coordinate) const
{
    // Throws where the other statistics return 0, since no line can stand for "none". Callers that
    // want 0 have to test the range first, as GetRegressionSlopeOverTime does.
    if (from >= to || to >= values.size())
        throw RUNTIME_ERROR("Невозможно получить уравнение прямой");
    VLeastSquaresSums sums;
    for (std::size_t k = from; k <= to; ++k)
        sums.Add(coordinate.GetItem(k), values[k]);
    return sums.GetLine();
}

double VParameter::GetRegressionSlopeOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                                              const VParameter& speed) const
{
    const auto [r, s] = FindWindow(i, TimeWindowLength(i, seconds, speed), coordinate, false);
    // Besides the order, this test makes sure that both ends are existing frames, so the range
    // check in GetRegressionLine passes.
    if (r >= s || !IsInsideData(r) || !IsInsideData(s))
        return 0;
    return GetRegressionLine(r, s, coordinate).GetSlope();
}

// The circle goes through the centre value and two smoothed end points, so the noise of single end
// values has less weight. Frame i has to lie strictly between a and b: a half window of one frame
// makes GetRegressionLine throw.
double VParameter::GetCircleCurvature(std::size_t i, double length, const VCoordinateParameter& coordinate) const
{
    const auto [a, b] = FindWindow(i, length, coordinate, false);
    if (a >= b || !IsInsideData(a) || !IsInsideData(b))
        return 0;
    const VPlanePoint centre{coordinate.GetItem(i), values[i]};
    // The regression line of a half window moved parallel through the centre point, at x.
    const auto throughCentre = [&](std::size_t from, std::size_t to, double x) {
        const VLineEquation line = GetRegressionLine(from, to, coordinate);
        // Chosen so that A * x + B * y + c is 0 at the centre point: the slope of the half window
        // is kept and only the offset changes.
        const double c = -(line.GetA() * centre.x + line.GetB() * centre.y);
        return VPlanePoint{x, VLineEquation::FromCoefficients(line.GetA(), line.GetB(), c).GetY(x)};
    };
    const VPlanePoint start = throughCentre(a, i, coordinate.GetItem(a));
    const VPlanePoint end = throughCentre(i, b, coordinate.GetItem(b));
    return 1 / CircleByThreePoints(start, centre, end).radius;
}

boost::shared_ptr<VWave> VParameter::FindMaxWave(std::size_t i, double length, const VCoordinateParameter& coordinate,
                                                 double threshold, double minLength) const
{
    const auto [start, end] = FindWindow(i, length, coordinate, true);
    // A window that does not lie within the values gives an empty pointer, which the caller has to
    // test for.
    if (start > end || end >= values.size())
        return {};
    // A block of the window's size is never replaced, so every extremum's place stays in it.
    VExtremumSearch extrema(threshold, length / 2, end - start + 1);
    for (std::size_t k = start; k <= end; ++k)
        extrema.Put(VPoint(coordinate.GetItem(k), values[k], IsCorrupt(k)));
    // The search is ended after the last point and before its results are read.
    extrema.End();
    return FindLargestWave(extrema.GetFound(), extrema.GetBlock(), minLength, 0, 1);
}

double VParameter::GetPeakInWindow(std::size_t i, double width, const VCoordinateParameter& coordinate) const
{
    if (i >= coordinate.GetCount())
        return 0;
    const double x = coordinate.GetItem(i);
    std::size_t from = coordinate.FindIndex(x - width / 2, true);
    std::size_t to = coordinate.FindIndex(x + width / 2, true);
    // Falling coordinates find the ends the other way round.
    if (from > to)
        std::swap(from, to);
    // The cut comes after the swap, when to is certain to be the larger end. The frame at to is
    // not examined.
    to = std::min(to, values.size());
    double peak = 0;
    // Magnitudes are compared but the value keeps its sign: -7 and 5 give -7. Of equal magnitudes
    // the earlier wins, and without a non-zero value the peak stays 0.
    for (std::size_t k = from; k < to; ++k)
        if (std::abs(values[k]) > std::abs(peak))
            peak = values[k];
    return peak;
}

int VParameter::GetSampledSign() const
{
    if (!loaded || values.empty())
        return 0;
    // Takes about ten evenly spaced samples instead of the whole array; 95 values give a step of 9
    // and eleven samples, frames 0 to 90. The lower limit of 1 keeps the loop moving for fewer
    // than ten values. The sign is that of their sum, so a few large samples can outweigh many
    // small ones.
    const std::size_t step = std::max<std::size_t>(1, values.size() / 10);
    double sum = 0;
    for (std::size_t k = 0; k < values.size(); k += step)
        sum += values[k];
    return static_cast<int>(Sign(sum));
}

// Shift and coordinate steps of the value arrays

template <class T>
void VTemplateParameter<T>::ShiftFilled(std::int64_t n)
    requires std::same_as<T, float> || std::same_as<T, unsigned int>
{
    // Negating as unsigned keeps the smallest 64-bit integer well defined, whose magnitude has no
    // signed counterpart.
    const std::uint64_t distance = n >= 0 ? static_cast<std::uint64_t>(n) : 0 - static_cast<std::uint64_t>(n);
    // A shift by the whole length or more changes nothing, rather than filling the array with the
    // edge value. This also rules out an empty array, on which front() and back() would be
    // undefined.
    if (distance == 0 || distance >= values.size())
        return;
    const auto shift = static_cast<std::ptrdiff_t>(distance);
    // A positive n moves values to later frames. The edge is copied first because the shift
    // overwrites or moves it: 1, 2, 3, 4 shifted by 1 becomes 1, 1, 2, 3, and shifted by -1
    // becomes 2, 3, 4, 4.
    if (n > 0)
    {
        const T edge = values.front();
        std::shift_right(values.begin(), values.end(), shift);
        std::fill_n(values.begin(), distance, edge);
    }
    else
    {
        const T edge = values.back();
        std::shift_left(values.begin(), values.end(), shift);
        std::fill(values.end() - shift, values.end(), edge);
    }
    ValuesReplaced();
}

template <class T>
double VTemplateParameter<T>::GetMeanStep() const
    requires std::same_as<T, double>
{
    // The size is tested first so that size() - 1 cannot wrap for an empty array.
    return values.size() < 2 ? 0 : GetMeanStep(0, values.size() - 1);
}

template <class T>
double VTemplateParameter<T>::GetMeanStep(std::size_t from, std::size_t to) const
    requires std::same_as<T, double>
{
    if (from >= to || to >= values.size())
        return 0;
    double sum = 0;
    // The steps keep their sign, so falling coordinates give a negative mean. There are to - from
    // steps between the frames, one fewer than the frames: 0, 1, 3 gives (1 + 2) / 2 = 1.5.
    for (std::size_t k = from; k < to; ++k)
        sum += values[k + 1] - values[k];
    return sum / static_cast<double>(to - from);
}

template <class T>
std::wstring VTemplateParameter<T>::GetStepStatisticsText() const
    requires std::same_as<T, double>
{
    VValueSummary<true> summary;
    // The steps are scaled by 100 before they are summed up, so the variance in the text is 10000
    // times that of the unscaled steps. With fewer than two values no step is added and the text
    // shows default statistics.
    for (std::size_t k = 1; k < values.size(); ++k)
        summary.Add((values[k] - values[k - 1]) * 100);
    const VParameterStatistics steps = summary.Get();
    return (boost::wformat(L"мин.: %1% макс.: %2%  ср.: %3% мед.: %4% дисп.: %5%") % steps.min % steps.max %
            steps.mean % steps.median % steps.variance)
        .str();
}

// These bodies are visible only in this source file, so the instantiations other sources link
// against are made here. Another element type needs its own line, besides being allowed by the
// requires clause.
template void VTemplateParameter<float>::ShiftFilled(std::int64_t);
template void VTemplateParameter<unsigned int>::ShiftFilled(std::int64_t);
template double VTemplateParameter<double>::GetMeanStep() const;
template double VTemplateParameter<double>::GetMeanStep(std::size_t, std::size_t) const;
template std::wstring VTemplateParameter<double>::GetStepStatisticsText() const;
