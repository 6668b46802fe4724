/*
 * Answers questions about one curve from its plan and level marks: the elements between marks, the
 * arcs and their radii, the coordinates and turn angle they span, the track sections its middle
 * falls in, and the frame limits for the marks of a list's active curve. GetMarkIndex is the hub:
 * it turns a radius number and a position into a mark number, on which GetMarkFrame,
 * GetMarkAbsCoord, GetRangeText and GetTurnAngle build. Coordinates and course are loaded on
 * demand, so even const methods can change the data set passed in.
 */
#include "calclib/curves/curve.h"

#include "baselib/core/exception.h"
#include "baselib/math/interval.h"
#include "baselib/math/trackformulas.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// The absolute coordinate of a frame; the coordinates are loaded first when they are not.
double CoordAt(VDataSet& dataSet, std::uint64_t frame)
{
    if (!dataSet.IsLoaded(ABS_COORD))
        dataSet.Load(ABS_COORD);
    return dataSet.GetAbsCoord().GetItem(static_cast<std::size_t>(frame));
}

// The radius of a curvature mark: 50000 for a curvature of at most 1.
double MarkRadius(const VCurveMark& mark)
{
    return RadiusToCurvature(std::abs(mark.value));
}

// Of two marks, the number of the one with the smaller absolute value, the first on a tie.
std::size_t FlatterOf(const std::vector<VCurveMark>& marks, std::size_t first)
{
    return std::abs(marks.at(first + 1).value) < std::abs(marks.at(first).value) ? first + 1 : first;
}

// Element i runs from plan mark i to plan mark i + 1.
void CheckElement(const std::vector<VCurveMark>& planMarks, std::size_t i)
{
    if (i + 1 >= planMarks.size())
        throw std::out_of_range("curve element");
}

} // namespace

