/*
 * Turns runs of level or cant samples into oversteps with a value, a length, speeds and a speed
 * restriction. The run-based constructors follow one path: the position comes from the run, the
 * value and length from its samples, the speeds from the situation at the resulting coordinate,
 * and Bind runs before the flags it may affect are used. The restriction starts as the set speeds
 * and is then lowered by the norms, or the overstep is marked as close to unsafe. Level kinds that
 * can grow keep their run and are filled again from it, the others read it once. Cant summaries
 * take their fields from finished oversteps, and control values from a section of samples.
 */
#include "calclib/oversteps/leveloversteps.h"

#include "baselib/math/numeric.h"
#include "baselib/signal/excess.h"
#include "baselib/tables/closetoupper.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/norms/runninginconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The length of a run-based kind: at least one metre.
double RunLength(double start, double end)
{
    // The absolute difference makes the length the same for both directions of travel. A run of a
    // single sample, with start equal to end, still gets 1 m.
    return std::max(RoundMetres(std::fabs(end - start)), 1.0);
}

double LargestAbsValue(const VExcess& run)
{
    // Both ends of the range are needed because the samples are signed: a run from -18 to 5 gives
    // 18. The sign is lost here.
    return std::max(std::fabs(run.GetMaxValue()), std::fabs(run.GetMinValue()));
}

// Reason codes of temporary restrictions after track works.
bool IsRunningInReason(std::int32_t code)
{
    // Codes 2 and 8 are absent from the list and give false, like any other unlisted code.
    switch (code)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
        return true;
    default:
        return false;
    }
}

// The level of degree 4 at the speeds while they are above 0.
std::function<bool(const VSpeeds&)> Degree4Holds(double value, double length)
{
    // The captures are copies because the returned function outlives the parameters. At a top
    // speed of 0 it is false whatever the level, which gives a search that lowers speeds while it
    // holds a place to stop.
    return [value, length](const VSpeeds& s) {
        return s.GetMaxSpeed() > 0 && VLevelCondition(4, s).Test(value, length);
    };
}

// The length of the zero line's segment at x when that segment is constant zero, else the extent.
double ZeroSegmentLength(std::int32_t segmentType, double segmentLength, double extent)
{
    return segmentType == 1 ? segmentLength : extent;
}

} // namespace

// The type and degree are set before Evaluate because the restriction steps and the close-to-upper
// tests in it branch on the degree.
VLevelOverstep::VLevelOverstep(const boost::shared_ptr<VExcess>& run, std::uint64_t degree,
                               const VSituation& situation)
    : run(run)
{
    type = 9;
    this->degree = degree;
    Evaluate(situation);
}

void VLevelOverstep::Evaluate(const VSituation& situation)
{
    // The position comes first: the speeds below are looked up at GetAbsCoord. Value and length
    // must also be ready before the restriction steps, which test them.
    VRunPosition::Apply(*this, *run, situation);
    // The value is rebuilt from the samples on each evaluation, so a correction made by
    // RestrictUnderOthers is not added a second time when the run has grown.
    value = RoundLevelValue(LargestAbsValue(*run));
    length = RunLength(start, end);
    speeds = situation.GetSpeeds(GetAbsCoord());
    tempSpeeds = situation.GetTempSpeeds(GetAbsCoord());
    restriction = speeds;
    Bind(situation);
    if (NormDetectOptions().IsInstruction617())
        RestrictUnder617();
    else
        RestrictUnderOthers(situation);
}

void VLevelOverstep::RestrictUnder617()
{
    // The three lowering steps run in sequence, each starting from the restriction the previous
    // one left. The result therefore meets the degree 4, test run and bridge conditions that apply
    // together.
    if (degree == 4)
        restriction = StepDownWhile(restriction, Degree4Holds(value, length));
    if (testRunKind != 0)
        RestrictForTestRun(
            [this](const VSpeeds& s) { return VLevelConditionTestRun(s, testRunKind, 0).Test(value, length); });
    if (onBridge)
    {
        AddComment(L"м");
        if (degree >= 3)
            restriction = StepDownWhile(restriction, [this](const VSpeeds& s) {
                // On a bridge the speed goes down until the level is neither of degree 3 nor of
                // degree 4. Testing degree 3 alone would end the search too early where the level
                // falls in degree 4 only.
                return s.GetMaxSpeed() > 0 &&
                       (VLevelCondition(3, s).Test(value, length) || VLevelCondition(4, s).Test(value, length));
            });
    }
    // Asks whether one more millimetre would make it degree 4: a value of 24 is tested as 25. The
    // test uses the lowered restriction, so it has to follow the steps above.
    if (degree == 3 && VLevelCondition(4, restriction).Test(value + 1, length))
        closeToUpper = true;
    if (degree == 2)
    {
        // Unlike the degree 3 test, this one takes the norm row of the set speeds, not of the
        // restriction.
        const VInterval& row = FindLevelNormRow(2, speeds);
        closeToUpper = IsCloseToUpperOfDegree2(value, row);
    }
}

