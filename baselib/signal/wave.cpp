#include "baselib/signal/wave.h"

#include "baselib/core/exception.h"
#include "baselib/stats/pointwindow.h"

#include <algorithm>
#include <cmath>

namespace {

// The samples within 1 m of the range between the two coordinates, ends included, in order.
template <class Samples>
std::deque<VPoint> SamplesAround(const VPoint& start, const VPoint& end, const Samples& samples)
{
    const double lower = std::min(start.coordinate, end.coordinate) - 1;
    const double upper = std::max(start.coordinate, end.coordinate) + 1;
    std::deque<VPoint> result;
    for (const VPoint& p : samples)
        if (p.coordinate >= lower && p.coordinate <= upper)
            result.push_back(p);
    return result;
}

const VPoint& Nearest(const std::deque<VPoint>& samples, double coordinate)
{
    auto it = FindNearestSample(samples, coordinate);
    if (it == samples.end())
        throw OUT_OF_BOUNDS_ERROR;
    return *it;
}

} // namespace

VWave::VWave(const VExtremum& first, const VExtremum& second)
    : start(first.point), end(second.point), samples(SamplesAround(first.point, second.point, second.samples))
{
}

VWave::VWave(const VPoint& start, const VPoint& end, const std::deque<VPoint>& samples)
    : start(start), end(end), samples(SamplesAround(start, end, samples))
{
}

VWave::VWave(const VExtremum& first, const boost::shared_ptr<const VExtremum>& second)
    : start(first.point), end(second->point), source(second, &second->samples)
{
}

const std::deque<VPoint>& VWave::GetSamples() const
{
    if (!samples)
        samples = source ? SamplesAround(start, end, *source) : std::deque<VPoint>();
    return *samples;
}

double VWave::GetLength() const
{
    return std::fabs(start.coordinate - end.coordinate);
}

double VWave::GetAmplitude() const
{
    return std::fabs(start.value - end.value);
}

double VWave::GetSlope() const
{
    if (end.coordinate == start.coordinate)
        return 0;
    return (end.value - start.value) / (end.coordinate - start.coordinate);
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
    const std::deque<VPoint>& points = GetSamples();
    if (points.empty())
        return false;
    const double lower = std::min(points.front().coordinate, points.back().coordinate);
    const double upper = std::max(points.front().coordinate, points.back().coordinate);
    auto covered = [&](double x) { return x >= lower && x <= upper; };
    return covered(start.coordinate) && covered(end.coordinate);
}

bool VWave::IsAllValid() const
{
    const std::deque<VPoint>& points = GetSamples();
    return std::all_of(points.begin(), points.end(), [](const VPoint& p) { return p.IsValid(); });
}

double VWave::GetAmplitudeToLine(const VLineEquation& line) const
{
    return GetAmplitudeToLines(line, line);
}

double VWave::GetAmplitudeToLines(const VLineEquation& startLine, const VLineEquation& endLine) const
{
    return std::fabs((start.value - startLine.GetY(start.coordinate)) - (end.value - endLine.GetY(end.coordinate)));
}

double VWave::GetSlopeToLines(const VLineEquation& l1, const VLineEquation& l2) const
{
    if (end.coordinate == start.coordinate)
        return 0;
    return ((end.value - l1.GetY(end.coordinate)) - (start.value - l2.GetY(start.coordinate))) /
           (end.coordinate - start.coordinate);
}

VWavePair VWave::Split(double d) const
{
    const double s = end.coordinate - start.coordinate >= 0 ? 1.0 : -1.0;
    const std::deque<VPoint>& points = GetSamples();
    const VPoint& f = Nearest(points, start.coordinate + s * d);
    const VPoint& g = Nearest(points, end.coordinate - s * d);
    return {VWave(start, f, points), VWave(g, end, points)};
}

bool VWave::IsFlatAroundMiddle(double width, double maxRange) const
{
    const std::deque<VPoint>& points = GetSamples();
    if (points.empty())
        return false;
    const double middle = GetMiddleCoordinate();
    VPointWindow window;
    for (const VPoint& p : points)
        if (std::fabs(p.coordinate - middle) <= width / 2)
            window.Put(p.ToXY());
    return maxRange > window.GetRange();
}
