/*
 * Moves the marks of a curve to fit the track, in two ways. FitPlanMarks and FitLevelMarks fit a
 * line of marks to measured samples around the curve, while VCurvePlanFit searches for mark frames
 * and arc values with the lowest cost, made up of plan offset and shape. The search works on the
 * curve itself: VOptimizer drives it through points, SetPoint writes a point into the plan marks
 * and Evaluate prices it. Because trials alter both the marks and the data set's plan, Optimize
 * evaluates once more at the end and then clears the curve's cache.
 */
#include "calclib/curves/curveplanfit.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/math/trackformulas.h"
#include "calclib/curves/curvecache.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The shortest element before mark i (odd i: a transition) and after it (odd i: a circular part).
double MinLengthBefore(std::size_t i)
{
    return i % 2 == 1 ? DebugOptionValue<debugtags::MIN_LENGTH_TRANS>()
                      : DebugOptionValue<debugtags::MIN_LENGTH_CIRC>();
}

double MinLengthAfter(std::size_t i)
{
    return i % 2 == 1 ? DebugOptionValue<debugtags::MIN_LENGTH_CIRC>()
                      : DebugOptionValue<debugtags::MIN_LENGTH_TRANS>();
}

// Only the constructor reads the option, so one limit holds for all trials of a fit.
double ReadMaxPlanOffset()
{
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    return options.GetOption(L"MAX_PLAN_OFFSET").GetDouble();
}

// Marks as (absolute coordinate, value); every frame must lie within the coordinates.
VZeroLineTraits::VPoints ToPoints(const std::vector<VCurveMark>& marks, const VCoordinateParameter& coordinates)
{
    VZeroLineTraits::VPoints points;
    for (const VCurveMark& mark : marks)
        points.push_back(point_t{coordinates.GetItem(mark.index), mark.value});
    return points;
}

// Points as marks at the frames of their coordinates (clamped to the trip), in their order.
std::vector<VCurveMark> ToMarks(const VZeroLineTraits::VPoints& points, const VCoordinateParameter& coordinates)
{
    std::vector<VCurveMark> marks;
    for (const point_t& point : points)
        marks.push_back(VCurveMark{coordinates.FindIndex(point.x, true), point.value});
    return marks;
}

// The samples (coordinate, value) of a parameter over the frames [first, last].
VZeroLineTraits::VPoints Samples(const VParameter& parameter, const VCoordinateParameter& coordinates,
                                 std::uint64_t first, std::uint64_t last)
{
    VZeroLineTraits::VPoints samples;
    // Frames past the end of the parameter are dropped, so the result can be empty; the callers
    // ask for two samples before they go on.
    for (std::uint64_t frame = first; frame <= last && frame < parameter.GetCount(); ++frame)
        samples.push_back(point_t{coordinates.GetItem(frame), parameter.GetItem(frame)});
    return samples;
}

// The coordinates of the samples, ends included, as the bounds of a fit with free values.
VZeroLineFitBounds SampleBounds(const VZeroLineTraits::VPoints& samples)
{
    // Needs at least one sample, since both ends are read. Coordinates may fall along the frames,
    // hence the ordering of the two.
    const double a = samples.front().x;
    const double b = samples.back().x;
    return VZeroLineFitBounds(VInterval(std::min(a, b), std::max(a, b), true, true),
                              VInterval(-DBL_MAX, DBL_MAX, true, true));
}

// Whether the marks lie within the coordinates.
bool WithinCoordinates(const std::vector<VCurveMark>& marks, const VCoordinateParameter& coordinates)
{
    return std::all_of(marks.begin(), marks.end(),
                       [&](const VCurveMark& mark) { return mark.index < coordinates.GetCount(); });
}

// The frames a first (last) mark of a list may walk over from its own frame, down (up) to the
// first frame the placement test of its kind refuses, and no further than bound.
std::uint64_t WalkAllowed(VDataSet& dataSet, std::uint64_t frame, bool down, std::uint64_t bound, bool level,
                          std::int32_t list)
{
    const auto allowed = [&](std::uint64_t next) {
        return level ? dataSet.IsLevelMarkAllowed(next, list) : dataSet.IsPlanMarkAllowed(next, list);
    };
    if (down)
    {
        // Being above bound also keeps frame - 1 from wrapping below zero. From frame 100 with
        // bound 90 and a refusal at 95, the walk ends at 96. A frame already at or past bound is
        // returned unchanged.
        while (frame > bound && allowed(frame - 1))
            --frame;
        return frame;
    }
    const std::uint64_t frames = dataSet.GetAbsCoord().GetCount();
    while (frame < bound && frame + 1 < frames && allowed(frame + 1))
        ++frame;
    return frame;
}

