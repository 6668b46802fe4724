/*
 * Rates a curve by its anp, worked out from speed, curvature and level, and by psi, the change of
 * anp along the track. Some figures of a model curve come straight from its plan and level marks;
 * the rest are taken frame by frame from arrays that VCurveCache fills on demand. Those arrays
 * start at the first frame of the cache's range, so mark frames are turned into offsets before
 * use. The same data is searched for a speed that keeps to a given anp and for an elevation that
 * suits the speeds. Four indices are then weighted into one sum and graded by thresholds.
 */
#include "calclib/curves/curve.h"

#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "calclib/curves/curveelevation.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/normlookups.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// The norm of plan element i, the smallest over all elements for WHOLE_CURVE.
template <class Norm>
double ElementNorm(const VCurve& curve, int i, Norm norm)
{
    // WHOLE_CURVE is a marker and not an element number, so it has to be sorted out before the
    // cast to an unsigned index.
    if (i != WHOLE_CURVE)
        return norm(curve.GetElementRadius(static_cast<std::size_t>(i)));
    // With fewer than two plan marks there is no element, the loop does not run and this maximum
    // is returned, so a caller sees a norm that nothing exceeds.
    double smallest = std::numeric_limits<double>::max();
    // Written as k + 1 < count because count - 1 would wrap round to a huge number for a curve
    // without marks.
    for (std::size_t k = 0; k + 1 < curve.GetPlanMarkCount(); ++k)
        smallest = std::min(smallest, norm(curve.GetElementRadius(k)));
    return smallest;
}

// The search for the speed of a given acceleration starts here and steps down by 5 km/h.
constexpr std::int32_t ANP_SEARCH_TOP_SPEED = 300;
constexpr std::int32_t ANP_SEARCH_STEP = 5;
// The divisor of the acceleration index: 0.7 m/s² in single precision.
constexpr double PANP_DIVISOR = static_cast<double>(0.7f);
// The speed a circular part without passenger speeds is rated at in the plan index, km/h.
constexpr std::int32_t PPL_DEFAULT_SPEED = 120;
// Metres of mark mismatch per unit of the mismatch index.
constexpr double PDLT_METRES = 20;
// Millimetres of elevation range per unit of the elevation index.
constexpr double PLEV_MILLIMETRES = 10;

double Round2(double x)
{
    return RoundTo(x, 2);
}

// The entry of the category, or nothing.
template <class T>
const std::vector<T>* FindEntry(const std::map<VSpeedCategory, std::vector<T>>& map, VSpeedCategory category)
{
    // The returned pointer refers into the cache's own map, so it is good only until the entry is
    // erased, as VCurveCache::Clear does.
    const auto found = map.find(category);
    return found == map.end() ? nullptr : &found->second;
}

// The offset of a frame in the cache's arrays; nothing before the cache's range.
std::optional<std::size_t> OffsetOf(const VCurveCache& cache, std::uint64_t frame)
{
    // A frame before the range would wrap round in the unsigned subtraction below. The upper end
    // is not checked here: callers compare the offset with the size of the array they index.
    if (cache.frameRange.empty() || frame < cache.frameRange[0])
        return std::nullopt;
    return static_cast<std::size_t>(frame - cache.frameRange[0]);
}

// The offsets [from, to) of the plan-mark frames of two positions of radius r.
std::optional<std::pair<std::size_t, std::size_t>> PositionOffsets(const VCurve& curve, const VCurveCache& cache,
                                                                   int r, int first, int last)
{
    // Neither the order of the two positions nor an empty span is checked here; callers test first
    // against second themselves.
    const auto from = OffsetOf(cache, curve.GetMarkFrame(CURVE_MARK_PLAN, first, r));
    const auto to = OffsetOf(cache, curve.GetMarkFrame(CURVE_MARK_PLAN, last, r));
    if (!from || !to)
        return std::nullopt;
    return std::make_pair(*from, *to);
}

