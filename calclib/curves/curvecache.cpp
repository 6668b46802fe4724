/*
 * Computes and keeps the per-frame data of one curve: its frame range, speeds by category, signed
 * curvature and level, and the anp, radii, slopes and level deviations derived from them. A
 * calculation returns at once if its result is already there and otherwise first calls the ones it
 * builds on, with the frame range at the root. Arrays are indexed from the first frame of that
 * range. Results stay as first computed until Clear, which the methods that delete marks call, so
 * the model flag of a later call has no effect on filled arrays.
 */
#include "calclib/curves/curvecache.h"

#include "baselib/core/exception.h"
#include "baselib/math/trackformulas.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/derived/speedbase.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The speeds a measured curve takes on a trip without a-priori information.
constexpr std::int32_t FIXED_PASSENGER_SPEED = 140;
constexpr std::int32_t FIXED_FREIGHT_SPEED = 90;
// What a curve's frame range adds before its first and after its last mark, m.
constexpr double RANGE_MARGIN = 10;

// The set with its "ср взв" speed derived from its freight speeds (none without them).
VSpeeds WithAverageFreight(VSpeeds speeds)
{
    speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, GetAverageFreightSpeed(speeds));
    return speeds;
}

// A-priori speeds of a zone: those of the categories other than the empty and the average
// freight trains, and the average freight speed derived from them.
VSpeeds ZoneSpeeds(VSpeeds speeds)
{
    speeds.RemoveSpeed(SPEED_EMPTY_FREIGHT);
    return WithAverageFreight(speeds);
}

// The lowest a-priori speeds between the coordinates of two frames, whichever comes first: on a
// trip against the kilometres the later frame has the lower coordinate.
VSpeeds MinSpeedsBetween(VDataSet& dataSet, std::uint64_t a, std::uint64_t b)
{
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const double x = coordinates.GetItem(a);
    const double y = coordinates.GetItem(b);
    return dataSet.GetAprinfo().GetMinSpeeds(std::min(x, y), std::max(x, y));
}

} // namespace

// Calculate rates these categories on curvature and level, and the others on curvatureLow and
// levelLow. The set is built on the first call and shared after that.
const VSpeedCategorySet& CurveHighSpeedCategories()
{
    static const VSpeedCategorySet categories = {SPEED_TARVEL,        SPEED_VELTON,         SPEED_MIRENA,
                                                 SPEED_NORIDA,        SPEED_NORIDA_TILTING, SPEED_ORVEN_EXPRESS,
                                                 SPEED_TALGO,         SPEED_EXPERIMENTAL};
    return categories;
}

// Neither the empty nor the average freight category belongs here, so GetAverageFreightSpeed never
// feeds on its own result.
const VSpeedCategorySet& FreightCategories()
{
    static const VSpeedCategorySet categories = {SPEED_FREIGHT, SPEED_FREIGHT_120, SPEED_FREIGHT_140};
    return categories;
}

std::int32_t GetAverageFreightSpeed(const VSpeeds& speeds)
{
    std::int32_t freight = NoSpeed;
    for (VSpeedCategory category : FreightCategories())
        freight = std::max(freight, speeds.GetSpeed(category));
    if (!IsSpeedSet(freight))
        return NoSpeed;
    // Three quarters of the highest freight speed, to the nearest 5 with halves going up: 90 gives
    // 67.5 and so 70, while 80 gives 60.
    return static_cast<std::int32_t>(std::floor(freight * 0.75 / 5 + 0.5)) * 5;
}

double GetArrayMean(const std::vector<double>& values, std::size_t from, std::size_t to)
{
    // A bad or empty range returns 0, which also keeps the divisor below at 1 or more.
    if (from >= to || to > values.size())
        return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += values[i];
    return sum / static_cast<double>(to - from);
}

bool EnsureParameterLoaded(VDataSet& dataSet, std::int32_t code)
{
    return dataSet.IsLoaded(code) || dataSet.Load(code);
}

// The debug option is read once, when the cache is constructed; a later change reaches only caches
// made after it.
VCurveCache::VCurveCache() : speedZonesByElement(DebugOptionValue<debugtags::SPEED_CHANGE_ALGORITHM>() == 0)
{
}

const VCurve& VCurveCache::Owner() const
{
    // The owner is set by Bind, which VCurve::GetCache calls on each access; a cache used without
    // it ends here.
    if (curve == nullptr)
        throw NULL_POINTER_ERROR;
    return *curve;
}

