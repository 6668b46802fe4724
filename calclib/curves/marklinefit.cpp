#include "calclib/curves/marklinefit.h"

#include "baselib/core/exception.h"
#include "baselib/math/piecewise.h"
#include "baselib/math/trackformulas.h"
#include "baselib/stats/leastsquareswindow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// The samples are widened by this much at each end before a fit.
constexpr double SampleMargin = 50;
// The width of the window of the sample weights.
constexpr double WeightWindow = 50;
// Beyond the line the deviation is measured from its end values, this far out.
constexpr double EndExtension = 1000;
// The most samples ExtendSamples adds at one end.
constexpr double MaxExtension = 1e6;

bool HaveOppositeSigns(double a, double b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// The inner pairs of marks (2k - 1, 2k), k = 1, 2, ... while 2k + 1 < n, share one value of the
// point each; calls f(k - 1, 2k - 1) for every pair.
template <class F>
void ForEachInnerPair(std::size_t n, F f)
{
    for (std::size_t k = 1; 2 * k + 1 < n; ++k)
        f(k - 1, 2 * k - 1);
}

} // namespace

double BoundedRatio(double numerator, double denominator)
{
    const double ratio = numerator / denominator;
    return std::isfinite(ratio) ? std::min(ratio, MARK_LINE_PENALTY) : MARK_LINE_PENALTY;
}

VZeroLineFitSettings::VZeroLineFitSettings(VZeroLineTraits::VPoints referencePoints, double transitionWeight)
    : VZeroLineFitSettings(VZeroLineTraits())
{
    this->referencePoints = std::move(referencePoints);
    this->transitionWeight = transitionWeight;
}

VZeroLineFitSettings::VZeroLineFitSettings(double minTransitionLength, double minArcLength, double minTransitionSlope,
                                           double maxTransitionSlope, double transitionWeight)
    : minTransitionLength(minTransitionLength), minArcLength(minArcLength), minTransitionSlope(minTransitionSlope),
      maxTransitionSlope(maxTransitionSlope), transitionWeight(transitionWeight)
{
}

VZeroLineFitSettings::VZeroLineFitSettings(const VZeroLineTraits& traits)
    : VZeroLineFitSettings(traits.GetMinTransitionLength(), traits.GetMinArcLength(), traits.GetMinTransitionSlope(),
                           traits.GetMaxTransitionSlope(), traits.GetTransitionWeight())
{
}

double VZeroLineFitSettings::Evaluate(const VMarkLineFit& fit, const VZeroLineTraits::VPoints& points,
                                      const std::deque<double>& weights) const
{
    const std::size_t n = points.size();
    const VZeroLineTraits::VPoints& samples = fit.GetSamples();
    double cost = 0.125 * (samples.size() == weights.size() ? fit.GetWeightedRms(points, weights, transitionWeight)
                                                             : fit.GetRms(points, transitionWeight));

    // Elements shorter than their minimum; a peak arc over strong curvature may be shorter, by
    // how far its samples lie beyond the alignment value of a 400 m radius.
    const double peakScale = CurvatureToRich(RadiusToCurvature(400));
    for (std::size_t j = 1; j < n; ++j)
    {
        double limit = j % 2 == 1 ? minTransitionLength : minArcLength;
        const point_t& left = points[j - 1];
        const point_t& right = points[j];
        if (j - 1 > 0 && j + 1 < n && left.value == right.value &&
            (left.value < std::min(points[j - 2].value, points[j + 1].value) ||
             left.value > std::max(points[j - 2].value, points[j + 1].value)))
        {
            const double from = std::min(left.x, right.x);
            const double to = std::max(left.x, right.x);
            double sum = 0;
            std::size_t count = 0;
            for (const point_t& sample : samples)
                if (sample.x >= from && sample.x <= to)
                {
                    sum += sample.value;
                    ++count;
                }
            if (count > 0)
                limit /= std::fabs(sum / static_cast<double>(count)) / peakScale + 1;
        }
        const double length = std::fabs(right.x - left.x);
        if (limit > length)
            cost += BoundedRatio(limit, std::ceil(length));
    }

    // Transition slopes; only the outer transitions are held to the minimum slope in full.
    for (std::size_t k = 1; k < n; k += 2)
    {
        const double q = k == 1 || k == n - 1 ? 1 : 0.1;
        const double slope = BoundedRatio(std::fabs(points[k - 1].value - points[k].value),
                                          std::fabs(points[k - 1].x - points[k].x));
        if (slope > maxTransitionSlope)
            cost += BoundedRatio(slope, maxTransitionSlope);
        if (q * minTransitionSlope > slope)
            cost += BoundedRatio(q * minTransitionSlope, slope);
    }

    // Long transitions around a small arc.
    for (std::size_t i = 1; i + 2 < n; i += 2)
    {
        const double arc = points[i + 1].x - points[i].x;
        const double rise = std::fabs(points[i + 2].value - points[i + 1].value) +
                            std::fabs(points[i].value - points[i - 1].value);
        if (rise * std::fabs(arc) * 0.5 >= 500)
            continue;
        const double before = BoundedRatio(points[i].x - points[i - 1].x, arc);
        if (before > 5)
            cost += before / 10;
        const double after = BoundedRatio(points[i + 2].x - points[i + 1].x, arc);
        if (after > 5)
            cost += after / 10;
    }

    // Drift from the reference positions.
    if (!referencePoints.empty() && referencePoints.size() == n)
    {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += (referencePoints[i].x - points[i].x) * (referencePoints[i].x - points[i].x);
        cost += std::sqrt(sum / static_cast<double>(n)) / 300;
    }
    return cost;
}

