#include "calclib/joints/complexjoint.h"

#include "calclib/aprinfo/aprinfo.h"
#include "baselib/math/numeric.h"
#include "calclib/joints/raillengths.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>

VJointObservation::VJointObservation(const VZazor& gap, const VTemplateParameter<unsigned int>& dpp,
                                     const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo,
                                     const VParameter& temperature, bool corrupt, std::int32_t gapType,
                                     std::int32_t overlayType, std::int32_t braceType)
    : frameIndex(static_cast<std::int64_t>(gap.frameIndex)), gap(gap.value), gapFlag(gap.corrupt ? 1 : 0),
      corrupt(corrupt ? 1 : 0), overlayType(overlayType), braceType(braceType)
{
    // The place of the gap is found as for the rail ends of the rail lengths.
    const VParameter* loadedTemperature = temperature.IsLoaded() ? &temperature : nullptr;
    const VRailEndJoint joint =
        MakeRailEndJoint(gap, dpp, coordinates, aprinfo, loadedTemperature, corrupt, 0, gapType, 0);
    this->dpp = joint.dpp;
    coordinate = joint.coordinate;
    hasTemperature = joint.hasTemperature ? 1 : 0;
    this->temperature = joint.temperature;
    wayCoord = joint.wayCoord;
    this->gapType = joint.insulated;
}

VComplexJoint::VComplexJoint(const VJointObservation& left, const VJointObservation& right, const VAprinfo& aprinfo)
    : left(left), right(right)
{
    Complete(aprinfo);
    if (left.HasGap())
    {
        leftInfo.frameIndex = left.frameIndex;
        leftInfo.side = -1;
    }
    if (right.HasGap())
    {
        rightInfo.frameIndex = right.frameIndex;
        rightInfo.side = 1;
    }
}

void VComplexJoint::Complete(const VAprinfo& aprinfo)
{
    const double x = GetCoordinate();
    wayCoord = aprinfo.GetRealCoord(x);
    speeds = aprinfo.GetSpeeds(x);
    crosstieType = aprinfo.GetSpalaOriginal(x);
    boltHoleDiameter = aprinfo.GetHoleDiameter(x);
    const double range = DebugOptionValue<debugtags::JOINT_DETECTION_RANGE>();
    aprJointCoord = VWayCoord();
    if (aprinfo.HasInsJoint(x, range))
    {
        aprJointCoord = aprinfo.GetInsJointWayCoord(x, range);
        for (VJointObservation* rail : {&left, &right})
            if (rail->HasGap() && rail->gapType == JOINT_KIND_UNDEFINED)
                rail->gapType = JOINT_KIND_INSULATED;
    }
}

double VComplexJoint::GetCoordinate() const
{
    if (left.HasGap() && right.HasGap())
        return (left.coordinate + right.coordinate) / 2;
    if (left.HasGap())
        return left.coordinate;
    if (right.HasGap())
        return right.coordinate;
    return 0;
}

std::int64_t VComplexJoint::GetIndex() const
{
    if (left.HasGap() && right.HasGap())
        return static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(left.frameIndex) + static_cast<std::uint64_t>(right.frameIndex)) >> 1);
    if (left.HasGap())
        return left.frameIndex;
    if (right.HasGap())
        return right.frameIndex;
    return -1;
}

std::uint32_t VComplexJoint::GetDpp() const
{
    if (left.HasGap() && right.HasGap())
        return std::min(left.dpp, right.dpp);
    if (left.HasGap())
        return left.dpp;
    if (right.HasGap())
        return right.dpp;
    return 0;
}

void VComplexJoint::AddPitOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::int32_t side)
{
    if (!HasPitOverstep(side))
        pitOversteps.emplace(Key(side), VOverstepAnalysis(overstep));
}

void VComplexJoint::AddZazorOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, std::uint64_t position,
                                     std::int32_t side)
{
    if (!HasZazorOverstep(side))
        zazorOversteps.emplace(Key(side), VOverstepAnalysis(overstep));
    zazorOverstepPositions.emplace(Key(side), position);
}

std::int32_t VComplexJoint::GetKind(std::int32_t side) const
{
    return side == -1 ? left.gapType : right.gapType;
}

double GetJointGap(const VJointObservation& rail)
{
    return RoundTo(rail.gap, 0);
}

double GetJointTemperature(const VJointObservation& rail)
{
    return RoundTo(rail.temperature, 0);
}

void VComplexJointList::Add(const VComplexJoint& joint)
{
    const double x = joint.GetCoordinate();
    const auto place = std::upper_bound(joints.begin(), joints.end(), x,
                                        [](double a, const VComplexJoint& b) { return a < b.GetCoordinate(); });
    joints.insert(place, joint);
}

void VComplexJointList::Clear()
{
    joints.clear();
    status.clear();
}

template <class Test>
bool VComplexJointList::AnyNear(double x, Test test) const
{
    const double range = DebugOptionValue<debugtags::JOINT_DETECTION_RANGE>();
    auto i = std::upper_bound(joints.begin(), joints.end(), x - range,
                              [](double a, const VComplexJoint& b) { return a < b.GetCoordinate(); });
    for (; i != joints.end() && i->GetCoordinate() < x + range; ++i)
        if (test(*i))
            return true;
    return false;
}

bool VComplexJointList::HasJointNear(double x) const
{
    return AnyNear(x, [](const VComplexJoint&) { return true; });
}

bool VComplexJointList::HasWeldedJointNear(double x, std::int32_t side) const
{
    return AnyNear(x, [side](const VComplexJoint& joint) { return joint.GetKind(side) == JOINT_KIND_WELDED; });
}