std::size_t VCurveCache::GetFrameCount() const
{
    // Both ends of the range belong to it, hence the + 1: frames 100 to 149 are 50.
    return frameRange.empty() ? 0 : static_cast<std::size_t>(frameRange[1] - frameRange[0] + 1);
}

// An empty container means not computed yet, so anything that a calculation tests or fills has to
// be emptied here, or old values would outlive a change of marks. The choice of zone algorithm is
// a setting and is kept.
void VCurveCache::Clear()
{
    rampBase = DEFAULT_RAMP_BASE;
    frameRange.clear();
    speedsByCategory.clear();
    speedZones.clear();
    categories.clear();
    curvature.clear();
    curvatureLow.clear();
    level.clear();
    levelLow.clear();
    radius.clear();
    modelAnp.clear();
    curvatureRamp.clear();
    levelRamp.clear();
    levelDeviation.clear();
    anpSpeeds.clear();
    modelPsi.clear();
    psiSpeeds.clear();
    rampSpeeds.clear();
    rampSpeedsRpr.clear();
}

void VCurveCache::CalcFrameRange(VDataSet& dataSet)
{
    if (!frameRange.empty() || !EnsureParameterLoaded(dataSet, ABS_COORD))
        return;
    const VCurve& owner = Owner();
    // These starting values are the wrong way round on purpose: if neither kind of mark exists,
    // first stays above last and the range is left empty. Callers have to allow for an empty
    // range.
    std::uint64_t first = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t last = 0;
    // Only the first and the last mark of each kind are looked at, which relies on the marks being
    // in frame order.
    const auto take = [&](const VCurveMark& front, const VCurveMark& back) {
        first = std::min(first, front.index);
        last = std::max(last, back.index);
    };
    if (const std::size_t count = owner.GetPlanMarkCount(); count > 0)
        take(owner.GetPlanMark(0), owner.GetPlanMark(count - 1));
    if (const std::size_t count = owner.GetLevelMarkCount(); count > 0)
        take(owner.GetLevelMark(0), owner.GetLevelMark(count - 1));
    if (first > last)
        return;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    // The margins widen the marks' span of coordinates, which falls along the frames on a trip
    // against the kilometres: its ends are then found the other way round.
    const double low = std::min(coordinates.GetItem(first), coordinates.GetItem(last));
    const double high = std::max(coordinates.GetItem(first), coordinates.GetItem(last));
    // Marks at 1000 m and 1400 m give a search for 990 and 1410. Against the kilometres the lower
    // coordinate has the later frame, so the two results are put in order afterwards.
    const std::uint64_t from = coordinates.FindIndex(low - RANGE_MARGIN, true);
    const std::uint64_t to = coordinates.FindIndex(high + RANGE_MARGIN, true);
    frameRange = {std::min(from, to), std::max(from, to)};
}

// Turns a span of frames into offsets cut to the curve's range: for a range of 100 to 500, frames
// 300 to 600 become 200 to 400. The frame range must be known before the call.
void VCurveCache::AddZone(std::uint64_t from, std::uint64_t to, const VSpeeds& speeds)
{
    const std::uint64_t first = frameRange[0];
    const std::uint64_t last = frameRange[1];
    // The ends of a coordinate span come the other way round on a trip against the kilometres.
    const std::size_t start = static_cast<std::size_t>(std::clamp(std::min(from, to), first, last) - first);
    const std::size_t end = static_cast<std::size_t>(std::clamp(std::max(from, to), first, last) - first);
    // Neighbouring zones with equal speeds become one by moving the end of the last zone, so the
    // zones have to be added in frame order.
    if (!speedZones.empty() && speedZones.back().speeds == speeds)
        speedZones.back().end = end;
    else
        speedZones.push_back({start, end, speeds});
}

void VCurveCache::AddElementZones(VDataSet& dataSet)
{
    const VCurve& owner = Owner();
    const std::size_t marks = owner.GetPlanMarkCount();
    // Without an element the whole range is one.
    const std::size_t elements = std::max<std::size_t>(marks, 2) - 1;
    for (std::size_t i = 0; i < elements; ++i)
    {
        // The first and last elements are stretched to the ends of the range, so that the margins
        // outside the marks get speeds too. Four marks make three elements; fewer than two still
        // make one.
        const std::uint64_t from = i == 0 ? frameRange[0] : owner.GetPlanMark(i).index;
        const std::uint64_t to = i + 1 == elements ? frameRange[1] : owner.GetPlanMark(i + 1).index;
        AddZone(from, to, ZoneSpeeds(MinSpeedsBetween(dataSet, from, to)));
    }
}

