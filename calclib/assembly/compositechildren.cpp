/*
 * Turns the detection options into lists of detector objects, one list for each group it is
 * handed. The geometry options are first read into one set of channel flags, so the channel-state,
 * primary and overstep stages are all chosen from the same values. Most choices depend on a
 * channel being in use and on which instruction applies. The order of the Add calls is the order
 * of the children, which also fixes the places by which a split composite divides them. A separate
 * function weighs the finished geometry children for that split.
 */
#include "calclib/assembly/compositechildren.h"

#include "calclib/assembly/combinationdetectors.h"
#include "calclib/assembly/groupdetectors.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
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

#include <boost/make_shared.hpp>

#include <cstdint>

namespace {

// Side arguments of the detectors, extractors and group stages; zero is left free for stages
// without a side.
constexpr std::int32_t LEFT = -1;
constexpr std::int32_t RIGHT = 1;
// Rules of the group stages that have no side ignore it.
constexpr std::int32_t NO_SIDE = 0;

// Per cent of corrupt samples above which a picket is reported.
constexpr double PK_CORRUPT_THRESHOLD = 25.0;
// The base of the gauge gradient outside "УТН-436/р", m.
constexpr double GAUGE_GRADIENT_BASE = 2.0;

// The overstep group of the markers of switched-off channels.
constexpr int GEOMETRY_MARKER_GROUP = 3;
constexpr int EXTRA_MARKER_GROUP = 4;

// The channels of the geometry composite as the options give them while it is built.
struct VGeometryChannels
{
    bool width;
    bool pitLeft;
    bool pitRight;
    bool level;
    bool richLeft;
    bool richRight;
    // The two instruction flags are tested separately, and with both false the choices fall to the
    // plain branches.
    bool under436;
    bool under617;

