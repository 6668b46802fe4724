/*
 * Computes anp and psi over curve sections and builds overstep records from them. Free functions
 * choose the speed and the measuring channels for a train category and reduce the samples to a
 * mean, a peak or a series of windows. The record constructors first take positions, then the set
 * speeds, and copy these into the restriction. Where a condition is exceeded, most of them lower
 * only the restriction, step by step, until the recomputed value passes. The set speeds stay
 * untouched, because comparing the two afterwards decides which comments are added.
 */
#include "calclib/oversteps/anpoversteps.h"

#include "baselib/text/classicformat.h"
#include "calclib/derived/speedbase.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/normlookups.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "baselib/stats/medianaccumulator.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <locale>

namespace {

// The switch exemption covers sections shorter than this on radii below SWITCH_RADIUS.
constexpr double SWITCH_SECTION_LENGTH = 30;
constexpr double SWITCH_RADIUS = 350;
// Longer sections take their radius from the course when USE_COURSE is on.
constexpr double COURSE_SECTION_LENGTH = 20;
// Handed to DecreaseSpeed by each lowering loop. A smaller step finds a finer restriction at the
// cost of more recomputations.
constexpr std::int32_t SPEED_STEP = 5;

// The samples' coordinates span |first - last|.
double SectionSpan(const VCurveCalc& section)
{
    return std::fabs(section.Front().GetCoordinate() - section.Back().GetCoordinate());
}

} // namespace

// Gives the speed that anp is computed with at a coordinate. The debug option selects the speed at
// the point itself (1) or the ramped speed (2); any other setting takes the lowest speed over the
// working plan segment around the point, so one slow stretch sets the speed for the whole segment.
std::int32_t GetAnpSpeed(double x, VSpeedCategory category, const VSituation& situation)
{
    switch (DebugOptionValue<debugtags::SPEED_CHANGE_ALGORITHM>())
    {
    case 1:
        return situation.GetSpeeds(x).GetSpeed(category);
    case 2:
        return situation.GetRampedSpeed(category, x);
    default:
    {
        // Outside the working plan zero line the speed at the coordinate itself.
        const VInterval segment = situation.GetWorkPlanSegmentRange(x);
        if (segment.IsEmpty())
            return situation.GetSpeeds(x).GetSpeed(category);
        return situation.GetMinSpeedsInRange(segment.lower, segment.upper).GetSpeed(category);
    }
    }
}

bool UsesSpeedBase(VSpeedCategory category)
{
    // A bit per category: asked for every sample of a curve and every kind of train.
    constexpr std::uint32_t categories = 1u << SPEED_TARVEL | 1u << SPEED_VELTON | 1u << SPEED_MIRENA |
                                         1u << SPEED_NORIDA | 1u << SPEED_NORIDA_TILTING |
                                         1u << SPEED_ORVEN_EXPRESS | 1u << SPEED_TALGO | 1u << SPEED_EXPERIMENTAL;
    // The range check must stay in front, because shifting a 32-bit value by 32 or more is
    // undefined. Categories outside the mask answer false.
    return category < 32 && ((categories >> category) & 1u) != 0;
}

double GetSampleAnp(const VCurveSample& sample, VSpeedCategory category, double speed)
{
    // This choice of channels must match the one in IsUsableSample and GetAnpTerms; otherwise a
    // sample would be checked on one pair of channels and computed from the other.
    if (UsesSpeedBase(category))
        return CalcAnp(speed, sample.GetSpeedCurvature().value, sample.GetSpeedLevel().value);
    return CalcAnp(speed, sample.GetThirdCurvature().value, sample.GetThirdLevel().value);
}

bool IsUsableSample(const VCurveSample& sample, VSpeedCategory category)
{
    if (UsesSpeedBase(category))
        return !sample.GetSpeedCurvature().corrupt && !sample.GetSpeedLevel().corrupt;
    return !sample.GetThirdCurvature().corrupt && !sample.GetThirdLevel().corrupt;
}

double GetCurveSign(const VCurveCalc& section)
{
    // Multiplying anp by this sign lets curves of both directions be held against the same
    // positive norm. A mean of exactly zero counts as positive, so the factor is never 0.
    return section.GetMeanCurvature() >= 0 ? 1.0 : -1.0;
}

