/*
 * Checks which detectors and stages the three Add...Children functions build for a given
 * instruction and set of options. Each table row is turned into option values, VCaseOptions puts
 * them in force, the groups are filled, and the class names of their children are compared with
 * the expected list, order included. The options have to be in force before a group is filled,
 * because they decide what is added. Class names do not show the rail a child works on, so one
 * test feeds frames and oversteps through the built groups and looks at what comes out.
 */
#include "calclib/assembly/compositechildren.h"

#include "calclib/assembly/combinationdetectors.h"
#include "calclib/assembly/groupdetectors.h"
#include "calclib/frames/parametersources.h"
#include "calclib/oversteps/serviceoversteps.h"
#include "calclib/pipeline/accelerationdetectors.h"
#include "calclib/pipeline/cantingdetectors.h"
#include "calclib/pipeline/controlsectiondetector.h"
#include "calclib/pipeline/gapdetectors.h"
#include "calclib/pipeline/gaugedetectors.h"
#include "calclib/pipeline/leveldetectors.h"
#include "calclib/pipeline/otvodwidthdetectors.h"
#include "calclib/pipeline/pkcorruptstage.h"
#include "calclib/pipeline/profiledetector.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/pipeline/summarycurvedetector.h"
#include "calclib/pipeline/wavedetectors.h"
#include "calclib/pipeline/weardetector.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <boost/core/demangle.hpp>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using VOptionValues = std::map<std::wstring, std::wstring>;
using VNames = std::vector<std::string>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

using VPitGroup436 = VOverstepGroupDetector<VPitGroupOverstep, VPitGroupCondition>;
using V8PitGroup = VOverstepGroupDetector<V8PitGroupOverstep, V8PitGroupCondition>;
using VRichGroup = VOverstepGroupDetector<VRichGroupOverstep, VRichGroupCondition>;
using VDistortionGroup436 = VOverstepGroupDetector<VDistortionGroupOverstep, VDistortionGroupCondition>;
using VRichOrDistortionGroup = VOverstepGroupDetector<VRichOrDistortionGroupOverstep, VRichOrDistortionGroupCondition>;
using VRichAndPit = VOverstepCombinationDetector<VRichAndPitCombination, VRichAndPitCondition>;
using VRichAndDistortion = VOverstepCombinationDetector<VRichAndDistortionCombination, VRichAndDistortionCondition>;

// The instruction picks between families of classes as well as switching children on and off: the
// gauge channel gives VWidenOverstepDetector436 under the first and VWidenOverstepDetector under
// the other two.
constexpr const wchar_t* UNDER_436 = L"УТН-436/р";
constexpr const wchar_t* UNDER_617 = L"ГН-617";
constexpr const wchar_t* UNDER_515 = L"ГН-515";

// Expands to one name per type in the order written, repeats included, and to an empty list for no
// types. The names are demangled in the same way as in ChildNames, which is what makes the two
// lists comparable.
template <class... T>
VNames Names()
{
    return {boost::core::demangle(typeid(T).name())...};
}

template <class In, class Out>
VNames ChildNames(const VDataParallel<In, Out>& group)
{
    VNames names;
    for (const auto& child : group.GetChildren())
        names.push_back(boost::core::demangle(typeid(*child).name()));
    return names;
}

// The type codes of the markers among the children, each checked for the overstep group.
std::vector<std::uint32_t> MarkerCodes(const VFrameDetectorGroup& group, int overstepGroup)
{
    // Children of other classes are passed over here, so the codes alone do not prove that a group
    // holds nothing but markers. The callers compare the names or the number of children as well.
    std::vector<std::uint32_t> codes;
    for (const auto& child : group.GetChildren())
        if (const auto* marker = dynamic_cast<const VFallbackOverstepDetector*>(child.get()))
        {
            // A wrong group is reported without leaving the loop, so the list of codes is still
            // complete for the caller's comparison.
            EXPECT_EQ(marker->GetGroup(), overstepGroup);
            codes.push_back(marker->GetTypeCode());
        }
    return codes;
}

// Switches are stored as text, and these two words are the values the options use for on and off.
const wchar_t* YesNo(bool yes) { return yes ? L"Да" : L"Нет"; }