void VCurveCache::AddRecordZones(VDataSet& dataSet)
{
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const double a = coordinates.GetItem(frameRange[0]);
    const double b = coordinates.GetItem(frameRange[1]);
    auto records = dataSet.GetAprinfo().GetSpeedList(std::min(a, b), std::max(a, b), true);
    // The zones follow the frames: the records of a trip against the kilometres from the last.
    if (b < a)
        std::reverse(records.begin(), records.end());
    // Records may reach beyond the curve; AddZone cuts them. Frames in a gap between records of
    // different speeds fall into no zone and keep NoSpeed.
    for (const auto& record : records)
        AddZone(coordinates.FindIndex(record.base, true), coordinates.FindIndex(record.end, true),
                ZoneSpeeds(record.spd));
    // No speed record over the range: one zone without speeds.
    if (speedZones.empty())
        speedZones.push_back({});
}

void VCurveCache::CalcSpeeds(VDataSet& dataSet, bool isModel)
{
    // If the zones carry no speeds at all, this map stays empty and each call works through the
    // whole method again, which is why the zones and categories are cleared below.
    if (!speedsByCategory.empty())
        return;
    CalcFrameRange(dataSet);
    if (frameRange.empty())
        return;
    const VCurve& owner = Owner();
    const std::size_t count = GetFrameCount();
    speedZones.clear();
    categories.clear();
    if (isModel)
    {
        VSpeeds speeds = owner.speeds;
        // An average freight speed given with the model is kept; it is derived only when absent.
        if (!speeds.HasSpeed(SPEED_AVERAGE_FREIGHT))
            speeds = WithAverageFreight(speeds);
        speedZones.push_back({0, count, speeds});
    }
    else if (!EnsureParameterLoaded(dataSet, APRINFO))
    {
        speedZones.push_back({0, count, WithAverageFreight(VSpeeds(FIXED_PASSENGER_SPEED, FIXED_FREIGHT_SPEED))});
    }
    else
    {
        // CalcRamp reads rampBase but does not call CalcSpeeds, so the speeds have to come first
        // if the slopes are to use this base.
        rampBase = LEVEL_OTVOD_BASE().GetFixedValue();
        if (owner.instruction == INSTRUCTION_GN617)
        {
            // The lowest speeds over the circular parts: from the end of the entry transition to
            // the start of the exit one (the whole range for a curve of fewer marks).
            const std::size_t marks = owner.GetPlanMarkCount();
            const std::uint64_t from = marks >= 4 ? owner.GetPlanMark(1).index : frameRange[0];
            const std::uint64_t to = marks >= 4 ? owner.GetPlanMark(marks - 2).index : frameRange[1];
            speedZones.push_back({0, count, ZoneSpeeds(MinSpeedsBetween(dataSet, from, to))});
        }
        else if (speedZonesByElement)
        {
            AddElementZones(dataSet);
        }
        else
        {
            AddRecordZones(dataSet);
        }
    }
    // The first zone is pulled to the start and the last one to one past the end. AddZone can
    // reach only count - 1, and as the end of a zone is exclusive, the last frame would otherwise
    // stay without a speed.
    speedZones.front().start = 0;
    speedZones.back().end = count;

    for (const VCurveSpeedZone& zone : speedZones)
        for (const auto& [category, speed] : zone.speeds.GetSpeeds())
            categories.insert(category);
    // Each category found in some zone gets a full-length array, so a frame whose zone lacks that
    // category reads NoSpeed.
    for (VSpeedCategory category : categories)
        speedsByCategory[category].assign(count, NoSpeed);
    for (const VCurveSpeedZone& zone : speedZones)
    {
        for (const auto& [category, speed] : zone.speeds.GetSpeeds())
        {
            std::vector<std::int32_t>& speeds = speedsByCategory[category];
            std::fill(speeds.begin() + static_cast<std::ptrdiff_t>(std::min(zone.start, count)),
                      speeds.begin() + static_cast<std::ptrdiff_t>(std::min(zone.end, count)), speed);
        }
    }
}

