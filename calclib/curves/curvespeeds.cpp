/*
 * Computes the speeds a curve permits by lateral acceleration, by its rate of change (psi) and by
 * the level ramp, and joins them into segments. For a measured curve the cache works out one speed
 * per frame and category, and GetSpeedSegments then cuts these arrays at the speed zones; for a
 * model curve the speeds come from its elements and make a single segment. The limits are found by
 * SearchSpeed, which steps down from MaxSpeed until a norm holds. The Calc methods fill the cache
 * once and are skipped while their results are there, and the arrays they fill are indexed from
 * frameRange[0], so a frame number must have that subtracted first.
 */
#include "calclib/curves/curve.h"

#include "baselib/math/trackformulas.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/derived/speedbase.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/normlookups.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// The speeds of the searches step down from MaxSpeed by this much.
constexpr std::int32_t SPEED_STEP = 5;
// The psi norm of the model curves, every category, m/s³.
constexpr double MODEL_PSI_NORM = 0.6;
// A circular part keeps its per-frame anp speeds when it is shorter than this (m), sharper than
// the radius below (m) and lies on a switch.
constexpr double MIN_AVERAGED_LENGTH = 30;
constexpr double MIN_AVERAGED_RADIUS = 350;
// What the whole-curve Vkr of a model curve starts from.
constexpr std::int32_t MODEL_CURVE_VKR_START = 350;

double Round2(double x)
{
    // Rounds to two decimals with halves going up, so 0.704 becomes 0.70 and still meets a norm of
    // 0.7, while 0.706 becomes 0.71 and does not.
    return std::floor(x * 100 + 0.5) / 100;
}

// The highest speed from MaxSpeed down in steps of 5 for which exceeds(speed) is false; 0 when
// even the lowest step exceeds.
template <class Exceeds>
std::int32_t SearchSpeed(Exceeds exceeds)
{
    // The first step that does not exceed ends the search, so lower speeds are not tried. The
    // predicate is only called with speeds above 0, and the last max turns a step below 0 into 0
    // when MaxSpeed is no multiple of 5.
    std::int32_t speed = MaxSpeed;
    while (speed > 0 && exceeds(speed))
        speed -= SPEED_STEP;
    return std::max(speed, 0);
}

template <class Condition>
std::int32_t SearchTapSpeed(VSpeedCategory category, double ramp)
{
    return SearchSpeed([&](std::int32_t speed) { return Condition(category, speed).Test(ramp, 0); });
}

// The companion category whose speed also splits a speed list.
VSpeedCategory Companion(VSpeedCategory category)
{
    if (category == SPEED_PASSENGER)
        return SPEED_FREIGHT;
    if (category == SPEED_FREIGHT)
        return SPEED_PASSENGER;
    // Any other category is its own companion, so the companion test in GetSpeedSegments adds no
    // split for it.
    return category;
}

// The set speed of offset i, NoSpeed past the array.
std::int32_t SpeedAt(const std::vector<std::int32_t>& speeds, std::size_t i)
{
    return i < speeds.size() ? speeds[i] : NoSpeed;
}

// The entry of the category, or an empty array.
template <class T>
const std::vector<T>& EntryOf(const std::map<VSpeedCategory, std::vector<T>>& map, VSpeedCategory category)
{
    // The shared empty vector allows a reference to be returned without adding an entry to the
    // map, which matters because the Calc methods test some of these maps for emptiness.
    static const std::vector<T> none;
    const auto found = map.find(category);
    return found == map.end() ? none : found->second;
}

// The one segment of a model curve over element e.
std::vector<VCurveSpeedSegment> ModelSegment(VDataSet& dataSet, const VCurve& curve, int e, double speed)
{
    const auto [from, to] = GetCurveSpeedRange(dataSet, curve, e);
    const auto rounded = static_cast<std::int32_t>(std::lround(speed));
    return {{rounded < 0 ? NoSpeed : rounded, dataSet.GetAbsCoord().GetItem(from), dataSet.GetAbsCoord().GetItem(to)}};
}

