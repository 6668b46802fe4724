/*
 * Settles the speed restriction of alignment oversteps rated together with each other, with
 * distortions or with a pit. The members go to VSeriesOverstep first, then the constructors fix
 * the type and lower the inherited restriction. Under instruction 617 they retest the members'
 * unchanged values and lengths at ever lower trial speeds; otherwise a flat limit or a threshold
 * table applies, except that the mixed series steps down in both cases. The combinations share a
 * base that puts the alignment member in front, and their constructors rely on that order.
 */
#include "calclib/oversteps/richgroupoversteps.h"

#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/oversteps/richoversteps.h"
#include "calclib/situation/situation.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint32_t RICH_GROUP_CODE = 37;
constexpr std::uint32_t RICH_GROUP_OTHER_THREAD_CODE = 38;
constexpr std::uint32_t RICH_OR_DISTORTION_GROUP_CODE = 86;
constexpr std::uint32_t RICH_AND_PIT_CODE = 17;
constexpr std::uint32_t RICH_OTHER_THREAD_AND_PIT_CODE = 10012;
constexpr std::uint32_t RICH_AND_DISTORTION_CODE = 18;
constexpr std::uint32_t RICH_OTHER_THREAD_AND_DISTORTION_CODE = 10011;
constexpr std::uint32_t RICH_CODE = 13;
constexpr std::uint32_t RICH_OTHER_THREAD_CODE = 14;
constexpr std::uint32_t RICH_SWITCH_CODE = 92;
constexpr std::uint32_t PIT_LEFT_CODE = 5;
constexpr std::uint32_t PIT_RIGHT_CODE = 6;
constexpr std::uint32_t DISTORTION_CODE = 11;

// A combination row: the other member's value above the first threshold and the alignment value
// above the second limit every speed to the limit.
struct VCombinationLimit
{
    double other;
    double rich;
    std::int32_t limit;
};

// Thresholds rise and limits fall from row to row, so a worse pair matches more rows. Pit 22 with
// alignment 30 passes 15/15 and 20/25 but not 25/35, which leaves at most 60.
constexpr std::array<VCombinationLimit, 4> RICH_AND_PIT_LIMITS{
    {{15, 15, 120}, {20, 25, 60}, {25, 35, 40}, {30, 40, 15}}};
// Only the first column differs from the pit rows: a distortion of 13 with alignment 16 already
// gives 120, while a pit of 13 matches nothing.
constexpr std::array<VCombinationLimit, 4> RICH_AND_DISTORTION_LIMITS{
    {{12, 15, 120}, {16, 25, 60}, {20, 35, 40}, {25, 40, 15}}};

void LimitByRows(VSpeeds& restriction, const std::array<VCombinationLimit, 4>& rows, double otherValue,
                 double richValue)
{
    // No break, because a later matching row is stricter. A value equal to its threshold does not
    // match, and one large value cannot make up for a small one: 35 with alignment 20 stays at the
    // 120 row.
    for (const VCombinationLimit& row : rows)
        if (otherValue > row.other && richValue > row.rich)
            restriction.Limit(row.limit);
}

// The member's (value, length) is of degree 3 or, failing that, of degree 4 at the speeds.
bool IsRichMemberDegree3Or4(const VBasicOverstep& member, const VSpeeds& speeds, double radius, bool prj)
{
    return IsRichDegree3Or4(speeds, radius, prj, member.GetValue(), member.GetLength());
}

bool IsDistortionDegree3Or4(const VBasicOverstep& member, const VSpeeds& speeds, bool prj)
{
    const std::int32_t kind = prj ? 1 : 0;
    return VDistortionCondition(3, speeds, kind).Test(member.GetValue(), member.GetLength()) ||
           VDistortionCondition(4, speeds, kind).Test(member.GetValue(), member.GetLength());
}

bool IsPitDegree3Or4(const VBasicOverstep& member, const VSpeeds& speeds)
{
    return VPitCondition(3, speeds).Test(member.GetValue(), member.GetLength()) ||
           VPitCondition(4, speeds).Test(member.GetValue(), member.GetLength());
}

// The argument of the kind, the first when both are; the other argument when neither is.
const boost::shared_ptr<VBasicOverstep>& Pick(const boost::shared_ptr<VBasicOverstep>& first,
                                              const boost::shared_ptr<VBasicOverstep>& second,
                                              bool (*isKind)(const VBasicOverstep&))
{
    // Only the first argument is tested and the second is returned unchecked, so the caller has to
    // supply one member of each kind. For (pit, alignment) the alignment pick gives second and the
    // pit pick gives first.
    return isKind(*first) ? first : second;
}

}  // namespace

bool IsRichKind(const VBasicOverstep& overstep)
{
    const std::uint32_t code = overstep.GetCode();
    return code == RICH_CODE || code == RICH_OTHER_THREAD_CODE || code == RICH_SWITCH_CODE;
}

bool IsPitKind(const VBasicOverstep& overstep)
{
    const std::uint32_t code = overstep.GetCode();
    return code == PIT_LEFT_CODE || code == PIT_RIGHT_CODE;
}

bool IsDistortionKind(const VBasicOverstep& overstep)
{
    return overstep.GetCode() == DISTORTION_CODE;
}

