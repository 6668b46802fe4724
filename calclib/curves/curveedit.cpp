/*
 * Edits the two mark lists of a curve, plan and level, which are the state these methods share:
 * undo steps, shifting and rounding the elevation, rebuilding one list from the other, and marking
 * a curve from measured data. Normalize and AutoMark are the broad passes; they settle the plan
 * marks first, because level marks are rebuilt from the plan's frames and signs. Measured values
 * come from data set parameters loaded on demand, and a missing one ends the step early or reads
 * as 0. Level values whose sign disagrees with the plan are set to 0, with 0 itself counting as
 * positive.
 */
#include "calclib/curves/curve.h"

#include "calclib/curves/curvecache.h"
#include "calclib/curves/initialzeroline.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The sign of a value where 0 counts positive.
bool IsPositive(double value)
{
    return value >= 0;
}

// The parameter of the code, loaded when it is not; nullptr when the data set cannot give it.
const VParameter* FindLoaded(VDataSet& dataSet, std::int32_t code)
{
    return EnsureParameterLoaded(dataSet, code) ? &dataSet.GetParameter(code) : nullptr;
}

// The value of a parameter at a frame; 0 without the parameter or past its values.
double ValueAt(const VParameter* parameter, std::uint64_t frame)
{
    return parameter != nullptr && frame < parameter->GetCount() ? parameter->GetItem(frame) : 0.0;
}

// The end marks 0; both marks of each circular part (1, 2), (3, 4) ... take what the mean of
// their values gives.
template <class Level>
void NormalizeMarks(std::vector<VCurveMark>& marks, Level level)
{
    // The list must not be empty, so callers test that first. Values 0, 98, 102, 0 become 0, 100,
    // 100, 0. With an odd count the last inner mark has no partner and keeps its value.
    marks.front().value = 0;
    marks.back().value = 0;
    for (std::size_t i = 1; i + 2 < marks.size(); i += 2)
        marks[i].value = marks[i + 1].value = level((marks[i].value + marks[i + 1].value) / 2);
}

// An invalid list, or one equal to the newest stored state, is not pushed, so storing twice
// without an edit costs one undo step.
void PushState(std::vector<std::vector<VCurveMark>>& states, const std::vector<VCurveMark>& marks, bool valid)
{
    if (valid && (states.empty() || states.back() != marks))
        states.push_back(marks);
}

// With no stored state the marks stay as they are.
void PopState(std::vector<std::vector<VCurveMark>>& states, std::vector<VCurveMark>& marks)
{
    if (states.empty())
        return;
    marks = std::move(states.back());
    states.pop_back();
}

} // namespace

// Passed to the data set when asking whether a mark is allowed at a frame, so the answer depends
// on isModel.
std::int32_t VCurve::GetListCode() const
{
    return isModel ? MODEL_CURVES : CURVE_MARKS;
}

// Plan and level marks have separate histories, and each list is checked and pushed on its own.
void VCurve::StoreMarks()
{
    PushState(planHistory.states, planMarks, CheckPlanMarks(true));
    PushState(levelHistory.states, levelMarks, CheckLevelMarks(true));
}

void VCurve::RestoreMarks()
{
    PopState(planHistory.states, planMarks);
    PopState(levelHistory.states, levelMarks);
}

void VCurve::IncreaseLevel(double delta)
{
    if (!CheckLevelMarks(true))
        return;
    EditMarks(
        [&] {
            // The end marks keep their values. The delta is added with its sign, so 10 turns 100
            // into 110 and -100 into -90.
            for (std::size_t i = 1; i + 1 < levelMarks.size(); ++i)
                levelMarks[i].value += delta;
        },
        [&] { return CheckLevelMarks(true); });
}

void VCurve::DecreaseLevel(double delta)
{
    IncreaseLevel(-delta);
}

// Moves only the frames of the level marks, never their values, pairing the lists by position;
// hence the equal sizes. Without all, the first two and last two marks stay: of 6 marks, 2 and 3
// move.
void VCurve::SyncLevelMarkFrames(VDataSet& dataSet, bool all)
{
    const std::size_t n = planMarks.size();
    if (levelMarks.size() != n)
        return;
    EditMarks(
        [&] {
            const std::size_t first = all ? 0 : 2;
            // The test for n > 4 leaves the range empty for short lists and keeps the unsigned n -
            // 2 from wrapping.
            const std::size_t end = all ? n : (n > 4 ? n - 2 : 0);
            for (std::size_t i = first; i < end; ++i)
            {
                // Where a level mark is not allowed, the mark keeps its old frame.
                if (dataSet.IsLevelMarkAllowed(planMarks[i].index, GetListCode()))
                    levelMarks[i].index = planMarks[i].index;
            }
        },
        [&] { return CheckMarks(true); });
}