// The lowest speed(i) over the plan elements of a model curve whose plan or level marks overlap
// the frames [from, to], from MaxSpeed.
template <class ElementSpeed>
std::int32_t LowestOverlapping(const VCurve& curve, std::uint64_t from, std::uint64_t to, ElementSpeed elementSpeed)
{
    // An element counts when it touches the range in plan or in level, with both ends included, so
    // one that shares only a single mark frame with the range also lowers the result. With no
    // overlapping element the result is MaxSpeed.
    std::int32_t lowest = MaxSpeed;
    const std::size_t levelMarks = curve.GetLevelMarkCount();
    for (std::size_t i = 0; i + 1 < curve.GetPlanMarkCount(); ++i)
    {
        const bool plan = curve.GetPlanMark(i).index <= to && curve.GetPlanMark(i + 1).index >= from;
        const bool level =
            i + 1 < levelMarks && curve.GetLevelMark(i).index <= to && curve.GetLevelMark(i + 1).index >= from;
        if (plan || level)
            lowest = std::min(lowest, elementSpeed(i));
    }
    return lowest;
}

} // namespace

std::int32_t GetLowestSpeed(const std::vector<std::int32_t>& speeds, std::int64_t d, std::int64_t e)
{
    // The end e is not read, yet it must be a valid index: with 10 speeds, d = 3 and e = 9 cover
    // offsets 3 to 8, while e = 10 gives NoSpeed, as an empty stretch does.
    if (d >= e || d < 0 || e >= static_cast<std::int64_t>(speeds.size()))
        return NoSpeed;
    const std::int32_t lowest = *std::min_element(speeds.begin() + d, speeds.begin() + e);
    // One negative entry makes the whole stretch NoSpeed, even when the other frames have a speed.
    return lowest < 0 ? NoSpeed : lowest;
}

std::pair<std::uint64_t, std::uint64_t> GetCurveSpeedRange(VDataSet& dataSet, const VCurve& curve, int e)
{
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    if (e == WHOLE_CURVE)
    {
        const std::size_t last = curve.GetPlanMarkCount() - 1;
        // Plan and level marks may start and end at different frames, so the whole curve spans the
        // outermost of both. A single element below goes by its plan marks alone, from the start
        // of its entry to the end of its exit.
        from = std::min(curve.GetPlanMark(0).index, curve.GetLevelMark(0).index);
        to = std::max(curve.GetPlanMark(last).index, curve.GetLevelMark(last).index);
    }
    else
    {
        from = curve.GetPlanMark(curve.GetMarkIndex(e, CURVE_ENTRY_START)).index;
        to = curve.GetPlanMark(curve.GetMarkIndex(e, CURVE_EXIT_END)).index;
    }
    // The coordinates must be loaded before they are counted, as the count limits the end of the
    // range to the last frame.
    EnsureParameterLoaded(dataSet, ABS_COORD);
    const std::uint64_t frames = dataSet.GetAbsCoord().GetCount();
    if (frames > 0 && to >= frames)
        to = frames - 1;
    return {from, to};
}

std::int32_t GetTapSpeed(VSpeedCategory category, double ramp)
{
    return SearchTapSpeed<VTapCondition>(category, ramp);
}

std::int32_t GetTapRprSpeed(VSpeedCategory category, double ramp)
{
    return SearchTapSpeed<VTapRprCondition>(category, ramp);
}

