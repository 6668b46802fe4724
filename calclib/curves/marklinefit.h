#pragma once

// The fit of a polyline of marks (a curve's marks or a zero line's points) to measured samples:
// its settings, admissible bounds and cost, and the fit problem that the pattern search
// (VOptimizer) minimises.

#include "calclib/curves/zerolinetraits.h"

#include "baselib/math/interval.h"
#include "baselib/math/optimization.h"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

class VMarkLineFit;

// The cost of a shape the line must not take (an element of length 0, a flat or vertical
// transition): large, so that such a trial never counts as an improvement, but finite, so that
// the search compares costs without infinities or NaN.
inline constexpr double MARK_LINE_PENALTY = 1e9;

// numerator / denominator for a cost term, at most MARK_LINE_PENALTY; a 0 denominator (also
// 0 / 0) gives the penalty.
double BoundedRatio(double numerator, double denominator);

// What a fit asks of the line's shape; a fit keeps its own copy.
class VZeroLineFitSettings
{
public:
    // The level line's settings: the reference positions the marks should keep (only x is used;
    // may be empty) and the transition weight; the lengths and slopes of the base traits.
    VZeroLineFitSettings(VZeroLineTraits::VPoints referencePoints, double transitionWeight);
    // No reference positions.
    VZeroLineFitSettings(double minTransitionLength, double minArcLength, double minTransitionSlope,
                         double maxTransitionSlope, double transitionWeight);
    // The five values of the traits.
    explicit VZeroLineFitSettings(const VZeroLineTraits& traits);

    // The cost of the points for the fit's samples (smaller is better): 1/8 of the RMS
    // deviation (weighted when there is a weight per sample), and penalties for elements
    // shorter than their minimum (a peak arc over strong curvature may be shorter), transitions
    // too steep or too flat, long transitions around a small arc, and drift from the
    // reference positions. Finite for finite points.
    double Evaluate(const VMarkLineFit& fit, const VZeroLineTraits::VPoints& points,
                    const std::deque<double>& weights) const;

    VZeroLineTraits::VPoints referencePoints;
    double minTransitionLength;
    double minArcLength;
    double minTransitionSlope;
    double maxTransitionSlope;
    double transitionWeight;
};

// The admissible positions and values of the marks.
class VZeroLineFitBounds
{
public:
    VZeroLineFitBounds(const VInterval& xRange, const VInterval& valueRange)
        : xRange(xRange), valueRange(valueRange)
    {
    }

    // x never decreases (equal x is allowed), every x and value lies in its range, and two
    // neighbouring values never have opposite signs: a line changes side only through 0.
    bool IsFeasible(const VZeroLineTraits::VPoints& points) const;

    VInterval xRange;
    VInterval valueRange;
};

// Fits marks to samples: the point of the search is the n mark coordinates, then the common
// value of each inner pair of marks (1, 2), (3, 4), ...; the first and last marks keep their
// values. A trial the bounds refuse, or one that gives an inner zero mark another value when
// zero marks are kept, leaves the marks and the cost as they were. Minimize leaves the best
// marks found; one fit serves one minimisation on one thread.
class VMarkLineFit
{
public:
    // Takes the samples (in increasing x) widened by 50 m of zeros at each end, builds their
    // weights and applies the marks' own point.
    VMarkLineFit(VZeroLineTraits::VPoints samples, VZeroLineTraits::VPoints marks, const VZeroLineFitBounds& bounds,
                 const VZeroLineFitSettings& settings, bool keepZeroMarks);

    VSearchPoint GetPoint() const;
    // A point of another length than GetPoint's fails with "Out of bounds".
    void SetPoint(const VSearchPoint& point);
    // The cost of the current marks; the largest double before the first admissible point.
    double FitError() const { return value; }

    // The pattern search from the current marks.
    void Minimize(double initialStep, double minStep);

    // The free ExtendSamples on the fit's samples.
    void ExtendSamples(const VInterval& interval, bool zeroFill);

    // √(Σ t·(f(x) − v)² / n) over the samples, f the line held at its end values beyond it and t
    // the transition weight where f slopes, else 1; weighted by the sample's weight. 0 without
    // samples, with fewer than 2 points, or (weighted) without one weight per sample.
    double GetWeightedRms(const VZeroLineTraits::VPoints& points, const std::deque<double>& weights,
                          double transitionWeight) const;
    double GetRms(const VZeroLineTraits::VPoints& points, double transitionWeight) const;

    // The sum of the values of the samples whose x lies in [from, to], added in the samples'
    // order, and their count. Samples in increasing x hold those in one stretch, which is found
    // by halving; others are all looked at.
    std::pair<double, std::size_t> SumValuesBetween(double from, double to) const;

    const VZeroLineTraits::VPoints& GetMarks() const { return marks; }
    const VZeroLineTraits::VPoints& GetSamples() const { return samples; }
    const std::deque<double>& GetWeights() const { return weights; }
    const VSearchMemo& GetMemo() const { return memo; }

private:
    double SumSquares(const VZeroLineTraits::VPoints& points, const std::deque<double>* weights,
                      double transitionWeight) const;
    // Copies the samples' x and values side by side, for the passes every trial makes over them.
    void TakeSamples();

    VZeroLineTraits::VPoints samples;
    std::vector<double> sampleXs;
    std::vector<double> sampleValues;
    // The x never decrease and none is NaN.
    bool samplesAscend = true;
    std::deque<double> weights;
    // The fit's own weights side by side.
    std::vector<double> weightFactors;
    VZeroLineTraits::VPoints marks;
    double value;
    bool keepZeroMarks;
    VSearchMemo memo;
    VZeroLineFitBounds bounds;
    VZeroLineFitSettings settings;
};

// Extends samples (in increasing or decreasing x) at their mean spacing: prepends while the
// first lies inside the interval, then appends while the last does, with 0 or the end value.
// Samples at one x are left alone; an extension of more than a million samples at one end fails
// with "Out of bounds" and leaves them as they were.
void ExtendSamples(VZeroLineTraits::VPoints& samples, const VInterval& interval, bool zeroFill);

// One weight per sample of the fit: 10·|slope| + 1 of the regression line over a 50 m window
// that slides along the samples, so that samples on ramps weigh more than those on constant
// parts; the ends take the nearest window's weight. All 1 when no window fills.
std::deque<double> BuildSampleWeights(const VMarkLineFit& fit);
