/*
 * Turns a measured wave into a pit or distortion overstep with its place, size, speed restriction
 * and points. Except for the express pits, which take no speeds, the constructors run in a fixed
 * order: the position, the set speeds found there, the ladder steps of degree 4, then the rules of
 * the instruction in force. Each stage starts from the restriction the one before left, so they
 * cannot be swapped freely. The penalty and neighbour methods later read the stored fields.
 */
#include "calclib/oversteps/pitoversteps.h"

#include "baselib/math/numeric.h"
#include "calclib/norms/detecttables.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/norms/runninginconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/situation/situation.h"

#include "baselib/core/singleton.h"
#include "baselib/tables/closetoupper.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

constexpr std::uint32_t PIT_LEFT_CODE = 5;
constexpr std::uint32_t PIT_RIGHT_CODE = 6;
constexpr std::uint32_t DISTORTION_CODE = 11;

// The comments that raise a restricting pit or distortion to 100 points before the check: on a
// long bridge, and for a pit also at an insulated joint or "з".
constexpr std::array<const wchar_t*, 3> PIT_MARKERS{L"м", L"ис", L"з"};
constexpr std::array<const wchar_t*, 1> DISTORTION_MARKERS{L"м"};

std::uint32_t PitCode(std::int32_t side)
{
    return side == -1 ? PIT_LEFT_CODE : PIT_RIGHT_CODE;
}

// Degree-2 nearness to the upper bound of a norm row under "ГН-617"; a missing row is never near.
bool IsNearUpperBound(const VInterval& row, double value)
{
    return !row.IsEmpty() && std::ceil((3 * row.upper + row.lower) / 4 - 0.5) < value;
}

// The allowed distance of two neighbours: 1 m when their slopes share a sign (0 positive).
double AllowedDistance(double slope, double otherSlope, double distance)
{
    return (slope >= 0) == (otherSlope >= 0) ? 1.0 : distance;
}

const VDetectTables& PenaltyTables()
{
    return VSingleton<VDetectTables>::CheckInitialized(VSingleton<VDetectTables>::Instance());
}

}  // namespace

// Neither length nor speed plays a part: 30.2 rounds to 30 and gives false, 31 gives true, and no
// lowering of the speed changes that.
bool VPitConditionTestRun::Test(double value, double) const
{
    return Round(value) > 30;
}

bool IsTestRunRestrictionKind(std::int32_t reason)
{
    static const std::set<std::int32_t> kinds{1, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    return kinds.contains(reason);
}

void VWaveOverstep::SetPosition(const VWave& wave, bool middleCentre, const VSituation& situation)
{
    const VPoint& first = wave.GetStart();
    const VPoint& last = wave.GetEnd();
    start = first.coordinate;
    end = last.coordinate;
    startDpp = static_cast<std::uint32_t>(first.dpp);
    endDpp = static_cast<std::uint32_t>(last.dpp);
    startLatitude = first.latitude;
    startLongitude = first.longitude;
    startAltitude = first.altitude;
    endLatitude = last.latitude;
    endLongitude = last.longitude;
    endAltitude = last.altitude;
    // The midpoint stands when the samples do not cover the wave, and the centre's frame, position
    // and time fields are then left as they were. For a wave from 100 to 110 with its centre
    // sample at 104, absCoord becomes 104, or stays 105 with middleCentre.
    absCoord = (start + end) / 2;
    if (wave.IsCoveredBySamples())
    {
        const VPoint& centre = wave.GetCentreSample();
        if (!middleCentre)
            absCoord = centre.coordinate;
        dpp = static_cast<std::uint32_t>(centre.dpp);
        pprKadrCode = centre.pprFrameCode;
        pprFileCode = centre.pprFileCode;
        latitude = centre.latitude;
        longitude = centre.longitude;
        altitude = centre.altitude;
        time = centre.time;
    }
    wayCoord = situation.GetRealCoord(Round(absCoord));
}

void VWaveOverstep::SetSpeeds(const VSituation& situation)
{
    // Needs absCoord, so SetPosition must come first. The restriction starts equal to the set
    // speeds, the point from which the later rules step down.
    const double x = Round(absCoord);
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    restriction = speeds;
    Bind(situation);
}

VPitOverstep::VPitOverstep(const VWave& wave, double value, double length, std::int32_t side,
                           std::uint64_t degree, const VSituation& situation)
{
    SetPosition(wave, false, situation);
    leftValue = rightValue = this->value = value;
    this->length = length;
    type = PitCode(side);
    this->side = side;
    this->degree = degree;
    SetSpeeds(situation);

    // Steps down until the pit is no longer of degree 4 at the restriction; the test on the
    // maximum ends the loop at zero speed. If the condition holds at 100/80 and 60/60 but not at
    // 40/40, the restriction becomes 40/40.
    if (degree == 4)
        restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
            return r.GetMaxSpeed() > 0 && VPitCondition(4, r).Test(value, length);
        });
    if (NormDetectOptions().IsInstruction617())
        Restrict617(situation);
    else
        RestrictOther(situation);
    slope = wave.GetSlope();
}