namespace {

// What the mean anp needs of a usable sample that has a speed of its own.
struct VAnpTerm
{
    double curvature;
    double level;
    // The speed GetAnpSpeed gives at the sample, before any cap; only speeds that pass IsSpeedSet
    // get here.
    std::int32_t speed;
};

// The terms of the section's samples in order. Gathered once, they spare the speed lowering loop
// a walk over the whole samples and a speed look-up per sample at every step. The same walk counts
// the good samples into good when asked.
std::vector<VAnpTerm> GetAnpTerms(const VCurveCalc& section, VSpeedCategory category, const VSituation& situation,
                                  std::size_t* good = nullptr)
{
    const bool speedBase = UsesSpeedBase(category);
    std::vector<VAnpTerm> terms;
    terms.reserve(section.Size());
    for (const VCurveSample& sample : section)
    {
        // Counted before the checks below skip anything, so the count can be compared with the
        // full size of the section.
        if (good != nullptr && IsGoodSample(sample))
            ++*good;
        if (!IsUsableSample(sample, category))
            continue;
        const std::int32_t own = GetAnpSpeed(sample.GetCoordinate(), category, situation);
        // A sample without a set speed is left out entirely, so it does not pull the mean towards
        // zero.
        if (!IsSpeedSet(own))
            continue;
        const VPoint& curvature = speedBase ? sample.GetSpeedCurvature() : sample.GetThirdCurvature();
        const VPoint& level = speedBase ? sample.GetSpeedLevel() : sample.GetThirdLevel();
        terms.push_back({curvature.value, level.value, own});
    }
    return terms;
}

double MeanAnp(const std::vector<VAnpTerm>& terms, double sign, std::optional<std::int32_t> cap)
{
    double total = 0;
    for (const VAnpTerm& term : terms)
    {
        // The cap only slows samples down: with a cap of 80, own speeds of 100 and 60 are computed
        // as 80 and 60.
        const std::int32_t speed = cap ? std::min(*cap, term.speed) : term.speed;
        total += sign * CalcAnp(speed, term.curvature, term.level);
    }
    // Without terms the mean is 0 rather than a division by zero. Rounding comes after averaging,
    // so single terms keep their full precision.
    return terms.empty() ? 0.0 : RoundTo(total / static_cast<double>(terms.size()), 2);
}

} // namespace

double GetAverageAnp(const VCurveCalc& section, VSpeedCategory category, std::optional<std::int32_t> cap,
                     const VSituation& situation)
{
    // Gathers the terms anew on each call. Code that tries many caps on one section should gather
    // them once and call MeanAnp, as the averaging overstep does.
    return MeanAnp(GetAnpTerms(section, category, situation), GetCurveSign(section), cap);
}

// Walks the section once and keeps the largest signed anp together with its coordinate. The caller
// supplies the speed, either each sample's own or one trial speed for all of them, and may limit
// the search to a range. When no sample beats the initial peak, that initial value is returned.
VAnpPeak FindLargestAnp(const VCurveCalc& section, VSpeedCategory category,
                        const std::function<std::int32_t(const VCurveSample&)>& speedAt,
                        const std::optional<VInterval>& range)
{
    const double sign = GetCurveSign(section);
    VAnpPeak peak;
    for (const VCurveSample& sample : section)
    {
        if (!IsUsableSample(sample, category) || (range && !range->Contains(sample.GetCoordinate())))
            continue;
        const std::int32_t speed = speedAt(sample);
        if (!IsSpeedSet(speed))
            continue;
        // Rounding happens before the comparison, so 0.701 followed by 0.704 is a tie at 0.70 and
        // the earlier sample keeps the peak.
        const double anp = RoundTo(sign * GetSampleAnp(sample, category, speed), 2);
        if (anp > peak.anp)
            peak = {sample.GetCoordinate(), anp};
    }
    return peak;
}

// Slides a window along the section and records psi between its two end samples, placed at the
// middle of the window. The needed span depends on the speed at that middle. With a span of 20 and
// samples every 5 m from 0, the first record comes at sample 20 with middle 10, the next at 25
// with middle 15. A section shorter than the span gives no records.
std::vector<VPsiRecord> GetPsiWindows(const VCurveCalc& section, VSpeedCategory category,
                                      const std::function<std::int32_t(double)>& speedAt)
{
    const PSI_BASE base;
    std::vector<VPsiRecord> records;
    std::deque<const VCurveSample*> window;
    for (const VCurveSample& sample : section)
    {
        window.push_back(&sample);
        const double x1 = window.front()->GetCoordinate();
        const double x2 = window.back()->GetCoordinate();
        const double middle = (x1 + x2) / 2;
        const std::int32_t speed = speedAt(middle);
        if (std::fabs(x1 - x2) < base.GetValue(speed))
            continue;
        const double psi = CalcPsi(speed, GetSampleAnp(*window.front(), category, speed),
                                   GetSampleAnp(*window.back(), category, speed), x1, x2);
        // The magnitude is stored, so a rise and a fall of anp count alike and callers need only
        // look for the largest value.
        records.push_back({middle, RoundTo(std::fabs(psi), 2)});
        // Only the front sample goes, so each further sample can close a window of its own and
        // neighbouring windows overlap.
        window.pop_front();
    }
    return records;
}

