/*
 * Rates a single alignment deviation and answers later questions about its penalty, its closeness
 * to neighbours and its length text. The constructor takes the position from the wave, picks the
 * type by rail, sets the speeds, steps a degree 4 deviation down, and then hands over to the rules
 * of instruction 617 or to those of the other documents. Both rule sets continue from the
 * restriction reached so far, so the order of these steps affects the result.
 */
#include "calclib/oversteps/richoversteps.h"

#include "baselib/text/classicformat.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/norms/runninginconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/situation/situation.h"

#include "baselib/tables/closetoupper.h"
#include "baselib/time/timelib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t RICH_CODE = 13;
constexpr std::uint32_t RICH_OTHER_THREAD_CODE = 14;
constexpr std::uint32_t RICH_SWITCH_CODE = 92;

const wchar_t* const SWITCH_REASON = L"Стрелка или уравнительный прибор";
// The comment that raises a restricting alignment overstep to 100 points before the check: on a
// long bridge.
constexpr std::array<const wchar_t*, 1> MARKERS{L"м"};

}  // namespace

bool IsRichDegree3Or4(const VSpeeds& speeds, double radius, bool prj, double value, double length)
{
    const std::int32_t emptyFreight = prj ? 1 : 0;
    return VRichCondition(3, speeds, radius, emptyFreight).Test(value, length) ||
           VRichCondition(4, speeds, radius, emptyFreight).Test(value, length);
}

VRichOverstep::VRichOverstep(const VWave& wave, double value, double length, std::int32_t side,
                             std::uint64_t degree, const VSituation& situation)
{
    SetPosition(wave, false, situation);
    // The parameters hide the fields of the same names; without this-> the fields would not be
    // stored.
    leftValue = rightValue = this->value = value;
    this->length = length;
    this->side = side;
    this->degree = degree;
    // Provisional outside instruction 617, where MarkSwitches may replace it with 92 and the
    // bridge rule may add a variant bit.
    type = side == situation.GetRichSide(RoundMetres(absCoord)) ? RICH_CODE : RICH_OTHER_THREAD_CODE;
    SetSpeeds(situation);

    const std::int32_t emptyFreight = prjRestricted ? 1 : 0;
    // Runs under either rule set. It stops once the deviation is no longer of degree 4, so it may
    // still be of degree 3 at the resulting speeds.
    if (degree == 4)
        restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
            return r.GetMaxSpeed() > 0 && VRichCondition(4, r, passportRadius, emptyFreight).Test(value, length);
        });
    if (NormDetectOptions().IsInstruction617())
        Restrict617(situation);
    else
        RestrictOther(situation);

    const VPoint& first = wave.GetStart();
    const VPoint& last = wave.GetEnd();
    // Each end is looked up separately, because the wave may start in one plan segment and end in
    // another.
    slope = wave.GetSlopeToLines(situation.GetWorkPlanSegment(first.coordinate),
                                  situation.GetWorkPlanSegment(last.coordinate));
}

bool VRichOverstep::IsOnWeldedRail(const VSituation& situation) const
{
    return situation.HasWob(start, side) || situation.HasWob(end, side);
}

void VRichOverstep::Restrict617(const VSituation& situation)
{
    const std::int32_t emptyFreight = prjRestricted ? 1 : 0;
    if (testRunKind != 0)
        RestrictForTestRun([&](const VSpeeds& r) { return VRichConditionTestRun(r, testRunKind).Test(value, length); });
    if (onBridge)
    {
        AddComment(L"м");
        if (degree >= 3)
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
                return r.GetMaxSpeed() > 0 && IsRichDegree3Or4(r, passportRadius, prjRestricted, value, length);
            });
    }
    // The summer rule of welded rail: short deviations of degree 3 and 4 allow 60 km/h at most.
    if (degree >= 3 && length <= 15 && IsOnWeldedRail(situation))
    {
        const VOption& option = NormDetectOptions().GetOption(L"ENABLE_TPLUS");
        const std::uint16_t month = situation.GetDateRide().month;
        const std::wstring mode = option.GetValue();
        const bool applies = mode == L"Да" || (mode == L"авто" && month >= 4 && month <= 8);
        // The order of the test matters: Limit changes the restriction, so it must not run when
        // the rule does not apply.
        if (applies && restriction.Limit(60))
            AddComment(L"656-РМ");
    }
    // Asks whether one more millimetre would make it degree 4 at the already lowered speeds: a
    // value of 24 is tested as 25. Degree 2 is compared with the set speeds instead, and an empty
    // norm row means not close.
    if (degree == 3)
        closeToUpper = VRichCondition(4, restriction, passportRadius, emptyFreight).Test(value + 1, length);
    else if (degree == 2)
    {
        const VInterval& row = FindRichNormRow(2, speeds, length);
        closeToUpper = !row.IsEmpty() && IsCloseToUpperOfDegree2(value, row);
    }
    // Touches the empty freight speed alone: 80 becomes 60 with the comment, while 60 or less
    // stays as it is without one.
    if (prjRestricted && restriction.GetSpeed(SPEED_EMPTY_FREIGHT) > 60 && length <= 20 && degree > 2)
    {
        restriction.LimitSpeed(SPEED_EMPTY_FREIGHT, 60);
        AddComment(L"прж");
    }
    if (onSwitch || situation.FindSwitchMarkNear(RoundMetres(absCoord)))
    {
        AddComment(L"стр.");
        Exclude(SWITCH_REASON);
    }
    closeToUnsafe = closeToUpper && degree == 2 && onBridge;
}

