/*
 * Derives speed figures of a curve from the arrays its cache computes: the speeds that give an
 * acceleration of plus or minus 0.3, the highest speeds per zone, the same lowered by side-wear
 * restrictions, the fastest category and the FPO areas. The methods first ask the cache to
 * calculate, then read its arrays, whose index 0 is the frame frameRange[0]; an empty frame range
 * gives an empty list. GetFPOAreas draws on most of the rest: it takes the fastest passenger
 * category, cuts the highest-speed segments at kilometre borders and collects the extremes of each
 * piece. InitSpeeds goes the other way and fills the curve's own set speeds from the aprinfo.
 */
#include "calclib/curves/curve.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/normlookups.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/options/calcoptions.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace {

// The passenger-like categories: the passenger trains and the high-speed kinds.
const VSpeedCategorySet& PassengerLikeCategories()
{
    static const VSpeedCategorySet categories = [] {
        VSpeedCategorySet result = CurveHighSpeedCategories();
        result.insert(SPEED_PASSENGER);
        return result;
    }();
    return categories;
}

// The square root of x rounded half away from zero; NoSpeed for a negative x.
std::int32_t RoundedRoot(double x)
{
    if (x < 0)
        return NoSpeed;
    const auto speed = static_cast<std::int32_t>(std::lround(std::sqrt(x)));
    return speed < 0 ? NoSpeed : speed;
}

// The array of the category, or null when the map has none.
template <class T>
const std::vector<T>* ArrayOf(const std::map<VSpeedCategory, std::vector<T>>& map, VSpeedCategory category)
{
    const auto found = map.find(category);
    return found == map.end() ? nullptr : &found->second;
}

// Value i of an array that may be missing or short; NoSpeed where there is none.
std::int32_t SpeedAt(const std::vector<std::int32_t>* values, std::size_t i)
{
    return values != nullptr && i < values->size() ? (*values)[i] : NoSpeed;
}

// The lowest permitted speed of a walk over an FPO area: the first frame's when it is not
// negative, then any non-negative value below it.
void TakeLowest(std::int32_t& lowest, std::int32_t value, bool first)
{
    if (value < 0)
        return;
    // Values 80, 60, -1, 70 give 60. When the first value is negative, lowest stays as the caller
    // had it, and later values count only if that is not negative.
    if (first || (lowest >= 0 && value < lowest))
        lowest = value;
}

// Each segment holding the centre of side-wear oversteps with a restriction takes the lowest
// highest speed of those restrictions.
void LowerToWearRestrictions(const std::deque<boost::shared_ptr<VBasicOverstep>>& oversteps,
                             std::vector<VCurveSpeedSegment>& segments)
{
    for (VCurveSpeedSegment& segment : segments)
    {
        // An optional tells a segment without any restriction, which keeps its speed, from one
        // restricted to 0.
        std::optional<std::int32_t> lowest;
        for (const auto& overstep : oversteps)
        {
            const double x = overstep->GetAbsCoord();
            // The interval is half open, so an overstep centred on the border of two adjoining
            // segments counts in the one that starts there and not in both.
            if (segment.start <= x && x < segment.end && overstep->HasRestriction())
            {
                const std::int32_t speed = overstep->GetRestriction().GetMaxSpeed();
                if (!lowest || speed < *lowest)
                    lowest = speed;
            }
        }
        if (lowest)
            segment.speed = *lowest;
    }
}

} // namespace

std::int32_t VCurve::GetVMinus03(VDataSet& dataSet, int r) const
{
    // This is v²/(13R) - 0.0061h = -0.3 solved for v². With R = 600 and h = 100 it gives 7800 *
    // 0.31 = 2418, a speed of 49. A level below about 49.2 makes x negative: no speed reaches -0.3
    // there, and an x of 0 also gives NoSpeed instead of a speed of 0.
    const double x = 13 * GetAvgRadius(dataSet, r) * (0.0061 * GetAvgLevel(dataSet, r) - 0.3);
    return x <= 0 ? NoSpeed : RoundedRoot(x);
}