    bool AnyRich() const { return richLeft || richRight; }
};

VGeometryChannels ReadGeometryChannels(const VDetectOptions& options)
{
    // The values are matched to the members by position. All of them are bool, so a swapped pair
    // would still compile and switch the wrong channel; keep both orders the same.
    return {options.UseWidth(),        options.UsePitLeft(),       options.UsePitRight(),
            options.UseLevel(),        options.UseRichLeft(),      options.UseRichRight(),
            options.IsInstruction436(), options.IsInstruction617()};
}

bool IsYes(const VDetectOptions& options, const wchar_t* key) { return options.GetOption(key).IsYes(); }

// With this option on, each Add function returns before its first Add, so even the markers of
// switched-off channels are absent.
bool AllDetectorsDisabled(const VDetectOptions& options) { return IsYes(options, L"DISABLE_ALL_DETECTORS"); }

// A switched-off channel and the type code of its marker.
struct VMarkerRow
{
    bool used;
    std::uint32_t typeCode;
};

// N is deduced from the array, so a new row needs no count to be changed. A row {false, 63} adds a
// fallback detector with type code 63, and a row {true, 63} adds nothing.
template <std::size_t N>
void AddMarkers(VFrameDetectorGroup& group, int overstepGroup, const VMarkerRow (&rows)[N])
{
    for (const VMarkerRow& row : rows)
        if (!row.used)
            group.Add(boost::make_shared<VFallbackOverstepDetector>(overstepGroup, row.typeCode));
}

// The extractor's type is part of the detector's type, so each kind of channel gets its own
// instantiation, while the side travels inside the extractor object.
template <class Extractor>
void AddPkCorrupt(VFrameDetectorGroup& group, bool used, const Extractor& extractor, std::uint32_t typeCode)
{
    if (used)
        group.Add(boost::make_shared<VPkCorruptFrameDetector<Extractor>>(extractor, typeCode, PK_CORRUPT_THRESHOLD));
}

void AddChannelState(VFrameDetectorGroup& group, const VGeometryChannels& c, bool showPkCorrupt)
{
    // Corruption is watched on channels in use and markers stand for the others, so a channel gets
    // at most one of the two.
    if (showPkCorrupt)
    {
        AddPkCorrupt(group, c.width, VWidthExtractor{}, 23);
        AddPkCorrupt(group, c.pitLeft, VPitExtractor{LEFT}, 24);
        AddPkCorrupt(group, c.pitRight, VPitExtractor{RIGHT}, 25);
        AddPkCorrupt(group, c.level, VLevelExtractor{}, 28);
        AddPkCorrupt(group, c.richLeft, VRichExtractor{LEFT}, 26);
        AddPkCorrupt(group, c.richRight, VRichExtractor{RIGHT}, 27);
    }
    // Rows follow the order of the corruption detectors above, with level before alignment; that
    // is why 67 stands ahead of 65 and 66.
    const VMarkerRow markers[] = {{c.width, 62},   {c.pitLeft, 63},  {c.pitRight, 64},
                                  {c.level, 67},   {c.richLeft, 65}, {c.richRight, 66}};
    AddMarkers(group, GEOMETRY_MARKER_GROUP, markers);
}

void AddPrimaryGeometry(VFrameDetectorGroup& group, const VGeometryChannels& c, bool levelOnStraight)
{
    // Only one set of gauge detectors is ever added. The gradient base is passed to the plain
    // gradient detector alone.
    if (c.width && c.under436)
    {
        group.Add(boost::make_shared<VWidenOverstepDetector436>());
        group.Add(boost::make_shared<VNarrowOverstepDetector436>());
        group.Add(boost::make_shared<VOtvodWidthOverstepDetector436>());
    }
    else if (c.width)
    {
        group.Add(boost::make_shared<VWidenOverstepDetector>());
        group.Add(boost::make_shared<VNarrowOverstepDetector>());
        group.Add(boost::make_shared<VOtvodWidthOverstepDetector>(GAUGE_GRADIENT_BASE));
    }
    if (c.pitLeft)
        group.Add(boost::make_shared<VPitOverstepDetector>(LEFT));
    if (c.pitRight)
        group.Add(boost::make_shared<VPitOverstepDetector>(RIGHT));
    // Under "УТН-436/р" distortion and level have a detector each; otherwise the single
    // VLevelAnalyser takes the place of both.
    if (c.level && c.under436)
    {
        group.Add(boost::make_shared<VDistortionOverstepDetector>());
        group.Add(boost::make_shared<VLevelOverstepDetector436>());
    }
    else if (c.level)
        group.Add(boost::make_shared<VLevelAnalyser>());
    if (c.richLeft)
        group.Add(boost::make_shared<VRichOverstepDetector>(LEFT));
    if (c.richRight)
        group.Add(boost::make_shared<VRichOverstepDetector>(RIGHT));
    // This detector needs level and both alignment channels; with one of the three switched off it
    // is left out altogether.
    if (c.under436 && c.level && c.richLeft && c.richRight)
        group.Add(boost::make_shared<VSummaryCurveOverstepDetector>());
    if (c.under436 && c.level)
        group.Add(boost::make_shared<VLevel75OverstepDetector>());
    if (c.under617 && c.level && c.richLeft && c.richRight)
        group.Add(boost::make_shared<VAnpOverstepDetectorOld>());
    if (levelOnStraight && c.level)
        group.Add(boost::make_shared<VLevelOnStraightOverstepDetector>());
}

// G and C appear in no parameter, so each call has to name them: G is the overstep type of the
// group and C its condition.
template <class G, class C>
void AddGroup(VOverstepStageGroup& group, double distance, std::int32_t count, std::int32_t side)
{
    group.Add(boost::make_shared<VOverstepGroupDetector<G, C>>(distance, count, side));
}

void AddOverstepStages(VOverstepStageGroup& group, const VGeometryChannels& c)
{
    // Pit groups need both pit channels. With only one in use neither branch runs, though a pit
    // can still combine with alignment further down.
    if (c.pitLeft && c.pitRight && c.under436)
    {
        // One stage for each side, both with distance 30 and count 3. The stage for eight pits
        // below is added once, with NO_SIDE.
        AddGroup<VPitGroupOverstep, VPitGroupCondition>(group, 30.0, 3, LEFT);
        AddGroup<VPitGroupOverstep, VPitGroupCondition>(group, 30.0, 3, RIGHT);
    }
    else if (c.pitLeft && c.pitRight)
    {
        group.Add(boost::make_shared<VPitGroupDetector>());
        AddGroup<V8PitGroupOverstep, V8PitGroupCondition>(group, 100.0, 8, NO_SIDE);
    }
    // Both alignment groups, whichever alignment channel is in use.
    if (c.AnyRich())
    {
        AddGroup<VRichGroupOverstep, VRichGroupCondition>(group, 100.0, 3, LEFT);
        AddGroup<VRichGroupOverstep, VRichGroupCondition>(group, 100.0, 3, RIGHT);
    }
    if (c.level && c.under436)
        AddGroup<VDistortionGroupOverstep, VDistortionGroupCondition>(group, 30.0, 3, NO_SIDE);
    else if (c.level)
        group.Add(boost::make_shared<VDistortionGroupDetector>());
    // The alignment and pit channels must be in use on the same side: left alignment with only the
    // right pit channel adds no stage. One stage is enough even when both sides qualify.
    if ((c.richRight && c.pitRight) || (c.richLeft && c.pitLeft))
        group.Add(boost::make_shared<VOverstepCombinationDetector<VRichAndPitCombination, VRichAndPitCondition>>());
    // Level has no side, so either alignment channel will do here.
    if (c.AnyRich() && c.level)
        group.Add(boost::make_shared<
                  VOverstepCombinationDetector<VRichAndDistortionCombination, VRichAndDistortionCondition>>());
    // Either kind can feed this group, so level alone or one alignment channel alone is enough,
    // but only under "УТН-436/р".
    if ((c.level || c.AnyRich()) && c.under436)
        AddGroup<VRichOrDistortionGroupOverstep, VRichOrDistortionGroupCondition>(group, 200.0, 3, NO_SIDE);
}

// The plain gap detector of a side, and the closed-joint one when the magnetic gap channel of the
// side is in use as well and closed joints are rated.
void AddGapDetectors(VFrameDetectorGroup& group, std::int32_t side, bool gap, bool magneticGap, bool zeroGaps)
{
    // The plain gap channel is the precondition for both detectors: a magnetic gap channel on its
    // own adds nothing.
    if (!gap)
        return;
    group.Add(boost::make_shared<VZazorOverstepDetector>(side));
    if (magneticGap && zeroGaps)
        group.Add(boost::make_shared<VZeroZazorOverstepDetector>(side));
}

template <class Child>
bool IsA(const VFrameDetectorGroup::Stage& child)
{
    // The cast also matches classes derived from Child, and it does not look inside a wrapper. The
    // children must therefore be weighed before they are wrapped for recording or replay.
    return dynamic_cast<const Child*>(&child) != nullptr;
}

} // namespace

