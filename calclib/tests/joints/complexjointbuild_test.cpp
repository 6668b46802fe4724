/*
 * Checks how the list of complex joints is built from a trip: gaps of the two rails are paired
 * into joints, then pits, gap oversteps, joint bars, steps, pictures and stored records are
 * attached to them. Most tests describe a synthetic trip, write it to a file in the test's folder,
 * open it, load COMPLEX_JOINTS and compare the resulting list with worked values. Anything stored
 * beside the trip is saved after the trip is written and before it is opened. Tests that need
 * altered DPP counts load the inputs alone, edit them in memory and call Build on a list of their
 * own. Sides are -1 for the left rail and 1 for the right throughout.
 */
#include "calclib/joints/complexjoint.h"

#include "calclib/dataset/derivedtable.h"
#include "calclib/lists/opmark.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jointtrip.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Ends in an open bracket: each expected message appends the reason and the closing ")".
const std::wstring LOAD_FAILED = L"Не загружен параметр: Комплексная оценка стыка (";

// Which rails of a joint have a gap, and its coordinate from the start of the trip.
struct VJointShape
{
    bool left;
    bool right;
    double distance;

    // Distances are compared exactly. This holds because the expected values are multiples of 1/8
    // m, such as 100.875, which a double stores without rounding.
    bool operator==(const VJointShape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const VJointShape& shape)
{
    return out << (shape.left ? "L" : "-") << (shape.right ? "R" : "-") << "@" << shape.distance;
}

// Reduces each joint to its present sides and its distance along the trip, keeping the order of
// the list so that the tests check the sorting too. On a trip with falling coordinates pass sign
// -1: a joint at 99899 m with the start at 100000 m then gives 101, not -101.
std::vector<VJointShape> Shapes(const VComplexJointList& list, double start = jointTripStart, double sign = 1)
{
    std::vector<VJointShape> shapes;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VComplexJoint& joint = list.GetItem(i);
        shapes.push_back({joint.HasSide(-1), joint.HasSide(1), sign * (joint.GetCoordinate() - start)});
    }
    return shapes;
}

// Goes through the frame number, so the count is the one the synthetic trip writes for that frame:
// 100 m is frame 400, whose count is 2600.
std::uint32_t DppAt(double distance)
{
    return VSyntheticTripSpec::DppAt(JointTripFrame(distance));
}

class ComplexJointBuildTest : public VTestFolder
{
protected:
    // Writes the trip and opens it.
    boost::shared_ptr<VDataSet> Open(const VSyntheticTripSpec& spec, const std::wstring& zazorSource = L"стандарт")
    {
        WriteSyntheticTrip(TripName(), spec);
        return OpenJointTrip(TripName(), zazorSource);
    }

    // Writes the trip, opens it and loads its joints with every input.
    boost::shared_ptr<VDataSet> Load(const VSyntheticTripSpec& spec)
    {
        auto dataSet = Open(spec);
        // EXPECT rather than ASSERT, since gtest's fatal checks work only in functions returning
        // void. A failed load is therefore reported but the test goes on, which is why callers
        // check GetCount before they call GetItem.
        EXPECT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
        return dataSet;
    }

    // The inputs of the joints, loaded without building them.
    static void LoadInputs(VDataSet& dataSet)
    {
        for (const VDerivedInput& input : FindDerivedRow(COMPLEX_JOINTS)->inputs)
            dataSet.Load(input.code);
    }

    // One fixed name per test folder, so that the writer of the trip, the writers of stored
    // oversteps and records, and the opener all work on the same file.
    std::wstring TripName() const { return Path("joints.t6f"); }
};

} // namespace