void VCurve::FixLevelMarkSigns(VDataSet& dataSet)
{
    if (levelMarks.size() != planMarks.size())
        return;
    for (std::size_t i = 0; i < levelMarks.size(); ++i)
    {
        if (IsPositive(levelMarks[i].value) != IsPositive(planMarks[i].value))
            levelMarks[i].value = 0;
    }
    // With no elevation left in any mark, the level marks simply take over the plan's frames.
    if (std::all_of(levelMarks.begin(), levelMarks.end(), [](const VCurveMark& mark) { return mark.value == 0; }))
        SyncLevelMarkFrames(dataSet, true);
}

const std::vector<double>& VCurve::GetStandardLevels()
{
    // Built once on first use, in ascending order: -150 to -15, 0, and 15 to 150 in steps of 5.
    // The values ±5 and ±10 are left out.
    static const std::vector<double> levels = [] {
        std::vector<double> result;
        for (int level = -150; level <= 150; level += 5)
        {
            if (level == 0 || std::abs(level) >= 15)
                result.push_back(level);
        }
        return result;
    }();
    return levels;
}

double VCurve::RoundToStandardLevel(double level)
{
    double nearest = 0;
    double distance = std::numeric_limits<double>::infinity();
    for (const double standard : GetStandardLevels())
    {
        // The strict comparison gives a tie to the lower value: 17.5 becomes 15, -17.5 becomes
        // -20. Levels beyond ±150 end at ±150, and 7 becomes 0, being closer to 0 than to 15.
        if (std::abs(standard - level) < distance)
        {
            distance = std::abs(standard - level);
            nearest = standard;
        }
    }
    return nearest;
}

void VCurve::RoundLevelToStandard(VDataSet& dataSet)
{
    if (levelMarks.size() < 4)
        return;
    const VParameter* level = FindLoaded(dataSet, LEVEL);
    if (level == nullptr)
        return;
    for (std::size_t i = 1; i + 2 < levelMarks.size(); i += 2)
    {
        // The mean is taken from the measured level between the two marks, so the marks' previous
        // values play no part.
        const double mean = level->GetMean(levelMarks[i].index, levelMarks[i + 1].index);
        levelMarks[i].value = levelMarks[i + 1].value = RoundToStandardLevel(mean);
    }
}

void VCurve::CreateLevelFact(VDataSet& dataSet)
{
    if (!CheckPlanMarks(true) || !CheckLevelMarks(true))
        return;
    // The order matters: rounding averages between the mark frames, so these are moved first, and
    // the sign check has to see the rounded values.
    SyncLevelMarkFrames(dataSet, true);
    RoundLevelToStandard(dataSet);
    FixLevelMarkSigns(dataSet);
}

void VCurve::RebuildLevelMarks(VDataSet& dataSet)
{
    // From five marks on, the outer two at each end are kept and just the inner ones are replaced.
    if (levelMarks.size() >= 5)
        BuildInnerLevelMarks(dataSet);
    else
        BuildLevelMarksFromPlan(dataSet);
}

void VCurve::BuildLevelMarksFromPlan(VDataSet& dataSet)
{
    std::vector<VCurveMark> marks;
    if (!planMarks.empty())
    {
        const VParameter* weighted = FindLoaded(dataSet, WEIGHTED_LEVEL);
        const std::uint64_t middle = (planMarks.front().index + planMarks.back().index) / 2;
        for (const VCurveMark& plan : planMarks)
        {
            std::uint64_t frame = plan.index;
            // A frame where no level mark is allowed is moved step by step towards the middle of
            // the curve. For plan marks from 100 to 200, frame 120 tries 121, 122 and so on, while
            // 180 tries 179. The walk stops at 150 whether or not a mark is allowed there, which
            // guarantees that it ends.
            while (frame != middle && !dataSet.IsLevelMarkAllowed(frame, GetListCode()))
                frame = frame < middle ? frame + 1 : frame - 1;
            const double level = ValueAt(weighted, frame);
            marks.push_back(VCurveMark{frame, IsPositive(level) == IsPositive(plan.value) ? level : 0.0});
        }
    }
    levelMarks = std::move(marks);
}

void VCurve::BuildInnerLevelMarks(VDataSet& dataSet)
{
    const std::size_t n = planMarks.size();
    if (levelMarks.size() < 2)
        return;
    const VParameter* level = FindLoaded(dataSet, LEVEL);
    std::vector<VCurveMark> marks(levelMarks.begin(), levelMarks.begin() + 2);
    // Writing i + 2 < n avoids unsigned wrap for short plans. Disallowed frames are skipped here,
    // not moved, so the result can have fewer marks than the plan.
    for (std::size_t i = 2; i + 2 < n; ++i)
    {
        const std::uint64_t frame = planMarks[i].index;
        if (!dataSet.IsLevelMarkAllowed(frame, GetListCode()))
            continue;
        const double value = ValueAt(level, frame);
        marks.push_back(VCurveMark{frame, IsPositive(value) == IsPositive(planMarks[i].value) ? value : 0.0});
    }
    marks.insert(marks.end(), levelMarks.end() - 2, levelMarks.end());
    // The inner frames come from the plan and may lie outside the kept level marks, so the order
    // by frame has to be restored.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const VCurveMark& a, const VCurveMark& b) { return a.index < b.index; });
    levelMarks = std::move(marks);
}