// Only the ratios count. With every channel in use, neither instruction and no level-on-straight
// detector, the primary children weigh 2 + 1 + 1 for gauge, 7 for pits, 8.5 for level and 15 for
// alignment, 34.5 in all.
double GeometryChildWork(const VFrameDetectorGroup::Stage& child)
{
    // Tenths of a second over the 100 km benchmark trip on one core; the wave chains and the
    // level analyser are most of the composite's work.
    if (IsA<VLevelAnalyser>(child))
        return 8.5;
    if (IsA<VRichOverstepDetector>(child))
        return 7.5;
    if (IsA<VDistortionOverstepDetector>(child))
        return 6.5;
    if (IsA<VPitOverstepDetector>(child))
        return 3.5;
    if (IsA<VWidenOverstepDetector>(child) || IsA<VWidenOverstepDetector436>(child) ||
        IsA<VOtvodWidthOverstepDetector436>(child) || IsA<VSummaryCurveOverstepDetector>(child))
        return 2;
    if (IsA<VLevelOverstepDetector436>(child))
        return 1.5;
    // A new detector lands here until it gets a line above. If it is heavy, the split underrates
    // the range that holds it and the threads are loaded unevenly.
    return 1;
}

// The options are consulted only during this call; changing them later does not alter a composite
// that is already built.
void AddGeometryChildren(VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary,
                         VOverstepStageGroup& overstepGroup)
{
    const VDetectOptions& options = DetectOptions();
    if (AllDetectorsDisabled(options))
        return;
    const VGeometryChannels channels = ReadGeometryChannels(options);
    AddChannelState(channelState, channels, IsYes(options, L"SHOW_PK_CORRUPT"));
    AddPrimaryGeometry(primary, channels, IsYes(options, L"DETECT_LEVEL_ON_STRAIGHT"));
    AddOverstepStages(overstepGroup, channels);
}