TEST_F(ComplexJointBuildTest, GapsPairWithTheNearestFreeGapOfTheOtherRailBelowTwoMetres)
{
    struct VCase
    {
        const char* name;
        std::vector<double> lefts;
        std::vector<double> rights;
        std::vector<VJointShape> joints;
    };
    // In the first case 97.5 is 2.5 m from the left gap and out of reach, while 101.75 is 1.75 m
    // away and pairs. The joint stands halfway, at (100 + 101.75) / 2 = 100.875; a lone gap keeps
    // its own coordinate. The result is sorted by coordinate, so the lone gap at 97.5 precedes the
    // pair. In the fourth case both left gaps are 0.25 m from the only right one, and the first
    // left gap takes it.
    const VCase cases[] = {
        {"the nearer of two pairs, the farther stands alone",
         {100},
         {97.5, 101.75},
         {{false, true, 97.5}, {true, true, 100.875}}},
        {"exactly 2 m apart pairs with nothing", {100}, {102}, {{true, false, 100}, {false, true, 102}}},
        {"equally near: the earlier right gap", {100}, {99, 101}, {{true, true, 99.5}, {false, true, 101}}},
        {"a paired right gap is not taken twice",
         {100, 100.5},
         {100.25},
         {{true, true, 100.125}, {true, false, 100.5}}},
        {"only left gaps", {100, 200}, {}, {{true, false, 100}, {true, false, 200}}},
        {"only right gaps", {}, {50}, {{false, true, 50}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same trip file; the data set of the previous case is already
        // gone, as it lives only for one pass of the loop.
        const auto dataSet = Load(JointTripSpec(500, c.lefts, c.rights));
        EXPECT_EQ(Shapes(dataSet->GetComplexJoints()), c.joints);
    }
}

TEST_F(ComplexJointBuildTest, OfTwoEquallyNearGapsTheEarlierInTheListPairsOnAFallingTrip)
{
    VSyntheticTripSpec spec = JointTripSpec(500, {100}, {99, 101});
    // Coordinates now fall with the frames, so the order of the list and the order of coordinates
    // differ. The left gap at 99900 m has right gaps 1 m away on both sides; pairing with 99901 m
    // gives a joint at 99900.5 m, which Shapes turns into 99.5.
    spec.descending = true;
    const auto dataSet = Load(spec);
    // Frame 396 (99901 m) comes before frame 404 (99899 m) in the right list; the joints go up
    // the coordinates.
    EXPECT_EQ(Shapes(dataSet->GetComplexJoints(), jointTripStart, -1),
              (std::vector<VJointShape>{{false, true, 101}, {true, true, 99.5}}));
}

TEST_F(ComplexJointBuildTest, TheAbsentRailOfAOneRailJointStandsAtThePresentRailsFrame)
{
    // The gaps are 200 m apart, so they make two joints of one rail each; the checks below look at
    // the first, where only the left gap exists.
    VSyntheticTripSpec spec = JointTripSpec(500, {100}, {300});
    // The right rail is 10 degrees warmer at the left gap (25 elsewhere).
    spec.defects.push_back({TEMP_RIGHT, jointTripStart + 100, 2, 10});
    const auto dataSet = Load(spec);
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 2u);
    const VComplexJoint& joint = joints.GetItem(0);
    const VJointObservation& left = joint.GetLeft();
    const VJointObservation& right = joint.GetRight();

    EXPECT_EQ(left.frameIndex, 400);
    EXPECT_EQ(left.dpp, 2600u);
    EXPECT_DOUBLE_EQ(left.coordinate, 100100);
    EXPECT_FLOAT_EQ(left.gap, 6);
    EXPECT_TRUE(HasJointTemperature(left));
    EXPECT_DOUBLE_EQ(left.temperature, 25);
    EXPECT_EQ(left.gapType, JOINT_KIND_BOLTED);
    EXPECT_EQ(left.overlayType, 2);
    EXPECT_EQ(left.braceType, 3);
    EXPECT_FALSE(left.IsExcluded());

    // The absent rail borrows the position of the present one: frame, DPP count, coordinate and
    // way coordinate are the left rail's.
    EXPECT_EQ(right.frameIndex, 400);
    EXPECT_EQ(right.dpp, 2600u);
    EXPECT_DOUBLE_EQ(right.coordinate, 100100);
    EXPECT_EQ(right.wayCoord, left.wayCoord);
    // Still read from the right rail's own channel, 25 + 10 = 35, not copied from the left.
    // HasJointTemperature nevertheless answers false, so the number alone does not tell whether
    // the rail has a temperature.
    EXPECT_DOUBLE_EQ(right.temperature, 35);
    EXPECT_FALSE(HasJointTemperature(right));
    EXPECT_FLOAT_EQ(right.gap, -1);
    EXPECT_EQ(right.gapType, -1);
    EXPECT_EQ(right.overlayType, -1);
    // The brace type is kept for an absent rail, whereas the gap and overlay types become -1.
    EXPECT_EQ(right.braceType, 3);
    EXPECT_TRUE(right.IsExcluded());
    EXPECT_FLOAT_EQ(right.vertStep, -1);
    EXPECT_FLOAT_EQ(right.horStep, -1);

    EXPECT_EQ(joint.GetIndex(), 400);
    EXPECT_EQ(joint.GetDpp(), 2600u);
    EXPECT_DOUBLE_EQ(joint.GetCoordinate(), 100100);
    // The defects record of the absent rail stays unset.
    EXPECT_EQ(joint.GetDefects(1).side, 0);
    EXPECT_EQ(joint.GetDefects(-1).side, -1);
    EXPECT_EQ(joint.GetDefects(-1).frameIndex, 400);
}

TEST_F(ComplexJointBuildTest, WithoutDppCountsNothingIsBuilt)
{
    VSyntheticTripSpec spec = JointTripSpec(500, {100}, {100.5});
    // DPP must be among the codes of the spec: find would otherwise return end(), and erasing that
    // is undefined behaviour.
    spec.codes.erase(std::find(spec.codes.begin(), spec.codes.end(), DPP));
    auto dataSet = Open(spec);
    EXPECT_FALSE(dataSet->Load(COMPLEX_JOINTS));
    EXPECT_EQ(dataSet->GetLastError(), LOAD_FAILED + L"Отсутствуют корректные данные ДПП)");
    EXPECT_FALSE(dataSet->IsLoaded(COMPLEX_JOINTS));
    EXPECT_EQ(dataSet->GetComplexJoints().GetCount(), 0u);
}

TEST_F(ComplexJointBuildTest, DppCountsAreThereWhenAnyIsNotZeroEvenIfTheirSumWraps)
{
    auto dataSet = Open(JointTripSpec(500, {100}, {100.5}));
    // The inputs are loaded first and edited afterwards; Build then reads the edited counts
    // straight from the data set.
    LoadInputs(*dataSet);
    VTemplateParameter<unsigned int>& dpp = dataSet->GetUlongParameter(DPP);
    for (std::size_t i = 0; i < dpp.GetCount(); ++i)
        dpp.GetItem(i) = 0;
    VComplexJointList list;
    EXPECT_FALSE(list.Build(*dataSet));
    EXPECT_EQ(list.GetMessage(), L"Отсутствуют корректные данные ДПП");
    EXPECT_EQ(list.GetCount(), 0u);

    // Two halves of 2^32: their 32-bit sum is 0.
    dpp.GetItem(10) = 0x80000000u;
    dpp.GetItem(20) = 0x80000000u;
    // The same list is built again after its failure: a failed Build must not spoil the next one.
    // The gaps at 100 and 100.5 m make a single joint.
    EXPECT_TRUE(list.Build(*dataSet)) << list.GetMessage();
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(ComplexJointBuildTest, WithoutGapsTheStandardGapTitlesAreNamedWhateverTheSource)
{
    for (const std::wstring source : {L"стандарт", L"Радиоавионика"})
    {
        SCOPED_TRACE(source);
        auto dataSet = Open(JointTripSpec(500, {}, {}), source);
        const VDebugLogCapture log;
        EXPECT_FALSE(dataSet->Load(COMPLEX_JOINTS));
        // The error names the standard titles for both sources, while the log line below names the
        // channels really chosen. A change to one text must not be carried over to the other.
        EXPECT_EQ(dataSet->GetLastError(),
                  LOAD_FAILED + L"Необходимый параметр не загружен: Зазор левый, Зазор правый)");
        EXPECT_EQ(dataSet->GetComplexJoints().GetCount(), 0u);
        const std::wstring channels = source == L"стандарт"
                                          ? L"Зазор левый / Зазор правый"
                                          : L"Зазор Радиоавионика, левая нить / Зазор Радиоавионика, правая нить";
        EXPECT_TRUE(log.Contains(L"Используются каналы зазоров: " + channels));
    }
}

TEST_F(ComplexJointBuildTest, PitsAreTheFirstStoredOverstepOverTheJointOrAnExpressPitOfTheChannel)
{
    // Joint A: both rails at 100 m (DPP 2600); B: the left rail at 300 m over a 12 mm pit;
    // C: the left rail at 500 m over the same pit with corrupt frames in it.
    VSyntheticTripSpec spec = JointTripSpec(1000, {100, 300, 500}, {100.5});
    spec.defects.push_back({PIT_LEFT, jointTripStart + 302, 4, 12});
    spec.defects.push_back({PIT_LEFT, jointTripStart + 501, 4, 12});
    spec.corrupt.push_back({PIT_LEFT, jointTripStart + 500.5, 1});
    WriteSyntheticTrip(TripName(), spec);
    // Its range runs backwards, 2700 to 2500, and must still cover the joint's count of 2600. It
    // is stored before the second left pit, whose range covers 2600 as well, so its value 17 wins
    // over 23.
    VStoredOverstepSpec reversed;
    reversed.type = 5;
    reversed.coordinate = jointTripStart + 100;
    reversed.startDpp = 2700;
    reversed.endDpp = 2500;
    reversed.value = 17;
    VStoredOverstepSpec later = reversed;
    later.coordinate = jointTripStart + 101;
    later.startDpp = 2500;
    later.endDpp = 2700;
    later.value = 23;
    // A right pit that ends just below the joint's count.
    VStoredOverstepSpec below = reversed;
    below.type = 6;
    below.startDpp = 2000;
    // One count short of 2600. If the end of the range were compared loosely, the right rail would
    // get 29 instead of the empty express pit expected below.
    below.endDpp = 2599;
    below.value = 29;
    SaveStoredOversteps(TripName(), MakeStoredOverstepList({reversed, later, below}));
    auto dataSet = OpenJointTrip(TripName());
    ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 3u);

    const VComplexJoint& a = joints.GetItem(0);
    ASSERT_TRUE(a.HasPitOverstep(-1));
    EXPECT_DOUBLE_EQ(a.GetPitValue(-1), 17);
    // The flat right pit channel gives an empty express pit at the joint.
    ASSERT_TRUE(a.HasPitOverstep(1));
    EXPECT_DOUBLE_EQ(a.GetPitValue(1), 0);
    EXPECT_DOUBLE_EQ(a.GetPitOverstep(1).GetAbsCoordExact(), a.GetCoordinate());

    const VComplexJoint& b = joints.GetItem(1);
    ASSERT_TRUE(b.HasPitOverstep(-1));
    // No stored overstep covers count 5800, so the value comes from the pit channel itself.
    EXPECT_DOUBLE_EQ(b.GetPitValue(-1), 12);
    // The absent rail gets its pit too.
    ASSERT_TRUE(b.HasPitOverstep(1));
    EXPECT_DOUBLE_EQ(b.GetPitValue(1), 0);

    const VComplexJoint& c = joints.GetItem(2);
    ASSERT_TRUE(c.HasPitOverstep(-1));
    // Corrupt frames void the measurement but not the object: the pit is still present, with value
    // 0 instead of 12.
    EXPECT_DOUBLE_EQ(c.GetPitValue(-1), 0);
}

TEST_F(ComplexJointBuildTest, AJointBeyondTheCoordinatesHasNoExpressPitAndIsLogged)
{
    VSyntheticTripSpec spec = JointTripSpec(500, {100}, {});
    // A left gap 10 frames beyond the trip's last frame: its coordinate and DPP are 0.
    std::vector<float>& channel = spec.channelBlocks[113];
    channel.resize(channel.size() + 11, -1.0f);
    channel.back() = 6;
    auto dataSet = Open(spec);
    const VDebugLogCapture log;
    ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 2u);
    // Coordinate 0 sorts before 100100, so the joint outside the trip comes first in the list
    // although its frame is the last.
    const VComplexJoint& outside = joints.GetItem(0);
    EXPECT_DOUBLE_EQ(outside.GetCoordinate(), 0);
    EXPECT_FALSE(outside.HasPitOverstep(-1));
    EXPECT_FALSE(outside.HasPitOverstep(1));
    EXPECT_TRUE(joints.GetItem(1).HasPitOverstep(-1));
    const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
    // One joint gives two warnings, as the express pit is tried for each rail, the absent one
    // included.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), L"Некорректная координата стыка: 0.00 м"), 2);
}