VAnpAverageOverstep::VAnpAverageOverstep(const VCurveCalc& section, VSpeedCategory category,
                                         const VSituation& situation)
    : category(category)
{
    TakeSectionPositions(section, situation);
    // The ends are put in order first, since the start may have the larger coordinate.
    speeds = situation.GetSpeedsInRange(std::min(start, end), std::max(start, end));
    std::size_t goodSamples = 0;
    // The terms serve both the value and every pass of the lowering loop below, which changes
    // nothing but the cap.
    const std::vector<VAnpTerm> terms = GetAnpTerms(section, category, situation, &goodSamples);
    const double sign = GetCurveSign(section);
    value = MeanAnp(terms, sign, std::nullopt);
    length = std::ceil(std::fabs(end - start));
    type = TYPE;
    restriction = speeds;
    Bind(situation);
    // Must follow Bind, which supplies the passport radius from the situation.
    norma = GetAnpAverageNorm(category, passportRadius);

    // All three parts are needed: a switch section of 25 m with radius 300 is exempt, one of 30 m
    // is not. Exemption skips the lowering and the close-to-unsafe mark; value and norm are
    // recorded all the same.
    const bool exempt = onSwitch && SectionSpan(section) < SWITCH_SECTION_LENGTH &&
                        GetCurveSectionRadius(section, situation) < SWITCH_RADIUS;
    if (!exempt && speeds.HasSpeed(category))
    {
        const VAnpAverageCondition average(category, passportRadius);
        if (average.Test(value, length))
        {
            // Each pass caps the samples at the current restriction and tests the new mean. If 80
            // and 75 still exceed and 70 does not, 70 stays; the loop also ends when the speed
            // reaches 0.
            while (restriction.GetSpeed(category) > 0 &&
                   average.Test(std::fabs(MeanAnp(terms, sign, restriction.GetSpeed(category))), length))
                restriction.DecreaseSpeed(category, SPEED_STEP);
            // Has to run after the lowering, because it uses the final restriction to choose the
            // samples.
            MoveCentre(section, situation);
        }
        else if (VAnpCloseToUnsafeCondition(category, passportRadius).Test(value, length))
            MarkCloseToUnsafe(true);
    }
    if (!restriction.IsDefined() || !restriction.HasLowerSpeed(speeds))
        AddComment(SpeedCategoryName(category));
    if (DetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
    if (!IsSectionValid(goodSamples, section.Size(), 50))
    {
        Exclude(L"Сбой аппаратуры");
        AddComment(L"сбой");
    }
}

std::wstring VAnpAverageOverstep::GetValueText() const
{
    return TwoDecimalsText(GetValue());
}

// Moves the centre to the median coordinate of the samples whose own speed is above the
// restriction, the part of the curve it really slows. With a restriction of 70 and speeds of 60 at
// 100 and 110 but 80 at 120, 130 and 140, the centre becomes 130. If no sample is faster, the
// midpoint of the section is used.
void VAnpAverageOverstep::MoveCentre(const VCurveCalc& section, const VSituation& situation)
{
    const std::int32_t limit = restriction.GetSpeed(category);
    VMedianAccumulator median;
    for (const VCurveSample& sample : section)
        if (GetAnpSpeed(sample.GetCoordinate(), category, situation) > limit)
            median.Put(sample.GetCoordinate());
    absCoord = median.GetCount() > 0 ? median.GetMedian()
                                     : (section.Front().GetCoordinate() + section.Back().GetCoordinate()) / 2;
    // The way coordinate is derived from the centre and must be read again once that has moved.
    wayCoord = situation.GetRealCoord(Round(absCoord));
}

VAnpAverageGroupOverstep::VAnpAverageGroupOverstep(const VOverstepSeries& series, const VSituation& situation)
    : VGroupOverstep(series)
{
    // The series must have at least one member, as front, back and the maximum are dereferenced
    // unchecked.
    const VBasicOverstep& first = *members.front();
    const VBasicOverstep& last = *members.back();
    // The member with the largest coordinate represents the group, whichever way the series runs;
    // on a tie it is the first one. Position, value and administrative index come from it.
    const VBasicOverstep& chosen = **std::max_element(
        members.begin(), members.end(),
        [](const auto& a, const auto& b) { return a->GetAbsCoord() < b->GetAbsCoord(); });
    start = first.GetAbsCoord();
    end = last.GetAbsCoord();
    startDpp = first.GetDpp();
    startLatitude = first.GetLatitude();
    startLongitude = first.GetLongitude();
    startAltitude = first.GetAltitude();
    endDpp = last.GetDpp();
    endLatitude = last.GetLatitude();
    endLongitude = last.GetLongitude();
    endAltitude = last.GetAltitude();
    absCoord = chosen.GetAbsCoord();
    dpp = chosen.GetDpp();
    pprKadrCode = chosen.GetPprKadrCode();
    pprFileCode = chosen.GetPprFileCode();
    latitude = chosen.GetLatitude();
    longitude = chosen.GetLongitude();
    altitude = chosen.GetAltitude();
    wayCoord = situation.GetRealCoord(Round(absCoord));
    value = chosen.GetValue();
    // Measured between the centres of the first and last members, not their outer ends, so a group
    // of one has length 0.
    length = std::fabs(start - end);
    type = TYPE;
    adminIndex = chosen.GetAdminIndex();
}

bool VAnpAverageGroupOverstep::HasRestriction() const
{
    return std::any_of(members.begin(), members.end(), [](const auto& member) {
        return member->IsOfCode(VAnpAverageOverstep::TYPE) && member->HasRestriction();
    });
}

int VAnpAverageGroupOverstep::GetPenalty() const
{
    // One restricted member of the averaging type is enough for the full 50; further ones add
    // nothing, and an excluded group costs nothing.
    return !IsExcluded() && HasRestriction() ? 50 : 0;
}

VAnpRunOverstep::VAnpRunOverstep(const VExcess& run, VSpeedCategory category, std::uint32_t code,
                                 const VSituation& situation)
    : category(category)
{
    TakeSamplePositions(run.GetPoints().at(0), run.GetCentrePoint(), run.GetPoints().back());
    // Must stay below TakeSamplePositions, which takes these codes from the centre sample.
    pprKadrCode = pprFileCode = 0;
    absCoord = run.GetCentrePoint().coordinate;
    // Lookups use the centre rounded to whole units, while absCoord itself keeps its fraction.
    const double x = Round(absCoord);
    wayCoord = situation.GetRealCoord(x);
    value = leftValue = rightValue = RoundTo(run.GetMaxValue(), 2);
    length = std::ceil(std::fabs(end - start));
    type = code;
    speeds = situation.GetSpeeds(x);
    restriction = speeds;
    // Bound here in the base, so that derived constructors can already use the passport radius and
    // subgrade mark.
    Bind(situation);
}

std::wstring VAnpRunOverstep::GetValueText() const
{
    return TwoDecimalsText(GetValue());
}

void VAnpRunOverstep::LowerWhile(const std::function<bool(std::int32_t)>& exceeds)
{
    // The first speed tried is the set speed itself, so nothing is lowered if the recomputed value
    // is within the norm there.
    while (restriction.GetSpeed(category) > 0 && exceeds(restriction.GetSpeed(category)))
        restriction.DecreaseSpeed(category, SPEED_STEP);
}

void VAnpRunOverstep::AddCategoryComments()
{
    if (!restriction.IsDefined() || !restriction.HasLowerSpeed(speeds))
        AddComment(SpeedCategoryName(category));
    if (DetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
}

VAnpHorizontalOverstep::VAnpHorizontalOverstep(const boost::shared_ptr<VExcess>& run, const VCurveCalc& section,
                                               VSpeedCategory category, const VSituation& situation)
    : VAnpRunOverstep(*run, category, TYPE, situation)
{
    // Three radii take part: the passport radius gives the stored norm, the zero line radius
    // decides whether lowering starts, and the radius at the centre gives the norm that ends it.
    norma = GetAnpNorm(category, passportRadius);
    const double x = Round(absCoord);
    if (speeds.HasSpeed(category) &&
        VAnpHorizontalCondition(category, situation.GetZeroLineRadius(x)).Test(value, length))
    {
        const VInterval range = run->GetCoordinateInterval();
        const double norm = GetAnpNorm(category, situation.GetRadius(x));
        // Every sample is computed at the same trial speed instead of its own, and only samples
        // inside the run count, so peaks elsewhere in the section do not lower this restriction.
        LowerWhile([&](std::int32_t speed) {
            const VAnpPeak peak =
                FindLargestAnp(section, category, [speed](const VCurveSample&) { return speed; }, range);
            return std::fabs(peak.anp) > norm;
        });
    }
    AddCategoryComments();
}

VPsiOverstep::VPsiOverstep(const boost::shared_ptr<VExcess>& run, const VCurveCalc& section,
                           VSpeedCategory category, const VSituation& situation)
    : VAnpRunOverstep(*run, category, TYPE, situation)
{
    if (speeds.HasSpeed(category) && VPsiCondition(category).Test(value, length))
    {
        const VInterval range = run->GetCoordinateInterval();
        const double norm = GetPsiNorm(category);
        // The windows are rebuilt for each trial speed, because the speed changes both the anp
        // values and the span a window needs. A window counts when its middle lies inside the run;
        // if none does, the largest stays 0.
        LowerWhile([&](std::int32_t speed) {
            double largest = 0;
            for (const VPsiRecord& record : GetPsiWindows(section, category, [speed](double) { return speed; }))
                if (range.Contains(record.coordinate))
                    largest = std::max(largest, record.psi);
            return largest > norm;
        });
    }
    AddCategoryComments();
}

VAnpOverstepOldBase::VAnpOverstepOldBase(const VCurveCalc& section, VSpeedCategory category,
                                         const VOverstepCondition& condition, const VSituation& situation)
{
    const VAnpPeak peak = FindLargestAnp(section, category, [&](const VCurveSample& sample) {
        return GetAnpSpeed(sample.GetCoordinate(), category, situation);
    });
    TakeSectionPositions(section, situation);
    // Replaces the section's ends and centre with the peak's coordinate, so it must follow
    // TakeSectionPositions. The length below therefore comes from the samples' span, as end minus
    // start is now 0.
    start = end = absCoord = peak.coordinate;
    const double x = Round(absCoord);
    wayCoord = situation.GetRealCoord(x);
    speeds = situation.GetSpeeds(x);
    value = leftValue = rightValue = RoundTo(std::fabs(peak.anp), 2);
    // Rounded down, unlike the other records here: a span of 24.7 gives 24.
    length = std::floor(SectionSpan(section));
    type = TYPE;
    restriction = speeds;
    if (speeds.HasSpeed(category) && condition.Test(value, length))
    {
        while (restriction.GetSpeed(category) > 0)
        {
            const std::int32_t speed = restriction.GetSpeed(category);
            const VAnpPeak atSpeed =
                FindLargestAnp(section, category, [speed](const VCurveSample&) { return speed; });
            // The trial peak is searched over the whole section and tested with the unchanged
            // length, so only the speed differs between passes.
            if (!condition.Test(atSpeed.anp, length))
                break;
            restriction.DecreaseSpeed(category, SPEED_STEP);
        }
    }
    if (!restriction.IsDefined() || !restriction.HasLowerSpeed(speeds))
        AddComment(L"?");
    // Bind is not called in this constructor, so direction and orientation are copied directly.
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

// The condition is a temporary that lives only until the base constructor returns; the base may
// use it there but must not keep a reference.
VAnpOverstepOld::VAnpOverstepOld(const VCurveCalc& section, const VSituation& situation)
    : VAnpOverstepOldBase(section, SPEED_PASSENGER, VAnpConditionOld(), situation)
{
}

VAnpOverstepTalgo::VAnpOverstepTalgo(const VCurveCalc& section, const VSituation& situation)
    : VAnpOverstepOldBase(section, SPEED_TALGO, VAnpConditionTalgo(), situation)
{
}

VPsiOverstepOldBase::VPsiOverstepOldBase(const VCurveCalc& section, VSpeedCategory category,
                                         const VSituation& situation)
{
    TakeSectionPositions(section, situation);
    const double x = Round(absCoord);
    speeds = situation.GetSpeeds(x);
    // Each window takes the speed at its own middle. A section too short for any window leaves the
    // value at 0.
    double largest = 0;
    for (const VPsiRecord& record : GetPsiWindows(section, category, [&](double at) {
             return GetAnpSpeed(at, category, situation);
         }))
        largest = std::max(largest, record.psi);
    value = leftValue = rightValue = largest;
    length = std::ceil(std::fabs(end - start));
    type = TYPE;
    // Stays equal to the set speeds, as this constructor tests no condition and lowers nothing.
    restriction = speeds;
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

VPsiOverstepOld::VPsiOverstepOld(const VCurveCalc& section, const VSituation& situation)
    : VPsiOverstepOldBase(section, SPEED_PASSENGER, situation)
{
}

// This category is in the mask of UsesSpeedBase, so psi comes from the speed curvature and level;
// the passenger variant above reads the third ones.
VPsiOverstepTalgo::VPsiOverstepTalgo(const VCurveCalc& section, const VSituation& situation)
    : VPsiOverstepOldBase(section, SPEED_TALGO, situation)
{
}
