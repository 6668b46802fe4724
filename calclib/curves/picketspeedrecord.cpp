/*
 * Looks a speed category up in the picket's three speed maps; a category without an entry limits
 * nothing.
 */
#include "calclib/curves/picketspeedrecord.h"

#include "t6flib/coords/speeds.h"

bool VPicketSpeedRecord::IsLimited(std::uint16_t category) const
{
    return IsVkrLimited(category) || IsVprLimited(category) || IsVizLimited(category);
}

bool VPicketSpeedRecord::IsLimited(const VSpeedPairs& speeds, std::uint16_t category)
{
    const auto found = speeds.find(category);
    if (found == speeds.end())
        return false;
    const auto [set, permitted] = found->second;
    // Equal speeds do not limit: (60, 60) gives false.
    return IsSpeedSet(permitted) && set > permitted;
}