TEST_F(ComplexJointBuildTest, GapOverstepsGoToThePresentRailOfTheirDppWithTheirPosition)
{
    // Joint A: left 100 m (DPP 2600), right 100.5 m (DPP 2608); B: left 300 m (DPP 5800) alone.
    WriteSyntheticTrip(TripName(), JointTripSpec(1000, {100, 300}, {100.5}));
    // Matching goes by side and DPP count, not by coordinate: the overstep with value 33 lies at
    // 102 m, yet it belongs to the right rail at 100.5 m because its count is 2608. Type 21 is
    // used here for the left rail and 22 for the right.
    auto gap = [](std::uint32_t type, double distance, std::uint32_t dpp, double value) {
        VStoredOverstepSpec spec;
        spec.type = type;
        spec.coordinate = jointTripStart + distance;
        spec.dpp = dpp;
        spec.value = value;
        return spec;
    };
    // Coordinates rise along the list, so the positions run from 0 to 4 in the order written.
    // Position 0 matches no rail but still takes up a number, which is why the first match is at
    // 1.
    SaveStoredOversteps(TripName(), MakeStoredOverstepList({
                                        gap(22, 99, 2600, 30),  // the joint's count, not the right rail's
                                        gap(21, 100, 2600, 31), // position 1
                                        gap(22, 102, 2608, 33), // position 2
                                        gap(21, 103, 2600, 34), // a second one of the left rail
                                        gap(22, 300, 5800, 35), // the count of B's absent right rail
                                    }));
    auto dataSet = OpenJointTrip(TripName());
    ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 2u);
    const VComplexJoint& a = joints.GetItem(0);
    ASSERT_TRUE(a.HasZazorOverstep(-1));
    // Of the two left oversteps with count 2600 the first in the list is kept, 31 and not 34.
    EXPECT_DOUBLE_EQ(a.GetZazorOverstep(-1).GetValue(), 31);
    EXPECT_EQ(a.GetZazorOverstepPosition(-1), 1u);
    ASSERT_TRUE(a.HasZazorOverstep(1));
    EXPECT_DOUBLE_EQ(a.GetZazorOverstep(1).GetValue(), 33);
    EXPECT_EQ(a.GetZazorOverstepPosition(1), 2u);
    const VComplexJoint& b = joints.GetItem(1);
    // Value 35 has the count that the absent right rail borrowed from the left one, and must not
    // be attached to it, nor to the left rail, whose type differs.
    EXPECT_FALSE(b.HasZazorOverstep(1));
    EXPECT_FALSE(b.HasZazorOverstep(-1));
}

