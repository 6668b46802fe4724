/*
 * Builds oversteps that rate several members as one and derives their speed restriction from those
 * members. For a concrete kind, the base constructors first check and store the members, fill in
 * place, code and set speeds, and copy the set speeds into the restriction; its own constructor
 * then lowers that copy. Clusters take the speeds over their whole extent, series those at their
 * middle point. Where members are judged by degree, this is repeated for each candidate speed, so
 * a member can stop counting as the speed falls.
 */
#include "calclib/oversteps/groupoversteps.h"

#include "baselib/math/numeric.h"
#include "baselib/text/classicformat.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/situation/situation.h"

#include "baselib/core/exception.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t W10_CODE = 53;
constexpr std::uint32_t K100_CODE = 54;
constexpr std::uint32_t K60_CODE = 55;
constexpr std::uint32_t D3_CODE = 81;
constexpr std::uint32_t PIT_GROUP_CODE = 74;
constexpr std::uint32_t PIT8_GROUP_CODE = 87;
constexpr std::uint32_t DISTORTION_GROUP_CODE = 12;

// Codes of members, which the two sum functions recognise; the codes above are the ones the groups
// carry themselves.
constexpr std::uint32_t WIDEN_CODE = 1;
constexpr std::uint32_t NARROW_CODE = 2;
constexpr std::uint32_t PIT_LEFT_CODE = 5;
constexpr std::uint32_t PIT_RIGHT_CODE = 6;
constexpr std::uint32_t LEVEL_CODE = 9;
constexpr std::uint32_t DISTORTION_CODE = 11;
constexpr std::uint32_t RICH_CODE = 13;

// A condition of degree 3 or, failing that, of degree 4 holds for the member.
template <class Make>
bool IsDegree3Or4(const VBasicOverstep& member, Make make)
{
    // Make builds the condition for one degree, so the caller supplies norms and speeds; the
    // condition for degree 4 is built only when degree 3 fails.
    return make(3).Test(member.GetValue(), member.GetLength()) || make(4).Test(member.GetValue(), member.GetLength());
}

// The member's amount at the restriction when it is of the kind, else its own amount.
template <class Kind>
double AmountAt(const VBasicOverstep& member, const VSpeeds& restriction)
{
    // The code of a member does not prove its class, so the cast decides whether an amount at the
    // restriction can be asked for.
    const auto* kind = dynamic_cast<const Kind*>(&member);
    return kind != nullptr ? static_cast<double>(kind->GetAmountAt(restriction)) : member.GetAmount();
}

}  // namespace

VGroupOverstep::VGroupOverstep(const VOverstepSeries& series) : members(series)
{
    // Checking here, before any derived constructor body runs, lets those bodies use front() and
    // back() without a test of their own.
    if (members.empty())
        throw VSimpleException(L"Группа отступлений не может быть пустой", L"");
}

VClusterOverstep::VClusterOverstep(const VOverstepSeries& series, std::uint32_t code, const VSituation& situation)
    : VGroupOverstep(series)
{
    // The ends keep the order of the members, and start may be the larger one: the lookups below
    // take min and max, and the length is absolute.
    start = members.front()->GetAbsCoord();
    end = members.back()->GetAbsCoord();
    // Members at 1000 and 1012.6 give a centre of 1011.6 and, rounded down, a length of 12.
    absCoord = std::max(start, end) - 1;
    wayCoord = situation.GetRealCoord(Round(absCoord));
    type = code;
    length = std::floor(std::fabs(end - start));
    speeds = situation.GetSpeedsInRange(std::min(start, end), std::max(start, end));
    // Starting from the set speeds means nothing is restricted yet; the derived constructors step
    // down from this value, so it must be set before their bodies run.
    restriction = speeds;
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
}

std::wstring VClusterOverstep::GetExtraText() const
{
    // These are the members' own amounts, not those at the restriction, so the text can differ
    // from the sum that decided the speed of a gauge cluster.
    double sum = 0;
    for (const auto& member : members)
        sum += member->GetAmount();
    return (ClassicFormat(L"%0.0f") % sum).str();
}

VW10Overstep::VW10Overstep(const VOverstepSeries& series, const VSituation& situation)
    : VClusterOverstep(series, W10_CODE, situation)
{
    // The sum is taken anew for each candidate because both the degree test and the amounts depend
    // on the speeds. A sum of exactly 10 ends the steps. Passing *this is possible here because
    // the base constructor has already filled the members.
    restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
        return r.GetMaxSpeed() > 25 && SumGaugeAmountsAt(*this, r, situation) > 10;
    });
}

VK100Overstep::VK100Overstep(const VOverstepSeries& series, const VSituation& situation)
    : VClusterOverstep(series, K100_CODE, situation)
{
    // The members' amounts play no part: only the highest speed is tested, and set speeds already
    // at 60 or below stay as they are.
    restriction = StepDownWhile(restriction, [](const VSpeeds& r) { return r.GetMaxSpeed() > 60; });
}

