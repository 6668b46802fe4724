/*
 * Checks how a joint is built from the observations of its left and right rail and how lists of
 * such joints are kept, searched and copied. The fixture fills small coordinate, DPP and
 * temperature parameters, one item per frame, and Observe turns a frame and a gap into the
 * observation that a joint takes. A negative gap means that the rail has no gap, and most of the
 * joint's answers depend on that. Side -1 is the left rail and other values are the right one.
 * Later fixtures derive from the first and add a list, so the base SetUp has to run before theirs.
 */
#include "calclib/joints/complexjoint.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <vector>

namespace {

// Frames of the hand-made way at chosen coordinates: two near 1000 m, one 5.5 m and one 7 m
// before the insulated joint at 500 m and one 7.5 m after it.
class ComplexJointTest : public ::testing::Test
{
protected:
    // These constants are positions in the places array of SetUp. Reordering that array without
    // them would move tests to other coordinates, and with that to other distances from the
    // insulated joint.
    static constexpr std::uint64_t AtLeftGap = 0;   // 1000.2
    static constexpr std::uint64_t AtRightGap = 1;  // 1000.8
    static constexpr std::uint64_t NearInsulated = 2; // 494.5
    static constexpr std::uint64_t BeforeInsulated = 3; // 493.0
    static constexpr std::uint64_t AfterInsulated = 4; // 507.5

    // Each parameter gets values from which the frame can be read back: frame i has DPP 500 + i
    // and temperature 21 + i. An expectation such as 502 therefore shows that frame 2 was read.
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
        // The overlay type 2 and brace type 3 are fixed here, and neither the gap flag nor the
        // corrupt flag is set, so a test that needs another value changes the observation
        // afterwards.
        return VJointObservation(VZazor(frame, gap, false), dpp, coordinates, aprinfo, temperature, false, gapType,
                                 2, 3);
    }

    // GoogleTest builds a new fixture object for each test, so a test may add records to this way
    // without changing what the next one sees.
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
    // Frame 1 gives 500 + 1 for the DPP and 21 + 1 for the temperature, so a neighbouring frame
    // read by mistake would show in both.
    EXPECT_EQ(observation.dpp, 501u);
    EXPECT_DOUBLE_EQ(observation.coordinate, 1000.8);
    EXPECT_EQ(observation.hasTemperature, 1);
    EXPECT_DOUBLE_EQ(observation.temperature, 22);
    EXPECT_EQ(observation.wayCoord, aprinfo.GetRealCoord(1000.8));
    // Coordinate 500 lies at km 12 m 500 on this way, so 1000.8 is just past the next kilometre
    // boundary.
    EXPECT_EQ(observation.wayCoord.km, 13);
    EXPECT_EQ(observation.gapType, JOINT_KIND_BOLTED);
    EXPECT_EQ(observation.overlayType, 2);
    EXPECT_EQ(observation.braceType, 3);
    // The constructor takes no steps, so both stay at -1, the value for a step that is not known.
    // Zero would be a real step.
    EXPECT_FLOAT_EQ(observation.vertStep, -1);
    EXPECT_FLOAT_EQ(observation.horStep, -1);

    // The same frame with a default temperature parameter and both flags clear: the temperature
    // falls back to 0, and only hasTemperature tells this from a measured 0.
    const VJointObservation cold(VZazor(AtRightGap, 7.5f, false), dpp, coordinates, aprinfo, VParameter(), false,
                                 JOINT_KIND_BOLTED, 2, 3);
    EXPECT_EQ(cold.hasTemperature, 0) << "no temperature loaded";
    EXPECT_DOUBLE_EQ(cold.temperature, 0);
    EXPECT_EQ(cold.gapFlag, 0);
    EXPECT_EQ(cold.corrupt, 0);
}

TEST_F(ComplexJointTest, ObservationBeyondTheFramesKeepsOnlyTheGap)
{
    // The first frame is 5, one past the last item, which catches a comparison that lets the count
    // itself through. The second lies far beyond.
    for (std::uint64_t frame : {coordinates.GetCount(), coordinates.GetCount() + 100})
    {
        SCOPED_TRACE(frame);
        const VJointObservation observation = Observe(frame, 4, JOINT_KIND_WELDED);
        EXPECT_EQ(observation.frameIndex, static_cast<std::int64_t>(frame));
        EXPECT_FLOAT_EQ(observation.gap, 4);
        // DPP, coordinate, temperature and way coordinate are looked up by frame, so they stay at
        // their empty values, while the frame number, gap and kind come from the caller and are
        // kept.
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
    // Even a kind that the caller states as bolted or welded is replaced near the insulated joint.
    // At 494.5 m the distance is 5.5 m and the kind changes; at 493 m it is 7 m and the given kind
    // stays.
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
    // These two items start at 1, unlike the counters below, so clearing a record to zeros does
    // not give the default record.
    EXPECT_EQ(info.lostBolts, 1);
    EXPECT_EQ(info.insuffExcessBallast, 1);
    for (std::int32_t item : {info.brokenBootstraps, info.ballastSplash, info.lostBond, info.lostLining,
                              info.badJoints, info.rotatedJoints, info.snowJoint, info.deformedHead,
                              info.diffElasticity})
        EXPECT_EQ(item, 0);
    for (std::int32_t value : info.extra)
        EXPECT_EQ(value, 0);
    // A default record has frame -1 and side 0, so it belongs to no rail.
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
    // With two gaps the coordinate is the plain mean, (1000.2 + 1000.8) / 2 = 1000.5, whatever the
    // widths of the gaps: weighting by 6 and 8 would give about 1000.54. With one gap that rail's
    // coordinate is taken unchanged. The test for a gap is "not negative", so 0 counts.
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
        // The constructor writes frame and side into a rail's record only if the rail has a gap.
        // Otherwise the record keeps -1 and 0, and defect records cannot be matched to it.
        EXPECT_EQ(joint.GetLeftInfo().frameIndex, c.left >= 0 ? std::int64_t(AtLeftGap) : -1);
        EXPECT_EQ(joint.GetLeftInfo().side, c.left >= 0 ? -1 : 0);
        EXPECT_EQ(joint.GetRightInfo().frameIndex, c.right >= 0 ? std::int64_t(AtRightGap) : -1);
        EXPECT_EQ(joint.GetRightInfo().side, c.right >= 0 ? 1 : 0);
        EXPECT_EQ(joint.GetLeftInfo().lostBolts, 1) << "the other items keep their defaults";
    }
}