std::int32_t VCurve::GetVPlus03(VDataSet& dataSet, int r) const
{
    // The same equation solved for +0.3: R = 600 and h = 100 give 7800 * 0.91 = 7098, a speed of
    // 84.
    return RoundedRoot(13 * GetAvgRadius(dataSet, r) * (0.0061 * GetAvgLevel(dataSet, r) + 0.3));
}

std::vector<VCurveSpeedSegment> VCurve::GetMaxSpeedList(VDataSet& dataSet, int r) const
{
    VCurveCache& computed = GetCache();
    // Both calls must come before the reads below: frameRange and speedZones are taken from the
    // cache as these leave them.
    computed.CalcFrameRange(dataSet);
    computed.CalcSpeeds(dataSet, isModel);
    std::vector<VCurveSpeedSegment> segments;
    if (computed.frameRange.empty())
        return segments;
    const auto [from, to] = GetCurveSpeedRange(dataSet, *this, r);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const std::uint64_t last = coordinates.GetCount() - 1;
    const std::uint64_t first = computed.frameRange[0];
    for (const VCurveSpeedZone& zone : computed.speedZones)
    {
        // The zone's own bounds, not clipped to the range.
        const std::uint64_t b = std::min<std::uint64_t>(first + zone.start, last);
        const std::uint64_t d = std::min<std::uint64_t>(first + zone.end, last);
        // Both comparisons are strict, so a zone that only touches the range is left out. For a
        // range of 100 to 200, a zone from 200 to 250 is dropped, while one from 150 to 250 is
        // listed with its end at 250.
        if (from < d && b < to)
            segments.push_back({zone.speeds.GetMaxSpeed(), coordinates.GetItem(b), coordinates.GetItem(d)});
    }
    return segments;
}

std::vector<VCurveSpeedSegment> VCurve::GetMaxVizn(VDataSet& dataSet, int r) const
{
    std::vector<VCurveSpeedSegment> segments = GetMaxSpeedList(dataSet, r);
    LowerToWearRestrictions(GetWearOversteps(dataSet), segments);
    return segments;
}

std::vector<VCurveSpeedSegment> VCurve::GetVizn(VDataSet& dataSet, VSpeedCategory category, int r) const
{
    std::vector<VCurveSpeedSegment> segments = GetVpz(dataSet, category, r);
    LowerToWearRestrictions(GetWearOversteps(dataSet), segments);
    return segments;
}

VSpeedCategory VCurve::GetFastestCategory(VDataSet& dataSet, const VSpeedCategorySet& categories) const
{
    std::int32_t best = NoSpeed;
    // The result stays 0 when no category has a segment faster than NoSpeed, so a caller has to
    // expect 0 as well as a real category.
    VSpeedCategory result = 0;
    for (VSpeedCategory category : categories)
    {
        const auto segments = GetVpz(dataSet, category, WHOLE_CURVE);
        for (const VCurveSpeedSegment& segment : segments)
        {
            // The strict comparison keeps the category that comes first in the set when two share
            // the same highest speed.
            if (segment.speed > best)
            {
                best = segment.speed;
                result = category;
            }
        }
    }
    return result;
}

VSpeedCategory VCurve::GetFastestPassengerCategory(VDataSet& dataSet) const
{
    return GetFastestCategory(dataSet, PassengerLikeCategories());
}