// Pairs the frame of a mark with what CalcAnp gives there. A plan mark brings its own curvature
// and takes the level from the model; a level mark does the reverse. The result is empty when the
// category has no speed or its speed is not set.
std::vector<std::pair<std::uint64_t, double>> VCurve::GetMarkAnp(const VTemplateParameter<double>& coordinates,
                                                                 VSpeedCategory category) const
{
    std::vector<std::pair<std::uint64_t, double>> anp;
    const std::int32_t speed = speeds.GetSpeed(category);
    if (!speeds.HasSpeed(category) || !IsSpeedSet(speed))
        return anp;
    for (const VCurveMark& mark : planMarks)
        anp.emplace_back(mark.index,
                         CalcAnp(speed, std::abs(mark.value), std::abs(GetModelLevelAt(mark.index, coordinates))));
    for (const VCurveMark& mark : levelMarks)
        anp.emplace_back(mark.index,
                         CalcAnp(speed, std::abs(GetModelCurvatureAt(mark.index, coordinates)), std::abs(mark.value)));
    // The sort has to be stable: where a plan and a level mark share a frame, the plan mark's
    // entry stays first.
    std::stable_sort(anp.begin(), anp.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return anp;
}

double VCurve::GetElementStartCoord(VDataSet& dataSet, std::size_t i) const
{
    CheckElement(planMarks, i);
    return CoordAt(dataSet, planMarks[i].index);
}

double VCurve::GetElementEndCoord(VDataSet& dataSet, std::size_t i) const
{
    return CoordAt(dataSet, planMarks.at(i + 1).index);
}

// The difference is signed: it is negative where coordinates fall as frames rise.
double VCurve::GetElementLength(VDataSet& dataSet, std::size_t i) const
{
    return GetElementEndCoord(dataSet, i) - GetElementStartCoord(dataSet, i);
}

// The sharper end decides. A transition from a straight (value 0) to an arc has 50000 at the
// straight end, so the arc's radius comes back.
double VCurve::GetElementRadius(std::size_t i) const
{
    return std::min(MarkRadius(planMarks.at(i)), MarkRadius(planMarks.at(i + 1)));
}

// The mean is taken before the sign is dropped: 0 and -80 give 40, -80 and -80 give 80.
double VCurve::GetElementLevel(std::size_t i) const
{
    return std::abs((levelMarks.at(i).value + levelMarks.at(i + 1).value) / 2);
}

// With four marks, elements 0 and 2 are end transitions and only element 1 is put to
// IsRadiusElement. A number with no mark after it throws.
int VCurve::GetElementKind(std::size_t i) const
{
    CheckElement(planMarks, i);
    if (i == 0 || i + 2 == planMarks.size())
        return CURVE_ELEMENT_END_TRANSITION;
    return IsRadiusElement(i) ? CURVE_ELEMENT_ARC : CURVE_ELEMENT_INNER_TRANSITION;
}

// An arc takes two marks besides the two at the ends: 4 marks give 1, 6 give 2, 8 give 3. The test
// for fewer than four also keeps the unsigned subtraction from wrapping on an empty list.
std::size_t VCurve::GetRadiusCount() const
{
    return planMarks.size() < 4 ? 0 : planMarks.size() / 2 - 1;
}

// Radius numbers start at 0, and radius r has its arc between marks 2r + 1 and 2r + 2. A curve
// with a single radius is treated as WHOLE_CURVE whatever r is. The arc positions are not compared
// with the list size here; callers look the number up with at(), which throws.
std::size_t VCurve::GetMarkIndex(int r, int position) const
{
    const std::size_t n = planMarks.size();
    if (r == WHOLE_CURVE || GetRadiusCount() == 1)
    {
        switch (position)
        {
        case CURVE_ENTRY_START: return 0;
        case CURVE_ARC_START: return 1;
        case CURVE_ARC_END: return n - 2;
        case CURVE_EXIT_END: return n - 1;
        default: return 0;
        }
    }
    if (r < 0)
        throw std::out_of_range("radius number");
    const auto first = 2 * static_cast<std::size_t>(r);
    switch (position)
    {
    // An inner transition goes to the sharper of its two arcs. With six marks and values 100 at
    // mark 2 and 60 at mark 3, radius 0 ends and radius 1 starts at mark 3, so neighbours share
    // one mark without gap or overlap.
    case CURVE_ENTRY_START: return r == 0 ? 0 : FlatterOf(planMarks, first);
    case CURVE_ARC_START: return first + 1;
    case CURVE_ARC_END: return first + 2;
    case CURVE_EXIT_END:
        return static_cast<std::size_t>(r) + 1 == GetRadiusCount() ? first + 3 : FlatterOf(planMarks, first + 2);
    default: return 0;
    }
}

const std::vector<VCurveMark>& VCurve::GetMarks(int kind) const
{
    if (kind == CURVE_MARK_PLAN)
        return planMarks;
    if (kind == CURVE_MARK_LEVEL)
        return levelMarks;
    throw std::out_of_range("mark kind");
}

// For CURVE_MARK_BOTH the plan and level marks of the same number are merged outwards: starts at
// 100 and 90 give 90, ends at 400 and 410 give 410. The comparison relies on both start positions
// being numbered below CURVE_ARC_END. The mark number comes from the plan marks, so a shorter
// level list throws.
std::uint64_t VCurve::GetMarkFrame(int kind, int position, int r) const
{
    const std::size_t i = GetMarkIndex(r, position);
    if (kind != CURVE_MARK_BOTH)
        return GetMarks(kind).at(i).index;
    const std::uint64_t plan = planMarks.at(i).index;
    const std::uint64_t level = levelMarks.at(i).index;
    return position < CURVE_ARC_END ? std::min(plan, level) : std::max(plan, level);
}

double VCurve::GetMarkAbsCoord(VDataSet& dataSet, int kind, int position, int r) const
{
    return CoordAt(dataSet, GetMarkFrame(kind, position, r));
}

double VCurve::GetMiddleCoord(VDataSet& dataSet) const
{
    return (CoordAt(dataSet, planMarks.at(0).index) + CoordAt(dataSet, planMarks.at(planMarks.size() - 1).index)) / 2;
}

VWaySection VCurve::GetRangeText(VDataSet& dataSet, int kind, int r) const
{
    return dataSet.GetAprinfo().GetRealSection(lix::interval<double>(
        GetMarkAbsCoord(dataSet, kind, CURVE_ENTRY_START, r), GetMarkAbsCoord(dataSet, kind, CURVE_EXIT_END, r)));
}

// Course at the exit mark less course at the entry mark, so the sign tells the direction of the
// turn. Since neighbouring radii share their inner mark, their differences add up to that of the
// whole curve.
VAngle VCurve::GetTurnAngle(VDataSet& dataSet, int r) const
{
    if (!dataSet.IsLoaded(COURSE))
        dataSet.Load(COURSE);
    const VParameter& course = dataSet.GetParameter(COURSE);
    const float from = course.GetItem(static_cast<std::size_t>(planMarks.at(GetMarkIndex(r, CURVE_ENTRY_START)).index));
    const float to = course.GetItem(static_cast<std::size_t>(planMarks.at(GetMarkIndex(r, CURVE_EXIT_END)).index));
    return VAngle(to - from);
}

bool VCurve::IsInsideSection(VDataSet& dataSet) const
{
    // The section holds x when some point of it lies above x and x is not below its start.
    const double x = GetMiddleCoord(dataSet);
    // The first interval leaves x itself out, so a section that ends exactly at x does not hold
    // it, while one that starts there does.
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    return aprinfo.IntersectsSection(VInterval(x, std::numeric_limits<double>::max(), false, true)) &&
           aprinfo.IntersectsSection(VInterval(std::numeric_limits<double>::lowest(), x, true, true));
}

// Only the middle of the curve is tested: a crossover that touches just an end of the curve does
// not count.
bool VCurve::IntersectsSideway(VDataSet& dataSet) const
{
    const VSidewayList& sideways = dataSet.GetSideways();
    if (sideways.GetCount() == 0)
        return false;
    const double x = GetMiddleCoord(dataSet);
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
    {
        const VSideway& section = sideways.GetItem(i);
        if (section.kind == VSideway::CROSSOVER &&
            lix::interval<double>(CoordAt(dataSet, section.start), CoordAt(dataSet, section.end)).contains(x))
            return true;
    }
    return false;
}

std::int32_t VCurve::GetWayCategory(VDataSet& dataSet) const
{
    GetCache().CalcFrameRange(dataSet);
    const std::size_t last = planMarks.size() - 1;
    const std::uint64_t end = std::max(planMarks.at(last).index, levelMarks.at(last).index);
    return dataSet.GetAprinfo().GetWayCategory(GetMarkAbsCoord(dataSet, CURVE_MARK_BOTH, CURVE_ENTRY_START, WHOLE_CURVE),
                                               CoordAt(dataSet, end));
}

bool VCurve::HasSpeedCategory(VDataSet& dataSet, VSpeedCategory category) const
{
    // The categories are filled by CalcSpeeds, so it has to run before they are looked up.
    VCurveCache& computed = GetCache();
    computed.CalcSpeeds(dataSet, isModel);
    return computed.categories.count(category) != 0;
}

// The limit is the last mark of the curve before the active one, or frame 0 when the active curve
// is the first. With three curves and curve 1 active, the lower limit comes from curve 0 and the
// upper one from curve 2.
std::uint64_t VCurve::GetMarkLowerBound(const VCurveList& list, int kind)
{
    const std::int64_t active = list.GetActiveCurve();
    const auto count = static_cast<std::int64_t>(list.GetCount());
    if (count != 0 && (active == 0 || active >= count))
        return 0;
    const std::vector<VCurveMark>& marks = list.GetItem(static_cast<std::size_t>(active - 1)).GetMarks(kind);
    return marks.at(marks.size() - 1).index;
}

std::uint64_t VCurve::GetMarkUpperBound(const VCurveList& list, std::uint64_t frames, int kind)
{
    const std::int64_t active = list.GetActiveCurve();
    const auto count = static_cast<std::int64_t>(list.GetCount());
    // The last curve has no neighbour after it, so the last frame of the trip is its limit.
    if (count != 0 && active >= count - 1)
        return frames - 1;
    return list.GetItem(static_cast<std::size_t>(active + 1)).GetMarks(kind).at(0).index;
}

// This curve lends only its list code: the limits are those of the list's active curve, whichever
// curve the method is called on. The same holds for the three methods below.
std::uint64_t VCurve::GetLevelMarkLowerBound(VDataSet& dataSet) const
{
    return GetMarkLowerBound(dataSet.GetCurveList(GetListCode()), CURVE_MARK_LEVEL);
}

std::uint64_t VCurve::GetLevelMarkUpperBound(VDataSet& dataSet) const
{
    return GetMarkUpperBound(dataSet.GetCurveList(GetListCode()), dataSet.GetFrameCount(), CURVE_MARK_LEVEL);
}

std::uint64_t VCurve::GetPlanMarkLowerBound(VDataSet& dataSet) const
{
    return GetMarkLowerBound(dataSet.GetCurveList(GetListCode()), CURVE_MARK_PLAN);
}

std::uint64_t VCurve::GetPlanMarkUpperBound(VDataSet& dataSet) const
{
    return GetMarkUpperBound(dataSet.GetCurveList(GetListCode()), dataSet.GetFrameCount(), CURVE_MARK_PLAN);
}

std::wstring VCurve::GetStatusText() const
{
    static const wchar_t* const texts[] = {L"Не оценивалась", L"Соответствует паспорту", L"Требует выправочных работ",
                                           L"Не соответствует установленной скорости",
                                           L"Неизвестный статус модели"};
    // A status outside 0 to 4 falls back to the first text, not to the one for an unknown status.
    // The order of the texts is tied to the status numbers.
    return texts[status >= 0 && status < 5 ? status : 0];
}
