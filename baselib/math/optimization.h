#pragma once

// The derivative-free coordinate pattern search (Hooke and Jeeves), written once as the class
// template VOptimizer over a problem: exploratory moves along each coordinate with shrinking
// steps, and pattern moves along the last successful direction, until every step has shrunk
// below its minimum (IsElementwiseLess).

#include "baselib/core/exception.h"
#include "baselib/math/planepoint.h"

#include <concepts>
#include <cstddef>
#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

// The parameters of a problem as a point, scaled so that equal steps suit every coordinate.
using VSearchPoint = std::vector<double>;
// One step (or minimum step) per coordinate.
using VSearchSteps = std::deque<double>;
// The objectives of the points a problem has evaluated, compared element by element: pattern
// moves often come back to a known point, which then costs no evaluation.
using VSearchMemo = std::map<VSearchPoint, double>;

// A problem to minimise. GetPoint gives its current point, whose length stays fixed; SetPoint
// applies a point and recomputes FitError (the objective, smaller is better), or leaves the
// state and FitError as they were when the point is not admissible. SetPoint of a point
// shorter than GetPoint's fails with std::out_of_range or an "Out of bounds" error.
template <class T>
concept VSearchProblem = requires(T& problem, const VSearchPoint& point) {
    { problem.GetPoint() } -> std::convertible_to<VSearchPoint>;
    problem.SetPoint(point);
    { problem.FitError() } -> std::convertible_to<double>;
};

// The memo's objective of the point; a point not in it is evaluated once and remembered.
template <std::invocable Evaluate>
double RecallOrEvaluate(VSearchMemo& memo, const VSearchPoint& point, Evaluate&& evaluate)
{
    const auto known = memo.find(point);
    if (known != memo.end())
        return known->second;
    const double value = evaluate();
    memo.emplace(point, value);
    return value;
}

// The reflection of p through c: the pattern move from the old base p past the new base c.
VSearchPoint ReflectPoint(const VSearchPoint& p, const VSearchPoint& c);

// True when both lists have the same length and every a[i] < b[i]; true for two empty lists.
bool IsElementwiseLess(const VSearchSteps& a, const VSearchSteps& b);

// The search over one problem, which it changes in place; the problem must outlive it.
template <VSearchProblem Problem>
class VOptimizer
{
public:
    explicit VOptimizer(Problem& problem) : problem(problem) {}

    // Moves the problem to a local minimum of its objective: every coordinate starts with the
    // initial step, and the passes go on until every step has shrunk below the minimum step (the
    // test follows each pass). After an improving exploration the pattern moves go on past the
    // new point while they keep improving; a failed pattern move returns to the best point.
    // A point the problem refuses counts as no improvement, and so does an equal objective.
    // A problem whose point changes its length fails with "Out of bounds", left at the point
    // it last applied.
    void Minimize(double initialStep, double minStep)
    {
        const std::size_t n = problem.GetPoint().size();
        VSearchSteps steps(n, initialStep);
        const VSearchSteps minSteps(n, minStep);
        VSearchPoint base = problem.GetPoint();
        do
        {
            double best = problem.FitError();
            Explore(steps, minSteps);
            if (!(problem.FitError() < best))
                continue;
            VSearchPoint previous = base;
            base = problem.GetPoint();
            best = problem.FitError();
            while (!IsElementwiseLess(steps, minSteps))
            {
                problem.SetPoint(ReflectPoint(previous, base));
                Explore(steps, minSteps);
                if (!(problem.FitError() < best))
                {
                    problem.SetPoint(base);
                    break;
                }
                previous = base;
                base = problem.GetPoint();
                best = problem.FitError();
            }
        } while (!IsElementwiseLess(steps, minSteps));
    }