TEST_F(ComplexJointBuildTest, JointBarsComeFromTheOperatorMarkAtEachPresentRailsFrame)
{
    VSyntheticTripSpec spec = JointTripSpec(1000, {100, 300}, {100.5});
    VOpMark leftBar;
    leftBar.flags[13] = true;
    VOpMark bridge;
    bridge.flags[1] = true;
    VOpMark rightBar;
    rightBar.flags[14] = true;
    // Each mark lies at the frame of one rail, 100 m for the left and 100.5 m for the right, so a
    // lookup at the joint's middle frame would miss both.
    spec.listItems[21] = {{jointTripStart + 100, leftBar.GetFileWord()},
                          {jointTripStart + 100.5, bridge.GetFileWord()},
                          // At B's absent right rail, which carries the left frame.
                          {jointTripStart + 300, rightBar.GetFileWord()}};
    const auto dataSet = Load(spec);
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 2u);
    const VComplexJoint& a = joints.GetItem(0);
    ASSERT_TRUE(a.HasButtStrap(-1));
    EXPECT_EQ(a.GetButtStrap(-1), 1);
    // A mark without the bar flag of that rail is a known answer of 0, "no bar", which differs
    // from having no answer at all. The left rail of B is the same: its mark carries only the
    // right bar.
    ASSERT_TRUE(a.HasButtStrap(1));
    EXPECT_EQ(a.GetButtStrap(1), 0);
    const VComplexJoint& b = joints.GetItem(1);
    ASSERT_TRUE(b.HasButtStrap(-1));
    EXPECT_EQ(b.GetButtStrap(-1), 0);
    // The mark at this frame does have the right bar flag, but an absent rail gets no answer from
    // it.
    EXPECT_FALSE(b.HasButtStrap(1));
}

