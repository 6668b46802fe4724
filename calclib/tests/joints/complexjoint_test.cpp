#include "calclib/joints/complexjoint.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Frames of the hand-made way at chosen coordinates: two near 1000 m, one 5.5 m and one 7 m
// before the insulated joint at 500 m and one 7.5 m after it.
class ComplexJointTest : public ::testing::Test
{
protected:
    static constexpr std::uint64_t AtLeftGap = 0;   // 1000.2
    static constexpr std::uint64_t AtRightGap = 1;  // 1000.8
    static constexpr std::uint64_t NearInsulated = 2; // 494.5
    static constexpr std::uint64_t BeforeInsulated = 3; // 493.0
    static constexpr std::uint64_t AfterInsulated = 4; // 507.5

    void SetUp() override
    {
        const std::vector<double> places = {1000.2, 1000.8, 494.5, 493.0, 507.5};
        coordinates.Create(places.size(), 1, 0);
        dpp.Create(places.size(), 1, 0);
        temperature.Create(places.size(), 1, 0);
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            coordinates.GetItem(i) = places[i];
            dpp.GetItem(i) = static_cast<unsigned int>(500 + i);
            temperature.GetItem(i) = static_cast<float>(21 + i);
        }
    }

    // The gap of the frame (negative: the rail has none) as the caller of the evaluation makes it.
    VJointObservation Observe(std::uint64_t frame, float gap, std::int32_t gapType = JOINT_KIND_BOLTED) const
    {
        return VJointObservation(VZazor(frame, gap, false), dpp, coordinates, aprinfo, temperature, false, gapType,
                                 2, 3);
    }

    VAprinfo aprinfo = VSituationTestWay::Make();
    VTemplateParameter<double> coordinates;
    VTemplateParameter<unsigned int> dpp;
    VParameter temperature;
};

TEST_F(ComplexJointTest, ObservationTakesItsFrame)
{
    const VJointObservation observation(VZazor(AtRightGap, 7.5f, true), dpp, coordinates, aprinfo, temperature, true,
                                        JOINT_KIND_BOLTED, 2, 3);
    EXPECT_EQ(observation.frameIndex, 1);
    EXPECT_FLOAT_EQ(observation.gap, 7.5f);
    EXPECT_EQ(observation.gapFlag, 1);
    EXPECT_EQ(observation.corrupt, 1);
    EXPECT_EQ(observation.dpp, 501u);
    EXPECT_DOUBLE_EQ(observation.coordinate, 1000.8);
    EXPECT_EQ(observation.hasTemperature, 1);
    EXPECT_DOUBLE_EQ(observation.temperature, 22);
    EXPECT_EQ(observation.wayCoord, aprinfo.GetRealCoord(1000.8));
    EXPECT_EQ(observation.wayCoord.km, 13);
    EXPECT_EQ(observation.gapType, JOINT_KIND_BOLTED);
    EXPECT_EQ(observation.overlayType, 2);
    EXPECT_EQ(observation.braceType, 3);
    EXPECT_FLOAT_EQ(observation.vertStep, -1);
    EXPECT_FLOAT_EQ(observation.horStep, -1);

    const VJointObservation cold(VZazor(AtRightGap, 7.5f, false), dpp, coordinates, aprinfo, VParameter(), false,
                                 JOINT_KIND_BOLTED, 2, 3);
    EXPECT_EQ(cold.hasTemperature, 0) << "no temperature loaded";
    EXPECT_DOUBLE_EQ(cold.temperature, 0);
    EXPECT_EQ(cold.gapFlag, 0);
    EXPECT_EQ(cold.corrupt, 0);
}

TEST_F(ComplexJointTest, ObservationBeyondTheFramesKeepsOnlyTheGap)
{
    for (std::uint64_t frame : {coordinates.GetCount(), coordinates.GetCount() + 100})
    {
        SCOPED_TRACE(frame);
        const VJointObservation observation = Observe(frame, 4, JOINT_KIND_WELDED);
        EXPECT_EQ(observation.frameIndex, static_cast<std::int64_t>(frame));
        EXPECT_FLOAT_EQ(observation.gap, 4);
        EXPECT_EQ(observation.dpp, 0u);
        EXPECT_DOUBLE_EQ(observation.coordinate, 0);
        EXPECT_EQ(observation.hasTemperature, 0);
        EXPECT_DOUBLE_EQ(observation.temperature, 0);
        EXPECT_EQ(observation.wayCoord, VWayCoord());
        EXPECT_EQ(observation.gapType, JOINT_KIND_WELDED) << "the caller's kind";
    }
}

