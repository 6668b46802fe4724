// The statistics of a curve: measured parameters and the cache's per-frame arrays over the frame
// ranges of the marks, the mean radius and the ramps of the transitions.

#include "calclib/curves/curve.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The gauge where no valid frame gives one, mm.
constexpr double NOMINAL_GAUGE = 1520;
// The radius of a curve without turn, m.
constexpr double STRAIGHT_RADIUS = 50000;
// Radius extremes above this are logged, m.
constexpr double SUSPECT_RADIUS = 1000000;

// A frame range [from, to) of the trip; closed queries take to as their last frame.
struct VFrameRange
{
    // Counted from the start of the trip, not of the cache; ArraySpan shifts a range to cache
    // indexes before an array is read.
    std::size_t from = 0;
    std::size_t to = 0;
};

// The circular range (arc start to arc end) or the element range (entry start to exit end) of
// radius r by the marks of the kind.
VFrameRange CircularRange(const VCurve& curve, int r, int kind = CURVE_MARK_PLAN)
{
    // The radius number r goes to GetMarkFrame as it is, so what a number outside the curve's
    // radii selects is decided there. Elevation statistics pass CURVE_MARK_LEVEL, since the level
    // marks are kept apart from the plan marks.
    return {static_cast<std::size_t>(curve.GetMarkFrame(kind, CURVE_ARC_START, r)),
            static_cast<std::size_t>(curve.GetMarkFrame(kind, CURVE_ARC_END, r))};
}

// Wider than CircularRange by the transitions on both sides of the arc. The wear maxima, the width
// differences and the offsets use it, while averages and minima of wear keep to the arc.
VFrameRange ElementRange(const VCurve& curve, int r, int kind = CURVE_MARK_PLAN)
{
    return {static_cast<std::size_t>(curve.GetMarkFrame(kind, CURVE_ENTRY_START, r)),
            static_cast<std::size_t>(curve.GetMarkFrame(kind, CURVE_EXIT_END, r))};
}

// The parameter of the code, loaded when it is not; nothing when it does not load.
const VParameter* FindParameter(VDataSet& dataSet, std::int32_t code)
{
    // The load has to succeed before GetParameter is asked. The pointer refers into the data set
    // and is not owned here; callers test it and answer 0, or 100 for a corrupt percentage, or -1
    // for a frame.
    return EnsureParameterLoaded(dataSet, code) ? &dataSet.GetParameter(code) : nullptr;
}

// The sound frames of a parameter, as the predicate of its selective statistics.
VFramePredicate ValidFrames(const VParameter& parameter)
{
    // The predicate holds a reference to the parameter, so it must not outlive it; the callers
    // here use it up within their own body.
    return [&parameter](std::size_t frame) { return !parameter.IsCorrupt(frame); };
}

// A per-frame array of the cache over the frames of a range: the indexes counted from the
// cache's first frame, or nothing when the range is empty or leaves the array.
std::optional<std::pair<std::size_t, std::size_t>> ArraySpan(const VCurveCache& cache,
                                                             const std::vector<double>& values, VFrameRange range)
{
    // Tested before the subtractions below, because the frame numbers are unsigned and a range
    // that starts before the cache would wrap to a huge index.
    if (cache.frameRange.empty() || range.from < cache.frameRange[0])
        return std::nullopt;
    // With a cache that starts at frame 1000, the range [1200, 1500) becomes the indexes [200,
    // 500).
    const std::size_t from = range.from - cache.frameRange[0];
    const std::size_t to = range.to - cache.frameRange[0];
    // Refuses an empty or reversed range and also an array that is still empty. A range.to before
    // the cache wraps to a huge number and fails the second test. An end equal to the size is
    // allowed, as it is exclusive.
    if (from >= to || to > values.size())
        return std::nullopt;
    return std::make_pair(from, to);
}

// The value of a per-frame array of the cache at a frame; nothing outside the array.
std::optional<double> ArrayValueAt(const VCurveCache& cache, const std::vector<double>& values, std::uint64_t frame)
{
    // The order of the tests matters: frameRange[0] is read only when it exists, and the
    // subtraction happens only when it cannot wrap. Here the size itself is refused, since the
    // frame is read and is not an exclusive end.
    if (cache.frameRange.empty() || frame < cache.frameRange[0] || frame - cache.frameRange[0] >= values.size())
        return std::nullopt;
    return values[frame - cache.frameRange[0]];
}

