/*
 * Turns curve sections, profile runs, kilometre extents and live frames into service records,
 * filling nearly every field in the constructors from the measured input and a VSituation. Each
 * constructor settles absCoord first and derives wayCoord from its rounded value; where Bind is
 * called, it comes after position, speeds and values are set. Penalty, severity and visibility are
 * instead worked out when asked for. The fallback detector is the one part that carries state from
 * call to call: it watches the kilometre index of incoming frames and queues a record when that
 * changes.
 */
#include "calclib/oversteps/serviceoversteps.h"

#include "baselib/text/classicformat.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/normlookups.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/situation/situation.h"

#include "baselib/core/exception.h"
#include "baselib/math/numeric.h"
#include "baselib/stats/runningvariance.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <locale>

namespace {

// Halfway between the end coordinates, not the middle sample, so uneven sample spacing does not
// shift it. The section must not be empty.
double Middle(const VCurveCalc& section)
{
    return (section.Front().GetCoordinate() + section.Back().GetCoordinate()) / 2;
}

// Sorts the two ends, because a ride against the kilometres yields falling coordinates and the
// callers compare lower with upper.
VInterval Extent(const VCurveCalc& section)
{
    const double first = section.Front().GetCoordinate();
    const double last = section.Back().GetCoordinate();
    return VInterval(std::min(first, last), std::max(first, last), true, true);
}

// |round(m + 1.5 s)| of the side wear samples not marked corrupt; 0 when there is none. Taken in
// one walk over the samples, without a copy of a long curve's wear points.
double WearEstimate(const VCurveCalc& section)
{
    double sum = 0;
    std::size_t count = 0;
    VRunningVariance variance;
    for (const VCurveSample& sample : section)
    {
        const VPoint wear = sample.GetSideWear();
        // A corrupt sample must stay out of the sum, the count and the variance alike, or the mean
        // and the spread would describe different sets.
        if (wear.corrupt)
            continue;
        sum += wear.value;
        ++count;
        variance.Put(wear.value);
    }
    // Leaving here keeps the division below from running with a count of 0.
    if (count == 0)
        return 0;
    // A wear value that is not a number gives no estimate either.
    const double mean = sum / static_cast<double>(count);
    if (std::isnan(mean))
        return 0;
    return std::fabs(Round(mean + 1.5 * std::sqrt(variance.GetVariance())));
}

} // namespace

VCurveInfoOverstep::VCurveInfoOverstep(const VCurveCalc& plan, const VCurveCalc& level,
                                       const VSituation& situation)
{
    const VInterval planExtent = Extent(plan);
    const VInterval levelExtent = Extent(level);
    const double lower = std::max(planExtent.lower, levelExtent.lower);
    const double upper = std::min(planExtent.upper, levelExtent.upper);
    // Plan 100 to 300 and level 120 to 340 share 120 to 300, giving 210. Plan 100 to 200 and level
    // 250 to 300 give lower 250 above upper 200, so the plan's own middle, 150, is taken.
    const double centre = lower <= upper ? (lower + upper) / 2 : (planExtent.lower + planExtent.upper) / 2;
    Fill(plan, Middle(level), situation);
    // Fill has just written the plan's ends and length, so these assignments must follow it. The
    // speeds it took still cover the whole plan section.
    start = end = absCoord = centre;
    length = 0;
    wayCoord = situation.GetRealCoord(Round(absCoord));
    Bind(situation);
}

VCurveInfoOverstep::VCurveInfoOverstep(const VCurveCalc& plan, const VSituation& situation)
{
    Fill(plan, Middle(plan), situation);
    // The middle by sample count: of four samples it is the third, at index 2.
    absCoord = plan.At(plan.Size() / 2).GetCoordinate();
    wayCoord = situation.GetRealCoord(Round(absCoord));
    Bind(situation);
}