void VPitOverstep::Restrict617(const VSituation&)
{
    if (testRunKind != 0)
    {
        const VPitConditionTestRun testRun;
        RestrictForTestRun([&](const VSpeeds&) { return testRun.Test(value, length); });
    }
    if (onBridge)
    {
        AddComment(L"м");
        if (degree >= 3)
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
                return r.GetMaxSpeed() > 0 &&
                       (VPitCondition(3, r).Test(value, length) || VPitCondition(4, r).Test(value, length));
            });
    }
    // Asked after the lowering: would one more in value make it degree 4 at the restricted speeds?
    // A value of 24 is tested as 25. Degree 2 is compared with the norm row of the set speeds
    // instead.
    if (degree == 3)
        closeToUpper = VPitCondition(4, restriction).Test(value + 1, length);
    else if (degree == 2)
        closeToUpper = IsNearUpperBound(FindPitNormRow(2, speeds, length), value);
    if (prjRestricted && restriction.GetSpeed(SPEED_EMPTY_FREIGHT) > 60 && degree > 2)
    {
        restriction.LimitSpeed(SPEED_EMPTY_FREIGHT, 60);
        AddComment(L"прж");
    }
    closeToUnsafe = closeToUpper && degree == 2 && onBridge;
}

void VPitOverstep::RestrictOther(const VSituation& situation)
{
    if (IsTestRunRestrictionKind(tempSpeedReason))
    {
        const VPitConditionTestRun testRun;
        // The criterion ignores the speeds, so a pit above 30 is lowered until no speed is above 0
        // or a step changes nothing; a smaller one keeps its restriction and still gets the mark.
        restriction = LowerBy5While(restriction, [&](const VSpeeds&) { return testRun.Test(value, length); });
        AddComment(L"о");
    }
    if (degree == 2)
        closeToUpper = ::IsCloseToUpper(VCloseToUpperKind::Pit, value, length, speeds.GetSpeed(SPEED_PASSENGER),
                                      speeds.GetSpeed(SPEED_FREIGHT));
    if (onBridge)
    {
        AddComment(L"м");
        const std::int32_t limit = FindSpeedLimitByValue(SPEED_LIMIT_PIT, value);
        // A result of -1 means no limit applies. The restriction lands on a ladder speed, not on
        // the limit itself: with a limit of 50, a set of 60 steps to 40.
        if (limit != -1)
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) { return r.GetMaxSpeed() > limit; });
        type |= OVERSTEP_BRIDGE_VARIANT;
    }
    if (nearInsulatedJoint)
    {
        // Degree 3 at a joint marks the pit but lowers nothing; only when that test fails is
        // degree 4 tried, and it steps the speed down. Both tests start from the set speeds, not
        // from the restriction lowered above.
        if (VInsulatedJointPitCondition(3, speeds).Test(value, length))
        {
            type |= OVERSTEP_INSULATED_JOINT_VARIANT;
            AddComment(L"ис");
            MarkCloseToUnsafe(false);
            // The raise comes after the degree 2 nearness test above, which such a pit therefore
            // misses, but before the switch comments below, which it can therefore get. It also
            // lets a pit of degree 0 pass the degree test of IsVisible.
            if (DebugOptionValue<debugtags::ADJUST_INSULATED_JOINT_PIT_DEGREE>() && degree <= 1)
                degree = 2;
        }
        else if (VInsulatedJointPitCondition(4, speeds).Test(value, length))
        {
            type |= OVERSTEP_INSULATED_JOINT_VARIANT;
            AddComment(L"ис");
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
                return r.GetMaxSpeed() > 0 && VInsulatedJointPitCondition(4, r).Test(value, length);
            });
        }
    }
    // Looks 6 m to each side: a centre of 1000 searches 994 to 1006. The flags are set at any
    // degree, the comments only from degree 2.
    const double centre = Round(absCoord);
    const VInterval near(centre - 6, centre + 6, true, true);
    switchPointFlag = situation.HasSwitchFrontIn(near);
    if (switchPointFlag && degree >= 2)
        AddComment(L"стр.р");
    frogFlag = situation.HasSwitchFrogIn(near, side);
    if (frogFlag && degree >= 2)
        AddComment(L"стр.к");
    if (subgradeMark != 0)
        AddComment(L"дз");
}