TEST_F(ComplexJointTest, CompletedFromTheAprioriInformation)
{
    // The record covers 990 to 1010 m, so the joint at 1000.5 m gets diameter 30. The joint at
    // 500.25 m further down lies outside it and gets the default of 36.
    aprinfo.holeList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(990, 1010, 30));
    const VComplexJoint joint(Observe(AtLeftGap, 6), Observe(AtRightGap, 8), aprinfo);
    EXPECT_EQ(joint.GetWayCoord(), aprinfo.GetRealCoord(1000.5));
    // No speed record is added in this test, so 160 and 90 come from the way that Make builds.
    EXPECT_EQ(joint.GetSpeeds(), VSpeeds(160, 90));
    EXPECT_EQ(joint.GetBoltHoleDiameter(), 30);
    EXPECT_EQ(joint.GetCrosstieType(), 2) << "no sleeper record: concrete";
    EXPECT_EQ(joint.GetKind(-1), JOINT_KIND_BOLTED);
    EXPECT_EQ(joint.GetKind(1), JOINT_KIND_BOLTED);

    // Rails 7 m and 7.5 m off the insulated joint at 500 m, their joint 0.25 m off it: each
    // undefined rail with a gap becomes insulated.
    const VComplexJoint undefined(Observe(BeforeInsulated, 5, JOINT_KIND_UNDEFINED),
                                  Observe(AfterInsulated, 5, JOINT_KIND_UNDEFINED), aprinfo);
    // (493 + 507.5) / 2 = 500.25. Both observations are over 6 m from the insulated joint and so
    // stay undefined by themselves; only the coordinate of the finished joint is near enough to
    // change them.
    EXPECT_DOUBLE_EQ(undefined.GetCoordinate(), 500.25);
    EXPECT_EQ(undefined.GetKind(-1), JOINT_KIND_INSULATED);
    EXPECT_EQ(undefined.GetKind(1), JOINT_KIND_INSULATED);
    // A rail of a known kind keeps it, and so does a rail without a gap.
    const VComplexJoint known(Observe(BeforeInsulated, 5, JOINT_KIND_BOLTED),
                              Observe(AfterInsulated, 5, JOINT_KIND_UNDEFINED), aprinfo);
    EXPECT_EQ(known.GetKind(-1), JOINT_KIND_BOLTED);
    EXPECT_EQ(known.GetKind(1), JOINT_KIND_INSULATED);
    // Two rules meet here. The left rail was passed as bolted, but its observation at 5.5 m had
    // already become insulated before the joint was built. The right rail has no gap, so the joint
    // leaves its undefined kind alone although the joint itself is near.
    const VComplexJoint oneRail(Observe(NearInsulated, 5, JOINT_KIND_BOLTED),
                                Observe(AfterInsulated, -1, JOINT_KIND_UNDEFINED), aprinfo);
    EXPECT_DOUBLE_EQ(oneRail.GetCoordinate(), 494.5);
    EXPECT_EQ(oneRail.GetKind(-1), JOINT_KIND_INSULATED) << "observed near the joint";
    EXPECT_EQ(oneRail.GetKind(1), JOINT_KIND_UNDEFINED);
    EXPECT_EQ(undefined.GetBoltHoleDiameter(), 36) << "no hole record";
}

