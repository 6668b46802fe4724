/*
 * Queues one group overstep for several like oversteps that lie close together, if that group
 * restricts speed. The window detector admits oversteps through its condition class, trims from
 * the oldest end and closes a group as soon as the count is reached. The pit and distortion
 * detectors instead gather open-ended runs, judged only when a long step, the car's position or
 * Flush ends them, so they need the car coordinate too and a last Flush for the run still open.
 * Groups are made against the current situation at the moment of closing.
 */
#include "calclib/assembly/groupdetectors.h"

#include "baselib/log/log.h"
#include "calclib/norms/normlookups.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace {

constexpr std::uint32_t PIT_LEFT_CODE = 5;
constexpr std::uint32_t PIT_RIGHT_CODE = 6;

// A pit run on one rail ends at a step longer than this.
constexpr double PIT_RUN_STEP = 18.0;
// The car this far past a rail's newest pit ends the runs.
constexpr double PIT_RUN_REACH = 50.0;
constexpr std::size_t PIT_RUN_COUNT = 3;
// A distortion run ends at a step of at least this.
constexpr double DISTORTION_RUN_STEP = 30.0;
// The car this far past the newest distortion ends the run.
constexpr double DISTORTION_RUN_REACH = 100.0;

bool IsPitOfSide(const VBasicOverstep& overstep, std::int32_t side)
{
    if (side == -1)
        return overstep.GetCode() == PIT_LEFT_CODE;
    if (side == 1)
        return overstep.GetCode() == PIT_RIGHT_CODE;
    return IsPitKind(overstep);
}

// The qualifying members of the pit and distortion runs and groups.
bool IsRunPit(const VBasicOverstep& overstep, std::int32_t side)
{
    // The value limit is strict, so a pit of exactly 15 is left out.
    return !overstep.IsExcluded() && IsPitOfSide(overstep, side) && overstep.GetDegree() >= 2 &&
           overstep.GetValue() > 15;
}

bool IsRunDistortion(const VBasicOverstep& overstep)
{
    return !overstep.IsExcluded() && IsDistortionKind(overstep) && overstep.GetDegree() >= 2 &&
           overstep.GetValue() > 16 && overstep.GetLength() < 10;
}

// An empty run is never far, which also keeps back() off an empty series. The absolute difference
// makes the test work for rising and falling coordinates alike.
bool IsFarFromNewest(const VOverstepSeries& run, double coordinate, double reach)
{
    return !run.empty() && std::fabs(run.back()->GetAbsCoord() - coordinate) > reach;
}

// The group has to be built before it can be asked about its restriction; one without a
// restriction is simply dropped.
template <class Group>
void EmitIfRestricting(const Group& group, VStageQueue<boost::shared_ptr<VBasicOverstep>>& output)
{
    if (group->HasRestriction())
        output.push_back(group);
}

} // namespace

bool IsPitOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    return IsPitKind(*overstep);
}

bool IsPitOverstepOfSide(const boost::shared_ptr<VBasicOverstep>& overstep, std::int32_t side)
{
    return IsPitOfSide(*overstep, side);
}

bool IsRichOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    return IsRichKind(*overstep);
}

bool IsDistortionOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    return IsDistortionKind(*overstep);
}

bool VPitGroupCondition::Test(const VBasicOverstep& overstep, std::int32_t side)
{
    return IsRunPit(overstep, side);
}

bool V8PitGroupCondition::Test(const VBasicOverstep& overstep, std::int32_t)
{
    return !overstep.IsExcluded() && IsPitKind(overstep) && overstep.GetDegree() >= 2 &&
           CheckedCurrentSituation().IsPrjRestricted(overstep.GetAbsCoord());
}

// The kind is not tested here: any overstep of the side within the limits is admitted, so the
// stage's input decides the kind. Under the first branch the degree must be exactly 3 and value
// and length play no part.
bool VRichGroupCondition::Test(const VBasicOverstep& overstep, std::int32_t side)
{
    if (overstep.IsExcluded() || overstep.GetSide() != side)
        return false;
    if (NormDetectOptions().IsInstruction617())
        return overstep.GetDegree() == 3;
    return overstep.GetDegree() >= 2 && overstep.GetValue() > 25 && overstep.GetLength() < 20;
}

bool VDistortionGroupCondition::Test(const VBasicOverstep& overstep, std::int32_t)
{
    return IsRunDistortion(overstep) && NormDetectOptions().IsInstruction436();
}

// The highest set speed decides: one category above 140 is enough, and exactly 140 is not.
bool VRichOrDistortionGroupCondition::Test(const VBasicOverstep& overstep, std::int32_t)
{
    return !overstep.IsExcluded() && overstep.GetDegree() >= 3 &&
           (IsRichKind(overstep) || IsDistortionKind(overstep)) && overstep.GetSpeeds().GetMaxSpeed() > 140;
}