// The extreme (the largest with larger, else the smallest) of values [from, to).
double ArrayExtreme(const std::vector<double>& values, std::pair<std::size_t, std::size_t> span, bool larger)
{
    // The span must not be empty, because the iterator found is dereferenced at once; ArraySpan
    // guarantees this by refusing from >= to.
    const auto first = values.begin() + static_cast<std::ptrdiff_t>(span.first);
    const auto last = values.begin() + static_cast<std::ptrdiff_t>(span.second);
    return larger ? *std::max_element(first, last) : *std::min_element(first, last);
}

// The population deviation of values [from, to) about the mean.
double ArrayDeviation(const std::vector<double>& values, std::pair<std::size_t, std::size_t> span, double mean)
{
    // The mean comes from the caller and need not be the mean of these values: for a model curve
    // GetLevelSKO passes the level of the element. Values 1 and 3 about 2 give a sum of 2, divided
    // by 2 values, so a deviation of 1.
    double sum = 0;
    for (std::size_t k = span.first; k < span.second; ++k)
        sum += (values[k] - mean) * (values[k] - mean);
    return std::sqrt(sum / static_cast<double>(span.second - span.first));
}

double RoundToHundredth(double x)
{
    return RoundTo(x, 2);
}

// The frames of the marks of transition t, 2t and 2t + 1 of the kind.
VFrameRange TransitionFrames(const VCurve& curve, std::size_t t, int kind)
{
    // Plan and level marks are separate lists, so the same t can give different frames for the two
    // kinds. Transition 0 lies between marks 0 and 1, transition 1 between marks 2 and 3; mark 2t
    // + 1 has to exist.
    const auto frameOf = [&](std::size_t i) {
        return static_cast<std::size_t>(kind == CURVE_MARK_PLAN ? curve.GetPlanMark(i).index
                                                                : curve.GetLevelMark(i).index);
    };
    return {frameOf(2 * t), frameOf(2 * t + 1)};
}

// The ramp of a transition between its two marks over a per-frame array of the cache.
struct VMarkRamp
{
    // |change| / |distance|, the bare |change| for marks at one coordinate.
    double mean = 0;
    // |distance| of the marks, m.
    double length = 0;
};

// The mean ramp of transition t (marks 2t, 2t + 1 of the kind) over the cache's values; nothing
// when a mark lies outside the array.
std::optional<VMarkRamp> GetMarkRamp(VDataSet& dataSet, const VCurve& curve, const std::vector<double>& values,
                                     std::size_t t, int kind)
{
    // The callers fill the values array and load ABS_COORD before they come here; nothing is
    // calculated on demand in this function.
    const auto [frameA, frameB] = TransitionFrames(curve, t, kind);
    const VCurveCache& cache = curve.GetCache();
    const std::optional<double> a = ArrayValueAt(cache, values, frameA);
    const std::optional<double> b = ArrayValueAt(cache, values, frameB);
    // One mark outside the array is enough to give no ramp, which the average methods turn into 0
    // and GetMaxMarkRamp ignores.
    if (!a || !b)
        return std::nullopt;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const double change = std::fabs(*a - *b);
    // The absolute value makes the length independent of whether the coordinate rises or falls
    // along the trip.
    const double length = std::fabs(coordinates.GetItem(frameB) - coordinates.GetItem(frameA));
    // Values of 0 and 100 at marks 80 m apart give 100 / 80 = 1.25 per metre. The test for zero
    // length avoids a division by zero when both marks share a coordinate.
    return VMarkRamp{length == 0 ? change : change / length, length};
}

// The largest per-frame ramp of transition t over [mark 2t, mark 2t + 1), at least the mean ramp
// when the transition is shorter than the ramp base (it then has no per-frame ramps of its own);
// to 0.01.
double GetMaxMarkRamp(VDataSet& dataSet, const VCurve& curve, const std::vector<double>& values,
                      const std::vector<double>& ramps, std::size_t t, int kind)
{
    const VCurveCache& cache = curve.GetCache();
    const auto span = ArraySpan(cache, ramps, TransitionFrames(curve, t, kind));
    // Without a usable span the search starts from 0, so the mean ramp of a short transition can
    // still decide the result.
    double largest = span ? ArrayExtreme(ramps, *span, true) : 0;
    const std::optional<VMarkRamp> ramp = GetMarkRamp(dataSet, curve, values, t, kind);
    // With a ramp base of 30 m, a transition of 20 m with a change of 50 has a mean ramp of 2.5,
    // and the result is at least that. At 30 m or more only the per-frame ramps count.
    if (ramp && ramp->length < cache.rampBase)
        largest = std::max(largest, ramp->mean);
    return RoundToHundredth(largest);
}

} // namespace