// The value of largest magnitude, with its sign, among values [from, to) whose set speed is not
// NoSpeed, the earliest on a tie, to 0.01; 0 when none counts. The coordinate output gets the
// coordinate of that frame (of the cache's first frame when none counts); a range that is empty
// or leaves the values returns 0 and leaves the output alone.
double ExtremeWithSpeed(VDataSet& dataSet, const VCurveCache& cache, const std::vector<double>* values,
                        const std::vector<std::int32_t>* speeds, double* coordinate, std::size_t from, std::size_t to)
{
    if (values == nullptr || from >= to || to > values->size())
        return 0;
    std::optional<std::size_t> chosen;
    for (std::size_t i = from; i < to; ++i)
    {
        if (speeds == nullptr || i >= speeds->size() || !IsSpeedSet((*speeds)[i]))
            continue;
        // The strict comparison keeps the earlier of two equal magnitudes: of 0.31, -0.52 and 0.52
        // the result is -0.52, and the coordinate is that of the second frame.
        if (!chosen || std::fabs((*values)[i]) > std::fabs((*values)[*chosen]))
            chosen = i;
    }
    if (coordinate != nullptr && EnsureParameterLoaded(dataSet, ABS_COORD))
        *coordinate = dataSet.GetAbsCoord().GetItem(cache.frameRange[0] + chosen.value_or(0));
    return chosen ? Round2((*values)[*chosen]) : 0;
}

// The largest of the per-part values of an index, at least 0, in single precision.
template <class PartIndex>
float LargestOverParts(std::size_t parts, PartIndex partIndex)
{
    // Starting from 0 covers a curve without parts. The part index has to return double, since
    // std::max takes two arguments of one type; narrowing to float waits until the end.
    double largest = 0;
    for (std::size_t r = 0; r < parts; ++r)
        largest = std::max(largest, partIndex(static_cast<int>(r)));
    return static_cast<float>(largest);
}

} // namespace

double VCurve::GetAnpNorm(VSpeedCategory category, int i) const
{
    // The leading :: is needed: inside the class the plain name finds this member and not the free
    // function that holds the norm by radius.
    return ElementNorm(*this, i, [category](double radius) { return ::GetAnpNorm(category, radius); });
}

double VCurve::GetAnpAverageNorm(VSpeedCategory category, int i) const
{
    return ElementNorm(*this, i, [category](double radius) { return ::GetAnpAverageNorm(category, radius); });
}

// Evaluates anp at the four marks that bound element i: the plan and the level mark at each of its
// two ends. The result is empty without a set speed or coordinates, and callers read that as 0. An
// i without a following mark makes at() throw.
std::vector<std::pair<std::uint64_t, double>> VCurve::GetModelAnpPoints(VDataSet& dataSet, std::size_t i,
                                                                        std::int32_t speed) const
{
    std::vector<std::pair<std::uint64_t, double>> points;
    if (!IsSpeedSet(speed) || !EnsureParameterLoaded(dataSet, ABS_COORD))
        return points;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    for (std::size_t j = i; j <= i + 1; ++j)
    {
        const VCurveMark& plan = planMarks.at(j);
        const VCurveMark& level = levelMarks.at(j);
        // At a plan mark the curvature is the mark's own value and the level comes from the model
        // at that frame; at a level mark it is the other way round. Magnitudes are used, so the
        // direction of the curve does not enter.
        points.emplace_back(plan.index, CalcAnp(speed, std::fabs(plan.value),
                                                std::fabs(GetModelLevelAt(plan.index, coordinates))));
        points.emplace_back(level.index, CalcAnp(speed, std::fabs(GetModelCurvatureAt(level.index, coordinates)),
                                                 std::fabs(level.value)));
    }
    // GetModelPsi takes differences between neighbours, so the points must follow the frames. Plan
    // marks at frames 100 and 300 with level marks at 110 and 290 give the order 100, 110, 290,
    // 300.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return points;
}

double VCurve::GetModelAnp(VDataSet& dataSet, std::size_t i, std::int32_t speed) const
{
    const auto points = GetModelAnpPoints(dataSet, i, speed);
    // Compared by magnitude but returned with its sign, so the result can be negative.
    const auto largest = std::max_element(points.begin(), points.end(), [](const auto& a, const auto& b) {
        return std::fabs(a.second) < std::fabs(b.second);
    });
    return largest == points.end() ? 0 : RoundTo(largest->second, 2);
}

