/*
 * Estimates a median in constant memory by moving five markers along the sorted order of the
 * stream. AddMedianObservation raises the count first, because AddMedianSample uses it both to
 * pick the starting slot and to tell the filling phase from the moving phase.
 */
#include "baselib/stats/medianstats.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t MARKERS = 5;

} // namespace

void InitMedianStats(VMedianStats& stats)
{
    stats = VMedianStats();
}

void AddMedianSample(VMedianStats& stats, std::uint64_t value)
{
    const double x = static_cast<double>(value);
    auto& q = stats.heights;
    auto& n = stats.positions;
    if (stats.count <= MARKERS)
    {
        // A sample that was not counted is ignored; count - 1 would wrap around below.
        if (stats.count == 0)
            return;
        q[stats.count - 1] = x;
        if (stats.count == MARKERS)
            std::sort(q.begin(), q.end());
        return;
    }

    // The cell of the observation, 1 to 4: between the markers k - 1 and k (0-based).
    std::size_t k = 0;
    // A new extreme replaces the outer height, so the outer markers hold the smallest and largest
    // sample.
    if (x < q[0])
    {
        q[0] = x;
        k = 1;
    }
    else if (x >= q[4])
    {
        q[4] = x;
        k = 4;
    }
    else
        k = static_cast<std::size_t>(std::upper_bound(q.begin(), q.end(), x) - q.begin());
    // Markers above the sample shift up one rank: with heights 1 to 5 and x = 3, k is 3 and only
    // the last two move.
    for (std::size_t i = k; i < MARKERS; ++i)
        n[i] += 1;
    for (std::size_t i = 0; i < MARKERS; ++i)
        stats.desiredPositions[i] += stats.increments[i];

    for (std::size_t i = 1; i + 1 < MARKERS; ++i)
    {
        const double d = stats.desiredPositions[i] - n[i];
        const double up = n[i + 1] - n[i];
        const double down = n[i - 1] - n[i];
        // A marker moves only if it is a full rank off and the neighbour is more than one rank
        // away. Positions thus stay distinct, and no divisor below becomes 0.
        if (!((d >= 1 && up > 1) || (d <= -1 && down < -1)))
            continue;
        const double s = d > 0 ? 1 : -1;
        const double parabolic = q[i] + s / (n[i + 1] - n[i - 1]) *
                                            ((n[i] - n[i - 1] + s) * (q[i + 1] - q[i]) / (n[i + 1] - n[i]) +
                                             (n[i + 1] - n[i] - s) * (q[i] - q[i - 1]) / (n[i] - n[i - 1]));
        // Heights must stay ascending for upper_bound, so a parabolic value outside the neighbours
        // gives way to linear interpolation towards the neighbour in the direction of the move.
        if (q[i - 1] < parabolic && parabolic < q[i + 1])
            q[i] = parabolic;
        else
        {
            const std::size_t j = s > 0 ? i + 1 : i - 1;
            q[i] += s * (q[j] - q[i]) / (n[j] - n[i]);
        }
        n[i] += s;
    }
}

void AddMedianObservation(VMedianStats& stats, std::uint64_t value)
{
    ++stats.count;
    AddMedianSample(stats, value);
    stats.minimum = std::min(stats.minimum, value);
    stats.maximum = std::max(stats.maximum, value);
}
