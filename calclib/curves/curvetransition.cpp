/*
 * Works out a curve's transition lengths, ramps, tangents, comfort index, wear histogram and speed
 * figures from its plan and level marks. A mark carries a frame index and a value, so most methods
 * first turn the index into a coordinate of the data set, loading it on demand, and then compare
 * or subtract. Plan and level marks are paired by number, and transition t runs from mark 2t to
 * mark 2t + 1 in both lists. The tangent methods share one helper and answer zero when it finds
 * nothing, while the comfort index throws when a parameter is absent. Level change and speed
 * categories come from the curve's cache, which has to be calculated before its fields are read.
 */
#include "calclib/curves/curve.h"

#include "baselib/core/exception.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/plan.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The absolute coordinate of a mark's frame; the coordinates are loaded first when they are not.
double MarkCoord(VDataSet& dataSet, const VCurveMark& mark)
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    return dataSet.GetAbsCoord().GetItem(static_cast<std::size_t>(mark.index));
}

// Loads the code when it is not loaded; the runtime error "Не загружен параметр: ..." when it
// does not load.
void RequireLoaded(VDataSet& dataSet, std::int32_t code)
{
    if (!EnsureParameterLoaded(dataSet, code))
        throw RUNTIME_ERROR(WStringToUtf8(NotLoadedMessage(code)));
}

// The same for a per-frame float parameter.
const VParameter& RequireParameter(VDataSet& dataSet, std::int32_t code)
{
    RequireLoaded(dataSet, code);
    return dataSet.GetParameter(code);
}

// The tangents of the plan at the first and the last plan mark: the plan points there and the
// lines through them along the course.
struct VTangentEnds
{
    VPlanePoint first;
    VPlanePoint last;
    VLineEquation firstLine;
    VLineEquation lastLine;
};

// Nothing for plan marks that are missing or fail their check with signs, or for a course or
// plan that does not load.
std::optional<VTangentEnds> GetTangentEnds(const VCurve& curve, VDataSet& dataSet)
{
    // The count is tested first because the last mark is taken at count - 1 below, which would
    // wrap round for an empty list.
    if (curve.GetPlanMarkCount() == 0 || !curve.CheckPlanMarks(true) || !EnsureParameterLoaded(dataSet, COURSE) ||
        !EnsureParameterLoaded(dataSet, PLAN))
        return std::nullopt;
    const VPlan& plan = dataSet.GetPlan();
    const VParameter& course = dataSet.GetParameter(COURSE);
    const auto first = static_cast<std::size_t>(curve.GetPlanMark(0).index);
    const auto last = static_cast<std::size_t>(curve.GetPlanMark(curve.GetPlanMarkCount() - 1).index);
    const VPlanePoint p1 = plan.GetItem(first);
    const VPlanePoint p2 = plan.GetItem(last);
    // Each line takes the course at the same frame as its point, so point and direction belong
    // together.
    return VTangentEnds{p1, p2, VLineEquation::FromPointAndAngle(p1, course.GetItem(first)),
                        VLineEquation::FromPointAndAngle(p2, course.GetItem(last))};
}

double Distance(const VPlanePoint& a, const VPlanePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The passenger comfort index from the largest slope of the lateral acceleration per metre (a),
// its largest mean (b) and the largest slope of the roll (c).
double ComfortIndex(double a, double b, double c)
{
    // The roll must come in as a magnitude, since a negative base with a fractional power gives
    // NaN. The lateral part counts only above 0.111: a = 0.3, b = 0.4, c = 0 give 0.06207 +
    // 0.11416 - 0.111 = 0.06523, an index of about 6.5, while a = 0.1, b = 0.2 add nothing.
    return 100 * (std::pow(3.64 * c, 2.283) + std::max(0.0, 0.2069 * a + 0.2854 * b - 0.111));
}

} // namespace

std::int64_t VCurve::GetMarkMismatch(VDataSet& dataSet, std::size_t i) const
{
    const VCurveMark& plan = planMarks.at(i);
    const VCurveMark& level = levelMarks.at(i);
    // Rounds halves up to a whole number: coordinates 1200 and 1202.5 give 3. The sign is dropped,
    // so the result does not tell which mark comes first.
    return static_cast<std::int64_t>(std::floor(std::abs(MarkCoord(dataSet, plan) - MarkCoord(dataSet, level)) + 0.5));
}