double VCurve::GetModelPsi(VDataSet& dataSet, std::size_t i, std::int32_t speed) const
{
    const auto points = GetModelAnpPoints(dataSet, i, speed);
    double largest = 0;
    // Starting at 1 gives each point a predecessor and skips the loop for an empty list. The
    // coordinates can be read inside it because points exist only once ABS_COORD is loaded.
    for (std::size_t k = 1; k < points.size(); ++k)
    {
        const double xa = dataSet.GetAbsCoord().GetItem(points[k - 1].first);
        const double xb = dataSet.GetAbsCoord().GetItem(points[k].first);
        // Points at one coordinate have no change of anp along the track; on a ride against the
        // kilometres the points follow the frames down the coordinate.
        if (xb != xa)
            largest = std::max(largest, std::fabs(CalcPsi(speed, points[k - 1].second, points[k].second, xa, xb)));
    }
    return RoundTo(largest, 2);
}

double VCurve::GetAvgAnp(VDataSet& dataSet, VSpeedCategory category, int r) const
{
    const std::size_t n = planMarks.size();
    // With a single radius the circular part is element 1, between marks 1 and 2, whatever r is.
    if (isModel && GetRadiusCount() == 1)
        return GetModelAnpForCategory(dataSet, 1, category);
    // In a compound curve circular parts and transitions alternate, so part r is element 2r + 1.
    // With 8 plan marks r may be 0, 1 or 2, giving elements 1, 3 and 5. A model r that fails this
    // test goes on to the frame arrays below.
    if (isModel && r >= 0 && static_cast<std::size_t>(r) + 1 < n / 2)
        return GetModelAnpForCategory(dataSet, 2 * static_cast<std::size_t>(r) + 1, category);
    VCurveCache& computed = GetCache();
    computed.Calculate(dataSet, isModel);
    const std::vector<double>* anp = FindEntry(computed.modelAnp, category);
    const std::vector<std::int32_t>* speeds = FindEntry(computed.speedsByCategory, category);
    const auto range = PositionOffsets(*this, computed, r, CURVE_ARC_START, CURVE_ARC_END);
    if (anp == nullptr || speeds == nullptr || !range || range->first >= range->second ||
        range->second > anp->size())
        return 0;
    double sum = 0;
    std::size_t counted = 0;
    for (std::size_t i = range->first; i < range->second; ++i)
    {
        // Frames without a set speed hold an anp of 0 that means no value. Counting them would
        // pull the mean down: 0.4, 0.6 and one such frame average 0.5, not 0.33.
        if (i < speeds->size() && IsSpeedSet((*speeds)[i]))
        {
            sum += (*anp)[i];
            ++counted;
        }
    }
    return counted == 0 ? 0 : Round2(sum / static_cast<double>(counted));
}

double VCurve::GetMaxAnp(VDataSet& dataSet, double* coordinate, VSpeedCategory category, int r) const
{
    VCurveCache& computed = GetCache();
    computed.Calculate(dataSet, isModel);
    // The part is taken with its transitions, from the start of the entry one to the end of the
    // exit one, whereas GetAvgAnp stays within the arc.
    const auto range = PositionOffsets(*this, computed, r, CURVE_ENTRY_START, CURVE_EXIT_END);
    return range ? GetMaxAnpInRange(dataSet, coordinate, category, range->first, range->second) : 0;
}

// Offsets from and to count from the first frame of the cache's range, not from the start of the
// data. Calculate returns at once if its arrays are filled, so asking again costs little.
double VCurve::GetMaxAnpInRange(VDataSet& dataSet, double* coordinate, VSpeedCategory category, std::size_t from,
                                std::size_t to) const
{
    VCurveCache& computed = GetCache();
    computed.Calculate(dataSet, isModel);
    return ExtremeWithSpeed(dataSet, computed, FindEntry(computed.modelAnp, category),
                            FindEntry(computed.speedsByCategory, category), coordinate, from, to);
}