void AddExtraChildren(VFrameDetectorGroup& markers, VFrameDetectorGroup& detectors)
{
    const VDetectOptions& options = DetectOptions();
    if (AllDetectorsDisabled(options))
        return;
    const bool wearLeft = options.UseWearLeft();
    const bool wearRight = options.UseWearRight();
    const bool gapLeft = options.UseZazorLeft();
    const bool gapRight = options.UseZazorRight();
    const bool magneticLeft = options.UseMagZazorLeft();
    const bool magneticRight = options.UseMagZazorRight();
    // Only wear, gap and magnetic gap channels have markers. Canting and the other detectors below
    // are simply absent when their option is off.
    const VMarkerRow rows[] = {{wearLeft, 68}, {wearRight, 69},    {gapLeft, 70},
                               {gapRight, 71}, {magneticLeft, 72}, {magneticRight, 73}};
    AddMarkers(markers, EXTRA_MARKER_GROUP, rows);

    const bool zeroGaps = IsYes(options, L"DETECT_ZERO_ZAZOR");
    AddGapDetectors(detectors, LEFT, gapLeft, magneticLeft, zeroGaps);
    AddGapDetectors(detectors, RIGHT, gapRight, magneticRight, zeroGaps);
    // A single wear detector serves both sides, so one wear channel in use is enough to add it.
    if (options.IsInstruction617() && (wearLeft || wearRight))
        detectors.Add(boost::make_shared<VWearOverstepDetector>());
    if (IsYes(options, L"USE_CANTING_LEFT_PPR"))
        detectors.Add(boost::make_shared<VCantingOverstepDetector>(LEFT));
    if (IsYes(options, L"USE_CANTING_RIGHT_PPR"))
        detectors.Add(boost::make_shared<VCantingOverstepDetector>(RIGHT));
    if (IsYes(options, L"USE_NPK_LEFT_PPR"))
        detectors.Add(boost::make_shared<VNPKOverstepDetector>(LEFT));
    if (IsYes(options, L"USE_NPK_RIGHT_PPR"))
        detectors.Add(boost::make_shared<VNPKOverstepDetector>(RIGHT));
    // The profile and acceleration detectors each need their own option as well as "УТН-436/р";
    // the option alone has no effect.
    if (options.IsInstruction436() && IsYes(options, L"USE_GRADIENT"))
        detectors.Add(boost::make_shared<VProfileOverstepDetector>());
    if (options.IsInstruction436() && IsYes(options, L"APPLY_PLAN_PROFILE_OVERSTEPS"))
        detectors.Add(boost::make_shared<VAccelerationOverstepDetector>());
}

void AddServiceChildren(VFrameDetectorGroup& detectors)
{
    const VDetectOptions& options = DetectOptions();
    if (AllDetectorsDisabled(options))
        return;
    const bool width = options.UseWidth();
    // Added whatever channels are in use, so this group is empty only when all detectors are
    // disabled.
    detectors.Add(boost::make_shared<VWheelDiameterDetector>());
    if (width)
    {
        detectors.Add(boost::make_shared<VWidthZeroDetector>());
        detectors.Add(boost::make_shared<VCorrelationVerificator>());
    }
    // Either channel suffices, so this stays outside the block for width; with level alone the
    // group holds the wheel diameter and control section detectors.
    if (width || options.UseLevel())
        detectors.Add(boost::make_shared<VControlSectionDetector>());
}