void VRichOverstep::RestrictOther(const VSituation& situation)
{
    if (IsTestRunRestrictionKind(tempSpeedReason))
    {
        restriction = LowerBy5While(restriction, [&](const VSpeeds& r) {
            return VRichConditionTestRun(r, testRunKind).Test(value, length);
        });
        AddComment(L"о");
    }
    // Has to come before the bridge rule and the summer mark, since both skip an overstep that
    // became type 92 here.
    MarkSwitches(situation);
    if (degree == 2)
        closeToUpper = ::IsCloseToUpper(VCloseToUpperKind::Rich, value, length, speeds.GetSpeed(SPEED_PASSENGER),
                                      speeds.GetSpeed(SPEED_FREIGHT));
    if (onBridge && GetCode() != RICH_SWITCH_CODE)
    {
        AddComment(L"м");
        const std::int32_t limit =
            FindSpeedLimitByValue(length > 20 ? SPEED_LIMIT_RICH_LONG : SPEED_LIMIT_RICH_SHORT, value);
        // -1 means that no limit applies. Otherwise whole speed sets are stepped down instead of
        // being capped, so the maximum may end below the limit: with a limit of 60, a maximum of
        // 70 steps again and one of 60 stops.
        if (limit != -1)
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) { return r.GetMaxSpeed() > limit; });
        type |= OVERSTEP_BRIDGE_VARIANT;
    }
    // The summer mark: welded rail in May to August, to September on road 51.
    const std::uint16_t month = VTime(situation.GetRideStartTime()).month;
    const std::uint16_t lastMonth = roadCode == L"51" ? 9 : 8;
    // Degree 2 counts only when close to the upper bound, so closeToUpper must be settled by now.
    if (GetCode() != RICH_SWITCH_CODE && month >= 5 && month <= lastMonth && IsOnWeldedRail(situation) &&
        (degree > 2 || (degree == 2 && closeToUpper)))
        AddComment(L"t+");
    if (subgradeMark != 0)
        AddComment(L"дз");
}

void VRichOverstep::MarkSwitches(const VSituation& situation)
{
    // The ends are put in order because the start may be greater than the end.
    const VInterval range(std::min(GetStart(), GetEnd()), std::max(GetStart(), GetEnd()), true, true);
    if (situation.FindSwitchNotOnSide(range, side, true).first)
        type = RICH_SWITCH_CODE;
    // Widened by 10 at both ends: a deviation from 120 to 100 looks for a frog between 90 and 130.
    const VInterval frogRange(std::min(start, end) - 10, std::max(start, end) + 10, true, true);
    const bool inZone = situation.FindSwitchOnSide(range, side, true).first;
    const bool nearFrog = situation.HasSwitchFrogIn(frogRange, side);
    // A type 92 set above remains even when the method returns here.
    if (!inZone && !nearFrog)
        return;
    if (NormDetectOptions().GetOption(L"ENABLE_RST_BOTH_SIDES_DETECTION").IsYes())
        type = RICH_SWITCH_CODE;
    else
    {
        AddComment(L"стр.");
        Exclude(SWITCH_REASON);
    }
}

int VRichOverstep::GetPenalty() const
{
    // The radius is passed both as it is and cut to a whole number, so 349.8 also goes in as 349.
    const int radius = static_cast<int>(passportRadius);
    return GetTablePenalty(*this,
                           {PENALTY_RICH, 0.0, passportRadius, 0, radius, 0, VPenaltyLengthRule::NONE, MARKERS});
}

bool VRichOverstep::IsCloseTo(const VBasicOverstep& other, double distance) const
{
    const auto* rich = dynamic_cast<const VRichOverstep*>(&other);
    if (rich == nullptr)
        return false;
    // With a distance of 10, slopes 2 and -1 make a gap of 8 close, while slopes 2 and 1 allow
    // only 1 and do not.
    const double allowed = (slope >= 0) == (rich->slope >= 0) ? 1.0 : distance;
    return Intersects(other) || GetDistance(other) <= allowed;
}

std::wstring VRichOverstep::GetLengthText() const
{
    // Rounded to a whole number, so 12.6 is shown as "13".
    return (ClassicFormat(L"%0.0f") % length).str();
}