void VLevelOverstep::RestrictUnderOthers(const VSituation& situation)
{
    // A level that would close the track even at 15 km/h, once the working norm is put back, is
    // taken with that norm.
    const double xm = run->GetMaxCoordinate();
    // With a value of 30, a working norm of 80 and a working level of 75 at the run's maximum, the
    // corrected value is 35.
    const double corrected = value + situation.GetWorkLevelNorm(xm) - situation.GetWorkLevelValue(xm);
    if (VLevelCondition(4, VSpeeds(15, 15)).Test(corrected, 0))
    {
        // The replacement comes before the other steps, so the degree 4, running-in, bridge and
        // close-to-upper tests all see the corrected value. The "!" tells the reader that the
        // value differs from the measured one.
        value = corrected;
        AddComment(L"!");
    }
    if (degree == 4)
        restriction = StepDownWhile(restriction, Degree4Holds(value, length));
    if (IsRunningInReason(tempSpeedReason))
    {
        // Continues from the restriction degree 4 may already have lowered. The comment after it
        // is added for the reason code alone, even when the speed did not have to change.
        restriction = LowerBy5While(restriction, [this](const VSpeeds& s) {
            return VLevelConditionTestRun(s, testRunKind, 0).Test(value, length);
        });
        AddComment(L"о");
    }
    if (onBridge)
    {
        AddComment(L"м");
        // A result of -1 means that the value sets no bridge limit. With a limit of 40, speeds
        // whose maximum is 60 are stepped down until the maximum is 40 or less.
        const std::int32_t limit = FindSpeedLimitByValue(SPEED_LIMIT_LEVEL, value);
        if (limit != -1)
            restriction =
                StepDownWhile(restriction, [limit](const VSpeeds& s) { return s.GetMaxSpeed() > limit; });
    }
    // The leading :: selects the free function, whatever members the class has under that name. It
    // is given the set passenger and freight speeds, not the restriction.
    if (degree == 2)
        closeToUpper = ::IsCloseToUpper(VCloseToUpperKind::Level, value, length, speeds.GetSpeed(SPEED_PASSENGER),
                                        speeds.GetSpeed(SPEED_FREIGHT));
    if (subgradeMark != 0)
        AddComment(L"дз");
}

int VLevelOverstep::GetAmount() const
{
    // Degree 4 counts once however long it is. For other degrees a 25 m length gives 3 under 617
    // (2.5 rounded up), 1 under 436 (1.25) and 3 otherwise, since lround takes halves away from
    // zero. Short runs can count 0: 9 m under 436 is 0.45.
    if (degree == 4)
        return 1;
    const VDetectOptions& options = NormDetectOptions();
    if (options.IsInstruction617())
        return static_cast<int>(std::ceil(length / 10));
    if (options.IsInstruction436())
        return static_cast<int>(std::lround(length / 20));
    return static_cast<int>(std::lround(length / 10));
}

int VLevelOverstep::GetPenalty() const
{
    // The keys only choose the table and how length enters it; the degree and the other figures
    // are read from the overstep passed along.
    VTablePenaltyKeys keys;
    keys.table = PENALTY_LEVEL;
    keys.lengthRule = VPenaltyLengthRule::LEVEL;
    return GetTablePenalty(*this, keys);
}

std::wstring VLevelOverstep::GetExtraText() const
{
    return std::to_wstring(GetAmount());
}

// Only the run and type are set here. Recalculate must be called before the position, value or
// restriction is read.
VLevel150Overstep::VLevel150Overstep(const boost::shared_ptr<VExcess>& run) : run(run)
{
    type = 84;
}