// The instruction and the option values of one case, set for the object's life.
class VCaseOptions
{
public:
    // Inside the initialiser the name in brackets is the parameter, which hides the member of the
    // same name.
    VCaseOptions(const wchar_t* instruction, const VOptionValues& values) : instruction(instruction)
    {
        // The keys of a map are unique, so no option is set twice and the order in which the
        // scoped options are undone makes no difference among them.
        for (const auto& [key, value] : values)
            scoped.push_back(std::make_unique<VScopedDetectOption>(key, value));
    }

private:
    // Declared before the options, so it is set first and released last: the option values are
    // undone while the instruction is still in force.
    VNormOptions instruction;
    // Held through pointers so that growth of the vector moves only the pointers, and each scoped
    // option lives exactly as long as this object.
    std::vector<std::unique_ptr<VScopedDetectOption>> scoped;
};

// The table rows fill these fields by position, so a change of their order would silently change
// the meaning of every row. The marker codes for channels that are off are, in field order, 62,
// 63, 64, 67, 65 and 66. The level's 67 comes before the two alignment codes, so the expected
// lists are not ascending.
struct VGeometryChannels
{
    bool width;
    bool pitLeft;
    bool pitRight;
    bool level;
    bool richLeft;
    bool richRight;
};

constexpr VGeometryChannels ALL_GEOMETRY{true, true, true, true, true, true};
constexpr VGeometryChannels NO_GEOMETRY{false, false, false, false, false, false};

VOptionValues GeometryOptions(const VGeometryChannels& c, bool pkCorrupt = false, bool levelOnStraight = false)
{
    // Both states of a switch are written out, so a row does not depend on the value an option had
    // before the test.
    return {{L"DISABLE_ALL_DETECTORS", L"Нет"},
            {L"USE_WIDTH", YesNo(c.width)},
            {L"WIDTH_SOURCE", L"стандарт"},
            {L"USE_PIT_LEFT", YesNo(c.pitLeft)},
            {L"USE_PIT_RIGHT", YesNo(c.pitRight)},
            {L"USE_LEVEL", YesNo(c.level)},
            {L"USE_RICH_LEFT", YesNo(c.richLeft)},
            {L"USE_RICH_RIGHT", YesNo(c.richRight)},
            {L"SHOW_PK_CORRUPT", YesNo(pkCorrupt)},
            {L"DETECT_LEVEL_ON_STRAIGHT", YesNo(levelOnStraight)}};
}

// Also filled by position. Empty braces set all six fields to false, which the tables use for "all
// channels off". The rows show 68 as the marker code of the left wear channel and 70 as that of
// the left plain gap.
struct VAdditionalChannels
{
    bool wearLeft;
    bool wearRight;
    bool gapLeft;
    bool gapRight;
    bool magneticLeft;
    bool magneticRight;
};

constexpr VAdditionalChannels ALL_ADDITIONAL{true, true, true, true, true, true};

// The rail-head and profile detectors follow one switch, so that the gap and wear rows stand out.
VOptionValues ExtraOptions(const VAdditionalChannels& c, bool zeroGaps, bool railAndProfile)
{
    // The wear switches set here are the ones for the source ППР, so WEAR_SOURCE is set together
    // with them.
    return {{L"DISABLE_ALL_DETECTORS", L"Нет"},
            {L"WEAR_SOURCE", L"ППР"},
            {L"USE_WEAR_LEFT_PPR", YesNo(c.wearLeft)},
            {L"USE_WEAR_RIGHT_PPR", YesNo(c.wearRight)},
            {L"USE_ZAZOR_LEFT", YesNo(c.gapLeft)},
            {L"USE_ZAZOR_RIGHT", YesNo(c.gapRight)},
            {L"USE_MAG_ZAZOR_LEFT", YesNo(c.magneticLeft)},
            {L"USE_MAG_ZAZOR_RIGHT", YesNo(c.magneticRight)},
            {L"DETECT_ZERO_ZAZOR", YesNo(zeroGaps)},
            {L"USE_CANTING_LEFT_PPR", YesNo(railAndProfile)},
            {L"USE_CANTING_RIGHT_PPR", YesNo(railAndProfile)},
            {L"USE_NPK_LEFT_PPR", YesNo(railAndProfile)},
            {L"USE_NPK_RIGHT_PPR", YesNo(railAndProfile)},
            {L"USE_GRADIENT", YesNo(railAndProfile)},
            {L"APPLY_PLAN_PROFILE_OVERSTEPS", YesNo(railAndProfile)}};
}

// One call fills all three groups, each with a different role: children that report on the state
// of channels, detectors that read frames, and stages that take finished oversteps. The filling
// happens in the constructor, so an object has to be created while the VCaseOptions of its case is
// alive.
struct VGeometryGroups
{
    VFrameDetectorGroup channelState;
    VFrameDetectorGroup primary;
    VOverstepStageGroup stages;

