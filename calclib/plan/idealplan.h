#pragma once

#include "calclib/plan/plan.h"

#include <cstddef>

class VCurve;
class VCurveList;
class VPlanElemList;
struct VPlanElement;

// What the plan should be (IDEAL_PLAN, MODEL_IDEAL_PLAN): straight lines on straights, the
// curvature of its plan marks on a curve, the measured plan on side tracks, each element moved
// onto the measured plan at its ends, and the junctions of neighbouring elements smoothed by
// quadratic Bézier arcs over at most `smoothing` frames each side.
class VIdealPlan : public VPlanPoints
{
public:
    // The inputs an ideal plan is built from; the curve of a curve element is the one of its
    // index in the curve list.
    struct VSource
    {
        const VParameter& course;
        const VPlan& plan;
        const VCoordinateParameter& coordinate;
        const VPlanElemList& elements;
        const VCurveList& curves;
        // The sign that turns the curvature of the curves' marks, signed by the car's sides, into
        // the course's turn along the coordinate (VDataSet::GetCarSideFactor).
        int carSide = 1;
    };

    // Every element in list order, then every junction. A loaded plan answers true at once;
    // false, with "Необходимый параметр не загружен", when the course, the plan, the coordinates
    // or the elements are not loaded. An element past the frames throws std::out_of_range.
    bool Build(const VSource& source, std::size_t smoothing);
    // Rebuilds the elements first to last of the list, then smooths their junctions; point 0 and
    // the points of other elements stay. Checks no loaded flags; loaded afterwards.
    void LoadRange(const VSource& source, std::size_t first, std::size_t last, std::size_t smoothing);

private:
    void SetElement(const VSource& source, const VPlanElement& element);
    // Linear in the frame index between the measured ends; nothing when the ends share their x.
    void SetStraight(const VPlan& plan, std::size_t s, std::size_t t);
    // The curvature of the curve's plan marks integrated from its first plan mark on; nothing
    // when it has no marks or they fail their check with signs.
    void SetCurve(const VSource& source, const VCurve& curve);
    // Moves the element onto the measured plan: shifted by the difference at its start, tilted
    // by the one at its end when it has at least three steps, its ends set to the measured ones.
    void FitEnds(const VPlan& plan, std::size_t s, std::size_t t);
    void CopyMeasured(const VPlan& plan, std::size_t s, std::size_t t);
    // The junctions of the elements first to last, each on the result of the one before.
    void SmoothJunctions(const VPlanElemList& elements, std::size_t first, std::size_t last, std::size_t smoothing);
};