// Measured parameters

double VCurve::GetAvgWear(VDataSet& dataSet, int r) const
{
    // A result of 0 can mean that the parameter did not load as well as that there is no wear;
    // GetWearCorruptPercent answers 100 in the first case. The same holds for the other wear
    // statistics.
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR);
    const VFrameRange range = CircularRange(*this, r);
    return wear ? Round(wear->GetMeanValid(range.from, range.to, 0)) : 0;
}

double VCurve::GetMinWear(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR);
    const VFrameRange range = CircularRange(*this, r);
    return wear ? Round(wear->GetMinValid(range.from, range.to, 0)) : 0;
}

double VCurve::GetMaxWear(VDataSet& dataSet, int r) const
{
    // The load is checked here and the search itself is left to GetMaxWearBetween, which gets the
    // element range, so wear in the transitions counts as well.
    if (!FindParameter(dataSet, UNI_WEAR))
        return 0;
    const VFrameRange range = ElementRange(*this, r);
    return GetMaxWearBetween(dataSet, range.from, range.to);
}

double VCurve::GetSKOWear(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR);
    const VFrameRange range = CircularRange(*this, r);
    // The root of the variance over the frames that are not corrupt; unlike the average and the
    // minimum it is not rounded.
    return wear ? std::sqrt(wear->GetVarianceIf(range.from, range.to, ValidFrames(*wear))) : 0;
}

double VCurve::GetAvgWearUnloaded(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR_UNLOADED);
    const VFrameRange range = CircularRange(*this, r);
    return wear ? Round(wear->GetMeanValid(range.from, range.to, 0)) : 0;
}

double VCurve::GetMinWearUnloaded(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR_UNLOADED);
    const VFrameRange range = CircularRange(*this, r);
    return wear ? Round(wear->GetMinValid(range.from, range.to, 0)) : 0;
}

double VCurve::GetMaxWearUnloaded(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR_UNLOADED);
    const VFrameRange range = ElementRange(*this, r);
    return wear ? wear->GetMaxValid(range.from, range.to, 0, 0) : 0;
}

double VCurve::GetSKOWearUnloaded(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR_UNLOADED);
    // The early return is needed because the parameter is used twice below: first for the mean,
    // then for the deviation about that mean over the same frames.
    if (!wear)
        return 0;
    const VFrameRange range = CircularRange(*this, r);
    return Round(wear->GetSKOValid(wear->GetMeanValid(range.from, range.to, 0), range.from, range.to));
}

double VCurve::GetCorrWear(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, WIDTH_CORRECTION_WEAR);
    if (!wear)
        return 0;
    const VFrameRange range = CircularRange(*this, r);
    const VFramePredicate valid = ValidFrames(*wear);
    // The deviation and the mean below share one predicate, so both describe the same sound
    // frames. A mean of 4 with a variance of 4 gives 4 + 1.5 * 2 = 7.
    const double deviation = std::sqrt(wear->GetVarianceIf(range.from, range.to, valid));
    return wear->GetMeanIf(range.from, range.to, valid) + 1.5 * deviation;
}

double VCurve::GetCorrWearCorruptPercent(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, WIDTH_CORRECTION_WEAR);
    const VFrameRange range = CircularRange(*this, r);
    // A parameter that does not load counts as wholly corrupt, so that absent data is not taken
    // for faultless data. The other corrupt percentages follow the same rule.
    return wear ? wear->GetCorruptPercentBetween(range.from, range.to) : 100;
}

double VCurve::GetWearCorruptPercent(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR);
    const VFrameRange range = ElementRange(*this, r);
    return wear ? wear->GetCorruptPercentBetween(range.from, range.to) : 100;
}

double VCurve::GetWearUnloadedCorruptPercent(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR_UNLOADED);
    const VFrameRange range = ElementRange(*this, r);
    return wear ? wear->GetCorruptPercentBetween(range.from, range.to) : 100;
}