bool VZeroLineFitBounds::IsFeasible(const VZeroLineTraits::VPoints& points) const
{
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        if (!xRange.Contains(points[i].x) || !valueRange.Contains(points[i].value))
            return false;
        if (i > 0 && (points[i].x < points[i - 1].x || HaveOppositeSigns(points[i - 1].value, points[i].value)))
            return false;
    }
    return true;
}

VMarkLineFit::VMarkLineFit(VZeroLineTraits::VPoints samples, VZeroLineTraits::VPoints marks,
                           const VZeroLineFitBounds& bounds, const VZeroLineFitSettings& settings, bool keepZeroMarks)
    : samples(std::move(samples)), marks(std::move(marks)), value(DBL_MAX), keepZeroMarks(keepZeroMarks),
      bounds(bounds), settings(settings)
{
    if (!this->samples.empty())
    {
        const auto [lowest, highest] =
            std::minmax_element(this->samples.begin(), this->samples.end(),
                                [](const point_t& a, const point_t& b) { return a.x < b.x; });
        ExtendSamples(VInterval(lowest->x - SampleMargin, highest->x + SampleMargin, true, true), true);
    }
    weights = BuildSampleWeights(*this);
    SetPoint(GetPoint());
}

VSearchPoint VMarkLineFit::GetPoint() const
{
    VSearchPoint point;
    for (const point_t& mark : marks)
        point.push_back(mark.x);
    ForEachInnerPair(marks.size(), [&](std::size_t, std::size_t first) { point.push_back(marks[first].value); });
    return point;
}

void VMarkLineFit::SetPoint(const VSearchPoint& point)
{
    const std::size_t n = marks.size();
    std::size_t size = n;
    ForEachInnerPair(n, [&](std::size_t, std::size_t) { ++size; });
    if (point.size() != size)
        throw OUT_OF_BOUNDS_ERROR;

    VZeroLineTraits::VPoints trial = marks;
    for (std::size_t i = 0; i < n; ++i)
        trial[i].x = point[i];
    ForEachInnerPair(n, [&](std::size_t k, std::size_t first) {
        trial[first].value = point[n + k];
        trial[first + 1].value = point[n + k];
    });
    if (!bounds.IsFeasible(trial))
        return;
    if (keepZeroMarks)
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (marks[i].value == 0 && trial[i].value != 0)
                return;

    marks = std::move(trial);
    value = RecallOrEvaluate(memo, point, [this] { return settings.Evaluate(*this, marks, weights); });
}

void VMarkLineFit::Minimize(double initialStep, double minStep)
{
    VOptimizer(*this).Minimize(initialStep, minStep);
}

void VMarkLineFit::ExtendSamples(const VInterval& interval, bool zeroFill)
{
    ::ExtendSamples(samples, interval, zeroFill);
}

