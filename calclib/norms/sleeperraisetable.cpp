/*
 * Finds the sleeper raise by scanning a small constant table for the speed band, then indexing the
 * band's row by degree.
 */
#include "calclib/norms/sleeperraisetable.h"

#include <array>

namespace {

struct VSleeperRaiseRow
{
    // The band (above, up to] of the highest speed.
    std::int32_t speedAbove;
    // Inclusive, and equal to the next row's exclusive bound, so the bands neither overlap nor
    // leave gaps.
    std::int32_t speedUpTo;
    // Degrees 1 to 4.
    std::array<VSleeperRaise, 4> raises;
};

// The first band starts above -1 so that 0 km/h belongs to it.
constexpr VSleeperRaiseRow sleeperRaiseTable[] = {
    {-1, 140, {{{0, 0}, {0, 0}, {0, 2}, {2, 0}}}},
    {140, 160, {{{0, 1}, {1, 1}, {1, 2}, {2, 0}}}},
    {160, 200, {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}},
};

} // namespace

// Degree 3 at 140 km/h gives {0, 2} from the first row; at 141 km/h the second row gives {1, 2}.
VSleeperRaise FindSleeperRaise436(std::int64_t degree, std::int32_t maxSpeed)
{
    // Keeps the index degree - 1 within the four raises of a row.
    if (degree < 1 || degree > 4)
        return {};
    for (const VSleeperRaiseRow& row : sleeperRaiseTable)
        if (maxSpeed > row.speedAbove && maxSpeed <= row.speedUpTo)
            return row.raises[degree - 1];
    // Reached for speeds of -1 or less as well as above 200 km/h; both bounds then stay unraised.
    return {};
}