double VCurve::GetMaxPsi(VDataSet& dataSet, double* coordinate, VSpeedCategory category, int r) const
{
    // A model curve is rated element by element at the set speed of the category; this branch does
    // not write the coordinate output.
    if (isModel)
    {
        const std::size_t n = planMarks.size();
        // Keeps n - 2 below from wrapping round. The loop's last element n - 2 uses marks n - 2
        // and n - 1.
        if (n < 2)
            return 0;
        const std::size_t lastPart = n / 2 >= 2 ? n / 2 - 2 : 0;
        std::size_t from = 0;
        std::size_t to = n - 2;
        if (r != WHOLE_CURVE)
        {
            from = 2 * static_cast<std::size_t>(r);
            // A part takes the transition before it and its arc; the last one also takes the exit
            // transition. With 6 marks part 0 covers elements 0 to 1 and part 1 covers 2 to 4,
            // both ends included.
            to = static_cast<std::size_t>(r) == lastPart ? n - 2 : from + 1;
        }
        double largest = 0;
        for (std::size_t i = from; i <= to; ++i)
            largest = std::max(largest, Round2(std::fabs(GetModelPsi(dataSet, i, GetSetSpeed(category)))));
        return largest;
    }
    VCurveCache& computed = GetCache();
    computed.CalcPsiSpeeds(dataSet, isModel);
    const auto range = PositionOffsets(*this, computed, r, CURVE_ENTRY_START, CURVE_EXIT_END);
    return range ? GetMaxPsiInRange(dataSet, coordinate, category, range->first, range->second) : 0;
}

double VCurve::GetMaxPsiInRange(VDataSet& dataSet, double* coordinate, VSpeedCategory category, std::size_t from,
                                std::size_t to) const
{
    VCurveCache& computed = GetCache();
    computed.CalcPsiSpeeds(dataSet, isModel);
    return ExtremeWithSpeed(dataSet, computed, FindEntry(computed.modelPsi, category),
                            FindEntry(computed.speedsByCategory, category), coordinate, from, to);
}

double VCurve::GetAnpDiff(VDataSet& dataSet, VSpeedCategory category, std::size_t i) const
{
    VCurveCache& computed = GetCache();
    computed.Calculate(dataSet, isModel);
    const std::vector<double>* anp = FindEntry(computed.modelAnp, category);
    if (anp == nullptr || anp->empty())
        return 0;
    const std::uint64_t first = computed.frameRange.at(0);
    // The sign tells which mark has the larger anp. A mark frame outside the cached range fails in
    // at(), also one before it, because the unsigned difference wraps to a huge offset.
    return Round2(anp->at(planMarks.at(i).index - first) - anp->at(levelMarks.at(i).index - first));
}

double VCurve::GetPsiNorm(VSpeedCategory category) const
{
    return ::GetPsiNorm(category);
}

std::int32_t VCurve::GetSpeedForAnp(VDataSet& dataSet, float value, int r) const
{
    return GetCache().FindSpeedForAnp(dataSet, isModel, value, r);
}

// Finds the highest multiple of 5 km/h, from 300 down, whose mean anp over the arc does not exceed
// the value. Every frame of the arc counts at the trial speed; the curve's own speeds play no
// part.
std::int32_t VCurveCache::FindSpeedForAnp(VDataSet& dataSet, bool isModel, float value, int r)
{
    Calculate(dataSet, isModel);
    const VCurve& owner = Owner();
    const auto range = PositionOffsets(owner, *this, r, CURVE_ARC_START, CURVE_ARC_END);
    // Without usable arc frames the mean is taken as 0 for each speed, so a limit of 0 or more
    // returns 300 on the first pass.
    const bool counts = range && range->first < range->second && range->second <= curvature.size() &&
                        range->second <= level.size();
    const float limit = static_cast<float>(Round2(value));
    for (std::int32_t speed = ANP_SEARCH_TOP_SPEED; speed >= ANP_SEARCH_STEP; speed -= ANP_SEARCH_STEP)
    {
        double sum = 0;
        if (counts)
            for (std::size_t i = range->first; i < range->second; ++i)
                sum += CalcAnp(speed, curvature[i], level[i]);
        const double mean = counts ? sum / static_cast<double>(range->second - range->first) : 0;
        if (static_cast<double>(limit) >= Round2(mean))
            return speed;
    }
    // Even 5 km/h gives a mean above the limit.
    return 0;
}