// The fits sample up to 50 m beyond the end marks, so the walk for their limits stops there:
// over a long straight it would test every curve of the list at each frame.
constexpr double FIT_REACH = 50;

} // namespace

VZeroLineTraits::VPoints FitMarkLine(const VZeroLineTraits::VPoints& samples, const VZeroLineTraits::VPoints& marks,
                                     const VZeroLineFitBounds& bounds, const VZeroLineFitSettings& settings)
{
    VMarkLineFit fit(samples, marks, bounds, settings, false);
    fit.Minimize(10, 0.1);
    return fit.GetMarks();
}

// Alternates between simplifying the line and fitting it again, because the marks left after a
// simplification were placed for the earlier shape. When Simplify finds nothing more,
// insignificant parts are cleared once, the zero ends trimmed and the rest fitted a last time. The
// speeds are asked for anew before each test. The caller's marks stay as they are; the returned
// list may be shorter.
VZeroLineTraits::VPoints RefinePlanFit(const VZeroLineTraits& traits, VZeroLineTraits::VPoints marks,
                                       const VZeroLineTraits::VPoints& samples,
                                       const VZeroLineTraits::VSamples& directions, const VZeroLineFitBounds& bounds,
                                       const std::function<VSpeeds()>& speeds)
{
    const VZeroLineTraits::VSamples curvatures(samples.begin(), samples.end());
    const auto fit = [&] {
        // With fewer than four marks there is no arc between two transitions left to fit, so the
        // marks stay as the simplification left them.
        if (marks.size() >= 4)
            marks = FitMarkLine(samples, marks, bounds, VZeroLineFitSettings(traits));
    };
    while (!marks.empty() && traits.Simplify(marks, curvatures, speeds(), VZeroLineTraits::VPoints(), false))
        fit();
    if (!marks.empty() && traits.ClearInsignificant(marks, directions, speeds(), false))
    {
        TrimZeroEnds(marks);
        fit();
    }
    return marks;
}

VCurvePlanFit::VCurvePlanFit(VCurve& curve, VDataSet& dataSet, std::vector<double> radii)
    : VCurvePlanFit(curve, dataSet, std::move(radii), DataSetOffsets(dataSet))
{
}

VCurvePlanFit::VCurvePlanFit(VCurve& curve, VDataSet& dataSet, std::vector<double> radii, VOffsetSource offsets)
    : curve(curve), dataSet(dataSet), radii(std::move(radii)), offsets(std::move(offsets)),
      maxPlanOffset(ReadMaxPlanOffset()), value(DBL_MAX)
{
    // Comes first because the limits below need a first and a last mark.
    RequireMarks(curve);
    const std::uint64_t first = curve.GetPlanMarkMinFrame(dataSet, 0);
    const std::uint64_t last = curve.GetPlanMarkMaxFrame(dataSet, curve.GetPlanMarkCount() - 1);
    // One common range serves all marks: from the lowest frame the first mark may take to the
    // highest the last may take. The order of the marks among themselves is left to
    // CheckPlanMarks.
    lower = std::min(first, last);
    upper = std::max(first, last);
    // Prices the starting marks, so that value holds a real cost before the search begins,
    // provided they pass the checks.
    SetPoint(GetPoint());
}

void VCurvePlanFit::RequireMarks(const VCurve& curve)
{
    if (curve.GetPlanMarkCount() < 4)
        throw RUNTIME_ERROR("Оптимизация невозможна. Меток на кривой меньше 4-х");
}

// The point holds the frames of all marks and then, for more than four marks, one value for each
// arc, read at its first mark. Six marks give 6 frames and the values of marks 1 and 3, 8 numbers
// in all; four marks give just 4 frames, so the value of a single arc is not searched. SetPoint
// relies on this layout.
VSearchPoint VCurvePlanFit::GetPoint() const
{
    const std::vector<VCurveMark>& marks = curve.planMarks;
    VSearchPoint point;
    for (const VCurveMark& mark : marks)
        point.push_back(static_cast<double>(mark.index));
    if (marks.size() > 4)
    {
        for (std::size_t i = 1; i + 2 < marks.size(); i += 2)
            point.push_back(marks[i].value);
    }
    return point;
}