void VCurve::InitSpeeds(VDataSet& dataSet)
{
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    const bool highest = options.GetOption(L"INITIAL_SPEEDS").IsValue(L"максимальная на кривой");
    // The speeds are looked up between the start of the first arc and the end of the last one, so
    // the outer transitions do not influence them.
    const double a = GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_ARC_START, WHOLE_CURVE);
    const double b = GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_ARC_END, WHOLE_CURVE);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    for (VSpeedCategory category : AllSpeedCategories())
    {
        std::int32_t speed = NoSpeed;
        if (category == SPEED_AVERAGE_FREIGHT)
        {
            const std::int32_t freight = highest ? aprinfo.GetMaxSpeedOf(FreightCategories(), a, b)
                                                 : aprinfo.GetMinSpeedOf(FreightCategories(), a, b);
            // NoSpeed must not be scaled as if it were a speed. A freight speed of 80 gives an
            // average freight speed of 60.
            if (IsSpeedSet(freight))
                speed = static_cast<std::int32_t>(RoundToStep(freight * 0.75, 5));
            if (speed < 0)
                speed = NoSpeed;
        }
        else
            speed = highest ? aprinfo.GetMaxSpeed(category, a, b) : aprinfo.GetMinSpeed(category, a, b);
        speeds.SetSpeed(category, speed);
    }
}