double VCurve::GetAvgAnpAtLevel(VDataSet& dataSet, int r, VSpeedCategory category, double level) const
{
    // A negative r, which elsewhere may stand for no particular part, would become a huge index in
    // the cast below.
    if (r < 0)
        throw std::out_of_range("VCurve::GetAvgAnpAtLevel: no circular part");
    // The radius of the circular part itself, also for the later parts of a compound curve.
    const double radius = GetElementRadius(2 * static_cast<std::size_t>(r) + 1);
    VCurveCache& computed = GetCache();
    computed.CalcSpeeds(dataSet, isModel);
    const std::vector<std::int32_t>* speeds = FindEntry(computed.speedsByCategory, category);
    const auto range = PositionOffsets(*this, computed, r, CURVE_ARC_START, CURVE_ARC_END);
    if (!range || range->first > range->second)
        return 0;
    double sum = 0;
    std::size_t counted = 0;
    // Here the frame at the end of the arc is included, unlike the half-open span in GetAvgAnp, so
    // an arc that starts and ends on one frame still counts.
    for (std::size_t i = range->first; i <= range->second; ++i)
    {
        // A frame past the speed array adds 0; one without a set speed is left out.
        if (speeds != nullptr && i < speeds->size())
        {
            if (!IsSpeedSet((*speeds)[i]))
                continue;
            sum += CalcAnpByRadius((*speeds)[i], radius, level);
        }
        ++counted;
    }
    return counted == 0 ? 0 : Round2(sum / static_cast<double>(counted));
}

// Looks for a standard elevation for circular part r. FindStandardLevel is given two functions of
// a trial level: whether it is admitted, and the magnitude of the mean average-freight anp it
// would leave. Without a suitable level the default result is returned.
VCurveBalancedLevel VCurve::GetBalancedLevel(VDataSet& dataSet, int r, bool check) const
{
    if (r < 0)
        throw std::out_of_range("VCurve::GetBalancedLevel: no circular part");
    const double radius = GetElementRadius(2 * static_cast<std::size_t>(r) + 1);
    VCurveCache& computed = GetCache();
    computed.CalcSpeeds(dataSet, isModel);
    VSpeedCategorySet checked;
    for (const VSpeedCategory category : OptimalElevationCategories())
    {
        // Only categories that have speeds on this curve are tested; one without them must not
        // rule out a level.
        const std::vector<std::int32_t>* speeds = FindEntry(computed.speedsByCategory, category);
        if (speeds != nullptr && !speeds->empty())
            checked.insert(category);
    }
    // A level is refused as soon as the condition of one checked category tests true for the mean
    // anp at that level. With check false every level is admitted.
    const auto admitted = [&](double level) {
        return !check || std::none_of(checked.begin(), checked.end(), [&](VSpeedCategory category) {
            return VModelAnpCondition(category, radius).Test(GetAvgAnpAtLevel(dataSet, r, category, level), 0);
        });
    };
    // If the curve has no average freight speed, GetAvgAnpAtLevel adds 0 per frame and the balance
    // is 0 for each level.
    const auto balance = [&](double level) {
        return std::fabs(GetAvgAnpAtLevel(dataSet, r, SPEED_AVERAGE_FREIGHT, level));
    };
    const std::optional<double> level = FindStandardLevel(admitted, balance);
    if (!level)
        return {};
    return {balance(*level), *level, true};
}

double VCurve::GetModelAnpForCategory(VDataSet& dataSet, std::size_t i, VSpeedCategory category) const
{
    const std::int32_t speed = GetSetSpeed(category);
    return IsSpeedSet(speed) ? GetModelAnp(dataSet, i, speed) : 0;
}

