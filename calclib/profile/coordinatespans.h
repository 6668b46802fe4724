#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

class VPlanElemList;

// Closed coordinate spans (of vertical curves, of side-track elements) asked whether one of them
// meets an interval or holds a point: a halving search over the spans ordered by their starts,
// with the farthest end that any span up to each reaches. A span's ends may come in either order.
class VCoordinateSpans
{
public:
    void Add(double a, double b) { spans.emplace_back(std::min(a, b), std::max(a, b)); }
    // Orders the spans; needed once after the last Add and before any question.
    void Prepare()
    {
        std::sort(spans.begin(), spans.end());
        starts.clear();
        reaches.clear();
        double reach = -std::numeric_limits<double>::infinity();
        for (const auto& [from, to] : spans)
        {
            reach = std::max(reach, to);
            starts.push_back(from);
            reaches.push_back(reach);
        }
    }

    // Some span meets the closed [a, b].
    bool Meets(double a, double b) const
    {
        const auto after = std::upper_bound(starts.begin(), starts.end(), b);
        return after != starts.begin() && reaches[static_cast<std::size_t>(after - starts.begin()) - 1] >= a;
    }
    bool Holds(double x) const { return Meets(x, x); }
    // The same for passes whose intervals move along the way: place keeps the count of spans
    // that start not after the last b, and moves from there (0 to begin with).
    bool Meets(double a, double b, std::size_t& place) const
    {
        if (std::isnan(b))
            return Meets(a, b);
        while (place < starts.size() && starts[place] <= b)
            ++place;
        while (place > 0 && starts[place - 1] > b)
            --place;
        return place > 0 && reaches[place - 1] >= a;
    }
    bool Holds(double x, std::size_t& place) const { return Meets(x, x, place); }

private:
    std::vector<std::pair<double, double>> spans;
    std::vector<double> starts;
    std::vector<double> reaches;
};

// The spans of the side-track elements (crossovers and half-curve sections) of a plan element list.
VCoordinateSpans SidewaySpans(const VPlanElemList& elements);
