#pragma once

// A derivative-free coordinate pattern search (Hooke and Jeeves): its pieces, and the driver
// PatternSearchMinimise that repeats exploratory moves, and pattern moves after a successful
// exploration, until IsElementwiseLess(steps, minimum steps) holds.

#include "baselib/core/exception.h"
#include "baselib/math/planepoint.h"

#include <concepts>
#include <cstddef>
#include <deque>
#include <stdexcept>
#include <vector>

// The parameters of a model as a point, scaled so that equal steps suit every coordinate.
using VSearchPoint = std::vector<double>;
// One step (or minimum step) per coordinate.
using VSearchSteps = std::deque<double>;

// A model to fit: SetPoint of a point shorter than GetPoint's fails with std::out_of_range.
template <class T>
concept VPatternSearchModel = requires(T& model, const VSearchPoint& point) {
    { model.GetPoint() } -> std::convertible_to<VSearchPoint>;
    model.SetPoint(point);
    { model.FitError() } -> std::convertible_to<double>;
};

// Tries the point moved by +step, then by -step along coordinate i, and keeps the first that
// lowers the error strictly; otherwise restores the point and returns false.
template <VPatternSearchModel Model>
bool TryStep(Model& model, std::size_t i, double step)
{
    const double startError = model.FitError();
    const VSearchPoint start = model.GetPoint();
    for (const double move : {step, -step})
    {
        VSearchPoint moved = start;
        moved.at(i) += move;
        model.SetPoint(moved);
        if (model.FitError() < startError)
            return true;
    }
    model.SetPoint(start);
    return false;
}

// One exploratory move over every coordinate; a step that fails and is not yet below its
// minimum shrinks to a fifth. Returns what is left for the last coordinate: 0 when its move
// improved the error, else its (possibly shrunk) step; 0 for a model without coordinates.
// A step count other than the model's coordinate count, or fewer minimum steps than steps,
// throws before anything moves.
template <VPatternSearchModel Model>
double Explore(Model& model, VSearchSteps& steps, const VSearchSteps& minSteps)
{
    if (steps.size() != model.GetPoint().size())
        throw OUT_OF_BOUNDS_ERROR;
    if (minSteps.size() < steps.size())
        throw std::out_of_range("Explore: fewer minimum steps than steps");
    double left = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        if (TryStep(model, i, steps[i]))
        {
            left = 0;
            continue;
        }
        if (steps[i] >= minSteps[i])
            steps[i] /= 5;
        left = steps[i];
    }
    return left;
}

// The reflection of p through c: the pattern move from the old base p past the new base c.
VSearchPoint ReflectPoint(const VSearchPoint& p, const VSearchPoint& c);

// True when both lists have the same length and every a[i] < b[i]; true for two empty lists.
bool IsElementwiseLess(const VSearchSteps& a, const VSearchSteps& b);

// Moves the model's point to a local minimum of its error: every coordinate starts with the
// initial step and the search ends once every step has shrunk below the tolerance. After each
// improving exploration the pattern moves go on past the new point while they keep improving;
// a failed pattern move returns to the best point. A point the model refuses (SetPoint leaves
// it and its error as they were) counts as no improvement.
template <VPatternSearchModel Model>
void PatternSearchMinimise(Model& model, double initialStep, double tolerance)
{
    const std::size_t n = model.GetPoint().size();
    VSearchSteps steps(n, initialStep);
    const VSearchSteps minSteps(n, tolerance);
    VSearchPoint base = model.GetPoint();
    double best = model.FitError();
    while (!IsElementwiseLess(steps, minSteps))
    {
        Explore(model, steps, minSteps);
        if (!(model.FitError() < best))
            continue;
        VSearchPoint previous = base;
        base = model.GetPoint();
        best = model.FitError();
        while (!IsElementwiseLess(steps, minSteps))
        {
            model.SetPoint(ReflectPoint(previous, base));
            Explore(model, steps, minSteps);
            if (!(model.FitError() < best))
            {
                model.SetPoint(base);
                break;
            }
            previous = base;
            base = model.GetPoint();
            best = model.FitError();
        }
    }
}

// Fit of measured track positions (candidates) to reference points by a shift (dx, dy) and a
// rotation θ: a candidate (x, y) moves to (x cos θ + y sin θ + dx, -x sin θ + y cos θ + dy).
// The search point is (dx·shiftScale, dy·shiftScale, θ·angleScale).
class VReferencePointFit
{
public:
    // The candidates stay owned by the caller and must outlive the fit. The window is cut to
    // the candidates there are.
    VReferencePointFit(std::vector<VPlanePoint> referencePoints, const std::vector<VPlanePoint>& candidates,
                       std::size_t firstCandidate, std::size_t candidateCount, double shiftScale, double angleScale);
    VReferencePointFit(std::vector<VPlanePoint>, std::vector<VPlanePoint>&&, std::size_t, std::size_t, double,
                       double) = delete;

    VSearchPoint GetPoint() const;
    void SetPoint(const VSearchPoint& point);
    // √(Σ d² / (n·m)) over the n reference points, d the distance of each to the nearest of the m
    // transformed candidates of the window; 0 when there are no reference points or candidates.
    double FitError() const;

    double GetShiftX() const { return dx; }
    double GetShiftY() const { return dy; }
    double GetAngle() const { return angle; }
    void SetShift(double shiftX, double shiftY);
    void SetAngle(double radians);
    VPlanePoint Transform(const VPlanePoint& candidate) const;

private:
    std::vector<VPlanePoint> referencePoints;
    const std::vector<VPlanePoint>& candidates;
    std::size_t firstCandidate;
    std::size_t candidateCount;
    double shiftScale;
    double angleScale;
    double dx = 0;
    double dy = 0;
    double angle = 0;
};
