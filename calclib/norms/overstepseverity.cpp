/*
 * Ranks two oversteps by going down a list of criteria until one differs; the instruction in force
 * picks the list, and two oversteps equal in all of its criteria are neither less than the other.
 */
#include "calclib/norms/overstepseverity.h"

#include "baselib/core/singleton.h"
#include "calclib/options/detectoptions.h"

namespace {

bool SameSpeeds(const VSpeeds& a, const VSpeeds& b)
{
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (a.GetSpeed(c) != b.GetSpeed(c))
            return false;
    return true;
}

bool LessUnder436(const VBasicOverstep& a, const VBasicOverstep& b)
{
    const bool aRestricts = a.HasRestriction();
    const bool bRestricts = b.HasRestriction();
    if (aRestricts != bRestricts)
        return bRestricts;
    // Equal speed sets must fall through to the penalty, so they are ruled out before
    // HasLowerSpeed decides.
    if (aRestricts && !SameSpeeds(a.GetRestriction(), b.GetRestriction()))
        return b.GetRestriction().HasLowerSpeed(a.GetRestriction());
    if (a.GetPenalty() != b.GetPenalty())
        return a.GetPenalty() < b.GetPenalty();
    if (a.GetValue() != b.GetValue())
        return a.GetValue() < b.GetValue();
    // The comparison is turned round on purpose: the longer overstep is the less severe one.
    if (a.GetLength() != b.GetLength())
        return a.GetLength() > b.GetLength();
    return a.GetAbsCoord() < b.GetAbsCoord();
}

} // namespace

bool VOverstepSeverityLess::operator()(const VBasicOverstep& a, const VBasicOverstep& b) const
{
    if (VSingleton<VDetectOptions>::Instance().IsInstruction436())
        return LessUnder436(a, b);
    if (a.GetDegree() != b.GetDegree())
        return a.GetDegree() < b.GetDegree();
    return a.GetValue() < b.GetValue();
}
