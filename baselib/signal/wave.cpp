/*
 * Measures a wave between two points and gives access to the samples around it. The samples are a
 * view into a block that the keeper holds alive, cut by TakeSamplesAround to the wave's range with
 * a margin on both sides. They are copied only when the ones inside do not lie together. A wave
 * made from a half-wave puts this off until GetSamples is first called, so methods that need only
 * the two end points never pay for it. The known sample order lets the searches halve the run
 * instead of reading it all.
 */
#include "baselib/signal/wave.h"

#include "baselib/core/exception.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// The sample nearest to the coordinate, the first of equally near ones.
const VPoint& Nearest(std::span<const VPoint> samples, double coordinate)
{
    // GetCentreSample and Split come through here, so both throw for a wave without samples.
    if (samples.empty())
        throw OUT_OF_BOUNDS_ERROR;
    const VPoint* nearest = &samples.front();
    double nearestDistance = std::fabs(nearest->coordinate - coordinate);
    for (const VPoint& p : samples)
    {
        const double distance = std::fabs(p.coordinate - coordinate);
        if (distance < nearestDistance)
        {
            nearest = &p;
            nearestDistance = distance;
        }
    }
    return *nearest;
}

// A span needs contiguous storage, which a deque does not have, so the samples go into a shared
// vector.
boost::shared_ptr<const std::vector<VPoint>> Copy(const std::deque<VPoint>& samples)
{
    return boost::make_shared<const std::vector<VPoint>>(samples.begin(), samples.end());
}

} // namespace

// The samples and their order both come from the second extremum; the first gives only its point.
VWave::VWave(const VExtremum& first, const VExtremum& second)
    : start(first.point), end(second.point), order(second.GetOrder())
{
    const std::span<const VPoint> from = second.GetSamples();
    const auto copy = boost::make_shared<const std::vector<VPoint>>(from.begin(), from.end());
    TakeSamplesAround(*copy, copy);
}

VWave::VWave(const VPoint& start, const VPoint& end, const std::deque<VPoint>& samples)
    : start(start), end(end), order(FindSampleOrder(samples))
{
    const auto copy = Copy(samples);
    TakeSamplesAround(*copy, copy);
}

// The order is read from the member source, not from the argument, so source has to be declared
// before order. Without a source there are no samples, and the order chosen then has no effect.
VWave::VWave(const VHalfWave& halfWave)
    : start(halfWave.start), end(halfWave.end), source(halfWave.source),
      order(source ? source->GetOrder() : VSampleOrder::RISING)
{
}

// The given order must be true of the samples in from, since the halving relies on it, and
// fromKeeper must own the memory they lie in.
VWave::VWave(const VPoint& start, const VPoint& end, std::span<const VPoint> from,
             boost::shared_ptr<const void> fromKeeper, VSampleOrder order)
    : start(start), end(end), order(order)
{
    TakeSamplesAround(from, std::move(fromKeeper));
}

void VWave::TakeSamplesAround(std::span<const VPoint> from, boost::shared_ptr<const void> fromKeeper) const
{
    // The ends may come in either direction: a wave from 105 to 100 takes the samples from 99 to
    // 106, both limits included.
    const double lower = std::min(start.coordinate, end.coordinate) - 1;
    const double upper = std::max(start.coordinate, end.coordinate) + 1;
    // Set even if no sample turns out to be inside, so that GetSamples does not search again.
    samplesTaken = true;
    keeper = std::move(fromKeeper);
    // Ordered samples inside the range lie in one stretch, found by halving.
    if (order == VSampleOrder::RISING)
    {
        const auto first =
            std::partition_point(from.begin(), from.end(), [&](const VPoint& p) { return p.coordinate < lower; });
        const auto last =
            std::partition_point(first, from.end(), [&](const VPoint& p) { return p.coordinate <= upper; });
        samples = std::span<const VPoint>(first, last);
        return;
    }
    if (order == VSampleOrder::FALLING)
    {
        // Mirrors the rising case: the run enters the range at its upper limit and leaves it at
        // the lower one.
        const auto first =
            std::partition_point(from.begin(), from.end(), [&](const VPoint& p) { return p.coordinate > upper; });
        const auto last =
            std::partition_point(first, from.end(), [&](const VPoint& p) { return p.coordinate >= lower; });
        samples = std::span<const VPoint>(first, last);
        return;
    }
    // A coordinate that is not a number fails both comparisons and so counts as outside.
    const auto inside = [&](const VPoint& p) { return p.coordinate >= lower && p.coordinate <= upper; };
    const auto first = std::find_if(from.begin(), from.end(), inside);
    // base() lies one past the last sample inside, which makes it the end of the stretch. With
    // none inside, first is already the end and the stretch is empty.
    const auto last = std::find_if(std::make_reverse_iterator(from.end()), std::make_reverse_iterator(first), inside).base();
    if (std::all_of(first, last, inside))
    {
        samples = std::span<const VPoint>(first, last);
        return;
    }
    // Samples outside the range lie between ones inside: for the range 99 to 106, the coordinates
    // 100, 107, 105 leave 100 and 105, which no single span of the block can show.
    auto copy = boost::make_shared<std::vector<VPoint>>();
    std::copy_if(first, last, std::back_inserter(*copy), inside);
    samples = *copy;
    // Moving the pointer leaves the vector where it is, so the span just taken from it stays
    // valid.
    keeper = std::move(copy);
}