    VGeometryGroups() { AddGeometryChildren(channelState, primary, stages); }
};

// The counterpart for the additional channels, with the same need for options already in force.
// Markers are kept apart from detectors, so each list can be checked on its own.
struct VExtraGroups
{
    VFrameDetectorGroup markers;
    VFrameDetectorGroup detectors;

    VExtraGroups() { AddExtraChildren(markers, detectors); }
};

// The penalty tables and the test way, as the detectors' constructors may read them.
class CompositeChildren : public VDetectorTest
{
};

TEST_F(CompositeChildren, DisableAllDetectorsBuildsNoChild)
{
    // The channels are off on purpose: without the main switch they would leave markers behind, as
    // the tables below show, and the rail-head and profile options would add detectors. Empty
    // groups therefore prove that the switch overrides both.
    VOptionValues values = GeometryOptions(NO_GEOMETRY, true);
    values.merge(ExtraOptions({}, true, true));
    // Both option maps carry this key with "Нет", and merge keeps the entry already present, so
    // the value has to be overwritten explicitly.
    values[L"DISABLE_ALL_DETECTORS"] = L"Да";
    const std::pair<const char*, const wchar_t*> instructions[] = {
        {"436", UNDER_436}, {"617", UNDER_617}, {"515", UNDER_515}};
    for (const auto& [label, instruction] : instructions)
    {
        SCOPED_TRACE(label);
        const VCaseOptions options(instruction, values);
        const VGeometryGroups geometry;
        const VExtraGroups extra;
        VFrameDetectorGroup service;
        AddServiceChildren(service);
        EXPECT_TRUE(geometry.channelState.GetChildren().empty());
        EXPECT_TRUE(geometry.primary.GetChildren().empty());
        EXPECT_TRUE(geometry.stages.GetChildren().empty());
        EXPECT_TRUE(extra.markers.GetChildren().empty());
        EXPECT_TRUE(extra.detectors.GetChildren().empty());
        EXPECT_TRUE(service.GetChildren().empty());
    }
}

// One row of the geometry table. The names in channelState tell which kind of child was built, and
// markerCodes tells which channels the markers stand for, since six markers share one class name.
struct VGeometryCase
{
    const char* name;
    const wchar_t* instruction;
    VGeometryChannels channels;
    bool pkCorrupt;
    bool levelOnStraight;
    VNames channelState;
    std::vector<std::uint32_t> markerCodes;
    VNames primary;
    VNames stages;
};