    // One exploratory move over every coordinate; a step that fails and is not yet below its
    // minimum shrinks to a fifth, a successful one stays. Returns what is left for the last
    // coordinate: 0 when its move improved the objective, else its (possibly shrunk) step; 0 for
    // a problem without coordinates. A step count other than the problem's coordinate count
    // fails with "Out of bounds", fewer minimum steps than steps with std::out_of_range, both
    // before anything moves.
    double Explore(VSearchSteps& steps, const VSearchSteps& minSteps)
    {
        if (steps.size() != problem.GetPoint().size())
            throw OUT_OF_BOUNDS_ERROR;
        if (minSteps.size() < steps.size())
            throw std::out_of_range("Explore: fewer minimum steps than steps");
        double left = 0;
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            if (TryCoordinate(i, steps[i]))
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

    // Tries the point moved by +step, then by -step along coordinate i, and keeps the first that
    // lowers the objective strictly; otherwise applies the point again and returns false.
    bool TryCoordinate(std::size_t i, double step)
    {
        const double startValue = problem.FitError();
        const VSearchPoint start = problem.GetPoint();
        for (const double move : {step, -step})
        {
            VSearchPoint moved = start;
            moved.at(i) += move;
            problem.SetPoint(moved);
            if (problem.FitError() < startValue)
                return true;
        }
        problem.SetPoint(start);
        return false;
    }

private:
    Problem& problem;
};

// Fit of measured track positions (candidates) to reference points by a shift (dx, dy) and a
// rotation θ: a candidate (x, y) moves to (x cos θ + y sin θ + dx, -x sin θ + y cos θ + dy).
// The search point is (dx·shiftScale, dy·shiftScale, θ·angleScale).
// The nearest candidates are found through a grid over the unmoved candidates, queried with each
// reference point moved back by the inverse motion: the motion keeps distances, so only the few
// candidates near that point are measured, and those exactly as a scan of every candidate would
// (moved, then their distance), so the answers, ties included, are the scan's.
class VReferencePointFit
{
public:
    // The candidates stay owned by the caller and must outlive the fit, unchanged. The window is
    // cut to the candidates there are.
    VReferencePointFit(std::vector<VPlanePoint> referencePoints, const std::vector<VPlanePoint>& candidates,
                       std::size_t firstCandidate, std::size_t candidateCount, double shiftScale, double angleScale);
    VReferencePointFit(std::vector<VPlanePoint>, std::vector<VPlanePoint>&&, std::size_t, std::size_t, double,
                       double) = delete;

    VSearchPoint GetPoint() const;
    void SetPoint(const VSearchPoint& point);
    // √(Σ d² / (n·m)) over the n reference points, d the distance of each to the nearest of the m
    // transformed candidates of the window; 0 when there are no reference points or candidates.
    double FitError() const;

    // The index (in the candidate list) of the candidate of the window whose transformed position
    // lies nearest to the reference point; of equal distances the earliest. A reference point
    // without a finite distance to any candidate gives the window's first. std::out_of_range for
    // a reference index beyond the points or an empty window.
    std::size_t FindNearestTrackPoint(std::size_t reference) const;
    // The distance of the reference point to that candidate, transformed.
    double GetNearestDistance(std::size_t reference) const;

    double GetShiftX() const { return dx; }
    double GetShiftY() const { return dy; }
    double GetAngle() const { return angle; }
    void SetShift(double shiftX, double shiftY);
    void SetAngle(double radians);
    VPlanePoint Transform(const VPlanePoint& candidate) const;

private:
    struct VNearest
    {
        std::size_t index = 0;
        double distance = 0;
    };

    void BuildGrid();
    // The nearest candidate of r: through the grid when it holds the window and r is finite,
    // otherwise by the scan.
    VNearest FindNearest(const VPlanePoint& r) const;
    VNearest ScanNearest(const VPlanePoint& r) const;
    // The transformed distance of the candidate from r, as the scan measures it.
    double MeasuredDistance(std::size_t candidate, const VPlanePoint& r) const;

    std::vector<VPlanePoint> referencePoints;
    const std::vector<VPlanePoint>& candidates;
    std::size_t firstCandidate;
    std::size_t candidateCount;
    double shiftScale;
    double angleScale;
    double dx = 0;
    double dy = 0;
    double angle = 0;

    // The grid: square cells of side gridCell from (gridX, gridY), gridColumns × gridRows of them;
    // the candidates of cell k are cellCandidates[cellStart[k] .. cellStart[k + 1]), ascending.
    // No cells when a candidate of the window is not finite.
    double gridX = 0;
    double gridY = 0;
    double gridCell = 1;
    std::size_t gridColumns = 0;
    std::size_t gridRows = 0;
    std::vector<std::size_t> cellStart;
    std::vector<std::size_t> cellCandidates;
    // The largest coordinate magnitude of the window's candidates, for the rounding allowance.
    double candidateMagnitude = 0;
};
