#pragma once

#include "baselib/math/interval.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/planepoint.h"

#include <cstddef>
#include <deque>
#include <vector>

// One straight piece of a piecewise-linear function: its domain and its line.
struct VPiecewiseSection
{
    VInterval interval;
    VLineEquation line;
};

// A function of one variable made of straight sections, used for norm and correction tables.
// Lookups remember the last section found, so a function is used by one thread at a time.
class VPiecewiseLinear
{
public:
    VPiecewiseLinear() = default;
    // Sections joining the points, given in increasing x. With keepEnds the function ends at the
    // first and last x; otherwise the outer lines extend it both ways. One point gives a
    // constant. No point throws "Not enough data points.".
    VPiecewiseLinear(const std::deque<VPlanePoint>& points, bool keepEnds);
    VPiecewiseLinear(const std::vector<VPlanePoint>& points, bool keepEnds);

    void AddSection(const VPiecewiseSection& section);
    void AddSection(const VInterval& interval, const VLineEquation& line);

    // The section used for x: the first whose upper bound lies beyond x, or the one before it when
    // only that one holds x (its closed upper end), or the last one when x is its closed upper
    // end; nullptr when there is none. x need not lie in the section.
    // The pointer is valid until the next AddSection.
    const VPiecewiseSection* FindSection(double x) const;
    // The value at x; 0 when the section found does not hold x. Throws "Section not found.".
    double GetValue(double x) const;
    // The slope of the section found for x. Throws "Section not found.".
    double GetSlope(double x) const;
    // True when a section is found for x (x may still lie before the first section).
    bool Contains(double x) const;
    // The two end points of every section in order.
    std::vector<VPlanePoint> GetPoints() const;

    const std::vector<VPiecewiseSection>& GetSections() const { return sections; }

private:
    template <class Points>
    void Build(const Points& points, bool keepEnds);

    static constexpr std::size_t NoSection = static_cast<std::size_t>(-1);

    std::vector<VPiecewiseSection> sections;
    mutable std::size_t cached = NoSection;
};