std::pair<std::int64_t, std::int64_t> VCurve::GetMarkMismatchPair(VDataSet& dataSet, std::size_t i) const
{
    // Here i is a mark number, not a transition number: the two ends of transition t need i = 2t.
    return {GetMarkMismatch(dataSet, i), GetMarkMismatch(dataSet, i + 1)};
}

double VCurve::GetTransitionMismatch(VDataSet& dataSet, std::size_t t) const
{
    const std::size_t start = 2 * t;
    const std::size_t end = start + 1;
    // The worse of the two ends, left unrounded, unlike GetMarkMismatch.
    return std::max(std::abs(MarkCoord(dataSet, planMarks.at(start)) - MarkCoord(dataSet, levelMarks.at(start))),
                    std::abs(MarkCoord(dataSet, planMarks.at(end)) - MarkCoord(dataSet, levelMarks.at(end))));
}

double VCurve::GetTransitionLength(VDataSet& dataSet, std::size_t t) const
{
    const std::size_t start = 2 * t;
    const std::size_t end = start + 1;
    // Spans both the level and the plan transition: level marks at 100 and 180 with plan marks at
    // 110 and 190 give 190 - 100 = 90.
    return std::max(MarkCoord(dataSet, levelMarks.at(end)), MarkCoord(dataSet, planMarks.at(end))) -
           std::min(MarkCoord(dataSet, levelMarks.at(start)), MarkCoord(dataSet, planMarks.at(start)));
}

VWayCoord VCurve::GetTransitionMiddle(VDataSet& dataSet, std::size_t t) const
{
    const std::size_t start = 2 * t;
    const std::size_t end = start + 1;
    // The outer ends are chosen as in GetTransitionLength, so marks spanning 100 to 190 have their
    // middle at 145, which is then converted to a way coordinate.
    const double from = std::min(MarkCoord(dataSet, levelMarks.at(start)), MarkCoord(dataSet, planMarks.at(start)));
    const double to = std::max(MarkCoord(dataSet, levelMarks.at(end)), MarkCoord(dataSet, planMarks.at(end)));
    return dataSet.GetAprinfo().GetRealCoord((from + to) / 2);
}

double VCurve::GetLevelChange(VDataSet& dataSet, std::size_t t) const
{
    const VCurveMark& start = levelMarks.at(2 * t);
    const VCurveMark& end = levelMarks.at(2 * t + 1);
    VCurveCache& computed = GetCache();
    computed.CalcLevelArrays(dataSet, isModel);
    // The level array starts at the first frame of the cached range, not at frame 0, so mark
    // indices are shifted by it: with a range from 500, a mark at frame 620 reads element 120.
    const std::uint64_t first = computed.frameRange.at(0);
    return std::abs(computed.level.at(static_cast<std::size_t>(start.index - first)) -
                    computed.level.at(static_cast<std::size_t>(end.index - first)));
}

double VCurve::GetModelLevelOtvod(VDataSet& dataSet, std::size_t i) const
{
    // Any neighbouring pair of marks will do, and the slope uses the values held in the marks,
    // where GetLevelChange reads the calculated level array.
    const VCurveMark& start = levelMarks.at(i);
    const VCurveMark& end = levelMarks.at(i + 1);
    // Two marks on one coordinate (the car stood) make no ramp rather than an infinite one.
    return RoundTo(CalcRampSlope(end.value, start.value, MarkCoord(dataSet, end), MarkCoord(dataSet, start)), 2);
}

double VCurve::GetLevelElementLength(VDataSet& dataSet, std::size_t i) const
{
    const VCurveMark& start = levelMarks.at(i);
    const VCurveMark& end = levelMarks.at(i + 1);
    // An even i measures a transition and an odd one the stretch between two transitions. The
    // absolute value keeps the length positive when coordinates fall along the frames.
    return std::abs(MarkCoord(dataSet, end) - MarkCoord(dataSet, start));
}

VPlanePoint VCurve::GetTangentPoint(VDataSet& dataSet) const
{
    const std::optional<VTangentEnds> ends = GetTangentEnds(*this, dataSet);
    // The origin stands for "no tangents" and looks the same as a real crossing at (0, 0).
    if (!ends)
        return {0, 0};
    return IntersectLines(ends->firstLine, ends->lastLine);
}

double VCurve::GetTangent1(VDataSet& dataSet) const
{
    const std::optional<VTangentEnds> ends = GetTangentEnds(*this, dataSet);
    // Measured from the first plan mark's point to the crossing of the tangents: a point at (0, 0)
    // and a crossing at (300, 400) give 500.
    return ends ? Distance(ends->first, IntersectLines(ends->firstLine, ends->lastLine)) : 0;
}