TEST_F(ComplexJointTest, ObservationNearAnInsulatedJointIsInsulated)
{
    for (std::int32_t given : {JOINT_KIND_UNDEFINED, JOINT_KIND_BOLTED, JOINT_KIND_WELDED})
    {
        SCOPED_TRACE(given);
        EXPECT_EQ(Observe(NearInsulated, 5, given).gapType, JOINT_KIND_INSULATED) << "5.5 m from the joint";
        EXPECT_EQ(Observe(BeforeInsulated, 5, given).gapType, given) << "7 m from the joint";
    }
}

TEST(JointRailInfo, DefaultIsASoundJointOfNoRail)
{
    const VJointRailInfo info;
    EXPECT_EQ(info.frameIndex, -1);
    EXPECT_EQ(info.side, 0);
    EXPECT_EQ(info.lostBolts, 1);
    EXPECT_EQ(info.insuffExcessBallast, 1);
    for (std::int32_t item : {info.brokenBootstraps, info.ballastSplash, info.lostBond, info.lostLining,
                              info.badJoints, info.rotatedJoints, info.snowJoint, info.deformedHead,
                              info.diffElasticity})
        EXPECT_EQ(item, 0);
    for (std::int32_t value : info.extra)
        EXPECT_EQ(value, 0);
    EXPECT_FALSE(info.IsValid());
}

TEST_F(ComplexJointTest, JointCoordinateOfTheRailsWithGaps)
{
    struct Case
    {
        const char* name;
        float left;
        float right;
        double coordinate;
    };
    const std::vector<Case> cases = {
        {"both rails", 6, 8, 1000.5},
        {"only the right rail", -1, 8, 1000.8},
        {"only the left rail", 6, -1, 1000.2},
        {"a gap of 0 counts", 0, -1, 1000.2},
        {"neither rail", -1, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VComplexJoint joint(Observe(AtLeftGap, c.left), Observe(AtRightGap, c.right), aprinfo);
        EXPECT_DOUBLE_EQ(joint.GetCoordinate(), c.coordinate);
        EXPECT_EQ(joint.GetLeftInfo().frameIndex, c.left >= 0 ? std::int64_t(AtLeftGap) : -1);
        EXPECT_EQ(joint.GetLeftInfo().side, c.left >= 0 ? -1 : 0);
        EXPECT_EQ(joint.GetRightInfo().frameIndex, c.right >= 0 ? std::int64_t(AtRightGap) : -1);
        EXPECT_EQ(joint.GetRightInfo().side, c.right >= 0 ? 1 : 0);
        EXPECT_EQ(joint.GetLeftInfo().lostBolts, 1) << "the other items keep their defaults";
    }
}

TEST_F(ComplexJointTest, CompletedFromTheAprioriInformation)
{
    aprinfo.holeList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(990, 1010, 30));
    const VComplexJoint joint(Observe(AtLeftGap, 6), Observe(AtRightGap, 8), aprinfo);
    EXPECT_EQ(joint.GetWayCoord(), aprinfo.GetRealCoord(1000.5));
    EXPECT_EQ(joint.GetSpeeds(), VSpeeds(160, 90));
    EXPECT_EQ(joint.GetBoltHoleDiameter(), 30);
    EXPECT_EQ(joint.GetCrosstieType(), 2) << "no sleeper record: concrete";
    EXPECT_EQ(joint.GetKind(-1), JOINT_KIND_BOLTED);
    EXPECT_EQ(joint.GetKind(1), JOINT_KIND_BOLTED);

    // Rails 7 m and 7.5 m off the insulated joint at 500 m, their joint 0.25 m off it: each
    // undefined rail with a gap becomes insulated.
    const VComplexJoint undefined(Observe(BeforeInsulated, 5, JOINT_KIND_UNDEFINED),
                                  Observe(AfterInsulated, 5, JOINT_KIND_UNDEFINED), aprinfo);
    EXPECT_DOUBLE_EQ(undefined.GetCoordinate(), 500.25);
    EXPECT_EQ(undefined.GetKind(-1), JOINT_KIND_INSULATED);
    EXPECT_EQ(undefined.GetKind(1), JOINT_KIND_INSULATED);
    // A rail of a known kind keeps it, and so does a rail without a gap.
    const VComplexJoint known(Observe(BeforeInsulated, 5, JOINT_KIND_BOLTED),
                              Observe(AfterInsulated, 5, JOINT_KIND_UNDEFINED), aprinfo);
    EXPECT_EQ(known.GetKind(-1), JOINT_KIND_BOLTED);
    EXPECT_EQ(known.GetKind(1), JOINT_KIND_INSULATED);
    const VComplexJoint oneRail(Observe(NearInsulated, 5, JOINT_KIND_BOLTED),
                                Observe(AfterInsulated, -1, JOINT_KIND_UNDEFINED), aprinfo);
    EXPECT_DOUBLE_EQ(oneRail.GetCoordinate(), 494.5);
    EXPECT_EQ(oneRail.GetKind(-1), JOINT_KIND_INSULATED) << "observed near the joint";
    EXPECT_EQ(oneRail.GetKind(1), JOINT_KIND_UNDEFINED);
    EXPECT_EQ(undefined.GetBoltHoleDiameter(), 36) << "no hole record";
}