template <class G, class C>
VOverstepGroupDetector<G, C>::VOverstepGroupDetector(double distance, std::int32_t count, std::int32_t side)
    : distance(distance), count(count), side(side)
{
}

// All instances report under this one name, so the message does not tell which kind of group was
// left.
template <class G, class C>
VOverstepGroupDetector<G, C>::~VOverstepGroupDetector()
{
    ReportUnprocessedData(L"VGroupDetector");
}

// Trimming and the count check run even when the overstep was refused; the window is then
// unchanged and still below the count, so nothing comes of it. Trimming must come before Flush, or
// a group could hold members farther apart than the distance.
template <class G, class C>
void VOverstepGroupDetector<G, C>::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (C::Test(*overstep, side))
        window.push_back(overstep);
    while (!window.empty() && window.front()->GetMaxDistance(*window.back()) > distance)
        window.pop_front();
    Flush();
}

// The window is emptied even when the group restricts nothing, so its members get no second
// chance. With a count of 3, the third admitted overstep closes the group and the fourth opens a
// new window. The count must be at least 1, since 0 would make a group of an empty window.
template <class G, class C>
void VOverstepGroupDetector<G, C>::Flush()
{
    if (window.size() < static_cast<std::size_t>(count))
        return;
    EmitIfRestricting(boost::make_shared<G>(window, CheckedCurrentSituation()), outputQueue);
    window.clear();
}

// The member templates are defined only in this file, so a new pair of group and condition needs
// its own line here to link.
template class VOverstepGroupDetector<VPitGroupOverstep, VPitGroupCondition>;
template class VOverstepGroupDetector<V8PitGroupOverstep, V8PitGroupCondition>;
template class VOverstepGroupDetector<VRichGroupOverstep, VRichGroupCondition>;
template class VOverstepGroupDetector<VDistortionGroupOverstep, VDistortionGroupCondition>;
template class VOverstepGroupDetector<VRichOrDistortionGroupOverstep, VRichOrDistortionGroupCondition>;

VPitGroupDetector::~VPitGroupDetector()
{
    ReportUnprocessedData(L"VPitGroupDetector");
}

// Side 0 lets pits of both rails through; the code then picks the rail. The step is measured
// within that rail, but a long one closes both runs. Flushing before the push makes the new pit
// the first of the next run: a distance of 20 to the previous pit exceeds 18, one of exactly 18
// continues.
void VPitGroupDetector::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (!IsRunPit(*overstep, 0))
        return;
    VOverstepSeries& rail = overstep->GetCode() == PIT_LEFT_CODE ? left : right;
    if (!rail.empty() && rail.back()->GetMaxDistance(*overstep) > PIT_RUN_STEP)
        Flush();
    rail.push_back(overstep);
}

// One rail falling behind is enough to end both runs. With the newest left pit at 1000 and the
// newest right pit at 1040, a car at 1051 is 51 past the left one and closes both.
void VPitGroupDetector::Put(const double& coordinate)
{
    if (IsFarFromNewest(left, coordinate, PIT_RUN_REACH) || IsFarFromNewest(right, coordinate, PIT_RUN_REACH))
        Flush();
}

void VPitGroupDetector::Flush()
{
    // Both rails must reach the count on their own: four pits on the left and two on the right
    // make no group, and all six are discarded.
    if (left.size() >= PIT_RUN_COUNT && right.size() >= PIT_RUN_COUNT)
        EmitIfRestricting(boost::make_shared<VPitGroupOverstep>(left, right, CheckedCurrentSituation()), outputQueue);
    left.clear();
    right.clear();
}

VDistortionGroupDetector::~VDistortionGroupDetector()
{
    ReportUnprocessedData(L"VDistortionGroupDetector");
}

void VDistortionGroupDetector::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (!IsRunDistortion(*overstep))
        return;
    // Unlike the pit step, a step equal to the limit already ends the run here.
    if (!run.empty() && run.back()->GetMaxDistance(*overstep) >= DISTORTION_RUN_STEP)
        Flush();
    run.push_back(overstep);
}

void VDistortionGroupDetector::Put(const double& coordinate)
{
    if (IsFarFromNewest(run, coordinate, DISTORTION_RUN_REACH))
        Flush();
}

// The minimum is looked up at each closing, and a run that falls short of it is dropped, not
// carried into the next.
void VDistortionGroupDetector::Flush()
{
    const std::size_t least = NormDetectOptions().IsInstruction617() ? 3 : 2;
    if (run.size() >= least)
        EmitIfRestricting(boost::make_shared<VDistortionGroupOverstep>(run, CheckedCurrentSituation()), outputQueue);
    run.clear();
}