double VCurve::GetTangent2(VDataSet& dataSet) const
{
    const std::optional<VTangentEnds> ends = GetTangentEnds(*this, dataSet);
    // The same crossing seen from the last plan mark; the two lengths differ when the curve is not
    // symmetrical.
    return ends ? Distance(ends->last, IntersectLines(ends->firstLine, ends->lastLine)) : 0;
}

double VCurve::GetComfortIndex(VDataSet& dataSet, std::size_t i) const
{
    const auto first = static_cast<std::size_t>(planMarks.at(i).index);
    const auto last = static_cast<std::size_t>(planMarks.at(i + 1).index);
    RequireLoaded(dataSet, ABS_COORD);
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    // The speed is needed because the windows below are set in seconds, so the track length they
    // cover changes with it: one second at 72 km/h is 20 m.
    const VParameter& speed = RequireParameter(dataSet, SPEED);
    const VParameter& lateral = RequireParameter(dataSet, USK_HOR);
    // The gyroscope's roll, else the bogie's.
    const VParameter& roll = RequireParameter(dataSet, EnsureParameterLoaded(dataSet, KREN) ? KREN : TILT);
    constexpr double WINDOW_SECONDS = 1;
    double a = 0;
    double b = 0;
    double c = 0;
    for (std::size_t q = first; q <= last; ++q)
    {
        // Magnitudes are compared so that left and right curves rate alike. The three maxima are
        // kept separately and may come from different frames; both mark frames are included.
        b = std::max(b, std::abs(lateral.GetMeanOverTime(q, WINDOW_SECONDS, coordinate, speed)));
        a = std::max(a, std::abs(lateral.GetRegressionSlopeOverTime(q, WINDOW_SECONDS, coordinate, speed)));
        c = std::max(c, std::abs(roll.GetRegressionSlopeOverTime(q, WINDOW_SECONDS, coordinate, speed)));
    }
    return ComfortIndex(a, b, c);
}

VHistogramBins VCurve::GetWearHistogram(VDataSet& dataSet) const
{
    if (planMarks.empty() || !EnsureParameterLoaded(dataSet, ABS_COORD))
        return {};
    // A wear that does not load adds no frame.
    EnsureParameterLoaded(dataSet, UNI_WEAR);
    const std::uint64_t a = planMarks.front().index;
    const std::uint64_t b = planMarks.back().index;
    // Widens the span by one frame on each side where the trip has one. Marks at 10 and 50 give 9
    // to 51; the test for 0 keeps the unsigned index from wrapping.
    const std::uint64_t from = a == 0 ? 0 : a - 1;
    const std::uint64_t to = b + 1 < dataSet.GetFrameCount() ? b + 1 : b;
    return dataSet.GetParameter(UNI_WEAR).GetLengthDistribution(
        static_cast<std::size_t>(from), static_cast<std::size_t>(to), dataSet.GetAbsCoord(), 1, 0);
}

std::int32_t VCurve::GetExtWearCode() const
{
    double sum = 0;
    for (const VCurveMark& mark : planMarks)
        sum += mark.value;
    // The sign of the summed mark values picks the rail: 0, -3, -3, 0 sum to -6 and give the right
    // code. A zero sum, also that of a curve without marks, gives the left one.
    return sum < 0 ? PPR_IZN_EXT_RIGHT : PPR_IZN_EXT_LEFT;
}

std::int32_t VCurve::GetStatus() const
{
    // Any stored value outside 0 to 4 reads as 0.
    return status >= 0 && status <= 4 ? status : 0;
}

std::int32_t VCurve::GetSetSpeed(VSpeedCategory category) const
{
    return speeds.GetSpeed(category);
}

VSpeedCategorySet VCurve::GetSpeedCategories(VDataSet& dataSet) const
{
    VCurveCache& computed = GetCache();
    // The categories are a result of this calculation, so it has to run before they are read.
    computed.CalcSpeeds(dataSet, isModel);
    return computed.categories;
}

lix::interval<double> VCurve::GetMarkRange(VDataSet& dataSet, int kind, int r) const
{
    // Both ends use the same mark kind and radius, from the start of the entry to the end of the
    // exit, so the transitions are included.
    return lix::interval<double>(GetMarkAbsCoord(dataSet, kind, CURVE_ENTRY_START, r),
                                 GetMarkAbsCoord(dataSet, kind, CURVE_EXIT_END, r));
}