std::vector<FPOArea> VCurve::GetFPOAreas(VDataSet& dataSet) const
{
    VCurveCache& computed = GetCache();
    // These calls fill the arrays read below. They pass false for the model flag, so the figures
    // come from the frame-by-frame calculation.
    computed.Calculate(dataSet, false);
    computed.CalcAnpSpeeds(dataSet, false);
    computed.CalcPsiSpeeds(dataSet, false);
    computed.CalcRampSpeeds(dataSet, false);
    std::vector<FPOArea> areas;
    if (computed.frameRange.empty())
        return areas;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const std::uint64_t first = computed.frameRange[0];
    const auto coord = [&](std::size_t offset) { return coordinates.GetItem(first + offset); };
    // A way whose kilometre numbers fall along the coordinate is walked the same way.
    const std::int32_t direction = aprinfo.GetKmDirection() < 0 ? -1 : 1;

    const VSpeedCategory category = GetFastestPassengerCategory(dataSet);
    for (const VCurveSpeedSegment& segment : GetMaxSpeedList(dataSet, WHOLE_CURVE))
    {
        // A trip against the kilometres lists its segments from the upper coordinate: the areas
        // are cut along the coordinate either way.
        const double x1 = std::min(segment.start, segment.end);
        const double x2 = std::max(segment.start, segment.end);
        const std::int32_t k1 = aprinfo.GetRealCoord(x1).km;
        const std::int32_t k2 = aprinfo.GetRealCoord(x2).km;
        // Multiplying by the direction lets one condition serve both ways of counting. From
        // kilometre 12 to 10 with direction -1 the test sees -12, -11 and -10 against -10, then
        // stops at -9, which gives three areas.
        for (std::int32_t k = k1; direction * k <= direction * k2; k += direction)
        {
            const VAprinfoKmRecord km = aprinfo.GetKmRecord(k);
            FPOArea area;
            area.category = category;
            area.Vprk = segment.speed;
            // The outer areas keep the segment's own ends and the inner borders come from the
            // kilometre records. A segment over kilometres 10 to 12 gives x1 to the end of 10, the
            // whole of 11, and the base of 12 to x2.
            area.start = k == k1 ? x1 : km.base;
            area.end = k == k2 ? x2 : km.end;
            area.startFrame = coordinates.FindIndex(area.start, true);
            area.endFrame = coordinates.FindIndex(area.end, true);
            // The frames walked, in their order.
            const std::uint64_t low = std::min(area.startFrame, area.endFrame);
            const std::uint64_t high = std::max(area.startFrame, area.endFrame);
            // The subtraction is unsigned, so a frame before the curve's first one has to be
            // clamped to offset 0 or it would wrap to a huge offset.
            const std::size_t from = low > first ? low - first : 0;
            const std::size_t to = high > first ? high - first : 0;

            std::optional<double> avgAnp;
            for (std::size_t j = 0; j < GetRadiusCount(); ++j)
            {
                // A circular part counts as soon as its marks touch the area's frames, and its
                // average is asked for the part as such, not for the piece inside the area. The
                // area keeps the largest of these averages, or 0 when no circular part reaches it.
                if (GetPlanMark(2 * j + 1).index > high || GetPlanMark(2 * j + 2).index < low)
                    continue;
                const double value = GetAvgAnp(dataSet, category, static_cast<int>(j));
                avgAnp = avgAnp ? std::max(*avgAnp, value) : value;
            }
            area.maxAvgAnp = avgAnp.value_or(0);

            const std::vector<std::int32_t>* setSpeeds = ArrayOf(computed.speedsByCategory, category);
            const auto counts = [&](std::size_t i) { return IsSpeedSet(SpeedAt(setSpeeds, i)); };
            double anpCoord = 0;
            area.maxAnp = GetMaxAnpInRange(dataSet, &anpCoord, category, from, to);
            const std::vector<double>* anp = ArrayOf(computed.modelAnp, category);
            // The coordinate of the maximum is taken over only if the area has at least one frame
            // with a set speed; otherwise maxAnpCoord keeps its initial value. An array too short
            // for the area has the same effect.
            for (std::size_t i = from; anp != nullptr && to <= anp->size() && i < to; ++i)
            {
                if (counts(i))
                {
                    area.maxAnpCoord = anpCoord;
                    break;
                }
            }

            const std::vector<double>* psi = ArrayOf(computed.modelPsi, category);
            std::optional<std::size_t> psiFrame;
            for (std::size_t i = from; psi != nullptr && i < std::min(to, psi->size()); ++i)
            {
                // Magnitudes are compared and the first of equal ones stays. Frames without a set
                // speed are passed over, so an area without any set speed leaves maxPsi untouched.
                if (counts(i) && (!psiFrame || std::fabs((*psi)[i]) > std::fabs((*psi)[*psiFrame])))
                    psiFrame = i;
            }
            if (psiFrame)
            {
                area.maxPsi = RoundTo((*psi)[*psiFrame], 2);
                area.maxPsiCoord = coord(*psiFrame);
            }

            const std::vector<std::int32_t>* anpSpeeds = ArrayOf(computed.anpSpeeds, category);
            const std::vector<std::int32_t>* rampSpeeds = ArrayOf(computed.rampSpeedsRpr, category);
            const std::vector<std::int32_t>* psiSpeeds = ArrayOf(computed.psiSpeeds, category);
            for (std::size_t i = from; i < to; ++i)
            {
                const bool atFirst = i == from;
                // The first frame is taken unconditionally and later ones only with a larger
                // magnitude, so maxRamp keeps the sign of the steepest ramp: 0.4, -0.9, 0.7 give
                // -0.9.
                if (i < computed.levelRamp.size() &&
                    (atFirst || std::fabs(computed.levelRamp[i]) > std::fabs(area.maxRamp)))
                {
                    area.maxRamp = computed.levelRamp[i];
                    area.maxRampCoord = coord(i);
                }
                TakeLowest(area.Vkr, SpeedAt(anpSpeeds, i), atFirst);
                TakeLowest(area.Vpr, SpeedAt(rampSpeeds, i), atFirst);
                TakeLowest(area.Viz, SpeedAt(psiSpeeds, i), atFirst);
            }

            area.avgAnpNorm = GetAnpAverageNorm(category, WHOLE_CURVE);
            area.anpNorm = GetAnpNorm(category, WHOLE_CURVE);
            area.psiNorm = ::GetPsiNorm(category);
            // The conversions come last because they translate the coordinates found above into
            // way positions.
            area.startWay = aprinfo.GetRealCoord(area.start);
            area.endWay = aprinfo.GetRealCoord(area.end);
            area.maxAnpWay = aprinfo.GetRealCoord(area.maxAnpCoord);
            area.maxPsiWay = aprinfo.GetRealCoord(area.maxPsiCoord);
            area.maxRampWay = aprinfo.GetRealCoord(area.maxRampCoord);
            areas.push_back(area);
            VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"FPOArea %.2f-%.2f: %s/Vprk%d/Vkr%d/Vpr%d/Viz%d") %
                                            area.start % area.end % SpeedCategoryName(category) % area.Vprk %
                                            area.Vkr % area.Vpr % area.Viz)
                                               .str();
        }
    }
    return areas;
}