void VCurveCache::CalcAnpSpeeds(VDataSet& dataSet, bool isModel)
{
    // A filled map counts as done whatever isModel says, so new marks or speeds have an effect
    // only after the map has been emptied.
    if (!anpSpeeds.empty())
        return;
    Calculate(dataSet, isModel);
    const std::size_t count = GetFrameCount();
    if (count == 0)
        return;
    const VCurve& owner = Owner();
    const std::size_t marks = owner.GetPlanMarkCount();
    // Stretch k ends at plan mark k, the last one at the last frame.
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k < marks; ++k)
        ends.push_back(static_cast<std::size_t>(owner.GetPlanMark(k).index - frameRange[0]));
    // Four marks give five stretches: before mark 0, the three elements between the marks, and the
    // rest from mark 3 to the last frame.
    ends.push_back(count);
    for (VSpeedCategory category : AllSpeedCategories())
    {
        const std::vector<std::int32_t>& speeds = EntryOf(speedsByCategory, category);
        std::vector<std::int32_t>& result = anpSpeeds[category];
        result.assign(count, 0);
        std::size_t start = 0;
        for (std::size_t k = 0; k < ends.size(); ++k)
        {
            const bool outer = k == 0 || k + 1 == ends.size();
            // Stretch k lies between marks k - 1 and k and is therefore element k - 1: with four
            // marks, stretch 2 is element 1, the circular part. The stretches outside the marks
            // borrow the norm of element 0.
            const double norm = Round2(owner.GetAnpNorm(category, outer ? 0 : static_cast<int>(k) - 1));
            for (std::size_t i = start; i < std::min(ends[k], count); ++i)
            {
                // A frame without a set speed gets no permitted speed either, which the segments
                // later show as NoSpeed.
                if (!IsSpeedSet(SpeedAt(speeds, i)))
                    result[i] = NoSpeed;
                else
                    result[i] = SearchSpeed(
                        [&](std::int32_t speed) { return Round2(CalcAnp(speed, curvature[i], level[i])) > norm; });
            }
            // The start never moves back, so a mark that lies before its predecessor gives an
            // empty stretch and does not overwrite frames already done.
            start = std::max(start, ends[k]);
        }
        for (std::size_t r = 0; r < owner.GetRadiusCount(); ++r)
        {
            const int part = static_cast<int>(r);
            if (!owner.IsAnpAveraged(dataSet, part))
                continue;
            // The norm is asked by element, where circular part r is element 2r + 1, while the
            // average speed below takes the number of the circular part itself.
            const auto norm = static_cast<float>(owner.GetAnpAverageNorm(category, 2 * part + 1));
            const std::int32_t average = GetAnpAverageSpeed(dataSet, isModel, category, norm, part);
            if (!IsSpeedSet(average))
                continue;
            const std::size_t from = static_cast<std::size_t>(owner.GetPlanMark(2 * r + 1).index - frameRange[0]);
            const std::size_t to = static_cast<std::size_t>(owner.GetPlanMark(2 * r + 2).index - frameRange[0]);
            // The average can only lower a frame: with an average of 80, a frame at 90 drops to 80
            // and one at 70 stays.
            for (std::size_t i = from; i < std::min(to, count); ++i)
                result[i] = std::min(result[i], average);
        }
    }
}

std::int32_t VCurveCache::GetAnpAverageSpeed(VDataSet& dataSet, bool isModel, VSpeedCategory category, float norm,
                                             int r)
{
    Calculate(dataSet, isModel);
    const VCurve& owner = Owner();
    // A curve with one radius is treated as a whole, which gives the same marks. With six marks
    // the whole curve runs from mark 1 to mark 4, including the transitions between its arcs,
    // while r = 1 covers marks 3 to 4 only.
    const bool whole = r == WHOLE_CURVE || owner.GetRadiusCount() == 1;
    const std::size_t n = owner.GetPlanMarkCount();
    const std::size_t startMark = whole ? 1 : 2 * static_cast<std::size_t>(r) + 1;
    const std::size_t endMark = whole ? n - 2 : 2 * static_cast<std::size_t>(r) + 2;
    const std::uint64_t from = owner.GetPlanMark(startMark).index;
    const std::uint64_t to = owner.GetPlanMark(endMark).index;
    const std::vector<std::int32_t>& speeds = EntryOf(speedsByCategory, category);
    // A norm such as 0.7 is slightly below its decimal value in single precision, so that a mean
    // of exactly that value lies above it.
    const float limit = static_cast<float>(Round2(norm));
    return SearchSpeed([&](std::int32_t speed) {
        double sum = 0;
        std::size_t counted = 0;
        for (std::uint64_t frame = from; frame < to; ++frame)
        {
            const auto i = static_cast<std::size_t>(frame - frameRange.at(0));
            // A frame past the speed array is taken at the trial speed, whereas a frame whose
            // speed is not set is left out of the mean.
            const std::int32_t set = i < speeds.size() ? speeds[i] : speed;
            if (!IsSpeedSet(set))
                continue;
            // No frame is counted faster than its set speed: at a trial of 100 a frame set to 60
            // contributes its acceleration at 60. Trials above all the set speeds therefore give
            // the same mean. The at calls throw when a mark lies outside the computed frames.
            sum += CalcAnp(std::min(speed, set), curvature.at(i), level.at(i));
            ++counted;
        }
        // With no counted frame the mean is 0, which avoids a division by zero and meets any norm
        // that is not negative, so the search returns MaxSpeed.
        const double mean = counted == 0 ? 0 : sum / static_cast<double>(counted);
        return Round2(mean) > static_cast<double>(limit);
    });
}