TEST_F(ComplexJointTest, TheInsulatedJointOfTheAprioriInformationIsKeptByItsWayCoordinate)
{
    const VComplexJoint near(Observe(NearInsulated, 5), Observe(AfterInsulated, -1), aprinfo);
    EXPECT_EQ(near.GetAprJointCoordRef(), VWayCoord(12, 500)) << "5.5 m from the joint at km 12 m 500";
    const VComplexJoint far(Observe(BeforeInsulated, 5), Observe(AfterInsulated, -1), aprinfo);
    EXPECT_EQ(far.GetAprJointCoordRef(), VWayCoord()) << "7 m from it";
}

TEST_F(ComplexJointTest, FrameAndDppOfTheRailsWithGaps)
{
    struct Case
    {
        const char* name;
        VJointObservation left;
        VJointObservation right;
        std::int64_t frame;
        std::uint32_t dpp;
    };
    VJointObservation far = Observe(AfterInsulated, 3);
    far.frameIndex = 4000000001;
    far.dpp = 4000000000;
    const std::vector<Case> cases = {
        // Frames 0 and 1, DPP 500 and 501.
        {"both rails: the lower middle frame and the smaller count", Observe(AtLeftGap, 6), Observe(AtRightGap, 8), 0,
         500},
        {"the smaller count whichever rail holds it", Observe(AtRightGap, 6), Observe(AtLeftGap, 8), 0, 500},
        {"frames 1 and 3", Observe(AtRightGap, 6), Observe(BeforeInsulated, 8), 2, 501},
        {"only the left rail", Observe(NearInsulated, 6), Observe(AtRightGap, -1), 2, 502},
        {"only the right rail", Observe(AtLeftGap, -1), Observe(AfterInsulated, 0), 4, 504},
        {"neither rail", Observe(AtLeftGap, -1), Observe(AtRightGap, -1), -1, 0},
        {"counts compared unsigned", Observe(AfterInsulated, 3), far, 2000000002, 504},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VComplexJoint joint(c.left, c.right, aprinfo);
        EXPECT_EQ(joint.GetIndex(), c.frame);
        EXPECT_EQ(joint.GetDpp(), c.dpp);
        EXPECT_EQ(joint.HasSide(-1), c.left.gap >= 0);
        EXPECT_EQ(joint.HasSide(1), c.right.gap >= 0);
        EXPECT_FLOAT_EQ(joint.GetZazorValue(-1), c.left.gap);
        EXPECT_FLOAT_EQ(joint.GetZazorValue(1), c.right.gap);
    }
}