TEST_F(ComplexJointTest, TheInsulatedJointOfTheAprioriInformationIsKeptByItsWayCoordinate)
{
    // The right rail has no gap, so the joint's coordinate is that of the left rail alone, and the
    // distance to the insulated joint is exactly the one chosen by the frame.
    const VComplexJoint near(Observe(NearInsulated, 5), Observe(AfterInsulated, -1), aprinfo);
    EXPECT_EQ(near.GetAprJointCoordRef(), VWayCoord(12, 500)) << "5.5 m from the joint at km 12 m 500";
    const VComplexJoint far(Observe(BeforeInsulated, 5), Observe(AfterInsulated, -1), aprinfo);
    // An empty way coordinate means that no insulated joint was found within range.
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
    // This count does not fit a signed 32-bit integer. Compared as signed it would be negative and
    // win as the smaller one; compared as unsigned it loses to 504.
    far.dpp = 4000000000;
    // The signed sum of these two frames overflows; the unsigned one halves to their middle.
    VJointObservation high = Observe(AfterInsulated, 3);
    high.frameIndex = 9223372036854775807;
    // Copied from far, so it carries the DPP 4000000000 as well, and the expected 504 comes from
    // the other rail.
    VJointObservation higher = far;
    higher.frameIndex = 9223372036854775805;
    // The frame is the halved sum, rounded down: (0 + 1) / 2 = 0, (1 + 3) / 2 = 2 and (4 +
    // 4000000001) / 2 = 2000000002. In the last row the sum is 18446744073709551612, which still
    // fits 64 unsigned bits. Without any gap the frame is -1 and the DPP 0.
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
        {"frames summed unsigned in 64 bits", high, higher, 9223372036854775806, 504},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VComplexJoint joint(c.left, c.right, aprinfo);
        EXPECT_EQ(joint.GetIndex(), c.frame);
        EXPECT_EQ(joint.GetDpp(), c.dpp);
        EXPECT_EQ(joint.HasSide(-1), c.left.gap >= 0);
        EXPECT_EQ(joint.HasSide(1), c.right.gap >= 0);
        // The raw gap is returned even for a rail without one, so a caller sees -1 here and needs
        // HasSide, or a check of the sign, before using it as a width.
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
    // Before anything is added the Has methods return false and the getters throw, so callers have
    // to ask first.
    EXPECT_FALSE(joint.HasPitOverstep(-1));
    EXPECT_THROW(joint.GetPitOverstep(-1), std::out_of_range);
    EXPECT_THROW(joint.GetZazorOverstep(1), std::out_of_range);
    EXPECT_THROW(joint.GetZazorOverstepPosition(1), std::out_of_range);
    EXPECT_THROW(joint.GetButtStrap(-1), std::out_of_range);

    joint.AddPitOverstep(overstep(12), -1);
    joint.AddPitOverstep(overstep(20), -1);
    // The arguments are the overstep, its position and the side. Side 2 is stored on the right
    // rail, and the second call, although given side 1, finds that place taken. Value 30 and
    // position 4 therefore stay together, and neither 35 nor 5 is used.
    joint.AddZazorOverstep(overstep(30), 4, 2);
    joint.AddZazorOverstep(overstep(35), 5, 1);
    joint.SetButtStrap(1, -1);
    // The first mark is kept here too, so a later 0 does not clear the 1.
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
    // Assigning a new joint drops the old oversteps along with the observations, which shows
    // whether the copy made before shares anything with it.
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
    // Halves round upwards, also below zero, as floor(x + 0.5) does: 2.5 gives 3 and -2.5 gives
    // -2, where std::round would give -3. For -0.6 the result is floor(-0.1) = -1.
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
        // Replaces the five places of the base fixture by four, so this has to come after the base
        // SetUp. DPP and temperature still have five items, which covers frames 0 to 3.
        coordinates.Create(4, 1, 0);
        for (std::size_t i = 0; i < 4; ++i)
            coordinates.GetItem(i) = 100.0 * double(i + 1);
        // Frames come in the order 2, 0, 3, 1, so the ascending order expected later can only come
        // from the list itself. Frame 1, at 200 m, is the one with a welded right rail. The joints
        // are at least 100 m from the insulated joint at 500 m, so the kinds given here are kept.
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
    // Index 4 equals the count and is the first invalid one.
    EXPECT_THROW(list.GetItem(4), std::out_of_range);
    list.SetStatus(L"Ошибка");
    // Clear removes the status text together with the joints, so a cleared list does not report
    // the outcome of earlier work.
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
    // A search in an empty list has to return false without reading an item.
    const VComplexJointList empty;
    EXPECT_FALSE(empty.HasJointNear(100));
    EXPECT_FALSE(empty.HasWeldedJointNear(100, 1));
}

} // namespace

TEST(JointObservation, AbsentRailIsExcludedWithUndefinedKinds)
{
    // This is the placeholder for a rail that was not observed. It differs from a default
    // observation: it is marked excluded and its gap and overlay types are -1 rather than 0.
    const VJointObservation rail = VJointObservation::Absent();
    EXPECT_EQ(rail.frameIndex, -1);
    EXPECT_FLOAT_EQ(rail.gap, -1);
    EXPECT_FALSE(rail.HasGap());
    EXPECT_EQ(rail.gapFlag, 0);
    EXPECT_TRUE(rail.IsExcluded());
    EXPECT_EQ(rail.dpp, 0u);
    EXPECT_DOUBLE_EQ(rail.coordinate, 0);
    EXPECT_EQ(rail.hasTemperature, 0);
    EXPECT_DOUBLE_EQ(rail.temperature, 0);
    EXPECT_EQ(rail.wayCoord, VWayCoord());
    EXPECT_EQ(rail.gapType, -1);
    EXPECT_EQ(rail.overlayType, -1);
    // The brace type is 3 here, not -1 like the two types above, so it cannot be used to recognise
    // an absent rail.
    EXPECT_EQ(rail.braceType, 3);
    EXPECT_FLOAT_EQ(rail.vertStep, -1);
    EXPECT_FLOAT_EQ(rail.horStep, -1);
    // The empty observation of the existing callers stays as it was.
    const VJointObservation empty;
    EXPECT_FALSE(empty.IsExcluded());
    EXPECT_EQ(empty.overlayType, 0);
    EXPECT_EQ(empty.braceType, 0);
}