int VPitOverstep::GetPenalty() const
{
    const int radius = static_cast<int>(passportRadius);
    return GetTablePenalty(*this,
                           {PENALTY_PIT, 0.0, passportRadius, 0, radius, 0, VPenaltyLengthRule::NONE, PIT_MARKERS});
}

bool VPitOverstep::IsCloseTo(const VBasicOverstep& other, double distance) const
{
    // The side is not compared here, so a left and a right pit can be close; an overstep that is
    // no VPitOverstep never is.
    const auto* pit = dynamic_cast<const VPitOverstep*>(&other);
    if (pit == nullptr)
        return false;
    return Intersects(other) || GetDistance(other) <= AllowedDistance(slope, pit->slope, distance);
}

bool VPitOverstep::IsVisible() const
{
    return GetDegree() != 0 && VBasicOverstep::IsVisible();
}

VPitExpressOverstep::VPitExpressOverstep(const VWave& wave, std::int32_t side,
                                         const VSituation& situation)
{
    // Passing true keeps the midpoint as the centre. SetSpeeds is not called, so no restriction is
    // worked out. The length rounds up, 3.2 to 4, while the unrounded amplitude stays in the left
    // and right values.
    SetPosition(wave, true, situation);
    leftValue = rightValue = wave.GetAmplitude();
    value = Round(leftValue);
    length = std::ceil(wave.GetLength());
    type = PitCode(side);
    this->side = side;
}

VPitExpressOverstep::VPitExpressOverstep(double coordinate, std::int32_t side, const VSituation& situation)
{
    start = end = absCoord = coordinate;
    wayCoord = situation.GetRealCoord(Round(coordinate));
    type = PitCode(side);
    this->side = side;
}

VDistortionOverstep::VDistortionOverstep(const VWave& wave, double value, double length,
                                         std::uint64_t degree, const VSituation& situation)
{
    SetPosition(wave, false, situation);
    leftValue = rightValue = value;
    // The members hold rounded numbers, the parameters raw ones: a value of 17.6 and a length of
    // 9.2 become 18 and 10. The rules judge the members, which is why the lambda below spells out
    // this->.
    this->value = Round(value);
    this->length = std::ceil(length);
    type = DISTORTION_CODE;
    this->degree = degree;
    SetSpeeds(situation);

    if (degree == 4)
        restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
            return r.GetMaxSpeed() > 0 && VDistortionCondition(4, r, prjRestricted).Test(this->value, this->length);
        });
    if (NormDetectOptions().IsInstruction617())
        Restrict617(wave);
    else
        RestrictOther(wave);
    const VZeroLine& zeroLine = situation.GetWorkLevelZeroLine();
    ramp = wave.GetSlopeToLines(zeroLine.GetLine(wave.GetEnd().coordinate),
                                 zeroLine.GetLine(wave.GetStart().coordinate));
}