double VCurve::GetMaxExtWear(VDataSet& dataSet, int r) const
{
    // The curve itself chooses the wear parameter through GetExtWearCode, so the code is asked for
    // on each call instead of being fixed here.
    const VParameter* wear = FindParameter(dataSet, GetExtWearCode());
    const VFrameRange range = ElementRange(*this, r);
    return wear ? wear->GetMaxValid(range.from, range.to, 0, 0) : 0;
}

std::int64_t VCurve::GetMaxWearFrame(VDataSet& dataSet, int r) const
{
    const VParameter* wear = FindParameter(dataSet, UNI_WEAR);
    const VFrameRange range = ElementRange(*this, r);
    // The index is made signed so that -1 can stand for a parameter that did not load; 0 would be
    // a possible frame number.
    return wear ? static_cast<std::int64_t>(wear->GetMaxAbsIndex(range.from, range.to)) : -1;
}

double VCurve::GetAvgWidth(VDataSet& dataSet, int r) const
{
    // The data set decides which parameter supplies the width, and all width statistics ask it for
    // the code, so they stay on one source.
    const VParameter* width = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VFrameRange range = CircularRange(*this, r);
    // Two cases without a measurement stay distinguishable: 1520 when the parameter is loaded but
    // has no valid frame, 0 when it does not load.
    return width ? width->GetMeanValid(range.from, range.to, NOMINAL_GAUGE) : 0;
}

double VCurve::GetMinWidth(VDataSet& dataSet, int r) const
{
    const VParameter* width = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VFrameRange range = CircularRange(*this, r);
    return width ? width->GetMinValid(range.from, range.to, NOMINAL_GAUGE) : 0;
}

double VCurve::GetMaxWidth(VDataSet& dataSet, int r) const
{
    const VParameter* width = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VFrameRange range = CircularRange(*this, r);
    // GetMax takes no fallback gauge, unlike the calls for the mean and the minimum, and the
    // result goes through RoundOverstepValue.
    return width ? RoundOverstepValue(width->GetMax(range.from, range.to)) : 0;
}

double VCurve::GetWidthSKO(VDataSet& dataSet, int r) const
{
    const VParameter* width = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    if (!width)
        return 0;
    const VFrameRange range = CircularRange(*this, r);
    return width->GetSKOValid(width->GetMeanValid(range.from, range.to, NOMINAL_GAUGE), range.from, range.to);
}

double VCurve::GetWidthCorruptPercent(VDataSet& dataSet, int r) const
{
    const VParameter* width = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VFrameRange range = CircularRange(*this, r);
    return width ? width->GetCorruptPercentBetween(range.from, range.to) : 100;
}

double VCurve::GetAvgWidthIncrease(VDataSet& dataSet, int r) const
{
    const VParameter* active = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VParameter* front = FindParameter(dataSet, WIDTH_FRONT);
    const VFrameRange range = ElementRange(*this, r);
    // Both parameters have to load, since the statistic compares them frame by frame; with only
    // one of them the answer is 0.
    return active && front ? GetMeanAbsDiff(*active, *front, range.from, range.to) : 0;
}

double VCurve::GetMaxWidthIncrease(VDataSet& dataSet, int r) const
{
    const VParameter* active = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VParameter* front = FindParameter(dataSet, WIDTH_FRONT);
    const VFrameRange range = ElementRange(*this, r);
    return active && front ? GetMaxAbsDiff(*active, *front, range.from, range.to) : 0;
}

double VCurve::GetAvgWidthDecrease(VDataSet& dataSet, int r) const
{
    const VParameter* active = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    // The only difference from GetAvgWidthIncrease is the parameter compared with, WIDTH_BACK in
    // place of WIDTH_FRONT; the same function does the comparison.
    const VParameter* back = FindParameter(dataSet, WIDTH_BACK);
    const VFrameRange range = ElementRange(*this, r);
    return active && back ? GetMeanAbsDiff(*active, *back, range.from, range.to) : 0;
}

double VCurve::GetMaxWidthDecrease(VDataSet& dataSet, int r) const
{
    // The result of this load is not tested, so a failure here does not stop the comparison below.
    EnsureParameterLoaded(dataSet, CORRUPT);
    const VParameter* active = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VParameter* back = FindParameter(dataSet, WIDTH_BACK);
    const VFrameRange range = ElementRange(*this, r);
    return active && back ? GetMaxAbsDiff(*active, *back, range.from, range.to) : 0;
}