namespace {

// A gap overstep of the value, excluded with the reason when one is given, with the correction.
boost::shared_ptr<VBasicOverstep> GapOverstep(double value, const std::wstring& exclusion = L"",
                                              int correction = CORRECTION_NONE)
{
    VStoredOverstepSpec spec;
    spec.value = value;
    spec.exclusion = exclusion;
    auto stored = boost::make_shared<VOverstepAnalysis>(MakeStoredOverstep(spec));
    // The reason 4 and point 1 are fixed so that a later test can find them again in the joint's
    // copy. They are set even when the correction is CORRECTION_NONE.
    stored->SetCorrection(correction, 4, 1);
    return stored;
}

} // namespace

TEST_F(ComplexJointTest, ExclusionOfARailsGap)
{
    struct Case
    {
        const char* name;
        float gap;
        bool railExcluded;
        bool hasOverstep;
        std::wstring exclusion;
        int correction;
        bool excluded;
    };
    // The rows follow the order of the decision. Without an overstep the rail's flag counts, and
    // only if there is a gap. With an overstep the flag is ignored. A reason text then excludes,
    // unless it equals DEFERRED_UNEXCLUSION exactly; one trailing space already makes it an
    // ordinary reason. With an empty reason the correction decides, and only removal and setting
    // the switch mark exclude.
    const std::vector<Case> cases = {
        {"no overstep: the rail's flag set", 5, true, false, L"", 0, true},
        {"no overstep: the rail's flag clear", 5, false, false, L"", 0, false},
        {"no overstep, no gap: never", -1, true, false, L"", 0, false},
        {"excluded overstep", 5, false, true, L"Произведена коррекция", 0, true},
        {"deferred exclusion", 5, false, true, DEFERRED_EXCLUSION, 0, true},
        {"included again", 5, true, true, DEFERRED_UNEXCLUSION, 0, false},
        {"a reason only like the inclusion", 5, false, true, L"DEFERRED_UNEXCLUSION ", 0, true},
        {"current overstep, no correction", 5, true, true, L"", CORRECTION_NONE, false},
        {"current overstep, removal", 5, false, true, L"", CORRECTION_DELETE, true},
        {"current overstep, insertion", 5, false, true, L"", CORRECTION_INSERT, false},
        {"current overstep, change", 5, false, true, L"", CORRECTION_CHANGE, false},
        {"current overstep, switch mark", 5, false, true, L"", CORRECTION_SET_SWITCH, true},
        {"current overstep, switch mark cleared", 5, false, true, L"", CORRECTION_CLEAR_SWITCH, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VComplexJoint joint(Observe(AtLeftGap, 5), Observe(AtRightGap, c.gap), aprinfo);
        joint.SetExcluded(1, c.railExcluded);
        // The stored flag can be read back as it was set, even where IsZazorExcluded gives another
        // answer, as for a rail without a gap.
        EXPECT_EQ(joint.GetRight().IsExcluded(), c.railExcluded);
        if (c.hasOverstep)
            joint.AddZazorOverstep(GapOverstep(20, c.exclusion, c.correction), 0, 1);
        EXPECT_EQ(joint.IsZazorExcluded(1), c.excluded);
        EXPECT_FALSE(joint.IsZazorExcluded(-1)) << "the other rail";
    }
}

TEST_F(ComplexJointTest, DeferredExclusionMarksTheJointsCopyOfTheOverstep)
{
    VComplexJoint joint(Observe(AtLeftGap, 5), Observe(AtRightGap, 6), aprinfo);
    // The mark is written into the stored overstep, so without one on that side there is nothing
    // to mark and the call throws.
    EXPECT_THROW(joint.SetDeferredExclusion(-1, true), std::out_of_range);
    const auto overstep = GapOverstep(20);
    joint.AddZazorOverstep(overstep, 3, -1);
    joint.SetDeferredExclusion(-1, true);
    EXPECT_TRUE(joint.GetZazorOverstep(-1).IsDeferredExclusion());
    EXPECT_TRUE(joint.IsZazorExcluded(-1));
    EXPECT_FALSE(overstep->IsExcluded()) << "the trip's overstep is left alone";
    // Taking the exclusion back does not empty the reason but replaces it with
    // DEFERRED_UNEXCLUSION. The overstep by itself therefore still reports excluded, and only the
    // joint's IsZazorExcluded reads that text as included. Code that asks the overstep directly
    // gets the opposite answer.
    joint.SetDeferredExclusion(-1, false);
    EXPECT_TRUE(joint.GetZazorOverstep(-1).IsExcluded());
    EXPECT_EQ(joint.GetZazorOverstep(-1).GetExclReason(), L"DEFERRED_UNEXCLUSION");
    EXPECT_FALSE(joint.IsZazorExcluded(-1));
}

TEST_F(ComplexJointTest, StoredOverstepKeepsItsIdentityAndCorrection)
{
    VComplexJoint joint(Observe(AtLeftGap, 5), Observe(AtRightGap, 6), aprinfo);
    const auto overstep = GapOverstep(20, L"", CORRECTION_DELETE);
    joint.AddZazorOverstep(overstep, 0, 1);
    joint.AddPitOverstep(overstep, 1);
    // The helper returns a pointer to the base type, and the hash to compare with is read from the
    // analysis type it really holds. The cast to a reference throws std::bad_cast if that ever
    // changes.
    const auto& stored = dynamic_cast<const VOverstepAnalysis&>(*overstep);
    for (const VOverstepAnalysis* kept : {&joint.GetZazorOverstep(1), &joint.GetPitOverstep(1)})
    {
        EXPECT_EQ(kept->GetHash(), stored.GetHash());
        EXPECT_EQ(kept->GetCorrectionKind(), CORRECTION_DELETE);
        EXPECT_EQ(kept->GetCorrectionReason(), 4);
        EXPECT_EQ(kept->GetCorrectionPoint(), 1);
    }
}

TEST_F(ComplexJointTest, GapAssessmentAndPitValue)
{
    struct Case
    {
        const char* name;
        float gap;
        bool excluded;
        // The negative marker only tells the loop below to add no overstep; it is not passed to
        // the joint.
        double gapOverstep; // none when negative
        double pitOverstep; // none when negative
        double assessment;
        bool known;
        double pit;
    };
    // An overstep's value comes first and is not rounded, so 17.25 is returned even over an
    // excluded gap of 9. Otherwise a gap that is present and not excluded is rounded half up, 2.5
    // to 3. If neither applies the result is -1 and the gap counts as unknown. A missing pit
    // overstep gives 0 instead, so that value alone does not tell whether one exists.
    const std::vector<Case> cases = {
        {"a gap rounded half up", 2.5f, false, -1, -1, 3, true, 0},
        {"a gap rounded down", 7.49f, false, -1, 12.5, 7, true, 12.5},
        {"an excluded gap", 9, true, -1, -1, -1, false, 0},
        {"no gap", -1, false, -1, -1, -1, false, 0},
        {"the overstep's value over an excluded gap", 9, true, 17.25, -1, 17.25, true, 0},
        {"the overstep's value without a gap", -1, false, 21, 30, 21, true, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VComplexJoint joint(Observe(AtLeftGap, 5), Observe(AtRightGap, c.gap), aprinfo);
        joint.SetExcluded(1, c.excluded);
        if (c.gapOverstep >= 0)
            joint.AddZazorOverstep(GapOverstep(c.gapOverstep), 0, 1);
        if (c.pitOverstep >= 0)
            joint.AddPitOverstep(GapOverstep(c.pitOverstep), 1);
        EXPECT_DOUBLE_EQ(joint.GetZazorAssessment(1), c.assessment);
        EXPECT_EQ(joint.IsZazorKnown(1), c.known);
        EXPECT_DOUBLE_EQ(joint.GetPitValue(1), c.pit);
    }
}

TEST_F(ComplexJointTest, SpeedLimitOfARail)
{
    auto speeds = [](std::vector<std::pair<VSpeedCategory, std::int32_t>> entries)
    {
        VSpeeds set;
        for (const auto& [category, speed] : entries)
            set.SetSpeed(category, speed);
        return set;
    };
    // Sets the restricting flag as well as the speeds, so the oversteps built here are ones that
    // limit the speed.
    auto restricting = [](const VSpeeds& restriction)
    {
        VStoredOverstepSpec spec;
        spec.restriction = restriction;
        spec.restricts = true;
        return MakeStoredOverstep(spec);
    };
    struct Case
    {
        const char* name;
        VSpeeds set;
        VSpeeds gap;  // no overstep when empty
        VSpeeds pit;  // no overstep when empty
        std::int32_t limit;
        bool restricted;
    };
    // In the first row the limit is 60, not 40, the lowest speed among the categories. In the
    // third row category 2 has a set speed of 200 but no restriction, so it is left out and 100
    // remains; counting it would hide the restriction. An overstep whose speeds equal the set ones
    // gives the normal 120 and is not reported as restricting.
    const std::vector<Case> cases = {
        {"both oversteps", speeds({{0, 120}, {1, 80}}), speeds({{0, 60}, {1, 60}}), speeds({{0, 100}, {1, 40}}), 60,
         true},
        {"the pit only", speeds({{0, 120}, {1, 80}}), VSpeeds(), speeds({{0, 100}, {1, 40}}), 100, true},
        {"a category of the set speeds only drops out", speeds({{0, 120}, {1, 80}, {2, 200}}),
         speeds({{0, 100}, {1, 60}}), VSpeeds(), 100, true},
        {"a restriction at the set speeds", speeds({{0, 120}, {1, 80}}), speeds({{0, 120}, {1, 80}}), VSpeeds(), 120,
         false},
        {"no overstep", speeds({{0, 120}, {1, 80}, {2, 200}}), VSpeeds(), VSpeeds(), 200, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VComplexJoint joint(Observe(AtLeftGap, 5), Observe(AtRightGap, 6), aprinfo);
        // Overwrites the speeds that the joint took from the way, so the expected limits depend on
        // the row alone.
        joint.GetSpeedsRef() = c.set;
        if (c.gap.IsDefined())
            joint.AddZazorOverstep(restricting(c.gap), 0, -1);
        if (c.pit.IsDefined())
            joint.AddPitOverstep(restricting(c.pit), -1);
        EXPECT_EQ(joint.GetSpeedLimit(-1), c.limit);
        EXPECT_EQ(joint.IsSpeedRestricted(-1), c.restricted);
        // Oversteps are added only on the left, so the right rail has to give the highest set
        // speed, 200 in the rows with category 2.
        EXPECT_EQ(joint.GetSpeedLimit(1), c.set.GetMaxSpeed()) << "the other rail has no overstep";
        EXPECT_FALSE(joint.IsSpeedRestricted(1));
    }
}

TEST_F(ComplexJointTest, StepsOfARail)
{
    struct Case
    {
        float gap;
        float step;
        double shown;
    };
    // A step of 0 is a real value and is returned as such, while -1 stands for none. In the last
    // row the rail has a step of 3 but no gap, and the step is hidden behind -1.
    const Case cases[] = {{5, 2.5f, 2.5}, {5, 0, 0}, {5, -1, -1}, {-1, 3, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        VJointObservation rail = Observe(AtRightGap, c.gap);
        rail.vertStep = c.step;
        // One more than the vertical step, so mixing up the two fields would show. With a vertical
        // step of -1 the horizontal one is 0 and still has to be returned.
        rail.horStep = c.step + 1;
        const VComplexJoint joint(Observe(AtLeftGap, 5), rail, aprinfo);
        EXPECT_DOUBLE_EQ(joint.GetVertStep(1), c.shown);
        EXPECT_DOUBLE_EQ(joint.GetHorStep(1), c.gap < 0 ? -1 : c.step + 1);
    }
}

TEST_F(ComplexJointTest, EachRailHoldsOneImage)
{
    VComplexJoint joint(Observe(AtLeftGap, 5), Observe(AtRightGap, 6), aprinfo);
    EXPECT_FALSE(joint.HasImage(-1));
    EXPECT_THROW(joint.GetImage(-1), std::out_of_range);
    VPicture first;
    first.frameIndex = 7;
    first.image = {1, 2, 3};
    VPicture second;
    second.frameIndex = 8;
    second.image = {4};
    joint.SetImage(first, -1);
    // Images follow the opposite rule to oversteps: the last one set for a rail wins, not the
    // first.
    joint.SetImage(second, -1);
    joint.SetImage(first, 2);
    EXPECT_EQ(joint.GetImage(-1).frameIndex, 8) << "the second replaces the first";
    EXPECT_EQ(joint.GetImage(-1).image, std::vector<std::uint8_t>{4});
    EXPECT_EQ(joint.GetImage(1).frameIndex, 7) << "every side but -1 is the right rail";
    const VComplexJoint copy = joint;
    joint.RemoveImage(-1);
    EXPECT_FALSE(joint.HasImage(-1));
    EXPECT_TRUE(joint.HasImage(1));
    EXPECT_EQ(copy.GetImage(-1).frameIndex, 8) << "a copy holds its own images";
}

TEST_F(ComplexJointTest, MissingSideIsPlacedAtTheOtherRail)
{
    // The second frame is 4 + 1 = 5, equal to the item count of the temperature parameter and so
    // just outside it.
    for (const std::uint64_t frame : {NearInsulated, AfterInsulated + 1})
    {
        SCOPED_TRACE(frame);
        VJointObservation present = Observe(NearInsulated, 5);
        // Only the frame number is changed. DPP and coordinate remain those of frame 2, so the
        // expected 502 and 494.5 must be copied from the present rail and not looked up again by
        // frame.
        present.frameIndex = static_cast<std::int64_t>(frame);
        VComplexJoint joint(present, VJointObservation::Absent(), aprinfo);
        // Filled after the present rail was observed. In the first pass that rail holds 23, so the
        // expected 23.5 can only come from the parameter passed to CompleteMissingSide, not from
        // the other rail.
        temperature.Create(5, 1, 0);
        temperature.GetItem(2) = 23.5f;
        // The first argument is the side to fill and the second the side it is placed at. Swapping
        // them would overwrite the rail that was observed.
        joint.CompleteMissingSide(1, -1, temperature);
        const VJointObservation& rail = joint.GetRight();
        EXPECT_EQ(rail.frameIndex, static_cast<std::int64_t>(frame));
        EXPECT_EQ(rail.dpp, 502u);
        EXPECT_DOUBLE_EQ(rail.coordinate, 494.5);
        EXPECT_EQ(rail.wayCoord, aprinfo.GetRealCoord(494.5));
        EXPECT_DOUBLE_EQ(rail.temperature, frame == NearInsulated ? 23.5 : 0) << "only within the parameter";
        // The flag stays 0 even where a temperature was filled in, so it cannot be used to tell
        // whether the value was found.
        EXPECT_EQ(rail.hasTemperature, 0);
        EXPECT_FLOAT_EQ(rail.gap, -1);
        EXPECT_TRUE(rail.IsExcluded());
        EXPECT_EQ(rail.gapType, -1);
        EXPECT_EQ(rail.overlayType, -1);
        EXPECT_EQ(rail.braceType, 3);
        EXPECT_FALSE(joint.HasSide(1));
        EXPECT_EQ(joint.GetIndex(), static_cast<std::int64_t>(frame));
    }
}

// In the order of their coordinates: a joint of the left rail at frame 2 (494.5 m) and one of both
// rails at frames 0 and 1 (near 1000 m).
class ComplexJointDefectsTest : public ComplexJointTest
{
protected:
    void SetUp() override
    {
        ComplexJointTest::SetUp();
        // Added first but sorted second: 1000.5 m comes after 494.5 m, so item 0 is the joint with
        // the left rail only.
        list.Add(VComplexJoint(Observe(AtLeftGap, 5), Observe(AtRightGap, 6), aprinfo));
        list.Add(VComplexJoint(Observe(NearInsulated, 5), VJointObservation::Absent(), aprinfo));
    }

    // The other items keep their defaults. The tests compare whole records, so a change of those
    // defaults affects both sides of the comparison.
    static VJointDefects Defects(std::int64_t frame, std::int32_t side, std::int32_t lostBond)
    {
        VJointDefects defects;
        defects.frameIndex = frame;
        defects.side = side;
        defects.lostBond = lostBond;
        return defects;
    }

    VComplexJointList list;
};

TEST_F(ComplexJointDefectsTest, ApplyDefectsGivesEachRailItsLastRecord)
{
    // A record finds its rail by frame and side together. Frame 0 belongs to the left rail of the
    // second joint, so 4 and then 5 are written there, while the same frame with side 1 matches
    // nothing.
    VJointDefectsList defects;
    defects.Add(Defects(0, -1, 4));
    defects.Add(Defects(0, 1, 9));    // the other side of frame 0: no rail
    defects.Add(Defects(0, -1, 5));   // the last record of the left rail wins
    defects.Add(Defects(1, 1, 7));
    defects.Add(Defects(2, 1, 8));    // the absent right rail of frame 2
    // Frame -1 and side 0 are also what the record of an absent rail holds, so a plain comparison
    // of the keys would match here. The expectation for the absent right rail below rules that
    // out.
    defects.Add(Defects(-1, 0, 6));   // a record of no rail
    VJointDefects snow = Defects(2, -1, 0);
    snow.snowJoint = 1;
    snow.lostBolts = 3;
    defects.Add(snow);
    list.ApplyDefects(defects);

    const VComplexJoint& leftOnly = list.GetItem(0);
    const VComplexJoint& both = list.GetItem(1);
    EXPECT_EQ(both.GetLeftInfo().lostBond, 5);
    EXPECT_EQ(both.GetRightInfo().lostBond, 7);
    EXPECT_EQ(leftOnly.GetLeftInfo().snowJoint, 1);
    EXPECT_EQ(leftOnly.GetLeftInfo().lostBolts, 3);
    // The whole record is taken over, not only its nonzero items, so the bond count is the 0 of
    // the snow record.
    EXPECT_EQ(leftOnly.GetLeftInfo().lostBond, 0);
    EXPECT_EQ(leftOnly.GetRightInfo(), VJointRailInfo()) << "an absent rail keeps the new record";
    EXPECT_EQ(both.GetLeftInfo().frameIndex, 0);
    EXPECT_EQ(both.GetLeftInfo().side, -1);
}

TEST_F(ComplexJointDefectsTest, CollectDefectsSkipsAbsentRails)
{
    VJointDefectsList defects;
    defects.Add(Defects(1, 1, 7));
    list.ApplyDefects(defects);
    const std::vector<VJointDefects> collected = list.CollectDefects();
    // The order is that of the list, with the left rail before the right one in each joint: 494.5
    // m first, then frames 0 and 1. Rails without a defect record of their own are included with
    // default items; the absent rail is not.
    const std::vector<VJointDefects> expected = {Defects(2, -1, 0), Defects(0, -1, 0), Defects(1, 1, 7)};
    EXPECT_EQ(collected, expected);
    EXPECT_TRUE(VComplexJointList().CollectDefects().empty());
}

TEST_F(ComplexJointTest, CopyFromKeepsTheJointsOnTheTargetTrip)
{
    // Source frames 0..4 at 100..500 m; target frames 0..4 at 200..400 m.
    VTemplateParameter<double> source;
    VTemplateParameter<double> target;
    source.Create(5, 1, 0);
    target.Create(5, 1, 0);
    for (std::size_t i = 0; i < 5; ++i)
    {
        source.GetItem(i) = 100.0 * double(i + 1);
        target.GetItem(i) = 200 + 50.0 * double(i);
    }
    // The gap and the other values come from frame 0; only frame and coordinate are replaced, so a
    // joint can be placed at any frame, even one outside the source.
    auto at = [this](std::int64_t frame, double coordinate)
    {
        VJointObservation rail = Observe(AtLeftGap, 5);
        rail.frameIndex = frame;
        rail.coordinate = coordinate;
        return rail;
    };
    VComplexJointList joints;
    joints.Add(VComplexJoint(at(0, 100), at(0, 100), aprinfo));                         // before the target
    joints.Add(VComplexJoint(at(1, 200), at(1, 200), aprinfo));                         // its first coordinate
    joints.Add(VComplexJoint(at(2, 300), VJointObservation::Absent(), aprinfo));        // inside
    joints.Add(VComplexJoint(at(3, 400), at(3, 400), aprinfo));                         // its last: dropped
    joints.Add(VComplexJoint(at(4, 500), at(4, 500), aprinfo));                         // beyond
    // Its coordinate of 250 m lies inside the target range, but the source has only frames 0 to 4,
    // so the joint cannot be placed and is dropped.
    joints.Add(VComplexJoint(at(7, 250), at(7, 250), aprinfo));                         // beyond the source
    VComplexJointList copy;
    // Gives the list two records and a status beforehand, because CopyFrom has to treat them
    // differently: it leaves the records and clears the status.
    copy.CopyRecordsFrom(std::deque<VComplexJointRecord>(2), 0, 0);
    copy.SetStatus(L"Отказ");
    copy.CopyFrom(joints, source, target);
    ASSERT_EQ(copy.GetCount(), 2u);
    // The copies get frame numbers of the target, not of the source: 200 m is source frame 1 but
    // target frame 0, and 300 m is target frame 2, since 200 + 2 * 50 = 300.
    const std::int64_t frames[] = {0, 2};
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const VComplexJoint& joint = copy.GetItem(i);
        EXPECT_EQ(joint.GetLeft().frameIndex, frames[i]);
        // This holds for the second joint too, although its right rail is absent. The absent side
        // is moved to frame 2 in both the observation and the record, yet it still has no gap
        // afterwards.
        EXPECT_EQ(joint.GetRight().frameIndex, frames[i]);
        EXPECT_EQ(joint.GetLeftInfo().frameIndex, frames[i]);
        EXPECT_EQ(joint.GetRightInfo().frameIndex, frames[i]);
    }
    EXPECT_FALSE(copy.GetItem(1).HasSide(1));
    EXPECT_EQ(copy.GetRecords().size(), 2u) << "the records stay";
    EXPECT_TRUE(copy.GetStatus().empty());

    // Without target coordinates there is no range to keep, so the list ends up empty rather than
    // holding the joints of the previous copy.
    copy.CopyFrom(joints, source, VTemplateParameter<double>());
    EXPECT_EQ(copy.GetCount(), 0u) << "no target coordinates";
}

TEST_F(ComplexJointTest, CopyFromTakesTheTargetRangeInItsDirectionOfTravel)
{
    // Joints at source frames 0..4; the target spans 200..400 m either way. Its first coordinate
    // in its direction of travel is kept, its last is not; the copies stay in coordinate order.
    struct Case
    {
        const char* name;
        std::vector<double> source;
        std::vector<double> target;
        std::vector<double> coordinates;
        std::vector<std::int64_t> frames;
    };
    // A falling target starts at 400 m, so 400 is kept as frame 0 and 200, its last, is dropped.
    // The joint at 300 m is frame 2 either way. Sorted by coordinate the frames then read 2, 0.
    // The direction of the source changes nothing in the result.
    const Case cases[] = {
        {"both ascending", {100, 200, 300, 400, 500}, {200, 250, 300, 350, 400}, {200, 300}, {0, 2}},
        {"target falling", {100, 200, 300, 400, 500}, {400, 350, 300, 250, 200}, {300, 400}, {2, 0}},
        {"source falling", {500, 400, 300, 200, 100}, {200, 250, 300, 350, 400}, {200, 300}, {0, 2}},
        {"both falling", {500, 400, 300, 200, 100}, {400, 350, 300, 250, 200}, {300, 400}, {2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VTemplateParameter<double> source;
        VTemplateParameter<double> target;
        source.Create(c.source.size(), 1, 0);
        target.Create(c.target.size(), 1, 0);
        for (std::size_t i = 0; i < c.source.size(); ++i)
            source.GetItem(i) = c.source[i];
        for (std::size_t i = 0; i < c.target.size(); ++i)
            target.GetItem(i) = c.target[i];
        VComplexJointList joints;
        for (std::size_t frame = 0; frame < c.source.size(); ++frame)
        {
            VJointObservation rail = Observe(AtLeftGap, 5);
            rail.frameIndex = static_cast<std::int64_t>(frame);
            rail.coordinate = c.source[frame];
            // The same observation serves as both rails, so the means of coordinate and frame are
            // the rail's own values and can be compared exactly.
            joints.Add(VComplexJoint(rail, rail, aprinfo));
        }
        VComplexJointList copy;
        copy.CopyFrom(joints, source, target);
        std::vector<double> coordinates;
        std::vector<std::int64_t> frames;
        for (std::size_t i = 0; i < copy.GetCount(); ++i)
        {
            coordinates.push_back(copy.GetItem(i).GetCoordinate());
            frames.push_back(copy.GetItem(i).GetIndex());
        }
        EXPECT_EQ(coordinates, c.coordinates);
        EXPECT_EQ(frames, c.frames);
    }
}
