#pragma once

// The optimisation of a curve's plan marks against the ideal plan, and the fits of a curve's
// marks, as lines, to the measured curvature and elevation.

#include "baselib/math/optimization.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/marklinefit.h"

#include <cstdint>
#include <functional>
#include <vector>

class VDataSet;

// The problem of the plan-mark optimisation: its point is the n plan mark frames, then, with
// more than four marks, the curvature of each circular part (marks 1, 3, ..., n - 3). A trial
// puts the point into the curve's plan marks and costs the largest plan offset over the curve
// (in units of the calculation option MAX_PLAN_OFFSET) plus the shape penalties. A trial outside
// the frames the first and last mark may take, or with marks that fail their check with signs,
// returns to the marks before it and counts as no improvement. Trials keep their own copy of the
// marks: the curve's undo history is left to the caller.
class VCurvePlanFit
{
public:
    // The largest absolute plan offset between the curve's first and last plan mark, for the
    // curve's current marks.
    using VOffsetSource = std::function<double(const VCurve&)>;

    // Fewer than four plan marks fail with "Оптимизация невозможна. Меток на кривой меньше 4-х".
    // The offsets come from the data set's plan of the curve's list, recomputed for every trial.
    // Applies the curve's own point.
    VCurvePlanFit(VCurve& curve, VDataSet& dataSet, std::vector<double> radii);
    VCurvePlanFit(VCurve& curve, VDataSet& dataSet, std::vector<double> radii, VOffsetSource offsets);

    VSearchPoint GetPoint() const;
    // A point of another length than GetPoint's fails with "Out of bounds".
    void SetPoint(const VSearchPoint& point);
    double FitError() const { return value; }
    // Normalises the plan marks and costs them.
    double Evaluate();
    const VSearchMemo& GetMemo() const { return memo; }

    // The whole optimisation of a curve, as VCurve::OptimizeWithRadii, with the offsets of the
    // source: the marks stored once, fitted to the turn, minimised, normalised for the best
    // point, the cache cleared. A failure leaves the marks and the history as they were.
    static void Optimize(VCurve& curve, VDataSet& dataSet, std::vector<double> radii, VOffsetSource offsets);
    // The offsets of the data set: its plan recomputed at plan mark 1 (model or marked curves,
    // by the curve), then the largest |offset| over the marks. Throws VSimpleException when the
    // offsets cannot be loaded.
    static VOffsetSource DataSetOffsets(VDataSet& dataSet);
    // The shape terms of the cost of plan marks at their coordinates: 5 / ceil(L) for an element
    // shorter than 5 m, e / 50 for a transition steeper than 50 (curvature per metre), 0.005 / e
    // for one flatter than 0.005, and |R - 50000 / |K|| / 10 for each circular part that has a
    // wanted radius. Marks that make no shape (an element of length 0, a flat transition) cost
    // the finite MARK_LINE_PENALTY.
    static double GetShapeCost(const std::vector<VCurveMark>& marks, const std::vector<double>& coordinates,
                               const std::vector<double>& radii);

private:
    static void RequireMarks(const VCurve& curve);

    VCurve& curve;
    VDataSet& dataSet;
    std::vector<double> radii;
    VOffsetSource offsets;
    double maxPlanOffset;
    double value;
    VSearchMemo memo;
    std::uint64_t lower = 0;
    std::uint64_t upper = 0;
};

// One fit of marks (x, value) to samples, minimised from the marks.
VZeroLineTraits::VPoints FitMarkLine(const VZeroLineTraits::VPoints& samples, const VZeroLineTraits::VPoints& marks,
                                     const VZeroLineFitBounds& bounds, const VZeroLineFitSettings& settings);

// The refining passes of a plan fit: while the traits' pass test (Simplify, no passport) changes
// the marks, they are fitted again with the traits' settings; then, when the final test
// (ClearInsignificant over the orientation samples) changes them, zero end marks are dropped and
// the marks fitted once more. speeds gives the highest a-priori speeds over the samples and is
// asked before each test. Fewer than four marks are never fitted.
VZeroLineTraits::VPoints RefinePlanFit(const VZeroLineTraits& traits, VZeroLineTraits::VPoints marks,
                                       const VZeroLineTraits::VPoints& samples,
                                       const VZeroLineTraits::VSamples& directions, const VZeroLineFitBounds& bounds,
                                       const std::function<VSpeeds()>& speeds);
