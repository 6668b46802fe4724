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

// VInterval::Contains, with the closed intervals of the fit's sections in two comparisons.
bool Holds(const VInterval& interval, double x)
{
    if (interval.lowerInclusive && interval.upperInclusive)
        return x >= interval.lower && x <= interval.upper;
    return interval.Contains(x);
}

// The line's y at x, worked out here as VLineEquation::GetY does, operation for operation: the
// call of that function would keep every value of the sum in memory across each sample.
double LineY(const VLineEquation& line, double x)
{
    return -(line.GetA() * x + line.GetC()) / line.GetB();
}

// Σ t·(f(x) − v)²·w over the samples in their order, f the line, t the transition weight where
// the section slopes and w the sample's factor. One lookup of the section serves both its weight
// and its value, the weight is taken anew only where the section changes, and the section of the
// sample before is the one the lookup would keep while it holds x, so it is asked only then; the
// samples it holds are summed in one run over its line.
template <class Factor>
double SumSquaresOver(const VPiecewiseLinear& line, const std::vector<double>& xs, const std::vector<double>& values,
                      double transitionWeight, Factor factor)
{
    double sum = 0;
    const VPiecewiseSection* weighted = nullptr;
    double t = 1;
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n;)
    {
        const double x = xs[i];
        const VPiecewiseSection* section = weighted && Holds(weighted->interval, x) ? weighted : line.FindSection(x);
        if (!section)
            throw RUNTIME_ERROR("Section not found.");
        if (section != weighted)
        {
            weighted = section;
            t = section->line.GetSlope() != 0 ? transitionWeight : 1;
        }
        // Copies of the section, read once for its run instead of through the pointer at every
        // sample.
        const VInterval interval = section->interval;
        if (!Holds(interval, x))
        {
            const double d = 0 - values[i];
            sum += t * d * d * factor(i);
            ++i;
            continue;
        }
        const VLineEquation sectionLine = section->line;
        const double weight = t;
        const auto sumRun = [&](auto holds) {
            do
            {
                const double d = LineY(sectionLine, xs[i]) - values[i];
                sum += weight * d * d * factor(i);
                ++i;
            } while (i < n && holds(xs[i]));
        };
        if (interval.lowerInclusive && interval.upperInclusive)
            sumRun([lower = interval.lower, upper = interval.upper](double v) { return v >= lower && v <= upper; });
        else
            sumRun([&interval](double v) { return interval.Contains(v); });
    }
    return sum;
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
            const auto [sum, count] = fit.SumValuesBetween(std::min(left.x, right.x), std::max(left.x, right.x));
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
    TakeSamples();
    weights = BuildSampleWeights(*this);
    weightFactors.assign(weights.begin(), weights.end());
    SetPoint(GetPoint());
}

void VMarkLineFit::TakeSamples()
{
    sampleXs.clear();
    sampleValues.clear();
    for (const point_t& sample : samples)
    {
        sampleXs.push_back(sample.x);
        sampleValues.push_back(sample.value);
    }
    samplesAscend = std::none_of(sampleXs.begin(), sampleXs.end(), [](double x) { return std::isnan(x); }) &&
                    std::is_sorted(sampleXs.begin(), sampleXs.end());
}

std::pair<double, std::size_t> VMarkLineFit::SumValuesBetween(double from, double to) const
{
    double sum = 0;
    std::size_t count = 0;
    if (samplesAscend && !std::isnan(from) && !std::isnan(to))
    {
        const auto first = std::lower_bound(sampleXs.begin(), sampleXs.end(), from);
        const auto last = std::upper_bound(first, sampleXs.end(), to);
        for (auto value = sampleValues.begin() + (first - sampleXs.begin()),
                  end = sampleValues.begin() + (last - sampleXs.begin());
             value != end; ++value)
            sum += *value;
        return {sum, static_cast<std::size_t>(last - first)};
    }
    for (std::size_t i = 0; i < sampleXs.size(); ++i)
        if (sampleXs[i] >= from && sampleXs[i] <= to)
        {
            sum += sampleValues[i];
            ++count;
        }
    return {sum, count};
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
    TakeSamples();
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

    // Every trial of a fit comes here for every sample: the fit's own weights are read side by
    // side with the samples, any others as they are given.
    if (!weights)
        return SumSquaresOver(line, sampleXs, sampleValues, transitionWeight, [](std::size_t) { return 1.0; });
    if (weights == &this->weights)
        return SumSquaresOver(line, sampleXs, sampleValues, transitionWeight,
                              [&factors = weightFactors](std::size_t i) { return factors[i]; });
    return SumSquaresOver(line, sampleXs, sampleValues, transitionWeight,
                          [weights](std::size_t i) { return (*weights)[i]; });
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
