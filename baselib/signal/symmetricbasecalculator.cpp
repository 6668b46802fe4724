/*
 * Computes one result sample for a centre from the samples ahead of it and behind it. FindReach
 * first picks, on each side, the sample whose distance from the centre is nearest to base/2. The
 * calculators work out to those two samples: one looks for the value of smallest magnitude, the
 * other takes the slope between them. Both merge corrupt and crossover flags on the way and append
 * the result through ResultAt.
 */
#include "baselib/signal/symmetricbasecalculator.h"

#include "baselib/core/exception.h"

#include <cmath>
#include <cstddef>

namespace {

// Index (counted from the centre outwards) of the sample whose distance from the centre is
// nearest to half; of equal ones the one nearer the centre. Walks `count` samples got by `at`.
template <class At>
std::size_t NearestToHalf(const VPoint& centre, double half, std::size_t count, At at)
{
    // Stays 0 when count is 0, so an index for an empty window looks like a found one and the
    // callers must test the window first.
    std::size_t best = 0;
    double bestMiss = 0;
    for (std::size_t k = 0; k < count; ++k)
    {
        // With half 5 and samples 0, 2, 4 and 6 from the centre the misses are 5, 3, 1 and 1, so
        // index 2 wins.
        const double miss = std::fabs(std::fabs(at(k).coordinate - centre.coordinate) - half);
        if (k == 0 || miss < bestMiss)
        {
            best = k;
            bestMiss = miss;
        }
    }
    return best;
}

struct Reach
{
    std::size_t forward = 0;  // index of fb in ahead
    std::size_t backward = 0; // steps of bb back from the centre in behind
};

Reach FindReach(double base, const VStageQueue<VPoint>& ahead, const VStageQueue<VPoint>& behind)
{
    if (ahead.empty())
        throw OUT_OF_BOUNDS_ERROR;
    const VPoint& centre = ahead.front();
    const double half = base / 2;
    Reach reach;
    reach.forward = NearestToHalf(centre, half, ahead.size(), [&](std::size_t k) -> const VPoint& { return ahead[k]; });
    // The window behind ends with the centre, so it is read from its back to make k count outwards
    // as it does ahead.
    reach.backward = NearestToHalf(centre, half, behind.size(),
                                   [&](std::size_t k) -> const VPoint& { return behind[behind.size() - 1 - k]; });
    return reach;
}

VPoint ResultAt(const VPoint& centre, double value, bool corrupt, bool onCrossover)
{
    return VPoint(centre.coordinate, value, corrupt, onCrossover, centre.dpp, centre.pprFrameCode, centre.pprFileCode,
                  centre.latitude, centre.longitude, centre.altitude, centre.time);
}

} // namespace

void VAbsMinCalculator::Calculate(double base, const VStageQueue<VPoint>& ahead, const VStageQueue<VPoint>& behind,
                                  VStageQueue<VPoint>& output) const
{
    const Reach reach = FindReach(base, ahead, behind);
    bool corrupt = false;
    bool onCrossover = false;

    const VPoint* forward = nullptr;
    for (std::size_t k = 0; k <= reach.forward; ++k)
    {
        const VPoint& p = ahead[k];
        corrupt = corrupt || p.corrupt;
        onCrossover = onCrossover || p.onCrossover;
        // Magnitudes are compared but the sample is kept, so the result has its sign: of 3 and -1
        // it is -1.
        if (forward == nullptr || std::fabs(p.value) < std::fabs(forward->value))
            forward = &p;
    }
    const VPoint* backward = nullptr;
    // The size test also covers an empty window, where reach.backward is 0 and k <= 0 would still
    // let one read through.
    for (std::size_t k = 0; k < behind.size() && k <= reach.backward; ++k)
    {
        const VPoint& p = behind[behind.size() - 1 - k];
        corrupt = corrupt || p.corrupt;
        onCrossover = onCrossover || p.onCrossover;
        if (backward == nullptr || std::fabs(p.value) < std::fabs(backward->value))
            backward = &p;
    }

    // The loop ahead runs at least for k = 0, so forward is set here. On equal magnitudes the
    // value ahead stays.
    double value = forward->value;
    if (backward != nullptr && std::fabs(backward->value) < std::fabs(value))
        value = backward->value;
    output.push_back(ResultAt(ahead.front(), value, corrupt, onCrossover));
}

void VOtvodCalculator::Calculate(double base, const VStageQueue<VPoint>& ahead, const VStageQueue<VPoint>& behind,
                                 VStageQueue<VPoint>& output) const
{
    const Reach reach = FindReach(base, ahead, behind);
    const VPoint& centre = ahead.front();
    bool corrupt = centre.corrupt;
    bool onCrossover = centre.onCrossover;
    double value = 0;
    if (!behind.empty())
    {
        const VPoint& fb = ahead[reach.forward];
        const VPoint& bb = behind[behind.size() - 1 - reach.backward];
        // Falling coordinates turn the sign of both differences, so the slope keeps its meaning:
        // values 4 at 105 and 2 at 95 give 0.2.
        value = (fb.value - bb.value) / (fb.coordinate - bb.coordinate);
    }
    // The samples strictly between bb and fb.
    for (std::size_t k = 1; k < reach.forward; ++k)
    {
        corrupt = corrupt || ahead[k].corrupt;
        onCrossover = onCrossover || ahead[k].onCrossover;
    }
    // Starts at 1 because step 0 is the centre, whose flags were read at the start.
    for (std::size_t k = 1; k < reach.backward; ++k)
    {
        const VPoint& p = behind[behind.size() - 1 - k];
        corrupt = corrupt || p.corrupt;
        onCrossover = onCrossover || p.onCrossover;
    }
    output.push_back(ResultAt(centre, value, corrupt, onCrossover));
}