TEST_F(CompositeChildren, GeometryChildrenFollowChannelsAndInstruction)
{
    using VMarker = VFallbackOverstepDetector;
    // A channel that is off leaves a marker even when picket messages are asked for. One that is
    // on leaves a VPkCorruptFrameDetector if they are asked for and nothing otherwise. Among the
    // stages, both alignment groups appear as soon as one alignment channel is on, pit groups need
    // both pit channels, and VRichAndPit needs a pit and an alignment channel of the same rail.
    // Under 436 VRichOrDistortionGroup needs an alignment channel but not the level, while the
    // summary curve detector needs the level and both alignments.
    const VGeometryCase cases[] = {
        {"all channels off, no picket messages", UNDER_436, NO_GEOMETRY, false, false,
         Names<VMarker, VMarker, VMarker, VMarker, VMarker, VMarker>(), {62, 63, 64, 67, 65, 66}, {}, {}},
        {"all channels off, picket messages asked for", UNDER_617, NO_GEOMETRY, true, true,
         Names<VMarker, VMarker, VMarker, VMarker, VMarker, VMarker>(), {62, 63, 64, 67, 65, 66}, {}, {}},
        {"436, every channel", UNDER_436, ALL_GEOMETRY, false, false, {}, {},
         Names<VWidenOverstepDetector436, VNarrowOverstepDetector436, VOtvodWidthOverstepDetector436,
               VPitOverstepDetector, VPitOverstepDetector, VDistortionOverstepDetector, VLevelOverstepDetector436,
               VRichOverstepDetector, VRichOverstepDetector, VSummaryCurveOverstepDetector,
               VLevel75OverstepDetector>(),
         Names<VPitGroup436, VPitGroup436, VRichGroup, VRichGroup, VDistortionGroup436, VRichAndPit,
               VRichAndDistortion, VRichOrDistortionGroup>()},
        {"617, every channel, picket messages, level on straights", UNDER_617, ALL_GEOMETRY, true, true,
         Names<VPkCorruptFrameDetector<VWidthExtractor>, VPkCorruptFrameDetector<VPitExtractor>,
               VPkCorruptFrameDetector<VPitExtractor>, VPkCorruptFrameDetector<VLevelExtractor>,
               VPkCorruptFrameDetector<VRichExtractor>, VPkCorruptFrameDetector<VRichExtractor>>(),
         {},
         Names<VWidenOverstepDetector, VNarrowOverstepDetector, VOtvodWidthOverstepDetector, VPitOverstepDetector,
               VPitOverstepDetector, VLevelAnalyser, VRichOverstepDetector, VRichOverstepDetector,
               VAnpOverstepDetectorOld, VLevelOnStraightOverstepDetector>(),
         Names<VPitGroupDetector, V8PitGroup, VRichGroup, VRichGroup, VDistortionGroupDetector, VRichAndPit,
               VRichAndDistortion>()},
        {"515, every channel", UNDER_515, ALL_GEOMETRY, false, false, {}, {},
         Names<VWidenOverstepDetector, VNarrowOverstepDetector, VOtvodWidthOverstepDetector, VPitOverstepDetector,
               VPitOverstepDetector, VLevelAnalyser, VRichOverstepDetector, VRichOverstepDetector>(),
         Names<VPitGroupDetector, V8PitGroup, VRichGroup, VRichGroup, VDistortionGroupDetector, VRichAndPit,
               VRichAndDistortion>()},
        {"only the left alignment", UNDER_617, {false, false, false, false, true, false}, false, false,
         Names<VMarker, VMarker, VMarker, VMarker, VMarker>(), {62, 63, 64, 67, 66},
         Names<VRichOverstepDetector>(), Names<VRichGroup, VRichGroup>()},
        {"only the left alignment, 436", UNDER_436, {false, false, false, false, true, false}, false, false,
         Names<VMarker, VMarker, VMarker, VMarker, VMarker>(), {62, 63, 64, 67, 66},
         Names<VRichOverstepDetector>(), Names<VRichGroup, VRichGroup, VRichOrDistortionGroup>()},
        {"left alignment and left pit", UNDER_617, {false, true, false, false, true, false}, false, false,
         Names<VMarker, VMarker, VMarker, VMarker>(), {62, 64, 67, 66},
         Names<VPitOverstepDetector, VRichOverstepDetector>(), Names<VRichGroup, VRichGroup, VRichAndPit>()},
        {"right alignment and left pit: no combination", UNDER_617, {false, true, false, false, false, true}, false,
         false, Names<VMarker, VMarker, VMarker, VMarker>(), {62, 64, 67, 65},
         Names<VPitOverstepDetector, VRichOverstepDetector>(), Names<VRichGroup, VRichGroup>()},
        {"level only, 515", UNDER_515, {false, false, false, true, false, false}, false, false,
         Names<VMarker, VMarker, VMarker, VMarker, VMarker>(), {62, 63, 64, 65, 66}, Names<VLevelAnalyser>(),
         Names<VDistortionGroupDetector>()},
        {"level and one alignment, 617: no anp detector", UNDER_617, {false, false, false, true, true, false}, false,
         false, Names<VMarker, VMarker, VMarker, VMarker>(), {62, 63, 64, 66},
         Names<VLevelAnalyser, VRichOverstepDetector>(),
         Names<VRichGroup, VRichGroup, VDistortionGroupDetector, VRichAndDistortion>()},
        {"level and both alignments, 436: the summary curve detector", UNDER_436,
         {false, false, false, true, true, true}, false, false, Names<VMarker, VMarker, VMarker>(), {62, 63, 64},
         Names<VDistortionOverstepDetector, VLevelOverstepDetector436, VRichOverstepDetector, VRichOverstepDetector,
               VSummaryCurveOverstepDetector, VLevel75OverstepDetector>(),
         Names<VRichGroup, VRichGroup, VDistortionGroup436, VRichAndDistortion, VRichOrDistortionGroup>()},
        {"level and the right alignment, 436: no summary curve detector", UNDER_436,
         {false, false, false, true, false, true}, false, false, Names<VMarker, VMarker, VMarker, VMarker>(),
         {62, 63, 64, 65},
         Names<VDistortionOverstepDetector, VLevelOverstepDetector436, VRichOverstepDetector,
               VLevel75OverstepDetector>(),
         Names<VRichGroup, VRichGroup, VDistortionGroup436, VRichAndDistortion, VRichOrDistortionGroup>()},
        {"both alignments without the level, 436: no summary curve detector", UNDER_436,
         {false, false, false, false, true, true}, false, false, Names<VMarker, VMarker, VMarker, VMarker>(),
         {62, 63, 64, 67}, Names<VRichOverstepDetector, VRichOverstepDetector>(),
         Names<VRichGroup, VRichGroup, VRichOrDistortionGroup>()},
        {"one pit channel: no pit groups", UNDER_436, {true, false, true, false, false, false}, false, false,
         Names<VMarker, VMarker, VMarker, VMarker>(), {63, 67, 65, 66},
         Names<VWidenOverstepDetector436, VNarrowOverstepDetector436, VOtvodWidthOverstepDetector436,
               VPitOverstepDetector>(),
         {}},
    };
    for (const VGeometryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to stand before the groups, which read the options while they are built, and it
        // outlives them because locals are destroyed in reverse order.
        const VCaseOptions options(c.instruction, GeometryOptions(c.channels, c.pkCorrupt, c.levelOnStraight));
        const VGeometryGroups groups;
        EXPECT_EQ(ChildNames(groups.channelState), c.channelState);
        // Markers of the geometry channels carry overstep group 3, and those of the additional
        // channels further down carry 4.
        EXPECT_EQ(MarkerCodes(groups.channelState, 3), c.markerCodes);
        EXPECT_EQ(ChildNames(groups.primary), c.primary);
        EXPECT_EQ(ChildNames(groups.stages), c.stages);
    }
}

