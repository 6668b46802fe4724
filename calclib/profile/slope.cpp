/*
 * Cuts the height profile of a trip into consecutive elements, straight slopes and vertical arcs,
 * and answers what height the described profile has at a coordinate. Building picks the boundaries
 * by code, turns each neighbouring pair into an element through one of the two factories and
 * stores it with Append. Lookups by coordinate go through Locate, which keeps the index of the
 * last hit in a mutable field, so even const calls change state. Coordinates are metres and
 * heights centimetres throughout, hence the factors of 100 wherever the two meet in circle
 * geometry.
 */
#include "calclib/profile/slope.h"

#include "baselib/log/log.h"
#include "baselib/math/circle.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Half pickets: a piece of 50 m is cut off while more than 75 m are left.
constexpr double HALF_PICKET = 50;
constexpr double LONGEST_LAST_PIECE = 75;

// Marks that stand for the same point of the collected curve-mark chain.
bool SamePoint(const VProfileMark& a, const VProfileMark& b)
{
    // Exact comparison of the heights works because the points compared are copies of marks from
    // one list.
    return a.frameIndex == b.frameIndex && a.height == b.height && a.curve == b.curve;
}

// The points of the curve-mark chain: every curve element whole, the straights between them merged.
std::vector<VProfileMark> CurveChain(const VProfileMarkList& marks)
{
    std::vector<VProfileMark> points;
    const std::size_t count = marks.GetCount();
    // Written as b + 1 < count because count is unsigned: count - 1 would wrap on an empty list.
    // Marks S0, C1, S2, S3, C4, S5, with C the curve starts, give the chain S0, C1, S2, C4, S5: S3
    // drops out and S2 to C4 becomes one straight.
    for (std::size_t b = 0; b + 1 < count; ++b)
    {
        const VProfileMark& a = marks.GetItem(b);
        const VProfileMark& next = marks.GetItem(b + 1);
        if (a.curve)
        {
            // When one curve follows another directly, its start was already pushed as the end of
            // the previous one; pushing it again would make an element of no length.
            if (points.empty() || !SamePoint(points.back(), a))
                points.push_back(a);
            points.push_back(next);
        }
        else if (b == 0)
        {
            points.push_back(a);
        }
        // The last mark closes a trailing straight. Calling back() is valid here because the pass
        // with b == 0 pushes at least one point on either branch.
        if (b + 2 == count && !SamePoint(points.back(), next))
            points.push_back(next);
    }
    return points;
}

} // namespace

VSlope VSlope::FromMarks(const VProfileMark& a, const VProfileMark& b, const VParameter& profile)
{
    VSlope slope;
    slope.startIndex = a.frameIndex;
    slope.endIndex = b.frameIndex;
    slope.start = {Round(a.coordinate), Round(a.height)};
    slope.end = {Round(b.coordinate), Round(b.height)};
    // A straight returns before the profile is read, which lets BuildFromMarks pass an empty
    // parameter.
    if (!a.curve)
        return slope;
    // The circle is fitted in metres both ways.
    const std::size_t middle = static_cast<std::size_t>((a.frameIndex + b.frameIndex) / 2);
    const VPlanePoint first{slope.start.coordinate, slope.start.height / 100};
    const VPlanePoint last{slope.end.coordinate, slope.end.height / 100};
    // The third point takes its height from the middle frame but its coordinate from halfway
    // between the ends, which presumes evenly spaced frames.
    const VPlanePoint top{(first.x + last.x) / 2, profile.GetItem(middle) / 100};
    try
    {
        // The fit comes before the curve flag is set, so when it throws for points on one line the
        // element keeps curve false and a zero centre.
        const VCircle circle = CircleByThreePoints(first, top, last);
        slope.curve = true;
        slope.centre = {circle.centre.x, circle.centre.y * 100};
        // The angle lies between the radii to both ends. A radius of 10000 m and an angle of 0.02
        // give a tangent of about 100 m; fabs keeps the length positive whatever the sign of the
        // angle.
        const double angle = AngleBetweenLines(VLineEquation::FromTwoPoints(first, circle.centre),
                                               VLineEquation::FromTwoPoints(circle.centre, last));
        slope.tangent = std::fabs(std::tan(angle * 0.5) * circle.radius);
    }
    catch (const std::runtime_error&)
    {
        // A flat stretch marked as a curve has no circle: it stays a straight slope.
        VLogStream(LOG_LEVEL_WARN) << L"Вертикальная кривая " << first.x << L" - "
                                   << last.x << L" м лежит на прямой и считается уклоном";
    }
    return slope;
}