double VCurve::GetWidthFrontCorruptPercent(VDataSet& dataSet, int r) const
{
    const VParameter* active = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VParameter* front = FindParameter(dataSet, WIDTH_FRONT);
    // CORRUPT is only asked about, not requested by this method; while it is not loaded the answer
    // is 100, even when both widths are there.
    if (!active || !front || !dataSet.IsLoaded(CORRUPT))
        return 100;
    const VFrameRange range = ElementRange(*this, r);
    return GetEitherCorruptPercent(*active, *front, range.from, range.to);
}

double VCurve::GetWidthBackCorruptPercent(VDataSet& dataSet, int r) const
{
    const VParameter* active = FindParameter(dataSet, dataSet.GetWidthSourceCode());
    const VParameter* back = FindParameter(dataSet, WIDTH_BACK);
    if (!active || !back || !dataSet.IsLoaded(CORRUPT))
        return 100;
    const VFrameRange range = ElementRange(*this, r);
    return GetEitherCorruptPercent(*active, *back, range.from, range.to);
}

double VCurve::GetAvgDiffWidth(VDataSet& dataSet, int r) const
{
    const VParameter* difference = FindParameter(dataSet, DIFF_WIDTH);
    const VFrameRange range = ElementRange(*this, r);
    return difference ? Round(difference->GetMeanValid(range.from, range.to, 0)) : 0;
}

double VCurve::GetMaxDiffWidth(VDataSet& dataSet, int r) const
{
    const VParameter* difference = FindParameter(dataSet, DIFF_WIDTH);
    const VFrameRange range = ElementRange(*this, r);
    return difference ? difference->GetMaxValid(range.from, range.to, 0, 0) : 0;
}

double VCurve::GetAvgPlanOffset(VDataSet& dataSet, int r) const
{
    // A model curve is measured against its own offset parameter, so the two kinds of curve never
    // mix their offsets. GetMaxPlanOffset makes the same choice.
    const VParameter* offset = FindParameter(dataSet, isModel ? MODEL_PLAN_OFFSET : PLAN_OFFSET);
    const VFrameRange range = ElementRange(*this, r);
    return offset ? offset->GetMeanAbs(range.from, range.to) : 0;
}

double VCurve::GetMaxPlanOffset(VDataSet& dataSet, int r) const
{
    const VParameter* offset = FindParameter(dataSet, isModel ? MODEL_PLAN_OFFSET : PLAN_OFFSET);
    const VFrameRange range = ElementRange(*this, r);
    return offset ? offset->GetMaxAbs(range.from, range.to) : 0;
}

double VCurve::GetAvgMeasuredLevel(VDataSet& dataSet, int r) const
{
    const VParameter* level = FindParameter(dataSet, LEVEL);
    if (!level)
        return 0;
    // The arc is bounded by the level marks here, as the elevation may begin and end at other
    // frames than the plan curve.
    const VFrameRange range = CircularRange(*this, r, CURVE_MARK_LEVEL);
    // The predicate accepts every frame, so corrupt ones enter the mean too. The factor brings in
    // the direction of the curve: with an orientation of -1 a mean of -80 becomes 80.
    return level->GetMeanIf(range.from, range.to, [](std::size_t) { return true; }) * GetOrientation();
}

// Radius

double VCurve::GetAvgRadius(VDataSet& dataSet, int r) const
{
    // Signed on purpose: with fewer than four marks, n / 2 - 1 and n - 3 may be zero or negative
    // and must not wrap.
    const auto n = static_cast<std::int64_t>(GetPlanMarkCount());
    // The elements lie between neighbouring marks, with the arcs at odd numbers, so radius 0 is
    // element 1 and radius 1 is element 3. Six marks give two radii. Any other r, such as -1,
    // falls through to the mean over the whole curve.
    if (r >= 0 && r < n / 2 - 1)
        return GetElementRadius(2 * static_cast<std::size_t>(r) + 1);
    double length = 0;
    double turn = 0;
    // Runs from the first arc to the last, leaving out the entry and exit transitions, elements 0
    // and n - 2. Each transition reached therefore has an arc on both sides, which the i - 1 and i
    // + 1 below rely on.
    for (std::int64_t k = 1; k <= n - 3; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        const double elementLength = GetElementLength(dataSet, i);
        // An arc turns by length / radius: 200 m at 500 m give 0.4. A transition turns by its
        // length times the mean curvature of its neighbours, and STRAIGHT_RADIUS cancels out: 50 m
        // between 500 m and 1000 m give (100 + 50) * 50 / 100000 = 0.075.
        if (IsRadiusElement(i))
            turn += elementLength / GetElementRadius(i);
        else
            turn += (STRAIGHT_RADIUS / GetElementRadius(i - 1) + STRAIGHT_RADIUS / GetElementRadius(i + 1)) *
                    elementLength / (2 * STRAIGHT_RADIUS);
        length += elementLength;
    }
    // The mean radius is the total length over the total turn, not the mean of the radii. Adding
    // an arc of 300 m at 1000 m to the example above gives 550 / 0.775, about 710 m. Zero turn, as
    // with no elements to sum, gives STRAIGHT_RADIUS instead of a division by zero.
    return turn != 0 ? std::fabs(length) / std::fabs(turn) : STRAIGHT_RADIUS;
}

