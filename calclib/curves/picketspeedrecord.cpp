#include "calclib/curves/picketspeedrecord.h"

bool VPicketSpeedRecord::IsLimited(std::uint16_t category) const
{
    return IsVkrLimited(category) || IsVprLimited(category) || IsVizLimited(category);
}

bool VPicketSpeedRecord::IsLimited(const VSpeedPairs& speeds, std::uint16_t category)
{
    const auto found = speeds.find(category);
    return found != speeds.end() && found->second.first > found->second.second;
}
