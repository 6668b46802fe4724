#pragma once

// Joints made in memory for the tests of the joint property grids: no trip is needed, as the
// grids read only the joint records.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <cstdint>

// The gap of a rail at the frame, with its steps; a negative gap: the rail has none.
inline VJointObservation MakeJointRail(float gap, std::int64_t frame, double coordinate, float vertStep,
                                       float horStep)
{
    if (gap < 0)
        return VJointObservation::Absent();
    VJointObservation rail;
    rail.gap = gap;
    rail.frameIndex = frame;
    rail.dpp = static_cast<std::uint32_t>(1000 + frame);
    rail.coordinate = coordinate;
    rail.gapType = JOINT_KIND_BOLTED;
    rail.overlayType = 2;
    rail.braceType = 3;
    rail.vertStep = vertStep;
    rail.horStep = horStep;
    return rail;
}

// A pit overstep of the value; with restrict it allows 60/60 of the set speeds 120/80.
inline boost::shared_ptr<VBasicOverstep> MakeJointPit(double value, bool restrict)
{
    VStoredOverstepSpec spec;
    spec.value = value;
    spec.speeds.SetSpeed(SPEED_PASSENGER, 120);
    spec.speeds.SetSpeed(SPEED_FREIGHT, 80);
    spec.restriction = spec.speeds;
    if (restrict)
    {
        spec.restriction.SetSpeed(SPEED_PASSENGER, 60);
        spec.restriction.SetSpeed(SPEED_FREIGHT, 60);
        spec.restricts = true;
    }
    return MakeStoredOverstep(spec);
}

// A joint of two rails at about 1000.5 m: the left gap 6.5 mm with steps 2.5 and 0 and a
// joint-bar mark, the right gap 7 mm with steps -1 (not measured) and 1.25; set speeds 120/80,
// wooden sleepers (3), a pit of 12.5 mm on the left rail and of 15.1234567 mm on the right one, neither
// restricting speed.
inline VComplexJoint MakeTwoRailJoint()
{
    VComplexJoint joint(MakeJointRail(6.5f, 100, 1000.2, 2.5f, 0), MakeJointRail(7, 102, 1000.8, -1, 1.25f),
                        VAprinfo());
    joint.GetSpeedsRef().SetSpeed(SPEED_PASSENGER, 120);
    joint.GetSpeedsRef().SetSpeed(SPEED_FREIGHT, 80);
    joint.SetCrosstieType(3);
    joint.AddPitOverstep(MakeJointPit(12.5, false), -1);
    joint.AddPitOverstep(MakeJointPit(15.1234567, false), 1);
    joint.SetButtStrap(1, -1);
    return joint;
}

// A joint with a gap of 5 mm on the left rail only, at 2000 m.
inline VComplexJoint MakeLeftOnlyJoint()
{
    return VComplexJoint(MakeJointRail(5, 200, 2000, 1, 1), VJointObservation::Absent(), VAprinfo());
}