TEST_F(ComplexJointBuildTest, StepsAreThePeaksWithinFiveMetresRounded)
{
    // The joint frame is 401 (100.25 m): the window holds 95.25 m up to 105.25 m.
    VSyntheticTripSpec spec = JointTripSpec(500, {100}, {100.5});
    for (std::int32_t code : VSyntheticTripSpec::StepCodes())
        spec.codes.push_back(code);
    // For the left vertical step, 2 at 97 m and -3.6 at 102 m are inside the window and 9 at 108 m
    // is outside. The peak is chosen by magnitude and keeps its sign: -3.6 beats 2 and rounds to
    // -4. The others round from 2.4 to 2 and from 1.5 to 2.
    spec.defects = {{STEP_VERTICAL_LEFT, jointTripStart + 97, 1, 2},
                    {STEP_VERTICAL_LEFT, jointTripStart + 102, 1, -3.6},
                    {STEP_VERTICAL_LEFT, jointTripStart + 108, 1, 9},
                    {STEP_HORIZONTAL_LEFT, jointTripStart + 100, 1, 2.4},
                    {STEP_VERTICAL_RIGHT, jointTripStart + 104, 1, 1.5}};
    const auto dataSet = Load(spec);
    ASSERT_EQ(dataSet->GetComplexJoints().GetCount(), 1u);
    const VComplexJoint& joint = dataSet->GetComplexJoints().GetItem(0);
    EXPECT_DOUBLE_EQ(joint.GetVertStep(-1), -4);
    EXPECT_DOUBLE_EQ(joint.GetHorStep(-1), 2);
    EXPECT_DOUBLE_EQ(joint.GetVertStep(1), 2);
    // Both channels of the right rail are there and the horizontal one is flat, so the step is a
    // measured 0, not the -1 of an unmeasured one.
    EXPECT_DOUBLE_EQ(joint.GetHorStep(1), 0);
}