// Overwrites values with a parameter's frames times the curve's orientation, the same factor as
// for model values. If the parameter cannot be loaded or is empty, the values stay as the caller
// set them.
void VCurveCache::ReadSigned(VDataSet& dataSet, std::int32_t code, std::vector<double>& values) const
{
    if (!EnsureParameterLoaded(dataSet, code))
        return;
    const VParameter& parameter = dataSet.GetParameter(code);
    if (parameter.GetCount() == 0)
        return;
    const int orientation = Owner().GetOrientation();
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = parameter.GetItem(frameRange[0] + i) * orientation;
}

void VCurveCache::CalcCurvatureArrays(VDataSet& dataSet, bool isModel)
{
    // Curvature and level share one routine and differ in the parameter codes, the model method
    // handed over and the two arrays filled.
    CalcSignedArrays(dataSet, isModel, {CURV, AWMA_CURV, AWMA_CURV_LOW, MID_CURV_FROM_KURS}, &VCurve::GetModelCurvatureAt,
                     curvature, curvatureLow);
}

void VCurveCache::CalcLevelArrays(VDataSet& dataSet, bool isModel)
{
    CalcSignedArrays(dataSet, isModel, {LEVEL, AWMA_LEVEL, AWMA_LEVEL_LOW, MID_LEVEL}, &VCurve::GetModelLevelAt, level,
                     levelLow);
}

void VCurveCache::CalcSignedArrays(VDataSet& dataSet, bool isModel, const VSignedSources& sources,
                                   VModelValueAt modelValueAt, std::vector<double>& values,
                                   std::vector<double>& valuesLow)
{
    if (!values.empty())
        return;
    CalcFrameRange(dataSet);
    const std::size_t count = GetFrameCount();
    // The zeros go in before any data is read: if loading fails, both arrays still have one entry
    // per frame, and the checked access in Calculate holds.
    values.assign(count, 0);
    valuesLow.assign(count, 0);
    if (count == 0)
        return;
    const VCurve& owner = Owner();
    if (isModel)
    {
        const int orientation = owner.GetOrientation();
        // The model has one value per frame, so the ordinary and the low array come out equal.
        for (std::size_t i = 0; i < count; ++i)
            values[i] = valuesLow[i] = (owner.*modelValueAt)(frameRange[0] + i, dataSet.GetAbsCoord()) * orientation;
    }
    else if (EnsureParameterLoaded(dataSet, sources.measured))
    {
        // Only INSTRUCTION_436 reads two different smoothed parameters. Otherwise both arrays come
        // from the same mean, and the split between high-speed and other categories makes no
        // difference.
        const bool smoothed = owner.instruction == INSTRUCTION_436;
        ReadSigned(dataSet, smoothed ? sources.smoothed : sources.mean, values);
        ReadSigned(dataSet, smoothed ? sources.smoothedLow : sources.mean, valuesLow);
    }
}

void VCurveCache::Calculate(VDataSet& dataSet, bool isModel)
{
    if (!modelAnp.empty())
        return;
    // The speeds come first because they also fill the categories looped over below. All three
    // calculations use the same frame range, so their arrays match in length.
    CalcSpeeds(dataSet, isModel);
    CalcCurvatureArrays(dataSet, isModel);
    CalcLevelArrays(dataSet, isModel);
    for (VSpeedCategory category : categories)
    {
        const bool high = CurveHighSpeedCategories().count(category) != 0;
        const std::vector<double>& curvatures = high ? curvature : curvatureLow;
        const std::vector<double>& levels = high ? level : levelLow;
        const std::vector<std::int32_t>& speeds = speedsByCategory.at(category);
        std::vector<double>& anp = modelAnp[category];
        anp.assign(speeds.size(), 0);
        // A frame without a set speed keeps 0, which cannot be told from a true anp of 0; readers
        // have to check speedsByCategory at the same offset.
        for (std::size_t i = 0; i < speeds.size(); ++i)
            if (IsSpeedSet(speeds[i]))
                anp[i] = CalcAnp(speeds[i], curvatures.at(i), levels.at(i));
    }
}

void VCurveCache::CalcRadius(VDataSet& dataSet, bool isModel)
{
    if (!radius.empty())
        return;
    CalcCurvatureArrays(dataSet, isModel);
    radius.resize(curvature.size());
    // RadiusToCurvature is applied to curvatures here, and its results are kept as the radii.
    std::transform(curvature.begin(), curvature.end(), radius.begin(), RadiusToCurvature);
}