std::span<const VPoint> VWave::GetSamples() const
{
    // The extremum itself becomes the keeper, so its buffer lives as long as this wave does.
    if (!samplesTaken && source)
        TakeSamplesAround(source->GetSamples(), source);
    return samples;
}

double VWave::GetLength() const
{
    return GetLength(start, end);
}

double VWave::GetAmplitude() const
{
    return GetAmplitude(start, end);
}

double VWave::GetSlope() const
{
    return GetSlope(start, end);
}

double VWave::GetMiddleCoordinate() const
{
    return (end.coordinate + start.coordinate) / 2;
}

const VPoint& VWave::GetCentreSample() const
{
    return Nearest(GetSamples(), GetMiddleCoordinate());
}

VInterval VWave::GetCoordinateInterval() const
{
    return VInterval(std::min(start.coordinate, end.coordinate), std::max(start.coordinate, end.coordinate), true, true);
}

bool VWave::IsCoveredBySamples() const
{
    const std::span<const VPoint> points = GetSamples();
    if (points.empty())
        return false;
    // Only the outer samples count, in either direction. With samples from 99.5 to 104.8, a wave
    // from 100 to 105 is not covered.
    const double lower = std::min(points.front().coordinate, points.back().coordinate);
    const double upper = std::max(points.front().coordinate, points.back().coordinate);
    auto covered = [&](double x) { return x >= lower && x <= upper; };
    return covered(start.coordinate) && covered(end.coordinate);
}

bool VWave::IsAllValid() const
{
    const std::span<const VPoint> points = GetSamples();
    // The samples in the margin beyond the ends count too, and a wave without samples passes.
    return std::all_of(points.begin(), points.end(), [](const VPoint& p) { return p.IsValid(); });
}

double VWave::GetAmplitudeToLine(const VLineEquation& line) const
{
    return GetAmplitudeToLines(line, line);
}

double VWave::GetAmplitudeToLines(const VLineEquation& startLine, const VLineEquation& endLine) const
{
    // Compares the ends' deviations from their lines: 5 over a line at 1 and 2 under a line at 3
    // give 4 and -1, an amplitude of 5.
    return std::fabs((start.value - startLine.GetY(start.coordinate)) - (end.value - endLine.GetY(end.coordinate)));
}

// Here l1 is taken at the end and l2 at the start, unlike the order in GetAmplitudeToLines.
double VWave::GetSlopeToLines(const VLineEquation& l1, const VLineEquation& l2) const
{
    if (end.coordinate == start.coordinate)
        return 0;
    return ((end.value - l1.GetY(end.coordinate)) - (start.value - l2.GetY(start.coordinate))) /
           (end.coordinate - start.coordinate);
}

// Cuts off a part of about d at each end and leaves out what lies between. From 100 to 110 with d
// = 3 the parts run from 100 to the sample nearest 103, and from the one nearest 107 to 110.
VWavePair VWave::Split(double d) const
{
    const double s = end.coordinate - start.coordinate >= 0 ? 1.0 : -1.0;
    // Must come before keeper is read below: for a wave made from a half-wave this call is what
    // fills it.
    const std::span<const VPoint> points = GetSamples();
    const VPoint& f = Nearest(points, start.coordinate + s * d);
    const VPoint& g = Nearest(points, end.coordinate - s * d);
    return {VWave(start, f, points, keeper, order), VWave(g, end, points, keeper, order)};
}

bool VWave::IsFlatAroundMiddle(double width, double maxRange) const
{
    std::span<const VPoint> points = GetSamples();
    if (points.empty())
        return false;
    const double middle = GetMiddleCoordinate();
    const double half = width / 2;
    // Of ordered samples only one stretch lies near the middle: the distance from it, signed,
    // goes the samples' way.
    if (order == VSampleOrder::RISING)
    {
        // Uses the same difference from the middle as the test in the loop below, so rounding
        // cannot make the halving drop a sample that test would accept.
        const auto first = std::partition_point(points.begin(), points.end(),
                                                [&](const VPoint& p) { return p.coordinate - middle < -half; });
        const auto last =
            std::partition_point(first, points.end(), [&](const VPoint& p) { return p.coordinate - middle <= half; });
        points = std::span<const VPoint>(first, last);
    }
    else if (order == VSampleOrder::FALLING)
    {
        const auto first = std::partition_point(points.begin(), points.end(),
                                                [&](const VPoint& p) { return p.coordinate - middle > half; });
        const auto last =
            std::partition_point(first, points.end(), [&](const VPoint& p) { return p.coordinate - middle >= -half; });
        points = std::span<const VPoint>(first, last);
    }
    // The value range as a point window of these samples gives it, without filling one.
    std::optional<double> lower;
    double upper = 0;
    for (const VPoint& p : points)
        if (std::fabs(p.coordinate - middle) <= half)
        {
            // The first sample near the middle sets both limits, so upper's initial 0 never enters
            // the range.
            if (!lower)
                lower = upper = p.value;
            if (p.value < *lower)
                lower = p.value;
            if (p.value >= upper)
                upper = p.value;
        }
    // The range must be strictly smaller than maxRange: values from 2 to 2.5 are not flat for 0.5.
    // If samples exist but none lies near the middle, the range counts as 0.
    return maxRange > (lower ? upper - *lower : 0.0);
}
