/*
 * Keeps a queue of points with a cached y range, and fits a line that single outliers barely move.
 * Put and PopFront maintain the range, while Push and Pop leave it stale until UpdateRange runs.
 * The fit ignores the range and works on a sorted copy, so the window keeps its arrival order.
 */
#include "baselib/stats/pointwindow.h"

#include "baselib/core/exception.h"
#include "baselib/stats/leastsquareswindow.h"

#include <algorithm>
#include <vector>

namespace {

// The group sorted by y and trimmed to its middle one or two points; their mean point.
VPlanePoint MedianPoint(std::vector<VPlanePoint>& group)
{
    // The group must not be empty, or size() - 1 wraps; FitResistantLine checks this first. Five
    // points trim to index 2, four to indexes 1 and 2.
    std::stable_sort(group.begin(), group.end(), [](const VPlanePoint& p, const VPlanePoint& q) { return p.y < q.y; });
    std::size_t first = 0;
    std::size_t last = group.size() - 1;
    while (last - first + 1 > 2)
    {
        ++first;
        --last;
    }
    return {(group[first].x + group[last].x) / 2, (group[first].y + group[last].y) / 2};
}

} // namespace

void VPointWindow::Put(const VPlanePoint& point)
{
    const bool wasEmpty = points.empty();
    points.push_back(point);
    // An emptied window keeps its old range, so the first point forces a rescan even when it lies
    // inside.
    if (wasEmpty || !range.Contains(point.y))
        UpdateRange();
}

void VPointWindow::PopFront()
{
    if (points.empty())
        throw OUT_OF_BOUNDS_ERROR;
    // Read before the pop, which destroys the point.
    const double y = points.front().y;
    points.pop_front();
    if (!range.Contains(y))
        UpdateRange();
}

void VPointWindow::Pop()
{
    if (points.empty())
        throw OUT_OF_BOUNDS_ERROR;
    points.pop_front();
}

void VPointWindow::UpdateRange()
{
    if (points.empty())
        return;
    double lower = points.front().y;
    double upper = points.front().y;
    for (const VPlanePoint& p : points)
    {
        if (p.y < lower)
            lower = p.y;
        if (p.y >= upper)
            upper = p.y;
    }
    range = VInterval(lower, upper, false, false);
}

double VPointWindow::GetRange() const
{
    return points.empty() ? 0.0 : range.upper - range.lower;
}

VLineEquation VPointWindow::FitResistantLine() const
{
    std::vector<VPlanePoint> sorted(points.begin(), points.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const VPlanePoint& p, const VPlanePoint& q) { return p.x < q.x; });

    // Both outer thirds take ceil(n/3) points, the middle the rest.
    std::vector<VPlanePoint> left, middle, right;
    std::size_t first = 0;
    std::size_t end = sorted.size();
    // Takes one point from each end per turn until the left part is no smaller than the remainder:
    // 5 points split 2/1/2, 7 split 3/1/3, 8 split 3/2/3.
    while (left.size() < end - first)
    {
        left.push_back(sorted[first++]);
        if (first < end)
            right.push_back(sorted[--end]);
    }
    middle.assign(sorted.begin() + static_cast<std::ptrdiff_t>(first), sorted.begin() + static_cast<std::ptrdiff_t>(end));
    // Four points split 2/0/2 and end here, although three points split 1/1/1 and pass.
    if (left.empty() || middle.empty() || right.empty())
        throw MakeLocatedError("Exception raised at %1%:%2%", __FILE__, __LINE__);

    // Each third enters as one point, so all three weigh the same whatever their sizes.
    VLeastSquaresWindow fit;
    fit.Put(MedianPoint(left));
    fit.Put(MedianPoint(middle));
    fit.Put(MedianPoint(right));
    return fit.GetLine();
}