TEST_F(ComplexJointBuildTest, StepsStayUnmeasuredWithoutBothChannelsOfTheRail)
{
    VSyntheticTripSpec spec = JointTripSpec(500, {100}, {100.5});
    // Only the vertical channel is added. Without its horizontal partner even the recorded peak of
    // 3 is ignored, and both steps of the rail stay -1.
    spec.codes.push_back(STEP_VERTICAL_LEFT);
    spec.defects = {{STEP_VERTICAL_LEFT, jointTripStart + 100, 1, 3}};
    const auto dataSet = Load(spec);
    ASSERT_EQ(dataSet->GetComplexJoints().GetCount(), 1u);
    const VComplexJoint& joint = dataSet->GetComplexJoints().GetItem(0);
    EXPECT_DOUBLE_EQ(joint.GetVertStep(-1), -1);
    EXPECT_DOUBLE_EQ(joint.GetHorStep(-1), -1);
}

TEST_F(ComplexJointBuildTest, PicturesOfBothGapCamerasAtTheJointFrameAreBoundAbsentRailsToo)
{
    VSyntheticTripSpec spec = JointTripSpec(1000, {100, 300}, {100.5});
    auto picture = [](std::int32_t frame, std::int32_t type, std::int32_t id) {
        VPicture p;
        const std::string bytes = "png" + std::to_string(id);
        p.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", frame, id, VTime(),
              type);
        return p;
    };
    // Joint A's frame is 401, B's 1200.
    spec.pictureBlocks[228] = {picture(400, 1, 10), picture(401, 5, 11), picture(401, 1, 12), picture(401, 1, 13),
                               picture(401, 2, 14), picture(1200, 2, 15)};
    const auto dataSet = Load(spec);
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 2u);
    const VComplexJoint& a = joints.GetItem(0);
    ASSERT_TRUE(a.HasImage(-1));
    EXPECT_EQ(a.GetImage(-1).id, 12);
    ASSERT_TRUE(a.HasImage(1));
    EXPECT_EQ(a.GetImage(1).id, 14);
    const VComplexJoint& b = joints.GetItem(1);
    // The left rail is present but has no picture of type 1 at frame 1200, while the absent right
    // rail gets its picture of type 2.
    EXPECT_FALSE(b.HasImage(-1));
    ASSERT_TRUE(b.HasImage(1));
    EXPECT_EQ(b.GetImage(1).id, 15);
}