void VCurveInfoOverstep::Fill(const VCurveCalc& plan, double levelMiddle, const VSituation& situation)
{
    const VCurveSample& first = plan.Front();
    const VCurveSample& last = plan.Back();
    TakeSamplePositions(first.GetSpeedCurvature(), plan.At(plan.Size() / 2).GetSpeedCurvature(),
                        last.GetSpeedCurvature());
    start = first.GetCoordinate();
    end = last.GetCoordinate();
    // Rounded up to whole metres, so 120.2 becomes 121; the absolute value serves falling
    // coordinates.
    length = std::ceil(std::fabs(end - start));
    const VInterval extent = Extent(plan);
    // Uses the sorted extent, since start may be greater than end here.
    speeds = situation.GetSpeedsInRange(extent.lower, extent.upper);
    restriction = speeds;
    type = TYPE;

    radius = Round(GetCurveSectionRadius(plan, situation));
    // The curve's elevation: the larger end of the working level line's segment, also on a ramp.
    level = std::fabs(situation.GetWorkLevelMaxValue(levelMiddle));
    wear = WearEstimate(plan);
    AddComment((ClassicFormat(L"R:%1% H:%2% И:%3%") % radius % level % wear).str());
}

std::wstring VCurveInfoOverstep::GetMText() const
{
    return (ClassicFormat(L"%1% %2% %3%") % wayCoord.m % GetOverstepShortName(GetCode()) % WriteComments()).str();
}

VSummaryCurveOverstep::VSummaryCurveOverstep(const VOverstepSeries& oversteps, const VSituation& situation)
    : oversteps(oversteps)
{
    // Must come before the search and the front and back accesses below, which all dereference a
    // member.
    if (oversteps.empty())
        throw OUT_OF_BOUNDS_ERROR;
    // The representative is the one furthest along, the first of equals.
    const VBasicOverstep& r = **std::max_element(
        oversteps.begin(), oversteps.end(),
        [](const auto& a, const auto& b) { return a->GetAbsCoord() < b->GetAbsCoord(); });
    // First and last go by list order, while r goes by coordinate; with falling coordinates r can
    // be the first member.
    const VBasicOverstep& f = *oversteps.front();
    const VBasicOverstep& b = *oversteps.back();
    start = f.GetStart();
    end = b.GetEnd();
    dpp = r.GetDpp();
    startDpp = f.GetDpp();
    endDpp = b.GetDpp();
    pprKadrCode = r.GetPprKadrCode();
    pprFileCode = r.GetPprFileCode();
    latitude = r.GetLatitude();
    longitude = r.GetLongitude();
    altitude = r.GetAltitude();
    time = r.GetTime();
    startLatitude = f.GetLatitude();
    startLongitude = f.GetLongitude();
    startAltitude = f.GetAltitude();
    endLatitude = b.GetLatitude();
    endLongitude = b.GetLongitude();
    endAltitude = b.GetAltitude();
    absCoord = r.GetAbsCoord();
    wayCoord = situation.GetRealCoord(Round(absCoord));
    length = std::fabs(start - end);
    type = TYPE;
    speeds = situation.GetMinSpeedsInRange(start, end);
    restriction = speeds;
    adminIndex = r.GetAdminIndex();
}

int VSummaryCurveOverstep::GetPenalty() const
{
    if (IsExcluded())
        return 0;
    // Counts the members that have the code and also meet the given condition.
    const auto count = [this](std::uint32_t code, const auto& holds) {
        return std::count_if(oversteps.begin(), oversteps.end(),
                             [&](const auto& o) { return o->IsOfCode(code) && holds(*o); });
    };
    const auto restricts = [](const VBasicOverstep& o) { return o.HasRestriction(); };
    const auto severe = [](const VBasicOverstep& o) { return o.GetSeverity() == 3; };
    // Two restricting members of code 59, one of code 105 and three of code 76 with severity 3
    // give 2 + 1 + 1 = 4 units, hence 200 points.
    const auto units = count(59, restricts) + count(105, restricts) + (count(76, severe) > 0 ? 1 : 0) +
                       (count(57, restricts) > 0 ? 1 : 0) + (count(58, restricts) > 0 ? 1 : 0);
    return static_cast<int>(50 * units);
}