VSlope VSlope::FromFrames(std::uint64_t first, std::uint64_t last, const VParameter& profile,
                          const VTemplateParameter<double>& coordinates)
{
    VSlope slope;
    slope.startIndex = first;
    slope.endIndex = last;
    slope.start = {coordinates.GetItem(first), Round(profile.GetItem(first))};
    slope.end = {coordinates.GetItem(last), Round(profile.GetItem(last))};
    return slope;
}

double VSlope::GetSlope() const
{
    const double length = end.coordinate - start.coordinate;
    if (length == 0)
        return 0;
    // One centimetre per metre is 10 per mille: a rise of 30 cm over 200 m gives 30 * 10 / 200 =
    // 1.5.
    return RoundTo((end.height - start.height) * 10 / length, 1);
}

double VSlope::GetLength() const
{
    return Round(end.coordinate - start.coordinate);
}

double VSlope::GetRadius() const
{
    if (!curve)
        return 0;
    // The circle was fitted through the rounded start point, so the distance from there to the
    // centre is the radius and needs no field of its own.
    const double dy = start.height / 100 - centre.height / 100;
    const double dx = start.coordinate - centre.coordinate;
    return std::sqrt(dy * dy + dx * dx);
}

double VSlope::GetConvexity() const
{
    // Meaningful for curves only: a straight keeps a centre height of 0, which says nothing about
    // its shape.
    return start.height > centre.height ? 1.0 : -1.0;
}

// The list counts as loaded from its first element on, so a build that appends nothing will run
// again at the next call.
void VSlopeList::Append(const VSlope& slope)
{
    items.push_back(slope);
    loaded = true;
    status.clear();
}

bool VSlopeList::Build(const VParameter& profile, const VProfileMarkList& marks,
                       const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo, std::int32_t code)
{
    if (loaded)
        return true;
    found = -1;
    // Frame indexes found in the coordinates are used to read the profile, so the profile may be
    // longer than the coordinates but not shorter.
    if (!profile.IsLoaded() || !coordinates.IsLoaded() || coordinates.GetCount() == 0 ||
        profile.GetCount() < coordinates.GetCount())
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    frameCount = coordinates.GetCount();
    // A trip may run towards falling coordinates; min and max give the lists below an ascending
    // range either way.
    const double first = std::min(coordinates.GetItem(0), coordinates.GetLastValue());
    const double last = std::max(coordinates.GetItem(0), coordinates.GetLastValue());
    // Elements start and end at the coordinates of the frames found, not at the exact boundaries
    // asked for.
    auto between = [&](double a, double b) {
        Append(VSlope::FromFrames(coordinates.FindIndex(a, true), coordinates.FindIndex(b, true), profile,
                                  coordinates));
    };
    switch (code)
    {
    case PROFILE_SLOPE_ELEMENT:
        for (std::size_t i = 0; i + 1 < marks.GetCount(); ++i)
            Append(VSlope::FromMarks(marks.GetItem(i), marks.GetItem(i + 1), profile));
        break;
    case PROFILE_SLOPE_KM:
        for (const VAprinfoKmRecord& km : aprinfo.GetKmList(first, last, true))
            between(km.base, km.end);
        break;
    case PROFILE_SLOPE_PK:
        for (const VPicket& picket : aprinfo.GetPkList(first, last, true))
            between(picket.base, picket.end);
        break;
    case PROFILE_SLOPE_HPK:
        for (const VPicket& picket : aprinfo.GetPkList(first, last, true))
        {
            double from = picket.base;
            // A picket from 0 to 100 gives 0-50, then stops as 100 > 50 + 75 fails, and the rest
            // is 50-100. One of 120 m gives 50 and 70, so no short stub is left at the end.
            while (picket.end > from + LONGEST_LAST_PIECE)
            {
                between(from, from + HALF_PICKET);
                from += HALF_PICKET;
            }
            between(from, picket.end);
        }
        break;
    default:
    {
        const std::vector<VProfileMark> points = CurveChain(marks);
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            Append(VSlope::FromMarks(points[i], points[i + 1], profile));
        break;
    }
    }
    return true;
}