namespace {

// The per-frame radius extreme of the circular range scaled to the mean radius; 0 for a range
// outside the cache.
double ScaledRadiusExtreme(VDataSet& dataSet, const VCurve& curve, int r, bool larger)
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = curve.GetCache();
    // Must precede the reading of cache.radius and of the frame range. The cache is filled through
    // a const curve, so asking for a statistic can change the cache.
    cache.CalcRadius(dataSet, curve.isModel);
    const auto span = ArraySpan(cache, cache.radius, CircularRange(curve, r));
    if (!span)
        return 0;
    const double extreme = ArrayExtreme(cache.radius, *span, larger);
    const double mean = GetArrayMean(cache.radius, span->first, span->second);
    const double average = curve.GetAvgRadius(dataSet, r);
    // Carries the spread of the per-frame radii over to the radius given by the elements: an
    // extreme of 600 with a per-frame mean of 500 and an average of 480 gives 576. This keeps the
    // extremes on the same scale as GetAvgRadius.
    const double result = extreme / mean * average;
    // Only logs; the large value is still returned. It can arise when the per-frame mean is close
    // to zero.
    if (std::fabs(result) > SUSPECT_RADIUS)
        VLogStream(LOG_LEVEL_DEBUG) << L"AvgR=" << average << (larger ? L":MaxRC=" : L":MinRC=") << extreme
                                    << L":AvgRC" << mean << L":Result=" << result;
    return result;
}

} // namespace

double VCurve::GetMaxRadius(VDataSet& dataSet, int r) const
{
    return ScaledRadiusExtreme(dataSet, *this, r, true);
}

double VCurve::GetMinRadius(VDataSet& dataSet, int r) const
{
    return ScaledRadiusExtreme(dataSet, *this, r, false);
}

double VCurve::GetRadiusSKO(VDataSet& dataSet, int r) const
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = GetCache();
    cache.CalcRadius(dataSet, isModel);
    const auto span = ArraySpan(cache, cache.radius, CircularRange(*this, r));
    // Taken about the mean of the per-frame radii themselves, without the scaling to GetAvgRadius
    // that the extremes get.
    return span ? ArrayDeviation(cache.radius, *span, GetArrayMean(cache.radius, span->first, span->second)) : 0;
}

// Elevation

double VCurve::GetAvgLevel(VDataSet& dataSet, int r) const
{
    // With a single radius in a model curve, element 1 is the answer for whatever r is passed,
    // including -1.
    if (isModel && GetRadiusCount() == 1)
        return GetElementLevel(1);
    // The sign of r is tested before the cast, as a negative number would become a huge unsigned
    // one. A model curve with several radii and an r outside them goes on to the mean over the
    // cache.
    if (isModel && r >= 0 && static_cast<std::size_t>(r) < GetRadiusCount())
        return GetElementLevel(2 * static_cast<std::size_t>(r) + 1);
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = GetCache();
    cache.CalcLevelArrays(dataSet, isModel);
    const auto span = ArraySpan(cache, cache.level, CircularRange(*this, r, CURVE_MARK_LEVEL));
    return span ? GetArrayMean(cache.level, span->first, span->second) : 0;
}

namespace {

// The extreme of the cache's elevation over the circular range by level marks.
double LevelExtreme(VDataSet& dataSet, const VCurve& curve, int r, bool larger)
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = curve.GetCache();
    // Model curves take this path too, so their extremes come from the cache's array, whereas
    // GetAvgLevel may take the level straight from an element.
    cache.CalcLevelArrays(dataSet, curve.isModel);
    const auto span = ArraySpan(cache, cache.level, CircularRange(curve, r, CURVE_MARK_LEVEL));
    return span ? ArrayExtreme(cache.level, *span, larger) : 0;
}