VProfileOverstep::VProfileOverstep(const VExcess& run, const VPoint& startPoint, const VPoint& endPoint,
                                   const VSituation& situation)
{
    const VPoint& centre = run.GetCentrePoint();
    TakeSamplePositions(startPoint, centre, endPoint);
    absCoord = centre.coordinate;
    wayCoord = situation.GetRealCoord(Round(absCoord));
    leftValue = run.GetMaxValue();
    rightValue = run.GetMinValue();
    // The larger deviation, the minimum on a tie.
    value = std::fabs(Round(std::fabs(leftValue) > std::fabs(rightValue) ? leftValue : rightValue));
    // Nothing else in this constructor assigns start or end, so TakeSamplePositions has to run
    // before this.
    length = std::ceil(std::fabs(start - end));
    type = TYPE;
    speeds = situation.GetSpeeds(Round(absCoord));
    restriction = speeds;
    Bind(situation);

    // Degree 2 is tried first, so a run that passes both conditions gets only the mark of degree
    // 2.
    if (VJaggyProfileCondition(2, speeds).Test(value, length))
        AddComment(L"П");
    else if (VJaggyProfileCondition(1, speeds).Test(value, length))
        AddComment(L"В");
    else
        MarkCloseToUnsafe(true);
    if (NormDetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
}

// Tests the conditions anew at each call instead of reading the mark set at construction, in the
// same order, so degree 2 wins.
int VProfileOverstep::GetSeverity() const
{
    if (IsExcluded())
        return 0;
    if (VJaggyProfileCondition(2, GetSpeeds()).Test(GetValue(), GetLength()))
        return 4;
    if (VJaggyProfileCondition(1, GetSpeeds()).Test(GetValue(), GetLength()))
        return 3;
    return 0;
}

VKmServiceOverstep::VKmServiceOverstep(double start, double end, double centre, std::uint32_t code,
                                       const VSituation& situation)
{
    // The parameters hide the members of the same name, hence the explicit this. The later
    // fabs(start - end) reads the parameters, which hold the same values.
    this->start = start;
    this->end = end;
    absCoord = centre;
    wayCoord = situation.GetRealCoord(Round(absCoord));
    time = situation.GetRideStartTime();
    length = std::fabs(start - end);
    type = code;
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

// Taking the larger end makes the order of the two irrelevant: 5000 and 6000 give 5999 either way.
VKmCorruptOverstep::VKmCorruptOverstep(double start, double end, const VSituation& situation)
    : VKmServiceOverstep(start, end, std::max(start, end) - 1, TYPE, situation)
{
}

// From 5000 to 5008 the record sits at 5004, and exactly 10 m still takes the middle; from 5000 to
// 5011 it sits at 5010.
VKmNoSpeedsOverstep::VKmNoSpeedsOverstep(double start, double end, const VSituation& situation)
    : VKmServiceOverstep(start, end, std::fabs(start - end) > 10 ? std::max(start, end) - 1 : (start + end) / 2,
                         TYPE, situation)
{
}

VFallbackOverstep::VFallbackOverstep(double coordinate, std::uint32_t typeCode, int group,
                                     const VSituation& situation)
    : group(group)
{
    start = end = absCoord = coordinate;
    wayCoord = situation.GetRealCoord(Round(absCoord));
    type = typeCode;
}

bool VFallbackOverstep::IsVisible() const
{
    return NormDetectOptions().GetOption(L"SHOW_FALLBACK_OVERSTEPS").IsYes();
}

void VFallbackOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VSituation& situation = CurrentSituation();
    const double x = frame->absCoord;
    // The index of every frame passes through the tracker, and a frame that leaves it unchanged
    // queues nothing.
    if (kmWatch.Put(situation.GetKmIndex(x)))
        outputQueue.push_back(boost::make_shared<VFallbackOverstep>(x, typeCode, group, situation));
}