// Writes a point into the marks and prices it. A frame outside the common range or marks that fail
// CheckPlanMarks bring back the saved marks and leave value as it was. A point of the wrong size
// throws before anything is touched.
void VCurvePlanFit::SetPoint(const VSearchPoint& point)
{
    std::vector<VCurveMark>& marks = curve.planMarks;
    const std::size_t n = marks.size();
    if (point.size() != GetPoint().size())
        throw OUT_OF_BOUNDS_ERROR;
    const std::vector<VCurveMark> saved = marks;
    // Frames are whole: steps below half a frame come back to a known point.
    VSearchPoint key = point;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Only the frames are rounded, the arc values stay exact: 119.8 and 120.4 both become
        // frame 120 and share one memo entry if the rest agrees.
        key[i] = std::round(point[i]);
        // The range is tested while the number is still a double, as converting a negative one to
        // an unsigned frame would be undefined.
        if (key[i] < static_cast<double>(lower) || key[i] > static_cast<double>(upper))
        {
            marks = saved;
            return;
        }
        marks[i].index = static_cast<std::uint64_t>(key[i]);
    }
    if (n > 4)
    {
        // Both marks of an arc get the same value, which keeps it circular. With n = 6, point[6]
        // goes to marks 1 and 2 and point[7] to marks 3 and 4.
        for (std::size_t k = 1; 2 * k + 1 < n; ++k)
            marks[2 * k - 1].value = marks[2 * k].value = point[n + k - 1];
    }
    if (!curve.CheckPlanMarks(true))
    {
        marks = saved;
        return;
    }
    // Evaluate runs only for a key not met before. On a recalled key the cost is reused, and
    // neither the marks nor the data set's plan are brought up to date.
    value = RecallOrEvaluate(memo, key, [this] { return Evaluate(); });
}

// The order matters: normalising may change the marks, the offset has to be taken for the changed
// marks, and the shape cost then reads the same marks. Calling it directly, as Optimize does,
// bypasses the memo.
double VCurvePlanFit::Evaluate()
{
    curve.NormalizePlanMarks(dataSet);
    const double offset = offsets(curve);
    dataSet.Load(ABS_COORD);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    std::vector<double> markCoordinates;
    for (const VCurveMark& mark : curve.planMarks)
        markCoordinates.push_back(coordinates.GetItem(mark.index));
    return BoundedRatio(offset, maxPlanOffset) + GetShapeCost(curve.planMarks, markCoordinates, radii);
}

// Sums penalties for short elements, for transitions that are too steep or too flat, and for arcs
// away from the requested radii. It needs one coordinate for each mark. The result is added to the
// offset ratio, so these weights decide how much offset the search accepts for a better shape.
double VCurvePlanFit::GetShapeCost(const std::vector<VCurveMark>& marks, const std::vector<double>& coordinates,
                                   const std::vector<double>& radii)
{
    double cost = 0;
    for (std::size_t i = 1; i < marks.size(); ++i)
    {
        const double length = coordinates.at(i) - coordinates.at(i - 1);
        // The length is rounded up first, so the penalty grows in whole steps: 3.2 is priced as 4,
        // and 4.5 as 5.
        if (length < 5)
            cost += BoundedRatio(5, std::ceil(length));
    }
    // Odd j ends a transition, so the arcs between are passed over. The slope is the change of
    // value per unit of length: 100 over 50 is 2 and costs nothing, as does anything from 0.005 to
    // 50.
    for (std::size_t j = 1; j < marks.size(); j += 2)
    {
        const double slope = BoundedRatio(std::abs(marks[j].value - marks[j - 1].value),
                                          std::abs(coordinates.at(j) - coordinates.at(j - 1)));
        if (slope > 50)
            cost += BoundedRatio(slope, 50);
        if (slope < 0.005)
            cost += BoundedRatio(0.005, slope);
    }
    auto radius = radii.begin();
    // Radii are matched with arcs in order; arcs beyond the list are free and surplus radii are
    // ignored. A deviation of 10 costs 1, so 650 where 600 was asked for adds 5.
    for (std::size_t i = 1; i + 1 < marks.size() && radius != radii.end(); i += 2, ++radius)
        cost += std::abs(*radius - RadiusToCurvature(std::abs(marks[i].value))) / 10;
    return cost;
}