// The side of a child is seen in what it finds: alignment defects are planted on both rails while
// only the left alignment channel is in use. They restrict the speed, since on a straight an
// alignment overstep of the rail that is not the alignment thread counts only then.
TEST_F(CompositeChildren, OnlyTheLeftAlignmentChannelGivesLeftDetectorsAndBothAlignmentGroups)
{
    // Only richLeft is on, so a detector for the right rail would show up as a second overstep or
    // as one with the wrong side.
    const VCaseOptions options(UNDER_515, GeometryOptions({false, false, false, false, true, false}));
    VGeometryGroups groups;
    VFrameStreamSpec spec;
    spec.length = 1000;
    spec.noise = 0.2;
    for (VStreamChannel channel : {VStreamChannel::RICH_LEFT, VStreamChannel::RICH_RIGHT})
    {
        // Two 10 m half waves of opposite sign, +30 and then -30, stand next to each other and
        // form one full wave. Both rails get the same shape, so a difference in the result can
        // come only from the choice of channels.
        spec.defects.push_back({channel, 295, 10, 30, VStreamDefect::VShape::HALF_WAVE});
        spec.defects.push_back({channel, 305, 10, -30, VStreamDefect::VShape::HALF_WAVE});
    }
    const VFrameStream stream = MakeFrameStream(spec);
    std::vector<VOverstepPtr> found = TakeWhileFeeding<VOverstepPtr>(groups.primary, stream.frames);
    // End has to come between the two collections: what the detectors release only at the end of
    // the stream is picked up by the TakeAll after it.
    groups.primary.End();
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(groups.primary);
    found.insert(found.end(), rest.begin(), rest.end());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetSide(), -1);

    // Three alignment oversteps of one rail make a group of that rail only.
    const auto rich = [](std::int32_t side, double x) {
        // These oversteps go straight into the stages, past the primary detectors, so the side can
        // be chosen freely, even for the rail whose channel is off.
        return VKmTestOverstep(13, 3, x).Value(40).Length(10).Side(side).Speeds(VSpeeds(160, 90)).Share();
    };
    for (std::int32_t side : {-1, 1})
    {
        SCOPED_TRACE(side);
        // Three oversteps at 100, 150 and 190 are enough for one group. The result is drained
        // before the other side is fed, so each side is counted separately.
        for (double x : {100.0, 150.0, 190.0})
            groups.stages.Put(rich(side, x));
        const std::vector<VOverstepPtr> grouped = TakeAll<VOverstepPtr>(groups.stages);
        // Side 1 gives a group as well although its channel is off, which agrees with the two
        // VRichGroup children that the table expects for a single alignment channel.
        EXPECT_EQ(grouped.size(), 1u);
    }
}

// One row of the table for the additional channels. The marker group is described by codes alone,
// since its children are expected to be markers and nothing else.
struct VExtraCase
{
    const char* name;
    const wchar_t* instruction;
    VAdditionalChannels channels;
    bool zeroGaps;
    bool railAndProfile;
    std::vector<std::uint32_t> markerCodes;
    VNames detectors;
};

