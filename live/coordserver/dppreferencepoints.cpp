/*
 * Keeps at most two points of pulse count against coordinate and makes a line of them. Add stores
 * the first point for good and lets the second follow the car; GetPair hands out the pair, with a
 * made-up second point while the real ones are too close. The two vectors run in parallel, so each
 * change goes to both.
 */
#include "live/coordserver/dppreferencepoints.h"

#include "baselib/math/lineequation.h"
#include "baselib/math/numeric.h"

#include <cmath>

namespace {

// Pulses below which the two points are too close for a line.
constexpr std::uint32_t MIN_PULSES = 200;
// The synthetic second point: 2000 pulses at 0.048 m a pulse.
constexpr std::uint32_t SYNTHETIC_PULSES = 2000;
constexpr double SYNTHETIC_METRES = 96.0;
// How far the car moves before the second point is replaced.
constexpr double REPLACE_METRES = 100.0;

} // namespace

bool VDppPointPair::IsMissing() const
{
    return IsNearlyEqual(dpp1, dpp2) && IsNearlyEqual(abs1, abs2);
}

double VDppPointPair::CoordinateAt(double dpp) const
{
    return VLineEquation::FromTwoPoints({dpp1, abs1}, {dpp2, abs2}).GetY(dpp);
}

bool VDppReferencePoints::Add(double absCoord, std::uint32_t dpp)
{
    if (dpps.empty())
    {
        coords.push_back(absCoord);
        dpps.push_back(dpp);
        return false;
    }
    // A second point at the first one's pulse count would make the line vertical.
    if (dpp == dpps.front())
        return false;
    if (dpps.size() == 2)
    {
        // With 1000 m stored, 1100 m changes nothing and 1101 m replaces it; the negated test also
        // turns a NaN away.
        if (!(std::fabs(absCoord - coords.back()) > REPLACE_METRES))
            return false;
        coords.back() = absCoord;
        dpps.back() = dpp;
        return true;
    }
    coords.push_back(absCoord);
    dpps.push_back(dpp);
    return true;
}

VDppPointPair VDppReferencePoints::GetPair() const
{
    VDppPointPair pair;
    if (dpps.empty())
        return pair;
    pair.dpp1 = dpps.front();
    pair.abs1 = coords.front();
    if (dpps.size() < 2 || static_cast<std::uint32_t>(dpps.back() - dpps.front()) < MIN_PULSES)
    {
        pair.dpp2 = static_cast<std::uint32_t>(dpps.front() + SYNTHETIC_PULSES);
        pair.abs2 = coords.back() > coords.front() ? pair.abs1 + SYNTHETIC_METRES : pair.abs1 - SYNTHETIC_METRES;
    }
    else
    {
        pair.dpp2 = dpps.back();
        pair.abs2 = coords.back();
    }
    return pair;
}