// The function returned keeps a reference to the data set, which must outlive it. Each call
// recalculates the plan for the current marks before the offset is read, so it changes the data
// set. The parameter code and the recalculation both follow isModel and have to agree.
VCurvePlanFit::VOffsetSource VCurvePlanFit::DataSetOffsets(VDataSet& dataSet)
{
    return [&dataSet](const VCurve& curve) {
        const std::uint64_t first = curve.GetPlanMark(0).index;
        const std::uint64_t last = curve.GetPlanMark(curve.GetPlanMarkCount() - 1).index;
        dataSet.RecalcPlanAt(curve.GetPlanMark(1).index, curve.isModel);
        const std::int32_t code = curve.isModel ? MODEL_PLAN_OFFSET : PLAN_OFFSET;
        if (!EnsureParameterLoaded(dataSet, code))
            throw VSimpleException(L"Оптимизация невозможна", dataSet.GetLastError(), V_SOURCE);
        return dataSet.GetParameter(code).GetMaxAbs(first, last + 1);
    };
}

void VCurvePlanFit::Optimize(VCurve& curve, VDataSet& dataSet, std::vector<double> radii, VOffsetSource offsets)
{
    // Checked before the edit starts, so a curve with too few marks is refused with its marks
    // unchanged.
    RequireMarks(curve);
    curve.EditMarks(
        [&] {
            // Has to precede the fit, whose constructor takes the marks as its starting point and
            // derives the frame range from them.
            curve.FitPlanMarksToTurnAngle(dataSet);
            // The radii and the offset source are moved out here, so the edit can run only once.
            VCurvePlanFit fit(curve, dataSet, std::move(radii), std::move(offsets));
            VOptimizer<VCurvePlanFit>(fit).Minimize(10, 0.1);
            // A point taken from the memo is not normalised, and the plan may follow a later
            // trial: both follow the best point again.
            fit.Evaluate();
        },
        [] { return true; });
    curve.GetCache().Clear();
}

void VCurve::Optimize(VDataSet& dataSet)
{
    OptimizeWithRadii(dataSet, {});
}

void VCurve::OptimizeWithRadii(VDataSet& dataSet, const std::vector<double>& radii)
{
    VCurvePlanFit::Optimize(*this, dataSet, radii, VCurvePlanFit::DataSetOffsets(dataSet));
}

// The inner edit in Optimize accepts its result whatever it is; this outer one decides by
// CheckMarks. The answer of that check is stored on the way, and kept stays false if the check is
// never reached.
bool VCurve::TryOptimizeWithRadii(VDataSet& dataSet, const std::vector<double>& radii)
{
    bool kept = false;
    EditMarks([&] { OptimizeWithRadii(dataSet, radii); }, [&] { return kept = CheckMarks(true); });
    // An undone fit leaves figures of its trials behind.
    cache.Clear();
    return kept;
}

// The first mark has no neighbour before it, so the placement test limits it. Any other mark is
// limited by the previous one plus the shortest element allowed between them: a neighbour at 1000
// and a minimum of 20 give the frame of 1020. The list kind matters only for the first mark.
std::uint64_t VCurve::GetMarkMinFrame(VDataSet& dataSet, const std::vector<VCurveMark>& marks, std::size_t i,
                                      bool level) const
{
    const VCurveMark& mark = marks.at(i);
    if (i == 0)
        return WalkAllowed(dataSet, mark.index, true, 0, level, GetListCode());
    dataSet.Load(ABS_COORD);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    return coordinates.FindIndex(coordinates.GetItem(marks[i - 1].index) + MinLengthBefore(i), true);
}

// Mirrors GetMarkMinFrame: the next mark less the shortest element sets the limit, and the
// placement test does so for the last mark. Coordinates are loaded in either case, as their count
// bounds the walk too.
std::uint64_t VCurve::GetMarkMaxFrame(VDataSet& dataSet, const std::vector<VCurveMark>& marks, std::size_t i,
                                      bool level) const
{
    const VCurveMark& mark = marks.at(i);
    dataSet.Load(ABS_COORD);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    if (i + 1 == marks.size())
        return WalkAllowed(dataSet, mark.index, false, coordinates.GetCount(), level, GetListCode());
    return coordinates.FindIndex(coordinates.GetItem(marks[i + 1].index) - MinLengthAfter(i), true);
}

std::uint64_t VCurve::GetPlanMarkMinFrame(VDataSet& dataSet, std::size_t i) const
{
    return GetMarkMinFrame(dataSet, planMarks, i, false);
}

std::uint64_t VCurve::GetPlanMarkMaxFrame(VDataSet& dataSet, std::size_t i) const
{
    return GetMarkMaxFrame(dataSet, planMarks, i, false);
}

std::uint64_t VCurve::GetLevelMarkMinFrame(VDataSet& dataSet, std::size_t i) const
{
    return GetMarkMinFrame(dataSet, levelMarks, i, true);
}

std::uint64_t VCurve::GetLevelMarkMaxFrame(VDataSet& dataSet, std::size_t i) const
{
    return GetMarkMaxFrame(dataSet, levelMarks, i, true);
}