// The extreme (or with mean the mean) of the cache's elevation deviation over the element range
// by level marks.
double LevelOffsetStatistic(VDataSet& dataSet, const VCurve& curve, int r, bool mean)
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = curve.GetCache();
    // ArraySpan counts from the cache's frame range, so it is set up here before the deviation
    // array is calculated and read.
    cache.CalcFrameRange(dataSet);
    cache.CalcLevelDeviation(dataSet);
    const auto span = ArraySpan(cache, cache.levelDeviation, ElementRange(curve, r, CURVE_MARK_LEVEL));
    if (!span)
        return 0;
    // Without mean the largest value is taken; the smallest is not offered.
    return mean ? GetArrayMean(cache.levelDeviation, span->first, span->second)
                : ArrayExtreme(cache.levelDeviation, *span, true);
}

} // namespace

double VCurve::GetMaxLevel(VDataSet& dataSet, int r) const
{
    return LevelExtreme(dataSet, *this, r, true);
}

double VCurve::GetMinLevel(VDataSet& dataSet, int r) const
{
    return LevelExtreme(dataSet, *this, r, false);
}

double VCurve::GetLevelSKO(VDataSet& dataSet, int r) const
{
    const double mean = GetAvgLevel(dataSet, r);
    VCurveCache& cache = GetCache();
    // Not redundant after GetAvgLevel: for a model curve that method can return an element's level
    // without having filled the cache.
    cache.CalcLevelArrays(dataSet, isModel);
    const auto span = ArraySpan(cache, cache.level, CircularRange(*this, r, CURVE_MARK_LEVEL));
    return span ? ArrayDeviation(cache.level, *span, mean) : 0;
}

double VCurve::GetAvgLevelOffset(VDataSet& dataSet, int r) const
{
    return LevelOffsetStatistic(dataSet, *this, r, true);
}

double VCurve::GetMaxLevelOffset(VDataSet& dataSet, int r) const
{
    return LevelOffsetStatistic(dataSet, *this, r, false);
}

// Ramps of the transitions

double VCurve::GetAvgLevelOtvod(VDataSet& dataSet, std::size_t t) const
{
    // Transitions are the even elements, so transition t of a model curve is element 2t, and
    // neither marks nor cache are needed.
    if (isModel)
        return GetModelLevelOtvod(dataSet, 2 * t);
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = GetCache();
    cache.CalcLevelArrays(dataSet, isModel);
    const std::optional<VMarkRamp> ramp = GetMarkRamp(dataSet, *this, cache.level, t, CURVE_MARK_LEVEL);
    // No ramp, because a mark lies outside the cached frames, reads as 0, the same as a transition
    // without change.
    return ramp ? RoundToHundredth(ramp->mean) : 0;
}

double VCurve::GetMaxLevelOtvod(VDataSet& dataSet, std::size_t t) const
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = GetCache();
    cache.CalcLevelRamp(dataSet, isModel);
    // Both arrays are used: the ramps for the per-frame maximum and the elevation itself for the
    // mean ramp of a short transition. CalcLevelRamp is the only calculation requested, so it has
    // to leave both filled.
    return GetMaxMarkRamp(dataSet, *this, cache.level, cache.levelRamp, t, CURVE_MARK_LEVEL);
}

double VCurve::GetAvgCurvatureOtvod(VDataSet& dataSet, std::size_t t) const
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = GetCache();
    // There is no shortcut for a model curve as in GetAvgLevelOtvod; isModel only tells the cache
    // how to calculate the array, and the ramp is then taken between the plan marks.
    cache.CalcCurvatureArrays(dataSet, isModel);
    const std::optional<VMarkRamp> ramp = GetMarkRamp(dataSet, *this, cache.curvature, t, CURVE_MARK_PLAN);
    return ramp ? RoundToHundredth(ramp->mean) : 0;
}

double VCurve::GetMaxCurvatureOtvod(VDataSet& dataSet, std::size_t t) const
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    VCurveCache& cache = GetCache();
    cache.CalcCurvatureRamp(dataSet, isModel);
    // The plan counterpart of GetMaxLevelOtvod: plan marks bound the transition, and curvature
    // takes the place of elevation in both the per-frame ramps and the mean ramp.
    return GetMaxMarkRamp(dataSet, *this, cache.curvature, cache.curvatureRamp, t, CURVE_MARK_PLAN);
}
