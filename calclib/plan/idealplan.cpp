/*
 * Fills one plane point per frame, element by element, in the points inherited from VPlanPoints. A
 * straight or a curve is first given its shape and then moved by FitEnds onto the measured plan,
 * so that call has to follow the shaping. Junctions are smoothed only when all requested elements
 * stand, because each arc reads points on both sides of a boundary. Build does the whole list
 * once, while LoadRange redoes a part of it in place.
 */
#include "calclib/plan/idealplan.h"

#include "calclib/curves/curvelist.h"
#include "calclib/plan/planelement.h"

#include <algorithm>
#include <cmath>

namespace {

VPlanePoint operator-(const VPlanePoint& a, const VPlanePoint& b)
{
    return {a.x - b.x, a.y - b.y};
}

VPlanePoint operator+(const VPlanePoint& a, const VPlanePoint& b)
{
    return {a.x + b.x, a.y + b.y};
}

VPlanePoint operator*(const VPlanePoint& a, double k)
{
    return {a.x * k, a.y * k};
}

} // namespace

bool VIdealPlan::Build(const VSource& source, std::size_t smoothing)
{
    // Changed inputs have no effect on a loaded plan until Reset clears the flag or LoadRange
    // rebuilds the elements.
    if (loaded)
        return true;
    if (!source.course.IsLoaded() || !source.plan.IsLoaded() || !source.coordinate.IsLoaded() ||
        !source.elements.IsLoaded())
    {
        status = L"Необходимый параметр не загружен";
        return false;
    }
    points.assign(source.coordinate.GetCount(), VPlanePoint());
    if (!points.empty())
        points[0] = source.plan.GetItem(0);
    for (std::size_t k = 0; k < source.elements.GetCount(); ++k)
        SetElement(source, source.elements.GetItem(k));
    // Without this check the index of the last element would wrap around for an empty list.
    if (source.elements.GetCount() > 0)
        SmoothJunctions(source.elements, 0, source.elements.GetCount() - 1, smoothing);
    loaded = true;
    return true;
}

void VIdealPlan::LoadRange(const VSource& source, std::size_t first, std::size_t last, std::size_t smoothing)
{
    if (points.size() != source.coordinate.GetCount())
        points.resize(source.coordinate.GetCount());
    for (std::size_t k = first; k <= last; ++k)
        SetElement(source, source.elements.GetItem(k));
    if (source.elements.GetCount() > 0)
        SmoothJunctions(source.elements, first, last, smoothing);
    loaded = true;
}

void VIdealPlan::SetElement(const VSource& source, const VPlanElement& element)
{
    const std::size_t s = element.startFrame;
    const std::size_t t = element.endFrame;
    // Every kind numbered up to COMPLEX_STRAIGHT counts as a straight, so the place of a new kind
    // in the enumeration decides its branch.
    if (element.kind <= VPlanElement::COMPLEX_STRAIGHT)
    {
        SetStraight(source.plan, s, t);
        FitEnds(source.plan, s, t);
    }
    else if (element.kind == VPlanElement::CURVE)
    {
        SetCurve(source, source.curves.GetItem(static_cast<std::size_t>(element.curveIndex)));
        FitEnds(source.plan, s, t);
    }
    else
    {
        CopyMeasured(source.plan, s, t);
    }
}

void VIdealPlan::SetStraight(const VPlan& plan, std::size_t s, std::size_t t)
{
    // An element of one frame would divide by zero below; FitEnds still puts its point on the
    // measured plan.
    if (t <= s)
        return;
    const VPlanePoint start = plan.GetItem(s);
    const VPlanePoint end = plan.GetItem(t);
    if (start.x == end.x)
        return;
    for (std::size_t i = s; i <= t; ++i)
        points.at(i) = start + (end - start) * (double(i - s) / double(t - s));
}