// The slope at a frame is taken between the ends of a window of length rampBase centred on it;
// both ends are looked up by coordinate, not by counting frames.
void VCurveCache::CalcRamp(VDataSet& dataSet, const std::vector<double>& values, std::vector<double>& ramp) const
{
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    ramp.assign(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const double x = coordinates.GetItem(frameRange[0] + i);
        const std::size_t behind = coordinates.FindIndex(x - rampBase / 2, true);
        const std::size_t ahead = coordinates.FindIndex(x + rampBase / 2, true);
        // The window's frames in their order: against the kilometres, ahead comes first.
        const std::size_t a = std::min(behind, ahead);
        const std::size_t b = std::max(behind, ahead);
        const double xa = coordinates.GetItem(a);
        const double xb = coordinates.GetItem(b);
        // A slope needs nearly the full base and both ends inside the curve's range; otherwise it
        // stays 0. With a base of 30 m, a frame at 1000 m uses 985 and 1015 and the ends found
        // must be at least 29 m apart. The range test also protects the two subtractions that
        // follow.
        if (std::fabs(xb - xa) >= rampBase - 1 && a >= frameRange[0] && b <= frameRange[1])
            ramp[i] = CalcRampSlope(values[a - frameRange[0]], values[b - frameRange[0]], xa, xb);
    }
}

void VCurveCache::CalcLevelRamp(VDataSet& dataSet, bool isModel)
{
    if (!levelRamp.empty())
        return;
    // CalcLevelArrays has to run first: it fills the values and, through the frame range, loads
    // the coordinates that CalcRamp reads.
    CalcLevelArrays(dataSet, isModel);
    CalcRamp(dataSet, level, levelRamp);
}

void VCurveCache::CalcCurvatureRamp(VDataSet& dataSet, bool isModel)
{
    if (!curvatureRamp.empty())
        return;
    CalcCurvatureArrays(dataSet, isModel);
    CalcRamp(dataSet, curvature, curvatureRamp);
}

void VCurveCache::CalcLevelDeviation(VDataSet& dataSet)
{
    if (!levelDeviation.empty())
        return;
    CalcFrameRange(dataSet);
    const std::size_t count = GetFrameCount();
    // Returning before the resize leaves the array empty, so a later call tries again.
    if (count == 0 || !EnsureParameterLoaded(dataSet, LEVEL))
        return;
    const VCurve& owner = Owner();
    const VParameter& measured = dataSet.GetParameter(LEVEL);
    levelDeviation.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint64_t frame = frameRange[0] + i;
        // The model level is set against the raw measured one; orientation is applied to neither.
        levelDeviation[i] = std::fabs(owner.GetModelLevelAt(frame, dataSet.GetAbsCoord()) - measured.GetItem(frame));
    }
}

// The cache's operations of the curve.

VCurveCache& VCurve::GetCache() const
{
    // Binding on each access makes the cache point to the very object it is used through, before a
    // calculation asks for its owner.
    cache.Bind(*this);
    return cache;
}

std::vector<double> VCurve::GetModelAnpArray(VDataSet& dataSet, VSpeedCategory category) const
{
    VCurveCache& computed = GetCache();
    computed.Calculate(dataSet, isModel);
    // An absent category adds no entry: every entry holds a value per frame.
    const auto found = computed.modelAnp.find(category);
    // Returns a copy, which stays valid after the cache is cleared.
    return found == computed.modelAnp.end() ? std::vector<double>() : found->second;
}

std::uint64_t VCurve::GetFirstFrame(VDataSet& dataSet) const
{
    VCurveCache& computed = GetCache();
    computed.CalcFrameRange(dataSet);
    // The range is empty when the curve has no marks or the coordinates cannot be loaded.
    if (computed.frameRange.empty())
        throw RUNTIME_ERROR("Кривая не размечена");
    return computed.frameRange.front();
}

bool VCurve::DeletePlanMark(std::size_t i)
{
    if (i >= planMarks.size())
        return false;
    planMarks.erase(planMarks.begin() + static_cast<std::ptrdiff_t>(i));
    // The frame range, zones and model values all follow from the marks, so none of the stored
    // results may survive the deletion. Later plan marks move down by one and are then paired with
    // different level marks.
    cache.Clear();
    return true;
}

// Leaves the plan marks alone. If fewer level marks than plan marks remain, GetPdlt throws until
// the numbers match again.
bool VCurve::DeleteLevelMark(std::size_t i)
{
    if (i >= levelMarks.size())
        return false;
    levelMarks.erase(levelMarks.begin() + static_cast<std::ptrdiff_t>(i));
    cache.Clear();
    return true;
}