void VLevel150Overstep::Recalculate(const VSituation& situation)
{
    VRunPosition::Apply(*this, *run, situation);
    value = Round(LargestAbsValue(*run));
    length = RunLength(start, end);
    speeds = situation.GetSpeeds(GetAbsCoord());
    restriction = speeds;
    norma = 150;
    Bind(situation);
    // Exactly one of two outcomes follows: the condition holds and every speed is limited to 0, or
    // the overstep is marked as close to unsafe and the restriction stays at the set speeds.
    if (VLevel150Condition(false).Test(value, length))
        restriction.Limit(0);
    else
        MarkCloseToUnsafe(true);
    if (NormDetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
}

void VLevel150Overstep::Join(const VLevel150Overstep& other, const VSituation& situation)
{
    // The samples go into the run this overstep shares, so other holders of the same pointer see
    // them as well. Recalculating afterwards is what brings position, value and length in line
    // with the longer run.
    run->AppendRun(*other.run);
    Recalculate(situation);
}

int VLevel150Overstep::GetPenalty() const
{
    return !IsExcluded() && HasRestriction() ? 100 : 0;
}

// The run is read here and not kept, so this kind cannot be filled again after the run grows. No
// norm is tested: whoever creates the object has already decided that the level is beyond the
// limit.
VLevel75Overstep::VLevel75Overstep(const VExcess& run, const VSituation& situation)
{
    VRunPosition::Apply(*this, run, situation);
    value = std::round(LargestAbsValue(run));
    length = RunLength(start, end);
    speeds = situation.GetSpeeds(GetAbsCoord());
    type = 85;
    restriction = speeds;
    norma = 75;
    Bind(situation);
    // The track is closed.
    restriction.Limit(0);
    if (NormDetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
}

int VLevel75Overstep::GetPenalty() const
{
    // The restriction is not asked for, because the constructor limits the speed to 0 in every
    // case.
    return IsExcluded() ? 0 : 100;
}

VLevelOnStraightOverstep::VLevelOnStraightOverstep(const VExcess& run, const VSituation& situation)
{
    VRunPosition::Apply(*this, run, situation);
    value = std::round(LargestAbsValue(run));
    // Rounded up with no lower bound, unlike RunLength: 4.2 m becomes 5, while a run of one point
    // has length 0.
    length = std::ceil(std::fabs(start - end));
    type = 10082;
    speeds = situation.GetSpeeds(GetAbsCoord());
    tempSpeeds = situation.GetTempSpeeds(GetAbsCoord());
    restriction = speeds;
    Bind(situation);
    MarkCloseToUnsafe(true);
}

VReverseLevelOverstep::VReverseLevelOverstep(const VExcess& run, const VSituation& situation)
{
    VRunPosition::Apply(*this, run, situation);
    // Signed, halves up: a reverse elevation of -40.5 mm is -40.
    value = Round(run.GetMaxValue());
    length = RunLength(start, end);
    speeds = situation.GetSpeeds(GetAbsCoord());
    type = 77;
    restriction = speeds;
    Bind(situation);
    // Both comparisons are strict and the larger limit comes first. The value -40 from the example
    // above therefore gives 15 km/h, not 0, and a run of exactly 5 m only gets the "?" however
    // large its value.
    if (std::fabs(value) > 40 && length > 5)
        restriction.Limit(0);
    else if (std::fabs(value) > 20 && length > 5)
        restriction.Limit(15);
    else
        AddComment(L"?");
    if (NormDetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
}

int VReverseLevelOverstep::GetPenalty() const
{
    return !IsExcluded() && HasRestriction() ? 100 : 0;
}

VPassportLevelOverstep::VPassportLevelOverstep(const VExcess& run, const VSituation& situation)
{
    VRunPosition::Apply(*this, run, situation);
    value = std::round(LargestAbsValue(run));
    const double extent = std::fabs(start - end);
    const double x = GetAbsCoord();
    // In this mode a constant-zero segment replaces the run's extent, and the shorter of the two
    // results is used. With an extent of 80.4 m, a constant passport segment of 35 m and a
    // measured line that is not constant, the length is 35; in the other mode it is 81.
    if (DebugOptionValue<debugtags::PASSPORT_LEVEL_LENGTH_CALUCLATION_METHOD>() == 1)
        length = std::ceil(std::min(
            ZeroSegmentLength(situation.GetPassportLevelSegmentType(x), situation.GetPassportLevelSegmentLength(x),
                              extent),
            ZeroSegmentLength(situation.GetLevelSegmentType(x), situation.GetWorkLevelSegmentLength(x), extent)));
    else
        length = std::ceil(extent);
    type = 76;
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    restriction = speeds;
    Bind(situation);
    if (!VPassportLevelCondition(speeds, 0).Test(value, length) || length < 20)
        MarkCloseToUnsafe(true);
}

VRailCantOverstep::VRailCantOverstep(const VExcess& run, std::int32_t railSide, const VSituation& situation,
                                     const VCantCodes& codes)
{
    // A cant steeper than 1/11 is judged by its steepest sample, else by its flattest.
    constexpr double steepCant = 100.0 / 11;
    VRunPosition::Apply(*this, run, situation);
    // Values are 100/n, so a larger number is a steeper cant and the boundary is about 9.09. A
    // maximum of 10 (1/10) is steep and is compared with 1/12; a run whose minimum is 1.43 (about
    // 1/70) is compared with 1/30, or with 1/60 when the working norm is above 85 mm.
    const bool steep = run.GetMaxValue() > steepCant;
    value = RoundTo(steep ? run.GetMaxValue() : run.GetMinValue(), 2);
    length = RunLength(start, end);
    const double x = GetAbsCoord();
    workLevelNorm = situation.GetWorkLevelNorm(x);
    Bind(situation);
    // Assigned after Bind, so the rail side passed in is the one that stays.
    side = railSide;
    const bool highLevel = workLevelNorm > 85;
    if (steep)
        norma = 100.0 / 12;
    else
        norma = highLevel ? 100.0 / 60 : 100.0 / 30;
    above85OffThread = highLevel && situation.GetRichSide(x) != railSide;
    // The ">85" codes exist for sides -1 and 1 only; another side takes its single code whatever
    // above85OffThread says.
    if (railSide == -1)
        type = above85OffThread ? codes.leftAbove85 : codes.left;
    else if (railSide == 1)
        type = above85OffThread ? codes.rightAbove85 : codes.right;
    else
        type = codes.other;
    speeds = situation.GetSpeeds(x);
    restriction = speeds;
    extraValue = run.GetMeanValue();
}

std::wstring VRailCantOverstep::GetValueText() const
{
    // The stored 100/n is divided back to a gradient: 5 becomes 0.05, which is 1/20.
    return FormatGradient(value / 100);
}

// The codes follow the field order of VCantCodes, so 10041 and 10042 are the ">85" ones.
// VSummaryCantingOverstep looks for these two among its members, so they must change together.
VCantingOverstep::VCantingOverstep(const VExcess& run, std::int32_t railSide, const VSituation& situation)
    : VRailCantOverstep(run, railSide, situation, {10039, 10041, 10040, 10042, 10006})
{
    MarkCloseToUnsafe(true);
    if (NormDetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
    if (above85OffThread)
        AddComment(L">85 мм");
}

int VCantingOverstep::GetAmount() const
{
    // The nearest number of fours: 1 m counts 0, 2 m counts 1 and 10 m counts 3.
    return static_cast<int>(std::lround(length / 4));
}

VNPKOverstep::VNPKOverstep(const VExcess& run, std::int32_t railSide, const VSituation& situation)
    : VRailCantOverstep(run, railSide, situation, {10076, 10078, 10077, 10079, 108})
{
    // The comment depends on the norm alone, so it also appears on the alignment rail, where the
    // plain code is used.
    if (workLevelNorm > 85)
        AddComment(L"H>85");
}

VCantSummaryOverstep::VCantSummaryOverstep(const std::deque<boost::shared_ptr<VRailCantOverstep>>& series,
                                           const VSituation& situation, const VCantSummaryCodes& codes)
{
    // The series must not be empty, since front and back are taken unchecked. The first member
    // supplies the start fields and the last one the end fields, which makes the coordinate order
    // of the series matter.
    const VRailCantOverstep& first = *series.front();
    const VRailCantOverstep& last = *series.back();
    start = first.GetStart();
    end = last.GetEnd();
    dpp = first.GetDpp();
    startDpp = first.GetStartDpp();
    endDpp = last.GetEndDpp();
    pprKadrCode = first.GetPprKadrCode();
    pprFileCode = first.GetPprFileCode();
    latitude = first.GetLatitude();
    longitude = first.GetLongitude();
    altitude = first.GetAltitude();
    startLatitude = first.GetStartLatitude();
    startLongitude = first.GetStartLongitude();
    startAltitude = first.GetStartAltitude();
    endLatitude = last.GetEndLatitude();
    endLongitude = last.GetEndLongitude();
    endAltitude = last.GetEndAltitude();
    // Has to be set before the way coordinate and the speeds, which are looked up through
    // GetAbsCoord.
    absCoord = std::min(first.GetAbsCoord(), last.GetAbsCoord());
    wayCoord = situation.GetRealCoord(GetAbsCoord());

    railSide = first.GetSide();
    // One member with the ">85" code is enough to make the whole summary ">85".
    const auto anyOfCode = [&series](std::uint32_t code) {
        return std::any_of(series.begin(), series.end(), [code](const auto& member) { return member->IsOfCode(code); });
    };
    if (railSide == -1)
        type = anyOfCode(codes.memberLeftAbove85) ? codes.leftAbove85 : codes.left;
    else if (railSide == 1)
        type = anyOfCode(codes.memberRightAbove85) ? codes.rightAbove85 : codes.right;

    const double x = GetAbsCoord();
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    restriction = speeds;
    Bind(situation);

    const auto byValue = [](const auto& a, const auto& b) { return a->GetValue() < b->GetValue(); };
    const auto [smallest, largest] = std::minmax_element(series.begin(), series.end(), byValue);
    // The first member decides which extreme counts: above 5, steeper than 1/20, the largest value
    // is the worst, otherwise the smallest. A series of 10, 11 and 9.5 gives 11; one of 1.5, 1.2
    // and 1.6 gives 1.2.
    value = first.GetValue() > 5 ? (*largest)->GetValue() : (*smallest)->GetValue();
    length = 0;
    // Gaps between members are left out: members of 4 m and 6 m that lie 10 m apart give 10, not
    // 20.
    for (const auto& member : series)
        length += member->GetLength();
}

std::wstring VCantSummaryOverstep::GetValueText() const
{
    return FormatGradient(value / 100);
}

VSummaryCantingOverstep::VSummaryCantingOverstep(const std::deque<boost::shared_ptr<VRailCantOverstep>>& series,
                                                 const VSituation& situation)
    : VCantSummaryOverstep(series, situation, {79, 1079, 10041, 80, 1080, 10042})
{
    // The base constructor has already settled the type, so it can be tested here.
    if (type == 1079 || type == 1080)
        AddComment(L">85 мм");
}

// The member codes 10078 and 10079 are the ">85" ones that VNPKOverstep passes to its base.
VSummaryNPKOverstep::VSummaryNPKOverstep(const std::deque<boost::shared_ptr<VRailCantOverstep>>& series,
                                         const VSituation& situation)
    : VCantSummaryOverstep(series, situation, {106, 1106, 10078, 107, 1107, 10079})
{
}

VControlCantOverstep::VControlCantOverstep(const std::deque<VPoint>& section, double statistic,
                                           std::int32_t railSide, const VSituation& situation,
                                           std::uint32_t leftCode, std::uint32_t rightCode)
{
    // The section must hold at least one sample. Bind is not called for this kind, so the move
    // direction and car orientation are copied from the situation below.
    start = section.front().coordinate;
    end = section.back().coordinate;
    // One metre below the higher end, in either direction of travel: a section from 1000 to 1100
    // is placed at 1099.
    absCoord = std::max(start, end) - 1;
    wayCoord = situation.GetRealCoord(GetAbsCoord());
    // Rounded in whole units before the division: statistic / 100 may fall just below a half.
    value = Round(statistic) / 100;
    side = railSide;
    type = railSide == -1 ? leftCode : rightCode;
    length = RunLength(start, end);
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

// The value is already the statistic over 100, the gradient itself.
std::wstring VControlCantOverstep::GetValueText() const
{
    return FormatGradient(value);
}

VControlCantingOverstep::VControlCantingOverstep(const std::deque<VPoint>& section, double statistic,
                                                 std::int32_t railSide, const VSituation& situation)
    : VControlCantOverstep(section, statistic, railSide, situation, 10001, 10002)
{
}

VControlNPKOverstep::VControlNPKOverstep(const std::deque<VPoint>& section, double statistic,
                                         std::int32_t railSide, const VSituation& situation)
    : VControlCantOverstep(section, statistic, railSide, situation, 10003, 10004)
{
}