void VCurve::FitPlanMarksToTurnAngle(VDataSet& dataSet)
{
    if (planMarks.size() < 3 || !dataSet.Load(ABS_COORD))
        return;
    const VParameter* course = FindLoaded(dataSet, COURSE);
    if (course == nullptr)
        return;
    FitPlanMarksToCourse(dataSet.GetAbsCoord(), *course);
}

void VCurve::MarkAsBigRadius(VDataSet& dataSet)
{
    if (planMarks.size() != 2)
        return;
    planMarks.front().value = 0;
    planMarks.back().value = 0;
    if (!dataSet.Load(ABS_COORD))
        return;
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    if (planMarks.back().index >= coordinates.GetCount())
        return;
    // The inner marks go 20 m inside the ends: a curve from 1000 m to 1100 m gets them at 1020 m
    // and 1080 m, both with the mean curvature between them.
    const std::size_t from = coordinates.FindIndex(coordinates.GetItem(planMarks.front().index) + 20, false);
    const std::size_t to = coordinates.FindIndex(coordinates.GetItem(planMarks.back().index) - 20, false);
    const VParameter* curvature = FindLoaded(dataSet, CURV_FROM_KURS);
    if (from == parameterNoIndex || to == parameterNoIndex || curvature == nullptr)
        return;
    const double mean = curvature->GetMean(from, to);
    AddPlanMark(from, mean);
    AddPlanMark(to, mean);
    FitPlanMarksToTurnAngle(dataSet);
    // Copied after the fit, so that the level marks get the final plan frames, with no elevation.
    levelMarks = planMarks;
    for (VCurveMark& mark : levelMarks)
        mark.value = 0;
}

void VCurve::NormalizePlanMarks(VDataSet& dataSet)
{
    if (planMarks.empty() || !CheckPlanMarks(false))
        return;
    NormalizeMarks(planMarks, [](double mean) { return mean; });
    FitPlanMarksToTurnAngle(dataSet);
}

void VCurve::NormalizeLevelMarks()
{
    if (levelMarks.empty() || !CheckLevelMarks(false))
        return;
    const double minLevel = DebugOptionValue<debugtags::MIN_LEVEL>();
    // The limit itself counts as too small: with a limit of 10, marks of 9 and 11 average 10 and
    // both become 0.
    NormalizeMarks(levelMarks, [minLevel](double mean) { return std::abs(mean) > minLevel ? mean : 0.0; });
}

void VCurve::Normalize(VDataSet& dataSet)
{
    NormalizePlanMarks(dataSet);
    FitPlanMarks(dataSet, false);
    // Level marks are rebuilt only when the counts differ; otherwise the existing ones go on to be
    // averaged and fitted.
    if (planMarks.size() != levelMarks.size())
        RebuildLevelMarks(dataSet);
    NormalizeLevelMarks();
    FitLevelMarks(dataSet);
}

void VCurve::AutoMark(VDataSet& dataSet, std::uint64_t from, std::uint64_t to, bool model)
{
    planMarks.clear();
    GetCache().Clear();
    // Must be set before the loop below, since GetListCode reads it for the mark checks.
    isModel = model;
    const VParameter* curvature = FindLoaded(dataSet, CURV_FROM_KURS);
    if (curvature == nullptr || !dataSet.Load(ABS_COORD))
        return;
    const VParameter* weighted = FindLoaded(dataSet, WEIGHTED_LEVEL);
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    VZeroLineTraits::VSamples plan;
    VZeroLineTraits::VSamples level;
    // The frame to is included, and the loop also ends where the curvature or the coordinates run
    // out.
    for (std::uint64_t frame = from; frame <= to && frame < curvature->GetCount() && frame < coordinates.GetCount();
         ++frame)
    {
        const double x = coordinates.GetItem(frame);
        const double value = curvature->GetItem(frame);
        // Frames where a mark is not allowed give no sample, so plan and level may be built from
        // different sets of frames.
        if (dataSet.IsPlanMarkAllowed(frame, GetListCode()))
            plan.push_back(point_t{x, value});
        if (dataSet.IsLevelMarkAllowed(frame, GetListCode()))
        {
            const double elevation = ValueAt(weighted, frame);
            level.push_back(point_t{x, IsPositive(elevation) == IsPositive(value) ? elevation : 0.0});
        }
    }
    const VZeroLineTraits::VPoints planPoints = BuildInitialZeroLine(plan);
    const VZeroLineTraits::VPoints levelPoints = BuildInitialZeroLine(level);
    // The points lie on the coordinate axis, so each is turned back into a frame index.
    for (const point_t& point : planPoints)
        AddPlanMark(coordinates.FindIndex(point.x, true), point.value);
    // The level points are used only if they match the plan points in number; otherwise they are
    // dropped and the level marks are rebuilt with the help of the new plan marks.
    if (planPoints.size() != levelPoints.size())
    {
        RebuildLevelMarks(dataSet);
        return;
    }
    for (const point_t& point : levelPoints)
        AddLevelMark(coordinates.FindIndex(point.x, true), point.value);
}
