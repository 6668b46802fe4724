/*
 * Pairs each overstep that passes a filter with an earlier one from a short candidate list. The
 * detector's Put drops candidates that are out of reach, asks a condition class for a partner and
 * queues the combination if it restricts speed. The conditions read the detection options and,
 * outside "ГН-617", the set speeds of the current situation, so these must be in place before
 * oversteps arrive.
 */
#include "calclib/assembly/combinationdetectors.h"

#include "baselib/log/log.h"
#include "calclib/assembly/groupdetectors.h"
#include "calclib/norms/normlookups.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace {

using VKindTest = bool (*)(const boost::shared_ptr<VBasicOverstep>&);

// One of the two is an alignment overstep and the other of the kind.
bool IsRichAnd(const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b, VKindTest other)
{
    return (IsRichOverstep(a) && other(b)) || (IsRichOverstep(b) && other(a));
}

bool AreClose(const VBasicOverstep& a, const VBasicOverstep& b)
{
    const double middle = (a.GetAbsCoord() + b.GetAbsCoord()) / 2;
    // The comparison is strict: at 100 km/h the limit is 20, so centres 19.9 m apart are close and
    // centres 20 m apart are not.
    return a.GetCentreDistance(b) < GetCombinationDistance(CheckedCurrentSituation().GetSpeeds(middle).GetMaxSpeed());
}

// Both of degree 2 or more and close, the rule outside "ГН-617".
bool AreCloseDegree2(const VBasicOverstep& a, const VBasicOverstep& b)
{
    return a.GetDegree() >= 2 && b.GetDegree() >= 2 && AreClose(a, b);
}

bool Qualifies(const VBasicOverstep& overstep)
{
    // Degree 2 is the lowest that either rule accepts; under "ГН-617" an overstep of degree 2 is
    // kept too, and the condition turns it away.
    return !overstep.IsExcluded() && overstep.GetSpeeds().GetMaxSpeed() > 60 &&
           (IsPitKind(overstep) || IsDistortionKind(overstep) || IsRichKind(overstep)) && overstep.GetDegree() >= 2;
}

} // namespace

double GetCombinationDistance(std::int32_t speed)
{
    if (speed > 140)
        return 40;
    if (speed > 80)
        return 20;
    return 12;
}

bool VRichAndPitCondition::Test(const boost::shared_ptr<VBasicOverstep>& a, const boost::shared_ptr<VBasicOverstep>& b)
{
    if (!IsRichAnd(a, b, IsPitOverstep))
        return false;
    if (NormDetectOptions().IsInstruction617())
        return a->GetDegree() >= 3 && b->GetDegree() >= 3 && a->Intersects(*b);
    return AreCloseDegree2(*a, *b);
}

bool VRichAndDistortionCondition::Test(const boost::shared_ptr<VBasicOverstep>& a,
                                       const boost::shared_ptr<VBasicOverstep>& b)
{
    if (!IsRichAnd(a, b, IsDistortionOverstep))
        return false;
    if (NormDetectOptions().IsInstruction617())
        return a->GetDegree() == 3 && b->GetDegree() == 3 && a->Intersects(*b);
    return AreCloseDegree2(*a, *b);
}

template <class K, class C>
VOverstepCombinationDetector<K, C>::VOverstepCombinationDetector(double candidateReach)
    : candidateReach(candidateReach)
{
}

template <class K, class C>
VOverstepCombinationDetector<K, C>::~VOverstepCombinationDetector()
{
    ReportUnprocessedData(L"VOverstepCombinationDetector");
}

template <class K, class C>
void VOverstepCombinationDetector<K, C>::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (!Qualifies(*overstep))
        return;
    const double x = overstep->GetAbsCoord();
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const auto& candidate) {
                                        return std::fabs(candidate->GetAbsCoord() - x) > candidateReach;
                                    }),
                     candidates.end());
    // The reverse search meets the newest candidate first and stops at the first match; older ones
    // are not tried even if this pair gives no restriction.
    const auto partner = std::find_if(candidates.rbegin(), candidates.rend(),
                                      [&](const auto& candidate) { return C::Test(overstep, candidate); });
    if (partner != candidates.rend())
    {
        const auto combination = boost::make_shared<K>(*partner, overstep, CheckedCurrentSituation());
        if (combination->HasRestriction())
        {
            outputQueue.push_back(combination);
            // A reverse iterator's base lies one element further on: for candidates A, B, C and
            // partner B, partner.base() is C and std::next(partner).base() is B. The erase
            // invalidates partner, so the combination is made before it.
            candidates.erase(std::next(partner).base());
            return;
        }
    }
    candidates.push_back(overstep);
}

// The member templates are defined in this source file, so a new pair of K and C needs an
// instantiation here and an extern declaration in the header.
template class VOverstepCombinationDetector<VRichAndPitCombination, VRichAndPitCondition>;
template class VOverstepCombinationDetector<VRichAndDistortionCombination, VRichAndDistortionCondition>;