// The first member speaks for the whole series: its side becomes the group's, and the alignment
// thread at its centre decides the type. The order of the series therefore matters, and it must
// hold at least one member.
VRichGroupOverstep::VRichGroupOverstep(const VOverstepSeries& series, const VSituation& situation)
    : VSeriesOverstep(series, RICH_GROUP_OTHER_THREAD_CODE, situation)
{
    const VBasicOverstep& first = *members.front();
    side = first.GetSide();
    if (situation.GetRichSide(first.GetAbsCoord()) == side)
        type = RICH_GROUP_CODE;
    if (!NormDetectOptions().IsInstruction617())
        restriction.Limit(60);
    else
        for (const auto& member : members)
        {
            const double x = member->GetAbsCoord();
            const double radius = situation.GetRadius(x);
            const bool prj = situation.IsPrjRestricted(x);
            // The lowered restriction is the starting point for the next member, so the result
            // suits the most demanding one. At a maximum of 15 the loop stops even if the member
            // still fails. Radius and flag belong to the member's own place, as they may differ
            // along the series.
            restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
                return r.GetMaxSpeed() > 15 && IsRichMemberDegree3Or4(*member, r, radius, prj);
            });
        }
    AddMemberMetres(situation);
}

VRichOrDistortionGroupOverstep::VRichOrDistortionGroupOverstep(const VOverstepSeries& series,
                                                               const VSituation& situation)
    : VSeriesOverstep(series, RICH_OR_DISTORTION_GROUP_CODE, situation)
{
    // Rerun for each trial speed set; a member of neither kind adds nothing to the count.
    const auto countDegree3Or4 = [&](const VSpeeds& r) {
        int count = 0;
        for (const auto& member : members)
        {
            const double x = member->GetAbsCoord();
            const bool prj = situation.IsPrjRestricted(x);
            if (IsRichKind(*member))
                count += IsRichMemberDegree3Or4(*member, r, situation.GetRadius(x), prj) ? 1 : 0;
            else if (IsDistortionKind(*member))
                count += IsDistortionDegree3Or4(*member, r, prj) ? 1 : 0;
        }
        return count;
    };
    // If four members fail at the current speeds and only two after a step, the loop ends there.
    // Once the maximum is 140 or less it ends whatever the count.
    restriction = StepDownWhile(restriction,
                                [&](const VSpeeds& r) { return r.GetMaxSpeed() > 140 && countDegree3Or4(r) >= 3; });
    AddMemberMetres(situation);
}

// Type 0 is provisional: the derived constructor must set its own code, which it can choose only
// after the alignment member has been picked.
VRichCombination::VRichCombination(const boost::shared_ptr<VBasicOverstep>& first,
                                   const boost::shared_ptr<VBasicOverstep>& second,
                                   bool (*isOther)(const VBasicOverstep&), const VSituation& situation)
    : VSeriesOverstep({Pick(first, second, IsRichKind), Pick(first, second, isOther)}, 0, situation)
{
    // The combinations add no marks of their own.
    AddMemberMetres(situation);
}

VRichAndPitCombination::VRichAndPitCombination(const boost::shared_ptr<VBasicOverstep>& first,
                                               const boost::shared_ptr<VBasicOverstep>& second,
                                               const VSituation& situation)
    : VRichCombination(first, second, IsPitKind, situation)
{
    const VBasicOverstep& rich = GetRichMember();
    const VBasicOverstep& pit = GetOtherMember();
    length = rich.GetCentreDistance(pit);
    // An alignment member of code 92 also gets the other-thread code, since only code 13 is
    // tested.
    type = rich.IsOfCode(RICH_CODE) ? RICH_AND_PIT_CODE : RICH_OTHER_THREAD_AND_PIT_CODE;
    if (!NormDetectOptions().IsInstruction617())
    {
        if (rich.GetLength() < 20)
            LimitByRows(restriction, RICH_AND_PIT_LIMITS, pit.GetValue(), rich.GetValue());
        return;
    }
    // The pit alone does not look at the speed: at all-zero speeds its condition may still hold,
    // and there the step that changes nothing ends the loop.
    restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
        // Either member alone keeps the speeds falling. From a maximum of 15 down the alignment
        // part drops out and only the pit can lower them further.
        return (r.GetMaxSpeed() > 15 && IsRichMemberDegree3Or4(rich, r, passportRadius, prjRestricted)) ||
               IsPitDegree3Or4(pit, r);
    });
}

VRichAndDistortionCombination::VRichAndDistortionCombination(const boost::shared_ptr<VBasicOverstep>& first,
                                                             const boost::shared_ptr<VBasicOverstep>& second,
                                                             const VSituation& situation)
    : VRichCombination(first, second, IsDistortionKind, situation)
{
    const VBasicOverstep& rich = GetRichMember();
    const VBasicOverstep& distortion = GetOtherMember();
    length = 0;
    type = rich.IsOfCode(RICH_CODE) ? RICH_AND_DISTORTION_CODE : RICH_OTHER_THREAD_AND_DISTORTION_CODE;
    if (!NormDetectOptions().IsInstruction617())
    {
        // Both deviations must be short; a distortion of length 10 or an alignment length of 20
        // already leaves the restriction as inherited.
        if (distortion.GetLength() < 10 && rich.GetLength() < 20)
            LimitByRows(restriction, RICH_AND_DISTORTION_LIMITS, distortion.GetValue(), rich.GetValue());
        return;
    }
    // Unlike with a pit, both members must still fail, so stepping ends as soon as one of them
    // passes.
    restriction = StepDownWhile(restriction, [&](const VSpeeds& r) {
        return r.GetMaxSpeed() > 15 && IsRichMemberDegree3Or4(rich, r, passportRadius, prjRestricted) &&
               IsDistortionDegree3Or4(distortion, r, prjRestricted);
    });
}