bool VSlopeList::Rebuild(const VParameter& profile, const VProfileMarkList& marks,
                         const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo, std::int32_t code)
{
    // Build returns at once on a loaded list, so without this step the old elements would stay.
    Unload();
    return Build(profile, marks, coordinates, aprinfo, code);
}

bool VSlopeList::BuildFromMarks(const VProfileMarkList& marks)
{
    if (loaded)
        return true;
    found = -1;
    for (std::size_t i = 0; i + 1 < marks.GetCount(); ++i)
    {
        // The mark is copied so that its curve flag can be cleared without touching the caller's
        // list.
        VProfileMark a = marks.GetItem(i);
        a.curve = false;
        Append(VSlope::FromMarks(a, marks.GetItem(i + 1), VParameter()));
    }
    return true;
}

std::int64_t VSlopeList::FindElement(double x) const
{
    // Marks read from a file need not be in frame order, so the elements are walked in list order.
    const auto it = std::find_if(items.begin(), items.end(), [x](const VSlope& slope) {
        return slope.start.coordinate <= x && x <= slope.end.coordinate;
    });
    return it == items.end() ? -1 : it - items.begin();
}

std::int64_t VSlopeList::Locate(double x) const
{
    if (items.empty() || x < items.front().start.coordinate || x > items.back().end.coordinate)
        return -1;
    auto holds = [this, x](std::int64_t i) {
        const VSlope& slope = items[static_cast<std::size_t>(i)];
        return slope.start.coordinate <= x && x <= slope.end.coordinate;
    };
    // Neighbouring queries mostly hit the remembered element, which spares the linear search. The
    // size check guards against an index left from a longer list.
    if (found >= 0 && static_cast<std::size_t>(found) < items.size() && holds(found))
    {
        // With elements 0-100 and 100-250, a first query at 100 finds element 0 and a second one
        // moves on to element 1, so the answer at a shared point depends on the calls before it.
        if (static_cast<std::size_t>(found) + 1 < items.size() && holds(found + 1))
            ++found;
        return found;
    }
    found = FindElement(x);
    return found;
}

double VSlopeList::GetHeight(double x) const
{
    const std::int64_t index = Locate(x);
    if (index < 0)
        return 0;
    const VSlope& slope = items[static_cast<std::size_t>(index)];
    if (x < slope.start.coordinate || x > slope.end.coordinate)
        return 0;
    if (slope.curve)
    {
        const double radius = slope.GetRadius();
        const double dx = x - slope.centre.coordinate;
        // Rounding can make dx slightly larger than the radius at the ends of the arc; the clamp
        // to 0 keeps sqrt from returning NaN. A radius of 5 m and dx of 3 m give a rise of 4 m,
        // added for a convex arc and subtracted for a concave one.
        const double rise = std::sqrt(std::max(0.0, radius * radius - dx * dx));
        const double centre = slope.centre.height / 100;
        return (slope.centre.height < slope.start.height ? centre + rise : centre - rise) * 100;
    }
    // Without this case the interpolation below would divide by zero.
    if (slope.start.coordinate == slope.end.coordinate)
        return slope.start.height;
    return slope.start.height + (slope.end.height - slope.start.height) * (x - slope.start.coordinate) /
                                    (slope.end.coordinate - slope.start.coordinate);
}

bool VSlopeList::Contains(double x) const
{
    return Locate(x) >= 0;
}

std::pair<std::size_t, std::size_t> VSlopeList::GetAffectedElements(std::size_t k) const
{
    if (items.empty())
        return {0, 0};
    // Mark k bounds elements k - 1 and k, and one more is taken on each side: k = 5 of 10 elements
    // gives 3 to 6, k = 1 gives 0 to 2. The test for k >= 2 prevents unsigned wrap.
    return {k >= 2 ? k - 2 : 0, std::min(k + 1, items.size() - 1)};
}

std::pair<std::uint64_t, std::uint64_t> VSlopeList::GetAffectedFrames(std::uint64_t lastFrame, std::size_t k) const
{
    // GetAffectedElements answers {0, 0} for an empty list too, so this check must come first or
    // items[0] would be read.
    if (items.empty())
        return {0, lastFrame};
    const auto [first, last] = GetAffectedElements(k);
    return {first == 0 ? 0 : items[first].startIndex, last + 1 == items.size() ? lastFrame : items[last].endIndex};
}