TEST_F(ComplexJointBuildTest, StoredRecordsGiveTheKindsOfPresentRailsTheStepsAndTheSleepers)
{
    // A: both rails (DPP 2600); B: the left rail at 300 m (DPP 5800).
    WriteSyntheticTrip(TripName(), JointTripSpec(1000, {100, 300}, {100.5}));
    VComplexJointRecord a;
    a.dpp = 2600;
    a.crosstieType = 7;
    // NOT_WRITTEN leaves the value found by the build in place, here the bolted kind. It is not
    // the same as -1, which is a written value: the right overlay type below is overwritten with
    // -1.
    a.leftGapType = VComplexJointRecord::NOT_WRITTEN;
    a.leftBraceType = 12;
    a.leftOverlayType = 1;
    a.rightGapType = 2;
    a.rightBraceType = VComplexJointRecord::NOT_WRITTEN;
    a.rightOverlayType = -1;
    a.leftVertStep = -1;
    a.leftHorStep = 1.5f;
    a.rightVertStep = 2;
    a.rightHorStep = -1;
    VComplexJointRecord b;
    b.dpp = 5800;
    b.crosstieType = 3;
    b.leftGapType = 1;
    b.rightGapType = 2;
    b.rightBraceType = 9;
    b.rightOverlayType = 1;
    b.rightVertStep = 4;
    WriteJointRecords(TripName(), {a, b});
    auto dataSet = OpenJointTrip(TripName());
    ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 2u);

    const VComplexJoint& first = joints.GetItem(0);
    EXPECT_EQ(first.GetCrosstieType(), 7);
    EXPECT_EQ(first.GetLeft().gapType, JOINT_KIND_BOLTED);
    EXPECT_EQ(first.GetLeft().braceType, 12);
    EXPECT_EQ(first.GetLeft().overlayType, 1);
    EXPECT_EQ(first.GetRight().gapType, 2);
    EXPECT_EQ(first.GetRight().braceType, 3);
    EXPECT_EQ(first.GetRight().overlayType, -1);
    // The trip has no step channels, so 1.5 and 2 can come only from the record.
    EXPECT_FLOAT_EQ(first.GetLeft().vertStep, -1);
    EXPECT_FLOAT_EQ(first.GetLeft().horStep, 1.5f);
    EXPECT_FLOAT_EQ(first.GetRight().vertStep, 2);
    EXPECT_FLOAT_EQ(first.GetRight().horStep, -1);

    // The absent rail keeps its kinds but takes the steps.
    const VComplexJoint& second = joints.GetItem(1);
    EXPECT_EQ(second.GetCrosstieType(), 3);
    EXPECT_EQ(second.GetLeft().gapType, 1);
    EXPECT_EQ(second.GetRight().gapType, -1);
    EXPECT_EQ(second.GetRight().braceType, 3);
    EXPECT_EQ(second.GetRight().overlayType, -1);
    EXPECT_FLOAT_EQ(second.GetRight().vertStep, 4);
}

TEST_F(ComplexJointBuildTest, EachRecordGoesToOneJointOfItsDppAndTheRestAreCounted)
{
    // Three left gaps; the second and third are given the first's DPP count below.
    auto dataSet = Open(JointTripSpec(1000, {100, 200, 300}, {}));
    LoadInputs(*dataSet);
    VTemplateParameter<unsigned int>& dpp = dataSet->GetUlongParameter(DPP);
    // Overwriting the counts at the frames of 200 and 300 m with 2600 makes three joints share one
    // count, which the records alone cannot tell apart.
    dpp.GetItem(JointTripFrame(200)) = DppAt(100);
    dpp.GetItem(JointTripFrame(300)) = DppAt(100);
    VComplexJointRecord first;
    first.dpp = DppAt(100);
    first.crosstieType = 5;
    VComplexJointRecord second = first;
    second.crosstieType = 6;
    VComplexJointRecord stray = first;
    stray.dpp = 7;
    VComplexJointList stored;
    // The bounds span all 32-bit counts, so the stray record with count 7 is kept as well and
    // shows up as the one unmatched record in the warning.
    stored.CopyRecordsFrom({first, stray, second}, 0, 0xFFFFFFFFu);

    const VDebugLogCapture log;
    ASSERT_TRUE(stored.Build(*dataSet)) << stored.GetMessage();
    ASSERT_EQ(stored.GetCount(), 3u);
    // Records of equal count are used up in their stored order: the first joint takes 5, the
    // second takes 6, and neither record is given out twice.
    EXPECT_EQ(stored.GetItem(0).GetCrosstieType(), 5);
    EXPECT_EQ(stored.GetItem(1).GetCrosstieType(), 6);
    // The third joint of that count finds no record left: the a-priori sleepers (2 without any).
    EXPECT_EQ(stored.GetItem(2).GetCrosstieType(), 2);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              std::vector<std::wstring>{L"Комплексная оценка стыка: 1 записей оценки стыков не сопоставлены"});
}