VK60Overstep::VK60Overstep(const VOverstepSeries& series, const VSituation& situation)
    : VClusterOverstep(series, K60_CODE, situation)
{
    // Same rule as for K100; the two kinds differ in their code alone.
    restriction = StepDownWhile(restriction, [](const VSpeeds& r) { return r.GetMaxSpeed() > 60; });
}

VD3Overstep::VD3Overstep(const VOverstepSeries& series, const VSituation& situation)
    : VClusterOverstep(series, D3_CODE, situation)
{
    restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
        const std::int32_t highest = r.GetMaxSpeed();
        // With no speed left to lower, the steps must end whatever the sum is.
        if (highest <= 0)
            return false;
        const double sum = SumGeometryAmountsAt(*this, r, situation);
        // The limit tightens once the highest speed is down to 60. A sum of 4 at 80 km/h ends the
        // steps, since 4 is below 6, but the same sum at 60 km/h continues them, since 4 is at
        // least 3.
        return highest > 60 ? sum >= 6 : sum >= 3;
    });
}

VSeriesOverstep::VSeriesOverstep(const VOverstepSeries& series, std::uint32_t code, const VSituation& situation)
    : VGroupOverstep(series)
{
    const VBasicOverstep& first = *members.front();
    const VBasicOverstep& last = *members.back();
    start = first.GetAbsCoord();
    end = last.GetAbsCoord();
    // The series runs from the first member's centre to the last one's: its ends carry their
    // centre readings.
    dpp = startDpp = first.GetDpp();
    endDpp = last.GetDpp();
    // No reading is taken at the middle: the group's own position, frame codes and time repeat the
    // first member's, although absCoord below is the midpoint.
    pprKadrCode = first.GetPprKadrCode();
    pprFileCode = first.GetPprFileCode();
    latitude = startLatitude = first.GetLatitude();
    longitude = startLongitude = first.GetLongitude();
    altitude = startAltitude = first.GetAltitude();
    time = first.GetTime();
    endLatitude = last.GetLatitude();
    endLongitude = last.GetLongitude();
    endAltitude = last.GetAltitude();
    // Members at 1000 and 1012.6 give a centre of 1006.3 and a length of 13: a part of a metre is
    // rounded up here, while clusters round it down.
    absCoord = (start + end) / 2;
    wayCoord = situation.GetRealCoord(Round(absCoord));
    length = std::ceil(std::fabs(end - start));
    type = code;
    // The speeds come from this single point, so a set speed that changes elsewhere in the series
    // has no influence.
    const double x = Round(absCoord);
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    restriction = speeds;
    Bind(situation);
}

void VSeriesOverstep::AddMemberMetres(const VSituation& situation)
{
    AddComment((ClassicFormat(L"[%0.0f-%0.0f]") % situation.GetRealCoord(start).m % situation.GetRealCoord(end).m)
                   .str());
}

int VSeriesOverstep::GetPenalty() const
{
    // Worked out at each call, so excluding the series later brings the penalty to 0.
    return !IsExcluded() && HasRestriction() ? 100 : 0;
}

void VSeriesOverstep::LimitByCount(double threshold)
{
    // The comparison is strict and takes the value with its sign. With a threshold of 15, values
    // 16, 17 and 18 limit every speed, while 15, 17 and 18 limit empty freight only; so does a
    // series with no value above the threshold.
    const auto above = std::count_if(members.begin(), members.end(),
                                     [threshold](const auto& member) { return member->GetValue() > threshold; });
    if (above > 2)
        restriction.Limit(60);
    else
        LimitEmptyFreight();
}

void VSeriesOverstep::LimitEmptyFreight()
{
    restriction.LimitSpeed(SPEED_EMPTY_FREIGHT, 60);
    AddComment(L"прж");
}

VPitGroupOverstep::VPitGroupOverstep(const VOverstepSeries& first, const VOverstepSeries& second,
                                     const VSituation& situation)
    : VSeriesOverstep(Merge(first, second), PIT_GROUP_CODE, situation)
{
    Restrict();
    AddMemberMetres(situation);
}

VPitGroupOverstep::VPitGroupOverstep(const VOverstepSeries& series, const VSituation& situation)
    : VSeriesOverstep(series, PIT_GROUP_CODE, situation)
{
    Restrict();
    AddMemberMetres(situation);
}

VOverstepSeries VPitGroupOverstep::Merge(const VOverstepSeries& first, const VOverstepSeries& second)
{
    VOverstepSeries merged;
    auto a = first.begin();
    auto b = second.begin();
    // Both inputs must ascend. First 10, 20 and second 10, 15 give 10 (first), 10 (second), 15,
    // 20; the strict comparison is what puts the first series ahead on a tie.
    while (a != first.end() && b != second.end())
        merged.push_back((*b)->GetAbsCoord() < (*a)->GetAbsCoord() ? *b++ : *a++);
    // The loop ends when one series runs out, so at least one of these two inserts adds nothing.
    // Two empty inputs give an empty result, which the group constructor refuses.
    merged.insert(merged.end(), a, first.end());
    merged.insert(merged.end(), b, second.end());
    return merged;
}