void VIdealPlan::SetCurve(const VSource& source, const VCurve& curve)
{
    // A curve without marks has no start to integrate from.
    if (curve.GetPlanMarkCount() == 0 || !curve.CheckPlanMarks(true))
        return;
    // Half the sum of two curvatures 50000/R times the step is 100000 times the turn.
    constexpr double TURN_SCALE = 100000;
    const std::size_t first = curve.GetPlanMark(0).index;
    const std::size_t last = curve.GetPlanMark(curve.GetPlanMarkCount() - 1).index;
    const VCoordinateParameter& coordinate = source.coordinate;
    // The measured course gives only the starting direction; from there on the marks' curvature
    // alone turns it.
    double angle = source.course.GetItem(first);
    double previous = curve.GetModelCurvatureAt(first, coordinate);
    for (std::size_t i = first + 1; i <= last; ++i)
    {
        const double current = curve.GetModelCurvatureAt(i, coordinate);
        const double step = coordinate.GetItem(i) - coordinate.GetItem(i - 1);
        const double next = angle + source.carSide * (previous + current) * step / TURN_SCALE;
        const double mean = (angle + next) / 2;
        // The course is measured from the y axis, hence sin for x. Each step follows the mean of
        // the directions at its ends: from angle 0 with two curvatures of 50, a step of 1 and
        // carSide 1, next is 0.001 and the point moves by about (0.0005, 1).
        points.at(i) = points.at(i - 1) + VPlanePoint{std::sin(mean), std::cos(mean)} * step;
        angle = next;
        previous = current;
    }
}

void VIdealPlan::FitEnds(const VPlan& plan, std::size_t s, std::size_t t)
{
    if (t < s)
        return;
    // The end moves with the rest, so that only the element's shape, not where the elements
    // before left its start, decides the correction of the end.
    const VPlanePoint startShift = points.at(s) - plan.GetItem(s);
    for (std::size_t i = s; i <= t; ++i)
        points.at(i) = points[i] - startShift;
    // A correction of the end needs at least three steps to spread over.
    if (t - s > 2)
    {
        // Taken after the shift above, so it holds only the error of the shape. With frames 100 to
        // 104 and an end 0.4 off, frames 101, 102 and 103 are corrected by 0.1, 0.2 and 0.3.
        const VPlanePoint endShift = points.at(t) - plan.GetItem(t);
        for (std::size_t j = s; j < t; ++j)
            points[j] = points[j] - endShift * (double(j - s) / double(t - s));
    }
    // Setting the ends outright removes rounding and also brings the end of an element too short
    // for the tilt onto the measured plan.
    points.at(s) = plan.GetItem(s);
    points.at(t) = plan.GetItem(t);
}

void VIdealPlan::CopyMeasured(const VPlan& plan, std::size_t s, std::size_t t)
{
    for (std::size_t i = s; i <= t; ++i)
        points.at(i) = plan.GetItem(i);
}

void VIdealPlan::SmoothJunctions(const VPlanElemList& elements, std::size_t first, std::size_t last,
                                 std::size_t smoothing)
{
    for (std::size_t k = first; k < last; ++k)
    {
        const VPlanElement& left = elements.GetItem(k);
        const VPlanElement& right = elements.GetItem(k + 1);
        const std::size_t s1 = left.startFrame;
        const std::size_t t1 = left.endFrame;
        const std::size_t s2 = right.startFrame;
        const std::size_t t2 = right.endFrame;
        // Not past the middle of either element, so that each junction keeps to its own halves.
        const std::size_t from = std::max(t1 > smoothing ? t1 - smoothing : 0, (s1 + t1) / 2);
        // For elements 0 to 100 and 100 to 160, a smoothing of 20 gives frames 80 to 120; a
        // smoothing of 80 is cut at the middles, to 50 to 130.
        const std::size_t to = std::min((s2 + t2) / 2, s2 + smoothing);
        // A smoothing of 0 at a shared boundary frame ends here, which also keeps the division by
        // to - from defined.
        if (to <= from)
            continue;
        // The three points are copied first because the loop overwrites them.
        const VPlanePoint p0 = points.at(from);
        const VPlanePoint p1 = points.at(t1);
        const VPlanePoint p2 = points.at(to);
        for (std::size_t i = from; i <= to; ++i)
        {
            const double u = double(i - from) / double(to - from);
            // The ends keep their points (u = 0 gives p0, u = 1 gives p2), so a middle frame
            // shared with the next junction is not moved. Halfway the point is p0/4 + p1/2 + p2/4,
            // so the arc is drawn towards p1 but in general passes beside it.
            points[i] = p0 * ((1 - u) * (1 - u)) + p1 * (2 * u * (1 - u)) + p2 * (u * u);
        }
    }
}
