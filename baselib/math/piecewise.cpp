/*
 * Builds a piecewise-linear function from points or single sections and looks values up in it. The
 * constructors turn neighbouring points into sections through AddSection, which keeps the list
 * sorted. GetValue, GetSlope and Contains all rest on FindSection, which remembers the index of
 * its last hit even in const calls.
 */
#include "baselib/math/piecewise.h"

#include "baselib/core/exception.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

constexpr double MaxDouble = std::numeric_limits<double>::max();

} // namespace

VPiecewiseLinear::VPiecewiseLinear(const std::deque<VPlanePoint>& points, bool keepEnds)
{
    if (points.empty())
        throw RUNTIME_ERROR("Not enough data points.");
    Build(points, keepEnds);
}

VPiecewiseLinear::VPiecewiseLinear(const std::vector<VPlanePoint>& points, bool keepEnds)
{
    if (points.empty())
        throw RUNTIME_ERROR("Not enough data points.");
    Build(points, keepEnds);
}

// Neighbouring sections both include their shared x, so no gap opens at a joint.
template <class Points>
void VPiecewiseLinear::Build(const Points& points, bool keepEnds)
{
    if (points.size() == 1)
    {
        AddSection(VInterval(-MaxDouble, MaxDouble, true, true), VLineEquation::Horizontal(points.front().y));
        return;
    }
    for (std::size_t i = 1; i < points.size(); ++i)
        AddSection(VInterval(points[i - 1].x, points[i].x, true, true),
                   VLineEquation::FromTwoPoints(points[i - 1], points[i]));
    // Only the outer bounds move; the lines stay, so the function goes on with the slope of its
    // first and last section.
    if (!keepEnds)
    {
        sections.front().interval.lower = -MaxDouble;
        sections.back().interval.upper = MaxDouble;
    }
}

void VPiecewiseLinear::AddSection(const VPiecewiseSection& section)
{
    sections.push_back(section);
    // A stable sort stays within bounds even for overlapping sections, which Less does not order.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const VPiecewiseSection& a, const VPiecewiseSection& b) {
                         return VInterval::Less(a.interval, b.interval);
                     });
    // Sorting may have moved the remembered section to another index.
    cached = NoSection;
}

void VPiecewiseLinear::AddSection(const VInterval& interval, const VLineEquation& line)
{
    AddSection(VPiecewiseSection{interval, line});
}

const VPiecewiseSection* VPiecewiseLinear::FindSection(double x) const
{
    if (cached != NoSection && sections[cached].interval.Contains(x))
        return &sections[cached];

    // Relies on the upper bounds ascending through the list. With sections 0 to 10 and 10 to 20, x
    // = 10 finds the second, x = -5 the first although it lies outside, and x = 20 passes both and
    // is caught by the closed end below. A NaN finds nothing.
    const auto found = std::partition_point(sections.begin(), sections.end(),
                                            [x](const VPiecewiseSection& s) { return !(s.interval.upper > x); });
    if (found != sections.end())
    {
        cached = static_cast<std::size_t>(found - sections.begin());
        // A shared end that the found section leaves out (open lower end) belongs to the one before.
        if (!found->interval.Contains(x) && found != sections.begin() && std::prev(found)->interval.Contains(x))
            --cached;
    }
    else if (!sections.empty() && sections.back().interval.upperInclusive && sections.back().interval.upper == x)
        cached = sections.size() - 1;
    else
        cached = NoSection;
    return cached == NoSection ? nullptr : &sections[cached];
}

double VPiecewiseLinear::GetValue(double x) const
{
    const VPiecewiseSection* section = FindSection(x);
    if (!section)
        throw RUNTIME_ERROR("Section not found.");
    // FindSection may return a section that starts beyond x, when x lies in a gap or before the
    // first section; the line is not extended to it.
    return section->interval.Contains(x) ? section->line.GetY(x) : 0;
}

// Unlike GetValue, uses the found section even when x lies outside it.
double VPiecewiseLinear::GetSlope(double x) const
{
    const VPiecewiseSection* section = FindSection(x);
    if (!section)
        throw RUNTIME_ERROR("Section not found.");
    return section->line.GetSlope();
}

bool VPiecewiseLinear::Contains(double x) const
{
    return FindSection(x) != nullptr;
}

// A joint between two sections appears twice, as the end of one and the start of the next.
std::vector<VPlanePoint> VPiecewiseLinear::GetPoints() const
{
    std::vector<VPlanePoint> points;
    points.reserve(sections.size() * 2);
    for (const auto& section : sections)
    {
        points.push_back({section.interval.lower, section.line.GetY(section.interval.lower)});
        points.push_back({section.interval.upper, section.line.GetY(section.interval.upper)});
    }
    return points;
}