void VCurveCache::CalcPsiSpeeds(VDataSet& dataSet, bool isModel)
{
    // psiSpeeds is filled in the same pass as modelPsi, so this one test covers both.
    if (!modelPsi.empty())
        return;
    Calculate(dataSet, isModel);
    const std::size_t count = GetFrameCount();
    const VCurve& owner = Owner();
    if (count == 0 || owner.GetPlanMarkCount() == 0)
        return;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const double x0 = coordinates.GetItem(owner.GetPlanMark(0).index);
    const double x1 = coordinates.GetItem(owner.GetPlanMark(owner.GetPlanMarkCount() - 1).index);
    const auto withinMarks = [&](double x) { return std::min(x0, x1) <= x && x <= std::max(x0, x1); };
    // The frames just beyond the lower and the upper coordinate of a window, whichever way the
    // coordinates run along the frames.
    const bool falling = coordinates.IsFalling();
    const auto beyondLower = [&](double x) {
        return falling ? coordinates.FindIndexAfter(x, true) : coordinates.FindIndexBefore(x, true);
    };
    const auto beyondUpper = [&](double x) {
        return falling ? coordinates.FindIndexBefore(x, true) : coordinates.FindIndexAfter(x, true);
    };
    const PSI_BASE base;
    for (VSpeedCategory category : categories)
    {
        const std::vector<std::int32_t>& speeds = EntryOf(speedsByCategory, category);
        std::vector<double>& psi = modelPsi[category];
        std::vector<std::int32_t>& result = psiSpeeds[category];
        psi.assign(count, 0);
        // MaxSpeed and a psi of 0 are what a frame keeps when its window does not fit below, so
        // the ends of the curve set no limit of their own.
        result.assign(count, MaxSpeed);
        const double norm = Round2(GetPsiNorm(category));
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::int32_t speed = SpeedAt(speeds, i);
            if (!IsSpeedSet(speed))
            {
                result[i] = NoSpeed;
                continue;
            }
            // The window is centred on the frame and its length depends on the set speed: a length
            // of 30 at coordinate 100 asks for the frames around 85 and 115.
            const double length = base.GetValue(speed);
            const double x = coordinates.GetItem(frameRange[0] + i);
            const std::size_t p = beyondLower(x - length / 2);
            const std::size_t q = beyondUpper(x + length / 2);
            const double xp = coordinates.GetItem(p);
            const double xq = coordinates.GetItem(q);
            // A window is used only if it reaches its length to within 1, lies inside the computed
            // frames and ends between the outer plan marks. The frame check also protects the
            // subtractions below, which are unsigned.
            if (xq - xp < length - 1 || std::min(p, q) < frameRange[0] || std::max(p, q) > frameRange[1] ||
                !withinMarks(xp) || !withinMarks(xq))
                continue;
            // Offset a belongs to the lower coordinate and b to the upper one, so a is the larger
            // of the two when the coordinates fall along the frames.
            const std::size_t a = p - frameRange[0];
            const std::size_t b = q - frameRange[0];
            psi[i] = std::fabs(CalcPsi(speed, CalcAnp(speed, curvature[a], level[a]),
                                       CalcAnp(speed, curvature[b], level[b]), xp, xq));
            // The trial speed w changes only the psi value: the window keeps the length chosen for
            // the set speed, so its two end frames are the same for every step of the search.
            result[i] = SearchSpeed([&](std::int32_t w) {
                return Round2(std::fabs(
                           CalcPsiByCurvature(w, curvature[a], curvature[b], level[a], level[b], xp, xq))) > norm;
            });
        }
    }
}