void VDistortionOverstep::Restrict617(const VWave&)
{
    if (testRunKind != 0)
        RestrictForTestRun(
            [&](const VSpeeds& r) { return VDistortionConditionTestRun(r, testRunKind).Test(value, length); });
    if (onBridge)
    {
        AddComment(L"м");
        if (degree >= 3)
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
                return r.GetMaxSpeed() > 0 && (VDistortionCondition(3, r, prjRestricted).Test(value, length) ||
                                               VDistortionCondition(4, r, prjRestricted).Test(value, length));
            });
    }
    if (degree == 3)
        closeToUpper = VDistortionCondition(4, restriction, prjRestricted).Test(value + 1, length);
    else if (degree == 2)
        closeToUpper = IsNearUpperBound(FindDistortionNormRow(2, speeds, length), value);
    if (prjRestricted && restriction.GetSpeed(SPEED_EMPTY_FREIGHT) > 60 && length <= 10 && degree > 2)
    {
        restriction.LimitSpeed(SPEED_EMPTY_FREIGHT, 60);
        AddComment(L"прж");
    }
    closeToUnsafe = closeToUpper && degree == 2 && onBridge;
}

void VDistortionOverstep::RestrictOther(const VWave& wave)
{
    // The limit of 20 is held against the wave's own rounded length, not the length member. Unlike
    // the pit's, this criterion is given the speeds, so the lowering can stop at the first speed
    // that passes.
    if (IsTestRunRestrictionKind(tempSpeedReason) && std::max(Round(wave.GetLength()), 1.0) <= 20)
    {
        restriction = LowerBy5While(restriction, [&](const VSpeeds& r) {
            return VDistortionConditionTestRun(r, testRunKind).Test(value, length);
        });
        AddComment(L"о");
    }
    if (degree == 2)
        closeToUpper = ::IsCloseToUpper(VCloseToUpperKind::Distortion, value, length,
                                      speeds.GetSpeed(SPEED_PASSENGER), speeds.GetSpeed(SPEED_FREIGHT));
    if (onBridge)
    {
        AddComment(L"м");
        const std::int32_t limit = FindSpeedLimitByValue(SPEED_LIMIT_DISTORTION, value);
        if (limit != -1)
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) { return r.GetMaxSpeed() > limit; });
        type |= OVERSTEP_BRIDGE_VARIANT;
    }
    // Comes after the bridge steps, which may already have brought freight to 60 or less. The
    // members are whole numbers: 19 on 9 m is capped, but a raw value of 18.4 counts as 18 and a
    // raw length of 9.2 as 10, and neither is.
    if (restriction.GetSpeed(SPEED_FREIGHT) > 60 && length < 10 && value > 18)
    {
        restriction.LimitSpeed(SPEED_FREIGHT, 60);
        AddComment(L"гр");
        type |= OVERSTEP_FREIGHT_LIMIT_VARIANT;
    }
    if (subgradeMark != 0)
        AddComment(L"дз");
}

int VDistortionOverstep::GetPenalty() const
{
    const int radius = static_cast<int>(passportRadius);
    VTablePenaltyKeys keys{PENALTY_DISTORTION, 0.0, passportRadius, 0, radius, 0, VPenaltyLengthRule::NONE,
                           DISTORTION_MARKERS};
    const std::int32_t maxSpeed = speeds.GetMaxSpeed();
    const std::int32_t freight = speeds.GetSpeed(SPEED_FREIGHT);
    // The short table is taken only when it gives points for this overstep; otherwise the ordinary
    // one stays. Set speeds of 100/80 on 8 m qualify for the search, while 140/90 or a length of 0
    // do not.
    if (!IsExcluded() && length > 0 && length < 10 && maxSpeed >= 61 && maxSpeed <= 120 && freight >= 61 &&
        freight <= 90 &&
        FindPenalty(PenaltyTables().GetShortDistortionTable(), 0, maxSpeed, value, length, passportRadius) != 0)
        keys.table = PENALTY_SHORT_DISTORTION;
    return GetTablePenalty(*this, keys);
}

bool VDistortionOverstep::IsCloseTo(const VBasicOverstep& other, double distance) const
{
    const auto* distortion = dynamic_cast<const VDistortionOverstep*>(&other);
    if (distortion == nullptr)
        return false;
    return Intersects(other) || GetDistance(other) <= AllowedDistance(ramp, distortion->ramp, distance);
}