TEST_F(CompositeChildren, ExtraChildrenFollowChannelsAndInstruction)
{
    // With everything on, wear detection appears only under 617, and the profile and acceleration
    // detectors only under 436. The closed-joint detector follows its gap detector: turning off
    // the left plain gap reduces the four gap children to two even with both magnetic channels on,
    // and with all gap channels off the last row expects none despite zeroGaps. One wear channel
    // is enough for the single VWearOverstepDetector.
    const VExtraCase cases[] = {
        {"all six additional channels off", UNDER_436, {}, true, false, {68, 69, 70, 71, 72, 73}, {}},
        {"436, everything on", UNDER_436, ALL_ADDITIONAL, true, true, {},
         Names<VZazorOverstepDetector, VZeroZazorOverstepDetector, VZazorOverstepDetector,
               VZeroZazorOverstepDetector, VCantingOverstepDetector, VCantingOverstepDetector, VNPKOverstepDetector,
               VNPKOverstepDetector, VProfileOverstepDetector, VAccelerationOverstepDetector>()},
        {"617, everything on: wear, no profile or accelerations", UNDER_617, ALL_ADDITIONAL, true, true, {},
         Names<VZazorOverstepDetector, VZeroZazorOverstepDetector, VZazorOverstepDetector,
               VZeroZazorOverstepDetector, VWearOverstepDetector, VCantingOverstepDetector, VCantingOverstepDetector,
               VNPKOverstepDetector, VNPKOverstepDetector>()},
        {"515, everything on", UNDER_515, ALL_ADDITIONAL, true, true, {},
         Names<VZazorOverstepDetector, VZeroZazorOverstepDetector, VZazorOverstepDetector,
               VZeroZazorOverstepDetector, VCantingOverstepDetector, VCantingOverstepDetector, VNPKOverstepDetector,
               VNPKOverstepDetector>()},
        {"magnetic gaps without closed-joint rating", UNDER_617, ALL_ADDITIONAL, false, false, {},
         Names<VZazorOverstepDetector, VZazorOverstepDetector, VWearOverstepDetector>()},
        {"closed-joint rating without the left plain gap", UNDER_436, {false, true, false, true, true, true}, true,
         false, {68, 70}, Names<VZazorOverstepDetector, VZeroZazorOverstepDetector>()},
        {"617, one wear channel", UNDER_617, {false, true, false, false, false, false}, true, false,
         {68, 70, 71, 72, 73}, Names<VWearOverstepDetector>()},
    };
    for (const VExtraCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VCaseOptions options(c.instruction, ExtraOptions(c.channels, c.zeroGaps, c.railAndProfile));
        const VExtraGroups groups;
        EXPECT_EQ(MarkerCodes(groups.markers, 4), c.markerCodes);
        // MarkerCodes passes over other classes, so the sizes are compared to make sure that the
        // group holds no further child.
        EXPECT_EQ(groups.markers.GetChildren().size(), c.markerCodes.size());
        EXPECT_EQ(ChildNames(groups.detectors), c.detectors);
    }
}

TEST_F(CompositeChildren, ServiceChildrenFollowGaugeAndLevel)
{
    struct VCase
    {
        bool width;
        bool level;
        VNames children;
    };
    // The wheel diameter detector is there in all four combinations. The control section detector
    // needs gauge or level, either one being enough, while VWidthZeroDetector and
    // VCorrelationVerificator need the gauge. With the gauge on, the level therefore changes
    // nothing.
    const VCase cases[] = {
        {false, false, Names<VWheelDiameterDetector>()},
        {false, true, Names<VWheelDiameterDetector, VControlSectionDetector>()},
        {true, false,
         Names<VWheelDiameterDetector, VWidthZeroDetector, VCorrelationVerificator, VControlSectionDetector>()},
        {true, true,
         Names<VWheelDiameterDetector, VWidthZeroDetector, VCorrelationVerificator, VControlSectionDetector>()},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gauge " << c.width << " level " << c.level);
        // The pit and alignment channels stay on throughout, so a difference between the rows
        // comes from the gauge and the level alone.
        const VCaseOptions options(UNDER_436, GeometryOptions({c.width, true, true, c.level, true, true}));
        VFrameDetectorGroup service;
        AddServiceChildren(service);
        EXPECT_EQ(ChildNames(service), c.children);
    }
}

} // namespace