double VCurve::GetModelPsiForCategory(VDataSet& dataSet, std::size_t i, VSpeedCategory category) const
{
    const std::int32_t speed = GetSetSpeed(category);
    return IsSpeedSet(speed) ? Round2(std::fabs(GetModelPsi(dataSet, i, speed))) : 0;
}

double VCurve::GetModelAnpMismatch(VDataSet& dataSet, std::size_t i, std::int32_t speed) const
{
    // The marks are read before the speed is tested, so an index out of range throws even when no
    // speed is set.
    const VCurveMark& plan = planMarks.at(i);
    const VCurveMark& level = levelMarks.at(i);
    if (!IsSpeedSet(speed) || !EnsureParameterLoaded(dataSet, ABS_COORD))
        return 0;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const double atPlan =
        CalcAnp(speed, std::fabs(plan.value), std::fabs(GetModelLevelAt(plan.index, coordinates)));
    const double atLevel =
        CalcAnp(speed, std::fabs(GetModelCurvatureAt(level.index, coordinates)), std::fabs(level.value));
    return Round2(std::fabs(atPlan - atLevel));
}

std::pair<double, double> VCurve::GetModelAnpMismatchPair(VDataSet& dataSet, std::size_t i,
                                                          VSpeedCategory category) const
{
    const std::int32_t speed = GetSetSpeed(category);
    if (!IsSpeedSet(speed))
        return {0, 0};
    // The mismatches at the two ends of element i, so mark i + 1 has to exist once a speed is set.
    return {GetModelAnpMismatch(dataSet, i, speed), GetModelAnpMismatch(dataSet, i + 1, speed)};
}

float VCurve::GetPanp(VDataSet& dataSet) const
{
    VCurveCache& computed = GetCache();
    computed.Calculate(dataSet, isModel);
    // at(1) throws for fewer than two marks, and only after it is size() - 2 evaluated, so that
    // subtraction cannot wrap.
    const std::uint64_t fromFrame = planMarks.at(1).index;
    const std::uint64_t toFrame = planMarks.at(planMarks.size() - 2).index;
    // Every speed zone gives the same p over the same frames, so the index is p itself.
    if (computed.speedZones.empty())
        return 0;
    const std::vector<double>* anp = FindEntry(computed.modelAnp, SPEED_PASSENGER);
    const auto from = OffsetOf(computed, fromFrame);
    const auto to = OffsetOf(computed, toFrame);
    double largest = 0;
    double mean = 0;
    // The frames run from the second plan mark to the last but one, which leaves out the outer
    // transitions. With two or three marks the span is empty and the index is 0.
    if (anp != nullptr && from && to && *from < *to && *to <= anp->size())
    {
        largest = *std::max_element(anp->begin() + static_cast<std::ptrdiff_t>(*from),
                                    anp->begin() + static_cast<std::ptrdiff_t>(*to));
        mean = GetArrayMean(*anp, *from, *to);
    }
    // The index is how far the peak rises above the mean: a peak of 0.66 over a mean of 0.45 gives
    // 0.21 / 0.7, about 0.3.
    return static_cast<float>(std::max(0.0, (largest - mean) / PANP_DIVISOR));
}

float VCurve::GetPpl(VDataSet& dataSet) const
{
    return LargestOverParts(GetRadiusCount(), [&](int r) {
        const std::vector<VCurveSpeedSegment> segments = GetVpz(dataSet, SPEED_PASSENGER, r);
        std::int32_t speed = PPL_DEFAULT_SPEED;
        if (!segments.empty())
            speed = std::max_element(segments.begin(), segments.end(), [](const auto& a, const auto& b) {
                        return a.speed < b.speed;
                    })->speed;
        const double average = GetAvgRadius(dataSet, r);
        const double smallest = GetMinRadius(dataSet, r);
        // A part without per-frame radii has no spread to rate.
        if (smallest <= 0)
            return 0.0;
        // The flatter the part, the less its spread of radii weighs. Radii from 800 to 880 with an
        // average of 840 give 0.1 × 1; the same 10 % around 2000 gives 0.05. Above 3000 with a
        // speed over 140 the weight stays 0.
        double k = 0;
        if (average <= 1200)
            k = 1;
        else if (average <= 3000)
            k = 0.5;
        else if (speed <= 140)
            k = 0.2;
        return (GetMaxRadius(dataSet, r) / smallest - 1) * k;
    });
}

