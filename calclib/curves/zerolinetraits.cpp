/*
 * Gives the neutral answers of the base traits and the geometry that works on marking points. The
 * base hooks edit nothing and answer false, so a build with them fits a variant without
 * simplifying it. The helpers that take an index treat four points in a row as one group: the
 * outer two stay, the inner two can be removed. They don't check the index, so the caller must
 * make sure that the group exists.
 */
#include "calclib/curves/zerolinetraits.h"

#include "baselib/stats/leastsquareswindow.h"

#include <algorithm>
#include <cmath>
#include <iterator>

bool VZeroLineTraits::ClearInsignificant(VPoints&, const VSamples&, const VSpeeds&, bool) const
{
    return false;
}

// False tells the fitting loop that nothing was edited, which ends it after one fit.
bool VZeroLineTraits::Simplify(VPoints&, const VSamples&, const VSpeeds&, const VPoints&, bool) const
{
    return false;
}

bool VZeroLineTraits::CheckDeviation(const VPoints&, const VSamples&) const
{
    return false;
}

double VZeroLineTraits::GetTransitionWeight() const
{
    return 1.0;
}

double VZeroLineTraits::GetMinTransitionSlope() const
{
    return 0.005;
}

double VZeroLineTraits::GetMaxTransitionSlope() const
{
    return 50;
}

double VZeroLineTraits::GetMinTransitionLength() const
{
    return 10;
}

double VZeroLineTraits::GetMinArcLength() const
{
    return 10;
}

void TrimZeroEnds(VZeroLineTraits::VPoints& points)
{
    if (points.size() < 5)
        return;
    // Looks at the second point, so one zero stays before the ramp: 0, 0, 0, 5, 5, 0 becomes 0, 5,
    // 5, 0.
    while (points.size() > 4 && points[1].value == 0)
        points.pop_front();
    while (points.size() > 4 && points[points.size() - 2].value == 0)
        points.pop_back();
}

void ExtendEnds(VZeroLineTraits::VPoints& points, double distance)
{
    if (points.empty())
        return;
    const point_t first = points.front();
    const point_t last = points.back();
    // Points may run either way: extending 10..50 by 5 gives 5..55, and 50..10 gives 55..5. A
    // single point counts as increasing.
    const double direction = last.x >= first.x ? 1 : -1;
    points.push_back({last.x + distance * direction, last.value});
    points.push_front({first.x - distance * direction, first.value});
}

namespace {

// |area under a - area under b| over [lo, hi].
double TrapezoidDifference(const VLineEquation& a, const VLineEquation& b, double lo, double hi)
{
    const double width = hi - lo;
    // Parts on opposite sides cancel out, so this is the enclosed area only while the lines don't
    // cross within the range.
    return std::abs(width * (a.GetY(hi) + a.GetY(lo)) / 2 - width * (b.GetY(hi) + b.GetY(lo)) / 2);
}

} // namespace

double AreaBetweenLines(const VLineEquation& a, const VLineEquation& b, const VInterval& interval)
{
    const double lo = interval.lower;
    const double hi = interval.upper;
    // A segment without length (a vertical one among them) encloses nothing.
    if (!(hi > lo))
        return 0;
    if (a.IsParallel(b))
        return TrapezoidDifference(a, b, lo, hi);
    const double crossing = IntersectLines(a, b).x;
    if (!interval.Contains(crossing))
        return TrapezoidDifference(a, b, lo, hi);
    // Split at the crossing: y = x against y = 0 over -1..1 gives 0.5 + 0.5 = 1, where one piece
    // would give 0.
    return TrapezoidDifference(a, b, lo, crossing) + TrapezoidDifference(a, b, crossing, hi);
}

double AreaToRegressionLine(const point_t& p0, const point_t& p1, const point_t& p2, const point_t& p3)
{
    const point_t points[] = {p0, p1, p2, p3};
    VLeastSquaresSums sums;
    for (const point_t& p : points)
        sums.Add(p.x, p.value);
    const VLineEquation regression = sums.GetLine();
    double area = 0;
    for (std::size_t i = 0; i + 1 < std::size(points); ++i)
    {
        const point_t& a = points[i];
        const point_t& b = points[i + 1];
        const VLineEquation segment = VLineEquation::FromTwoPoints({a.x, a.value}, {b.x, b.value});
        // A vertical segment has an interval without width and adds nothing.
        area += AreaBetweenLines(regression, segment,
                                 VInterval(std::min(a.x, b.x), std::max(a.x, b.x), true, true));
    }
    return std::abs(area);
}

bool VZeroLineTraits::IsHighSpeed(const VSpeeds& speeds)
{
    // Exactly 140 does not count as high.
    return speeds.GetMaxSpeed() > 140;
}

bool VZeroLineTraits::LiesBetweenNeighbours(const VPoints& points, std::size_t first)
{
    const double y0 = points[first].value;
    const double y1 = points[first + 1].value;
    const double y3 = points[first + 3].value;
    // Equality with an outer value counts as between; the third point plays no part.
    return std::min(y0, y3) <= y1 && y1 <= std::max(y0, y3);
}

// Levels both sides to their length-weighted mean: lengths 30 and 10 with values 20 and 40 give
// 25. The inner points go last, because their x is needed for the lengths and erasing can
// invalidate the references.
void VZeroLineTraits::MergeAroundTransition(VPoints& points, std::size_t first)
{
    point_t& p0 = points[first];
    point_t& p3 = points[first + 3];
    const double length1 = std::abs(points[first + 1].x - p0.x);
    const double length2 = std::abs(p3.x - points[first + 2].x);
    // Two parts without length weigh the same rather than giving no value at all.
    const double mean = length1 + length2 > 0 ? (length1 * p0.value + length2 * p3.value) / (length1 + length2)
                                              : (p0.value + p3.value) / 2;
    p0.value = mean;
    p3.value = mean;
    RemoveElement(points, first);
}

// Erases the two points after first, so the group's fourth point moves up to first + 1.
void VZeroLineTraits::RemoveElement(VPoints& points, std::size_t first)
{
    const auto p1 = points.begin() + static_cast<std::ptrdiff_t>(first + 1);
    points.erase(p1, p1 + 2);
}