void VCurveCache::CalcRampSpeeds(VDataSet& dataSet, bool isModel)
{
    if (!rampSpeeds.empty())
        return;
    // The speeds first: they set the ramp base of a measured curve.
    CalcSpeeds(dataSet, isModel);
    CalcLevelRamp(dataSet, isModel);
    const std::size_t count = GetFrameCount();
    if (count == 0)
        return;
    const VCurve& owner = Owner();
    // Only the categories of the cache get an entry here, unlike in CalcAnpSpeeds; for the others
    // EntryOf later yields an empty array.
    for (VSpeedCategory category : categories)
    {
        const std::vector<std::int32_t>& speeds = EntryOf(speedsByCategory, category);
        std::vector<std::int32_t>& ramp = rampSpeeds[category];
        std::vector<std::int32_t>& rampRpr = rampSpeedsRpr[category];
        ramp.assign(count, NoSpeed);
        rampRpr.assign(count, NoSpeed);
        for (std::size_t i = 0; i < count; ++i)
        {
            if (!IsSpeedSet(SpeedAt(speeds, i)))
                continue;
            ramp[i] = GetTapSpeed(category, levelRamp.at(i));
            rampRpr[i] = GetTapRprSpeed(category, levelRamp.at(i));
        }
        // Level marks 2t and 2t + 1 bound transition t.
        for (std::size_t t = 0; t < owner.GetLevelMarkCount() / 2; ++t)
        {
            const double largest = owner.GetMaxLevelOtvod(dataSet, t);
            const std::int32_t tap = GetTapSpeed(category, largest);
            const std::int32_t tapRpr = GetTapRprSpeed(category, largest);
            const std::size_t from = static_cast<std::size_t>(owner.GetLevelMark(2 * t).index - frameRange[0]);
            const std::size_t to = static_cast<std::size_t>(owner.GetLevelMark(2 * t + 1).index - frameRange[0]);
            for (std::size_t i = from; i < std::min(to, count); ++i)
            {
                if (!IsSpeedSet(SpeedAt(speeds, i)))
                    continue;
                // The speed for the transition's largest ramp is a lower bound for its frames:
                // with 80 for the transition, a frame at 60 rises to 80 and one at 100 stays.
                // Frames outside the transitions keep the speed of their own ramp.
                ramp[i] = std::max(ramp[i], tap);
                rampRpr[i] = std::max(rampRpr[i], tapRpr);
            }
        }
    }
}

std::vector<VCurveSpeedSegment> VCurveCache::GetSpeedSegments(const std::vector<std::int32_t>& speeds,
                                                              VSpeedCategory category, std::uint64_t from,
                                                              std::uint64_t to,
                                                              const VTemplateParameter<double>& coordinates) const
{
    std::vector<VCurveSpeedSegment> segments;
    if (frameRange.empty())
        return segments;
    const auto b = static_cast<std::int64_t>(frameRange[0]);
    // Signed offsets are needed because the range may start before the computed frames, which
    // makes first negative.
    const std::int64_t first = static_cast<std::int64_t>(from) - b;
    const std::int64_t last = static_cast<std::int64_t>(to) - b;
    const auto coord = [&](std::int64_t offset) { return coordinates.GetItem(static_cast<std::size_t>(b + offset)); };
    const VSpeedCategory companion = Companion(category);
    std::int32_t lastSpeed = NoSpeed;
    std::int32_t lastCompanion = NoSpeed;
    std::int64_t segmentStart = 0;
    for (const VCurveSpeedZone& zone : speedZones)
    {
        const auto zs = static_cast<std::int64_t>(zone.start);
        const auto ze = static_cast<std::int64_t>(zone.end);
        // Zones are expected in frame order, since each one is compared only with the segment
        // before it. One that merely touches the range passes this test and is sorted out by its
        // zero length below.
        if (ze < first || zs > last)
            continue;
        const std::int32_t speed = zone.speeds.GetSpeed(category);
        const std::int32_t companionSpeed = zone.speeds.GetSpeed(companion);
        const std::int64_t e = std::min(ze, last);
        // A change of the companion's speed also starts a segment: passenger 100 with freight 80,
        // then passenger 100 with freight 60, gives two passenger segments although the zone speed
        // is the same.
        if (segments.empty() || speed != lastSpeed || companionSpeed != lastCompanion)
        {
            const std::int64_t d = std::max(zs, first);
            if (d == e)
                continue;
            // The zone speeds only decide where to cut. The segment's speed is the lowest in the
            // given array, which may hold acceleration, psi or ramp speeds.
            segments.push_back({GetLowestSpeed(speeds, d, e), coord(d), coord(e)});
            lastSpeed = speed;
            lastCompanion = companionSpeed;
            segmentStart = d;
        }
        else
        {
            // The lowest speed is taken again from the segment's start, not just over the added
            // zone, so a slow frame in an earlier zone still counts.
            segments.back().speed = GetLowestSpeed(speeds, segmentStart, e);
            segments.back().end = coord(e);
        }
    }
    return segments;
}