// Fits the plan marks to the curvature samples and, with refine, simplifies the line as well. The
// marks are worked on as points and written back only near the end, so each early return leaves
// the curve as it was.
void VCurve::FitPlanMarks(VDataSet& dataSet, bool refine)
{
    if (planMarks.size() <= 3 || !EnsureParameterLoaded(dataSet, CURV_FROM_KURS) || !dataSet.Load(ABS_COORD))
        return;
    const VParameter& curvature = dataSet.GetParameter(CURV_FROM_KURS);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    if (curvature.GetCount() == 0 || !WithinCoordinates(planMarks, coordinates))
        return;
    VZeroLineTraits::VPoints marks = ToPoints(planMarks, coordinates);
    const std::uint64_t before = coordinates.FindIndex(marks.front().x - FIT_REACH, true);
    const std::uint64_t after = coordinates.FindIndex(marks.back().x + FIT_REACH, true);
    // The samples reach back to the first frame the placement test allows, yet no further than the
    // fit reach; the end below is found the same way. This keeps the curvature of neighbouring
    // curves from pulling at the fit.
    const std::uint64_t first =
        std::max(WalkAllowed(dataSet, planMarks.front().index, true, before, false, GetListCode()), before);
    const std::uint64_t last =
        std::min(after, WalkAllowed(dataSet, planMarks.back().index, false, after, false, GetListCode()));
    const VZeroLineTraits::VPoints samples = Samples(curvature, coordinates, first, last);
    if (samples.size() < 2)
        return;
    const VZeroLineFitBounds bounds = SampleBounds(samples);
    marks = FitMarkLine(samples, marks, bounds, VZeroLineFitSettings(GetPlanTraits()));
    if (refine)
    {
        VZeroLineTraits::VSamples directions;
        // The directions carry the curve's orientation at each sample coordinate, one constant
        // value throughout.
        for (const point_t& sample : samples)
            directions.push_back(point_t{sample.x, static_cast<double>(GetOrientation())});
        const auto speeds = [&] { return dataSet.GetAprinfo().GetMaxSpeeds(samples.front().x, samples.back().x); };
        marks = RefinePlanFit(GetPlanTraits(), marks, samples, directions, bounds, speeds);
    }
    planMarks = ToMarks(marks, coordinates);
    // Runs on the marks just written, since the fit and the rounding to whole frames have moved
    // them.
    FitPlanMarksToTurnAngle(dataSet);
}

// Level marks that are too few or all zero skip the fit and go straight to rounding and signs.
// Missing data or marks beyond the coordinates end the method before either, while too few samples
// skip only the fit.
void VCurve::FitLevelMarks(VDataSet& dataSet)
{
    const bool fit = levelMarks.size() > 3 && std::any_of(levelMarks.begin(), levelMarks.end(),
                                                          [](const VCurveMark& mark) { return mark.value != 0; });
    if (fit)
    {
        if (!EnsureParameterLoaded(dataSet, WEIGHTED_LEVEL) || !dataSet.Load(ABS_COORD))
            return;
        const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
        if (!WithinCoordinates(levelMarks, coordinates) || !WithinCoordinates(planMarks, coordinates))
            return;
        const VZeroLineTraits::VPoints marks = ToPoints(levelMarks, coordinates);
        const std::uint64_t before = coordinates.FindIndex(marks.front().x - FIT_REACH, true);
        const std::uint64_t after = coordinates.FindIndex(marks.back().x + FIT_REACH, true);
        const std::uint64_t first =
            std::max(WalkAllowed(dataSet, levelMarks.front().index, true, before, true, GetListCode()), before);
        const std::uint64_t last =
            std::min(after, WalkAllowed(dataSet, levelMarks.back().index, false, after, true, GetListCode()));
        const VZeroLineTraits::VPoints samples =
            Samples(dataSet.GetParameter(WEIGHTED_LEVEL), coordinates, first, last);
        if (samples.size() >= 2)
        {
            // The plan marks enter the settings as they stand, so a plan fit that is to count here
            // has to come first.
            const VZeroLineFitSettings settings(ToPoints(planMarks, coordinates),
                                                GetLevelTraits().GetTransitionWeight());
            levelMarks = ToMarks(FitMarkLine(samples, marks, SampleBounds(samples), settings), coordinates);
        }
    }
    // The fit leaves the values unbounded, so the rounding has to follow it.
    RoundLevelToStandard(dataSet);
    FixLevelMarkSigns(dataSet);
}