float VCurve::GetPlev(VDataSet& dataSet) const
{
    return LargestOverParts(GetRadiusCount(), [&](int r) {
        const double lowest = GetMinLevel(dataSet, r);
        // A part whose lowest level is under 1 in magnitude rates 0, whatever its highest level.
        // Otherwise levels from 95 to 110 give 1.5.
        if (std::fabs(lowest) < 1)
            return 0.0;
        return std::fabs(GetMaxLevel(dataSet, r) - lowest) / PLEV_MILLIMETRES;
    });
}

float VCurve::GetPdlt(VDataSet& dataSet) const
{
    // Plan and level marks are paired by number, so each plan mark needs a level mark; surplus
    // level marks are ignored. A pair at 1000 m and 1030 m gives 30 / 20 = 1.5.
    if (levelMarks.size() < planMarks.size())
        throw std::out_of_range("VCurve::GetPdlt: fewer level marks than plan marks");
    if (planMarks.empty() || !EnsureParameterLoaded(dataSet, ABS_COORD))
        return 0;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    double largest = 0;
    for (std::size_t i = 0; i < planMarks.size(); ++i)
        largest = std::max(largest, std::fabs(coordinates.GetItem(planMarks[i].index) -
                                              coordinates.GetItem(levelMarks[i].index)) /
                                        PDLT_METRES);
    return static_cast<float>(largest);
}

double VCurve::GetPint(VDataSet& dataSet) const
{
    // GetPanp counts only under this instruction. With indices of 0.3, 0.2, 1 and 1 the sum is 0.3
    // + 0.1 + 0.25 + 0.2 = 0.85; under the others it is 0.2 + 0.5 + 0.3 = 1. The sums are formed
    // in float and widened last.
    if (instruction == INSTRUCTION_GN617)
        return static_cast<double>(((GetPanp(dataSet) + 0.5f * GetPpl(dataSet)) + 0.25f * GetPlev(dataSet)) +
                                   0.2f * GetPdlt(dataSet));
    return static_cast<double>((GetPpl(dataSet) + 0.5f * GetPlev(dataSet)) + 0.3f * GetPdlt(dataSet));
}

// Degrees run from 0 to 3 under INSTRUCTION_GN617 and from 0 to 2 otherwise, where t1 is not used.
// For thresholds 0.3, 0.4 and 0.6 an index of 0.5 is degree 2 or 1. An index equal to a threshold
// stays in the lower degree.
std::int32_t VCurve::GetIndexDegree(float index, float t1, float t2, float t3, std::int32_t instruction)
{
    if (instruction == INSTRUCTION_GN617)
        return index > t3 ? 3 : index > t2 ? 2 : index > t1 ? 1 : 0;
    return index > t3 ? 2 : index > t2 ? 1 : 0;
}

std::int32_t VCurve::GetSanp(VDataSet& dataSet) const
{
    return GetIndexDegree(GetPanp(dataSet), 0.3f, 0.4f, 0.6f, instruction);
}

std::int32_t VCurve::GetSpl(VDataSet& dataSet) const
{
    return GetIndexDegree(GetPpl(dataSet), 0.2f, 0.3f, 0.5f, instruction);
}

std::int32_t VCurve::GetSlev(VDataSet& dataSet) const
{
    // In elevation range the thresholds are 10, 20 and 30 mm, since one unit of the index is 10
    // mm.
    return GetIndexDegree(GetPlev(dataSet), 1.0f, 2.0f, 3.0f, instruction);
}

std::int32_t VCurve::GetSdlt(VDataSet& dataSet) const
{
    // One unit is 20 m, so the thresholds stand for mismatches of 20, 30 and 60 m.
    return GetIndexDegree(GetPdlt(dataSet), 1.0f, 1.5f, 3.0f, instruction);
}