std::vector<VCurveSpeedSegment> VCurve::GetVpz(VDataSet& dataSet, VSpeedCategory category, int e) const
{
    VCurveCache& computed = GetCache();
    computed.CalcFrameRange(dataSet);
    computed.CalcSpeeds(dataSet, isModel);
    const auto [from, to] = GetCurveSpeedRange(dataSet, *this, e);
    // The same array serves as set speeds and as values here, so this is the plain list of the
    // curve's set speeds.
    return computed.GetSpeedSegments(EntryOf(computed.speedsByCategory, category), category, from, to,
                                     dataSet.GetAbsCoord());
}

bool VCurve::HasVpz(VDataSet& dataSet, VSpeedCategory category, int e) const
{
    const auto segments = GetVpz(dataSet, category, e);
    return std::any_of(segments.begin(), segments.end(),
                       [](const VCurveSpeedSegment& segment) { return IsSpeedSet(segment.speed); });
}

std::vector<VCurveSpeedSegment> VCurve::GetVkr(VDataSet& dataSet, VSpeedCategory category, int e) const
{
    if (isModel)
    {
        std::int32_t speed = MODEL_CURVE_VKR_START;
        if (e == WHOLE_CURVE)
            for (std::size_t r = 0; r < GetRadiusCount(); ++r)
                speed = std::min(speed, GetElementVkr(dataSet, category, 2 * r + 1));
        else
            speed = GetElementVkr(dataSet, category, 2 * static_cast<std::size_t>(e) + 1);
        return ModelSegment(dataSet, *this, e, speed);
    }
    VCurveCache& computed = GetCache();
    computed.CalcAnpSpeeds(dataSet, isModel);
    const auto [from, to] = GetCurveSpeedRange(dataSet, *this, e);
    return computed.GetSpeedSegments(EntryOf(computed.anpSpeeds, category), category, from, to, dataSet.GetAbsCoord());
}

std::vector<VCurveSpeedSegment> VCurve::GetViz(VDataSet& dataSet, VSpeedCategory category, int e) const
{
    const auto [from, to] = GetCurveSpeedRange(dataSet, *this, e);
    // The category plays no part for a model curve, since GetElementViz compares with one norm for
    // all categories.
    if (isModel)
        return ModelSegment(dataSet, *this, e, LowestOverlapping(*this, from, to, [&](std::size_t i) {
                                return GetElementViz(dataSet, i);
                            }));
    VCurveCache& computed = GetCache();
    computed.CalcPsiSpeeds(dataSet, isModel);
    return computed.GetSpeedSegments(EntryOf(computed.psiSpeeds, category), category, from, to, dataSet.GetAbsCoord());
}