TEST_F(ComplexJointTest, EachRailKeepsItsFirstOverstepsAndJointBarMark)
{
    VComplexJoint joint(Observe(AtLeftGap, 6), Observe(AtRightGap, 8), aprinfo);
    auto overstep = [](double value)
    {
        VStoredOverstepSpec spec;
        spec.value = value;
        return MakeStoredOverstep(spec);
    };
    EXPECT_FALSE(joint.HasPitOverstep(-1));
    EXPECT_THROW(joint.GetPitOverstep(-1), std::out_of_range);
    EXPECT_THROW(joint.GetZazorOverstep(1), std::out_of_range);
    EXPECT_THROW(joint.GetZazorOverstepPosition(1), std::out_of_range);
    EXPECT_THROW(joint.GetButtStrap(-1), std::out_of_range);

    joint.AddPitOverstep(overstep(12), -1);
    joint.AddPitOverstep(overstep(20), -1);
    joint.AddZazorOverstep(overstep(30), 4, 2);
    joint.AddZazorOverstep(overstep(35), 5, 1);
    joint.SetButtStrap(1, -1);
    joint.SetButtStrap(0, -1);
    EXPECT_DOUBLE_EQ(joint.GetPitOverstep(-1).GetValue(), 12) << "the first is kept";
    EXPECT_FALSE(joint.HasPitOverstep(1));
    EXPECT_TRUE(joint.HasZazorOverstep(1)) << "every side but -1 is the right rail";
    EXPECT_DOUBLE_EQ(joint.GetZazorOverstep(1).GetValue(), 30);
    EXPECT_EQ(joint.GetZazorOverstepPosition(1), 4u);
    EXPECT_FALSE(joint.HasZazorOverstep(-1));
    EXPECT_EQ(joint.GetButtStrap(-1), 1);
    EXPECT_FALSE(joint.HasButtStrap(1));

    // A copy holds its own oversteps.
    const VComplexJoint copy = joint;
    joint = VComplexJoint(Observe(AtLeftGap, 6), Observe(AtRightGap, 8), aprinfo);
    EXPECT_FALSE(joint.HasPitOverstep(-1));
    EXPECT_DOUBLE_EQ(copy.GetPitOverstep(-1).GetValue(), 12);
}

TEST_F(ComplexJointTest, RoundedGapAndTemperatureOfARail)
{
    struct Case
    {
        float gap;
        double temperature;
        double roundedGap;
        double roundedTemperature;
    };
    const Case cases[] = {{2.5f, -2.5, 3, -2}, {2.49f, 17.5, 2, 18}, {0, -0.6, 0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        VJointObservation rail;
        rail.gap = c.gap;
        rail.temperature = c.temperature;
        EXPECT_DOUBLE_EQ(GetJointGap(rail), c.roundedGap);
        EXPECT_DOUBLE_EQ(GetJointTemperature(rail), c.roundedTemperature);
    }
}

// Joints at 100, 200 (welded on the right), 300 and 400 added out of order.
class ComplexJointListTest : public ComplexJointTest
{
protected:
    void SetUp() override
    {
        ComplexJointTest::SetUp();
        coordinates.Create(4, 1, 0);
        for (std::size_t i = 0; i < 4; ++i)
            coordinates.GetItem(i) = 100.0 * double(i + 1);
        for (std::uint64_t frame : {2u, 0u, 3u, 1u})
        {
            const std::int32_t rightKind = frame == 1 ? JOINT_KIND_WELDED : JOINT_KIND_BOLTED;
            list.Add(VComplexJoint(Observe(frame, 5), Observe(frame, 5, rightKind), aprinfo));
        }
    }

    VComplexJointList list;
};

TEST_F(ComplexJointListTest, KeptInOrderOfCoordinates)
{
    ASSERT_EQ(list.GetCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(list.GetItem(i).GetCoordinate(), 100.0 * double(i + 1));
    EXPECT_THROW(list.GetItem(4), std::out_of_range);
    list.SetStatus(L"Ошибка");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_TRUE(list.GetStatus().empty());
}

TEST_F(ComplexJointListTest, JointsNearACoordinate)
{
    struct Case
    {
        double x;
        bool near;
        bool weldedRight;
    };
    // The range is 6 m and strict on both sides.
    const std::vector<Case> cases = {
        {100, true, false},  {105.9, true, false}, {106, false, false}, {94, false, false},
        {94.1, true, false}, {150, false, false},  {200, true, true},   {194.1, true, true},
        {206, false, false}, {0, false, false},    {405.99, true, false}, {1000, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(list.HasJointNear(c.x), c.near);
        EXPECT_EQ(list.HasWeldedJointNear(c.x, 1), c.weldedRight);
        EXPECT_FALSE(list.HasWeldedJointNear(c.x, -1)) << "no left rail is welded";
    }
    const VComplexJointList empty;
    EXPECT_FALSE(empty.HasJointNear(100));
    EXPECT_FALSE(empty.HasWeldedJointNear(100, 1));
}

} // namespace