double VMarkLineFit::SumSquares(const VZeroLineTraits::VPoints& points, const std::deque<double>* weights,
                                double transitionWeight) const
{
    VZeroLineTraits::VPoints extended = points;
    ExtendEnds(extended, EndExtension);
    std::deque<VPlanePoint> nodes;
    for (const point_t& point : extended)
        nodes.push_back({point.x, point.value});
    const VPiecewiseLinear line(nodes, false);

    // Every trial of a fit comes here for every sample: one lookup of the section serves both its
    // weight and its value, the weight is taken anew only where the section changes (the samples
    // run in increasing x), and the lists are walked rather than indexed. The section of the
    // sample before is the one the lookup would keep while it holds x, so it is asked only then,
    // and the samples it holds are summed in one run over its line.
    double sum = 0;
    auto weight = weights ? weights->begin() : std::deque<double>::const_iterator();
    const auto factor = [&] { return weights ? *weight++ : 1.0; };
    const VPiecewiseSection* weighted = nullptr;
    double t = 1;
    for (auto sample = samples.begin(); sample != samples.end();)
    {
        const VPiecewiseSection* section = weighted && weighted->interval.Contains(sample->x)
                                               ? weighted
                                               : line.FindSection(sample->x);
        if (!section)
            throw RUNTIME_ERROR("Section not found.");
        if (section != weighted)
        {
            weighted = section;
            t = section->line.GetSlope() != 0 ? transitionWeight : 1;
        }
        const VInterval& interval = section->interval;
        if (!interval.Contains(sample->x))
        {
            const double d = 0 - sample->value;
            sum += t * d * d * factor();
            ++sample;
            continue;
        }
        const VLineEquation& sectionLine = section->line;
        do
        {
            const double d = sectionLine.GetY(sample->x) - sample->value;
            sum += t * d * d * factor();
            ++sample;
        } while (sample != samples.end() && interval.Contains(sample->x));
    }
    return sum;
}

double VMarkLineFit::GetWeightedRms(const VZeroLineTraits::VPoints& points, const std::deque<double>& weights,
                                    double transitionWeight) const
{
    if (samples.empty() || points.size() < 2 || weights.size() != samples.size())
        return 0;
    return std::sqrt(SumSquares(points, &weights, transitionWeight) / static_cast<double>(samples.size()));
}

double VMarkLineFit::GetRms(const VZeroLineTraits::VPoints& points, double transitionWeight) const
{
    if (samples.empty() || points.size() < 2)
        return 0;
    return std::sqrt(SumSquares(points, nullptr, transitionWeight) / static_cast<double>(samples.size()));
}

void ExtendSamples(VZeroLineTraits::VPoints& samples, const VInterval& interval, bool zeroFill)
{
    if (samples.size() < 2)
        return;
    // Negative for samples in decreasing x: the front then grows towards the upper end.
    const double spacing = (samples.back().x - samples.front().x) / static_cast<double>(samples.size() - 1);
    if (spacing == 0 || !std::isfinite(spacing))
        return;
    // Refused before anything is added: the samples stay whole.
    const bool extendFront = interval.Contains(samples.front().x);
    const bool extendBack = interval.Contains(samples.back().x);
    const double frontReach = spacing > 0 ? samples.front().x - interval.lower : interval.upper - samples.front().x;
    const double backReach = spacing > 0 ? interval.upper - samples.back().x : samples.back().x - interval.lower;
    if ((extendFront && frontReach / std::fabs(spacing) > MaxExtension) ||
        (extendBack && backReach / std::fabs(spacing) > MaxExtension))
        throw OUT_OF_BOUNDS_ERROR;

    const double frontValue = zeroFill ? 0 : samples.front().value;
    while (interval.Contains(samples.front().x))
        samples.push_front({samples.front().x - spacing, frontValue});
    const double backValue = zeroFill ? 0 : samples.back().value;
    while (interval.Contains(samples.back().x))
        samples.push_back({samples.back().x + spacing, backValue});
}

std::deque<double> BuildSampleWeights(const VMarkLineFit& fit)
{
    const VZeroLineTraits::VPoints& samples = fit.GetSamples();
    std::deque<double> weights;
    if (samples.empty())
        return weights;
    const double n = static_cast<double>(samples.size());
    const double window = WeightWindow / (std::fabs(samples.front().x - samples.back().x) / n);
    VLeastSquaresWindow regression;
    for (const point_t& sample : samples)
    {
        regression.PutXY(sample.x, sample.value);
        if (static_cast<double>(regression.GetCount()) > window)
        {
            weights.push_back(10 * std::fabs(regression.GetLine().GetSlope()) + 1);
            regression.PopFront();
        }
    }
    // Samples within 50 m of each other fill no window: they weigh alike.
    if (weights.empty())
        return std::deque<double>(samples.size(), 1.0);
    while (weights.size() < samples.size())
    {
        weights.push_front(weights.front());
        if (weights.size() < samples.size())
            weights.push_back(weights.back());
    }
    return weights;
}