std::vector<VCurveSpeedSegment> VCurve::GetVpr(VDataSet& dataSet, VSpeedCategory category, bool rpr, int e) const
{
    const auto [from, to] = GetCurveSpeedRange(dataSet, *this, e);
    if (isModel)
        return ModelSegment(dataSet, *this, e, LowestOverlapping(*this, from, to, [&](std::size_t i) {
                                return GetElementVpr(dataSet, category, i);
                            }));
    VCurveCache& computed = GetCache();
    computed.CalcRampSpeeds(dataSet, isModel);
    const auto& speeds = rpr ? computed.rampSpeedsRpr : computed.rampSpeeds;
    return computed.GetSpeedSegments(EntryOf(speeds, category), category, from, to, dataSet.GetAbsCoord());
}

std::int32_t VCurve::GetElementVkr(VDataSet& dataSet, VSpeedCategory category, std::size_t i) const
{
    // The norm depends on the radius of the element, and the comparison is made on unrounded
    // values, unlike the frame-by-frame search of a measured curve.
    const double norm = ::GetAnpAverageNorm(category, GetElementRadius(i));
    return SearchSpeed([&](std::int32_t speed) { return norm < std::fabs(GetModelAnp(dataSet, i, speed)); });
}

std::int32_t VCurve::GetElementVpr(VDataSet& dataSet, VSpeedCategory category, std::size_t i) const
{
    return GetTapSpeed(category, GetModelLevelOtvod(dataSet, i));
}

std::int32_t VCurve::GetElementViz(VDataSet& dataSet, std::size_t i) const
{
    return SearchSpeed([&](std::int32_t speed) { return std::fabs(GetModelPsi(dataSet, i, speed)) > MODEL_PSI_NORM; });
}

bool VCurve::IsAnpAveraged(VDataSet& dataSet, int r) const
{
    const double a = GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_ARC_START, r);
    const double b = GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_ARC_END, r);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    // The switch is looked for at three points only: the start, the middle and the end of the arc.
    const bool onSwitch = aprinfo.HasSwitch(a) || aprinfo.HasSwitch((a + b) / 2) || aprinfo.HasSwitch(b);
    // All three conditions must hold to leave averaging out. An arc of 25 m with a radius of 300 m
    // on a switch is not averaged; at 40 m, or away from a switch, it is.
    return !(onSwitch && std::fabs(b - a) < MIN_AVERAGED_LENGTH && GetAvgRadius(dataSet, r) < MIN_AVERAGED_RADIUS);
}

bool VCurve::IsTapLimited(VDataSet& dataSet, bool rpr, std::size_t t) const
{
    VCurveCache& computed = GetCache();
    computed.CalcSpeeds(dataSet, isModel);
    computed.CalcLevelRamp(dataSet, isModel);
    if (computed.frameRange.empty())
        return false;
    const std::uint64_t from = GetLevelMark(2 * t).index;
    const std::uint64_t to = GetLevelMark(2 * t + 1).index;
    const std::vector<double>& ramps = computed.levelRamp;
    for (VSpeedCategory category : AllSpeedCategories())
    {
        // Categories the cache does not hold are passed over, so they cannot make the transition
        // limited.
        if (computed.categories.count(category) == 0)
            continue;
        const std::vector<std::int32_t>& speeds = EntryOf(computed.speedsByCategory, category);
        // A frame past the arrays is skipped: the frames that are there still count.
        for (std::uint64_t frame = from; frame <= to; ++frame)
        {
            // A mark before the first computed frame wraps to a huge offset here, which the size
            // test below then skips.
            const auto i = static_cast<std::size_t>(frame - computed.frameRange[0]);
            if (i >= speeds.size() || i >= ramps.size())
                continue;
            // The ramp is rounded to two decimals before the search, whereas CalcRampSpeeds uses
            // it unrounded, so the two can differ for a ramp close to a limit.
            const double ramp = Round2(ramps[i]);
            const std::int32_t permitted = rpr ? GetTapRprSpeed(category, ramp) : GetTapSpeed(category, ramp);
            // The permitted speed is at least 0, so a negative entry never passes this test. A
            // speed equal to the permitted one is not limited, and a single faster frame in one
            // category is enough for true.
            if (speeds[i] > permitted)
                return true;
        }
    }
    return false;
}
