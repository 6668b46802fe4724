#include "calclib/curves/curve.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/coordinatespan.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <limits>

namespace {

// How far the set speed of a pair exceeds its permitted one; an unknown permitted speed gives
// the smallest margin, so that it never hides a known restriction of another zone.
std::int64_t Margin(const std::pair<std::int32_t, std::int32_t>& pair)
{
    if (!IsSpeedSet(pair.second))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(pair.first) - pair.second;
}

// Enters the pair of a zone: a category's first pair, or one of a larger margin than the pair
// there (the earlier zone's on equal margins).
void TakePair(VPicketSpeedRecord::VSpeedPairs& pairs, VSpeedCategory category, std::int32_t set,
              std::int32_t permitted)
{
    const std::pair<std::int32_t, std::int32_t> pair(set, permitted);
    const auto [found, inserted] = pairs.emplace(category, pair);
    if (!inserted && Margin(pair) > Margin(found->second))
        found->second = pair;
}

// The per-frame array of the category, empty when it has none.
const std::vector<std::int32_t>& ArrayOf(const std::map<VSpeedCategory, std::vector<std::int32_t>>& map,
                                         VSpeedCategory category)
{
    static const std::vector<std::int32_t> none;
    const auto found = map.find(category);
    return found == map.end() ? none : found->second;
}

} // namespace

std::vector<VPicketSpeedRecord> VCurve::GetPicketSpeedRecords(VDataSet& dataSet) const
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    if (!dataSet.GetAprinfo().IsLoaded())
        dataSet.Load(APRINFO);
    VCurveCache& computed = GetCache();
    computed.CalcAnpSpeeds(dataSet, isModel);
    computed.CalcRampSpeeds(dataSet, isModel);
    computed.CalcPsiSpeeds(dataSet, isModel);
    std::vector<VPicketSpeedRecord> records;
    if (computed.frameRange.empty())
        return records;

    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const auto first = static_cast<std::int64_t>(computed.frameRange[0]);
    // The curve's ends and a picket's ends come the other way round along the frames of a ride
    // against the kilometres.
    const double a = GetMarkAbsCoord(dataSet, CURVE_MARK_BOTH, CURVE_ENTRY_START, WHOLE_CURVE);
    const double b = GetMarkAbsCoord(dataSet, CURVE_MARK_BOTH, CURVE_EXIT_END, WHOLE_CURVE);
    for (const VPicket& picket : dataSet.GetAprinfo().GetPkList(std::min(a, b), std::max(a, b), true))
    {
        VPicketSpeedRecord record;
        record.picket = picket;
        const auto [from, to] = FindFrameSpan(coordinates, picket.base, picket.end);
        const std::int64_t f = static_cast<std::int64_t>(from) - first;
        const std::int64_t g = static_cast<std::int64_t>(to) - first;
        for (const VCurveSpeedZone& zone : computed.speedZones)
        {
            const std::int64_t l = std::max(f, static_cast<std::int64_t>(zone.start));
            const std::int64_t m = std::min(static_cast<std::int64_t>(zone.end), g);
            if (l >= m)
                continue;
            for (VSpeedCategory category : computed.categories)
            {
                const std::int32_t set = zone.speeds.GetSpeed(category);
                if (!IsSpeedSet(set))
                    continue;
                TakePair(record.vkr, category, set, GetLowestSpeed(ArrayOf(computed.anpSpeeds, category), l, m));
                TakePair(record.vpr, category, set, GetLowestSpeed(ArrayOf(computed.rampSpeeds, category), l, m));
                TakePair(record.viz, category, set, GetLowestSpeed(ArrayOf(computed.psiSpeeds, category), l, m));
            }
        }
        records.push_back(record);
    }
    return records;
}