void VPitGroupOverstep::Restrict()
{
    if (!NormDetectOptions().IsInstruction617())
    {
        LimitByCount(15);
        return;
    }
    // Each member starts from the speeds the earlier ones left, so the result meets the most
    // demanding pit. Stepping ends when the pit is no longer of degree 3 or 4, or the highest
    // speed is 15 or less.
    for (const auto& member : members)
        restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
            return r.GetMaxSpeed() > 15 &&
                   IsDegree3Or4(*member, [&](std::int64_t degree) { return VPitCondition(degree, r); });
        });
}

V8PitGroupOverstep::V8PitGroupOverstep(const VOverstepSeries& series, const VSituation& situation)
    : VSeriesOverstep(series, PIT8_GROUP_CODE, situation)
{
    // Neither the number of pits nor their values are looked at; being such a series is enough.
    LimitEmptyFreight();
    AddMemberMetres(situation);
}

VDistortionGroupOverstep::VDistortionGroupOverstep(const VOverstepSeries& series, const VSituation& situation)
    : VSeriesOverstep(series, DISTORTION_GROUP_CODE, situation)
{
    if (!NormDetectOptions().IsInstruction617())
        LimitByCount(16);
    else
        for (const auto& member : members)
        {
            // Looked up at the member's own coordinate and outside the predicate, as it does not
            // change with the candidate speeds.
            const bool prj = situation.IsPrjRestricted(member->GetAbsCoord());
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
                return r.GetMaxSpeed() > 15 && IsDegree3Or4(*member, [&](std::int64_t degree) {
                           return VDistortionCondition(degree, r, prj);
                       });
            });
        }
    AddMemberMetres(situation);
}

double SumGaugeAmountsAt(const VGroupOverstep& group, const VSpeeds& restriction, const VSituation& situation)
{
    double sum = 0;
    for (const auto& member : group.GetMembers())
    {
        const double x = member->GetAbsCoord();
        const double radius = situation.GetRadius(x);
        // Widening is judged by the upper width norm and the wear, narrowing by the lower norm and
        // the gauge kind. The sum can change with the restriction in two ways: a member stops
        // holding, or its amount differs.
        if (member->GetCode() == WIDEN_CODE)
        {
            const double norm = situation.GetNormWidthMax(x);
            const double wear = situation.GetNormWear(x);
            if (IsDegree3Or4(*member, [&](std::int64_t degree) {
                    return VWidenCondition(degree, restriction, norm, norm, radius, wear);
                }))
                sum += AmountAt<VWidenOverstep>(*member, restriction);
        }
        else if (member->GetCode() == NARROW_CODE)
        {
            const double norm = situation.GetNormWidthMin(x);
            const bool concrete = situation.IsStandardGauge(x);
            if (IsDegree3Or4(*member, [&](std::int64_t degree) {
                    return VNarrowCondition(degree, restriction, norm, norm, radius, concrete);
                }))
                sum += AmountAt<VNarrowOverstep>(*member, restriction);
        }
    }
    return sum;
}

double SumGeometryAmountsAt(const VGroupOverstep& group, const VSpeeds& restriction, const VSituation& situation)
{
    double sum = 0;
    for (const auto& member : group.GetMembers())
    {
        const double x = member->GetAbsCoord();
        const std::int32_t prj = situation.IsPrjRestricted(x) ? 1 : 0;
        bool holds = false;
        switch (member->GetCode())
        {
        case RICH_CODE: {
            const double radius = situation.GetRadius(x);
            holds = IsDegree3Or4(*member, [&](std::int64_t d) { return VRichCondition(d, restriction, radius, prj); });
            break;
        }
        case DISTORTION_CODE:
            holds = IsDegree3Or4(*member, [&](std::int64_t d) { return VDistortionCondition(d, restriction, prj); });
            break;
        case LEVEL_CODE:
            holds = IsDegree3Or4(*member, [&](std::int64_t d) { return VLevelCondition(d, restriction); });
            break;
        case PIT_LEFT_CODE:
        case PIT_RIGHT_CODE:
            holds = IsDegree3Or4(*member, [&](std::int64_t d) { return VPitCondition(d, restriction); });
            break;
        // Members of other codes, gauge ones included, leave the flag false and so are passed over
        // without an error.
        default:
            break;
        }
        // The own amount is added, so between candidate speeds the sum changes only through which
        // members hold.
        if (holds)
            sum += member->GetAmount();
    }
    return sum;
}
