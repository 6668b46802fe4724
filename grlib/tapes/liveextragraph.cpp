/*
 * Builds a page of stacked strips for one kilometre and refills it for each kilometre drawn. The
 * constructor fixes the layout from the options and the current situation, then hands its building
 * steps to BuildSkeleton as callbacks: areas, axes over those areas, empty data providers, names,
 * norm lines and the graphs that join providers to axes. DrawKm afterwards only puts samples,
 * marks and oversteps into providers the graphs already share, and ClearKm empties them for the
 * next kilometre. Enum values index the arrays, so an area, its axes and its name stay matched
 * wherever the strip is placed.
 */
#include "grlib/tapes/liveextragraph.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/situation/situation.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/elements/rmnkmarkelements.h"
#include "grlib/elements/rmnkstatuselements.h"
#include "grlib/elements/stickgraph.h"
#include "grlib/elements/xmarkgraph.h"
#include "grlib/paramdrawing/buttstrapglyph.h"
#include "grlib/paramdrawing/glyphgraph.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/liveoverstepdata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tapes/tapepage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double TAPE_WIDTH = 100;
constexpr double OWN_TOP = 5;
// The strips below the km strip with and without the gauge difference.
constexpr double NARROW_STRIP = 9;
// Seven strips of 9 percent starting at 5 end at 68 and six of 10 end at 65, so the 3 percent
// strip below them ends at 71 or 68.
constexpr double WIDE_STRIP = 10;
constexpr double ANP_HEIGHT = 3;

constexpr const wchar_t* PLAN_TITLE = L"План";
constexpr const wchar_t* ACCELERATION_TITLE = L"Гор.уск.";
constexpr const wchar_t* LEFT_GAP_TITLE = L"Зазор лв.";
constexpr const wchar_t* RIGHT_GAP_TITLE = L"Зазор пр.";

// A scale is the number of data units in one centimetre of height: at 150 a plan value of 50 lies
// a third of a centimetre from zero.
constexpr double ACCELERATION_SCALE = 0.7;
constexpr double PLAN_SCALE = 150;
constexpr double DIFFERENCE_SCALE = 10;
constexpr double WEAR_SCALE = 15;
constexpr double GAP_SCALE = 25;
constexpr double PROFILE_SCALE = 100;
// The origin value is drawn at the origin, a percentage of the strip's height from its top. The
// gauge's 1520 at 75 leaves three quarters of the strip for wider gauges and a quarter for
// narrower ones; the difference's zero at 90 leaves a tenth for negative values.
constexpr double GAUGE_ORIGIN_VALUE = 1520;
constexpr double GAUGE_ORIGIN = 75;
constexpr double MIDDLE_ORIGIN = 50;
constexpr double DIFFERENCE_ORIGIN = 90;
constexpr double BOTTOM_ORIGIN = 100;

// Colours are RGBA with the opacity in the lowest byte: RED, RED_HALF and RED_FILL are one red at
// 255, 128 and 64 of 255.
constexpr std::uint32_t GREY_HALF = 0x80808080;
constexpr std::uint32_t GREEN = 0x008000ff;
constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t RED_HALF = 0xff000080;
constexpr std::uint32_t RED_FILL = 0xff000040;

// Curves, sticks and overstep boxes take the horizontal pair of clip flags, the norm lines the
// vertical pair or none.
constexpr int CLIP_SIDES = CLIP_LEFT | CLIP_WIDTH;
constexpr int CLIP_TOP_BOTTOM = CLIP_TOP | CLIP_HEIGHT;
constexpr int CLIP_NONE = 0;
constexpr double MARK_WIDTH = 0.2;
constexpr double MAGNETIC_MARK_LENGTH = 1.0;
constexpr VDash SOLID{};
constexpr VDash CORRUPT_DASH{1, 1};
constexpr VDash NORM_DASH{0.25, 1};
constexpr VDash ZERO_DASH{1, 1};

// Where a butt strap stands on the gap axes: below the zero line at the strip's bottom edge.
constexpr double BUTT_STRAP_Y = -3;
// The operator-mark flags of the left and right butt straps of the rail-profile system.
constexpr std::size_t BUTT_STRAP_FLAGS[2] = {13, 14};

// This code and the ANP codes must also stand in EVENT_CODES, because RouteOversteps drops every
// code outside that list before it looks at these.
constexpr std::uint32_t WEAR_CODE = 4;
constexpr std::uint32_t ANP_CODES[] = {20100, 20101};
// The oversteps this tape lists in its event strip.
constexpr std::uint32_t EVENT_CODES[] = {4, 21, 22, 68, 69, 70, 71, 72, 73, 83, 90, 95, 97, 99, 100, 20100, 20101};

// The left and right rail.
constexpr std::int32_t RAIL_SIDES[2] = {-1, 1};
// Entry 0 is the left rail and entry 1 the right, as in RAIL_SIDES and BUTT_STRAP_FLAGS. The frame
// loop uses one rail index for all of them, so reordering a single pair would put one rail's marks
// on the other rail's strip.
constexpr VLiveExtraGraph::VMarks GAP_MARKS[2] = {VLiveExtraGraph::LEFT_GAPS, VLiveExtraGraph::RIGHT_GAPS};
constexpr VLiveExtraGraph::VMarks MAGNETIC_MARKS[2] = {VLiveExtraGraph::LEFT_MAGNETIC_GAPS,
                                                       VLiveExtraGraph::RIGHT_MAGNETIC_GAPS};
constexpr VLiveExtraGraph::VMarks BUTT_STRAP_MARKS[2] = {VLiveExtraGraph::LEFT_BUTT_STRAPS,
                                                         VLiveExtraGraph::RIGHT_BUTT_STRAPS};

// The match is exact: 73 passes, 74 does not.
bool IsEventCode(std::uint32_t code)
{
    return std::find(std::begin(EVENT_CODES), std::end(EVENT_CODES), code) != std::end(EVENT_CODES);
}

// The horizontal acceleration takes the plan's place when the trip's a-priori information has set
// speeds and both acceleration options are on.
bool AccelerationShown(const VSituation& situation)
{
    // The constructor asks this once and keeps the answer in accelerationMode, so a later change
    // of the options does not switch the plan strip of a tape already built.
    const VDetectOptions& options = DetectOptions();
    return options.GetOption(L"APPLY_PLAN_PROFILE_OVERSTEPS").IsYes() &&
           options.GetOption(L"SHOW_ACCELERATION_HORIZONTAL_GRAPH").IsYes() && situation.HasSpeeds();
}

} // namespace

// The three layout flags are set before the body because the callbacks read them while the
// skeleton is built. The callbacks also write to the member arrays, which do not exist yet while
// the base constructor runs; that is why BuildSkeleton is called from here.
VLiveExtraGraph::VLiveExtraGraph(const std::wstring& outputFolder, const std::wstring& tempFolder,
                                 const std::wstring& baseName)
    : VProfiledGraph(outputFolder, tempFolder, baseName, EXTRA_TAPE_436),
      showDifference(ShowDiffWidth().value),
      accelerationMode(AccelerationShown(CurrentSituation())),
      layout436(DetectOptions().IsInstruction436())
{
    VSkeletonParts parts;
    parts.width = TAPE_WIDTH;
    parts.addAreas = [this] { AddAreas(); };
    parts.addAxes = [this] { AddOwnAxes(); };
    parts.addProviders = [this] { AddProviders(); };
    parts.addAreaNames = [this] { AddAreaNames(); };
    parts.addNormLines = [this] { AddNormLines(); };
    parts.addGraphs = [this] { AddGraphs(); };
    BuildSkeleton(parts);
}

VLiveExtraGraph::~VLiveExtraGraph() = default;

// Stacks the strips with a running top. A strip without an area takes no height, so those below it
// close up.
void VLiveExtraGraph::AddAreas()
{
    // The difference entry stays null without its strip, so code that uses that area or its axes
    // has to test showDifference first.
    for (int s = 0; s < STRIP_COUNT; ++s)
        if (s != DIFFERENCE || showDifference)
            areas[s] = std::make_shared<VArea>();
    const double height = showDifference ? NARROW_STRIP : WIDE_STRIP;
    // Only the placement swaps under 436. The right rail's area stays at index RIGHT_GAP, so its
    // axes, title, norm lines and marks follow it without a test of their own.
    const VStrip firstGap = layout436 ? RIGHT_GAP : LEFT_GAP;
    const VStrip secondGap = layout436 ? LEFT_GAP : RIGHT_GAP;
    double top = OWN_TOP;
    for (const VStrip s : {PLAN, GAUGE, DIFFERENCE, WEAR, firstGap, secondGap, PROFILE})
    {
        if (!areas[s])
            continue;
        AddAreaSizer(VAreaSizer(areas[s], 0, top, TAPE_WIDTH, height));
        // With the narrow height the tops run 5, 14, 23, 32 for plan, gauge, difference and wear;
        // with the wide one wear follows the gauge directly at 25.
        top += height;
    }
    // Without the difference strip the marks take the free band below the profile all the same.
    AddAreaSizer(VAreaSizer(areas[ANP], 0, top, TAPE_WIDTH, ANP_HEIGHT));
}

// Ties axes to the areas, so AddAreas has to run first. The helper stores the axes under the
// strip's index, where AddNormLines and AddGraphs pick them up.
void VLiveExtraGraph::AddOwnAxes()
{
    const auto add = [this](VStrip s, double scaleY, double originValue, double origin) {
        axes[s] = AddAxes(areas[s]);
        axes[s]->SetScaleY(scaleY);
        axes[s]->SetOriginValueY(originValue);
        axes[s]->SetOriginY(origin);
    };
    add(PLAN, accelerationMode ? ACCELERATION_SCALE : PLAN_SCALE, 0, MIDDLE_ORIGIN);
    // The plan strip's norm lines lie symmetrically about zero and carry magnitudes, so reversing
    // the axes turns the curve over but leaves the lines looking the same.
    axes[PLAN]->SetReverseY(layout436);
    // The gauge scale is the one scale here that comes from the options; 1520 keeps its place
    // whatever the scale is.
    add(GAUGE, DetectOptions().GetTapeScaleB(), GAUGE_ORIGIN_VALUE, GAUGE_ORIGIN);
    if (showDifference)
        add(DIFFERENCE, DIFFERENCE_SCALE, 0, DIFFERENCE_ORIGIN);
    add(WEAR, WEAR_SCALE, 0, BOTTOM_ORIGIN);
    add(ANP, 1, 0, 0);
    add(LEFT_GAP, GAP_SCALE, 0, BOTTOM_ORIGIN);
    add(RIGHT_GAP, GAP_SCALE, 0, BOTTOM_ORIGIN);
    add(PROFILE, PROFILE_SCALE, 0, MIDDLE_ORIGIN);
}

// Every series and mark list is made, even one this layout does not draw, so DrawOwnKm and ClearKm
// can use them all without a null test. This has to precede AddGraphs, which takes the pointers.
void VLiveExtraGraph::AddProviders()
{
    const auto series = [this](VSeries s) { samples[s] = std::make_shared<VVectorData>(); };
    const auto list = [this](VMarks m) { marks[m] = std::make_shared<VDequeData>(); };
    for (const VSeries s : {PLAN_SAMPLES, ACCELERATION_SAMPLES, GAUGE_SAMPLES, DIFFERENCE_SAMPLES, WEAR_SAMPLES,
                            SECONDARY_WEAR_SAMPLES})
        series(s);
    for (const VMarks m : {LEFT_GAPS, RIGHT_GAPS, LEFT_MAGNETIC_GAPS, RIGHT_MAGNETIC_GAPS})
        list(m);
    series(PROFILE_SAMPLES);
    list(LEFT_BUTT_STRAPS);
    list(RIGHT_BUTT_STRAPS);
    wearOversteps = std::make_shared<VLiveOverstepData>();
    anpOversteps = std::make_shared<VLiveOverstepData>();
}

// Titles are attached to areas and not to positions, so the gap titles need no swap under 436. The
// plan strip's title follows accelerationMode, as do its scale, norm lines and curve.
void VLiveExtraGraph::AddAreaNames()
{
    const auto frames = GetLayer(TAPE_LAYER_FRAMES);
    const auto name = [&](VStrip s, const wchar_t* title) {
        frames->AddElement(std::make_shared<VRMNKAreaNameElement>(areas[s], GetDevice(), title, 0));
    };
    name(PLAN, accelerationMode ? ACCELERATION_TITLE : PLAN_TITLE);
    name(GAUGE, L"Шаблон");
    if (showDifference)
        name(DIFFERENCE, L"Отжатия");
    name(WEAR, L"Износ");
    name(LEFT_GAP, LEFT_GAP_TITLE);
    name(RIGHT_GAP, RIGHT_GAP_TITLE);
    name(PROFILE, L"Нер.проф.");
}

void VLiveExtraGraph::AddNormLines()
{
    // A line below zero is labelled with its magnitude.
    const auto line = [this](VStrip s, double value, const std::wstring& label, const VDash& dash, int clip) {
        AddTapeNormLine(*this, axes[s], value, label, TAPE_BLUE, dash, clip, VConstantLineYElement::labelRight);
    };
    // Only the label loses the sign: -50 reads "50" but is still drawn on the negative side of the
    // origin.
    const auto whole = [&line](VStrip s, double value, const VDash& dash, int clip) {
        line(s, value, FormatNormLabel(std::fabs(value)), dash, clip);
    };

    whole(WEAR, 0, ZERO_DASH, CLIP_NONE);
    whole(WEAR, 15, NORM_DASH, CLIP_NONE);
    whole(WEAR, 20, NORM_DASH, CLIP_NONE);
    if (accelerationMode)
    {
        // The acceleration lines bypass the helper because their labels come from FormatNormValue;
        // the line at -0.2 is therefore given the positive 0.2 to format.
        line(PLAN, 0.2, FormatNormValue(0.2, 1), NORM_DASH, CLIP_TOP_BOTTOM);
        line(PLAN, 0, FormatNormValue(0, 1), ZERO_DASH, CLIP_NONE);
        line(PLAN, -0.2, FormatNormValue(0.2, 1), NORM_DASH, CLIP_TOP_BOTTOM);
    }
    else
    {
        whole(PLAN, 50, NORM_DASH, CLIP_TOP_BOTTOM);
        whole(PLAN, 0, ZERO_DASH, CLIP_NONE);
        whole(PLAN, -50, NORM_DASH, CLIP_TOP_BOTTOM);
    }
    for (const double value : {1540, 1530, 1520})
        whole(GAUGE, value, NORM_DASH, CLIP_TOP_BOTTOM);
    if (showDifference)
        for (const double value : {0, 5, 10})
            whole(DIFFERENCE, value, NORM_DASH, CLIP_TOP_BOTTOM);
    for (const VStrip gap : {LEFT_GAP, RIGHT_GAP})
    {
        whole(gap, 0, ZERO_DASH, CLIP_NONE);
        for (const double value : {25, 30, 35})
            whole(gap, value, NORM_DASH, CLIP_NONE);
    }
    for (const double value : {-50, 0, 50})
        whole(PROFILE, value, NORM_DASH, CLIP_TOP_BOTTOM);
}

// Joins the providers to the axes, so it needs both to exist. The elements work with the same
// provider objects that DrawOwnKm fills: a provider may be refilled later, but replacing its
// pointer would leave the graph on the old data.
void VLiveExtraGraph::AddGraphs()
{
    const auto graphs = GetLayer(TAPE_LAYER_GRAPHS);
    const std::uint32_t corrupt = GetCorruptColour();
    const auto curve = [&](VSeries s, VStrip on, std::uint32_t colour, const VDash& corruptDash) {
        graphs->AddElement(
            std::make_shared<VLineGraph>(samples[s], axes[on], colour, corrupt, 0, CLIP_SIDES, SOLID, corruptDash));
    };
    const auto sticks = [&](VMarks m, VStrip on) {
        graphs->AddElement(std::make_shared<VStickGraph>(marks[m], axes[on], TAPE_BLACK, RED_HALF, 0, CLIP_SIDES, true));
    };
    const auto magnetic = [&](VMarks m, VStrip on) {
        graphs->AddElement(std::make_shared<VXMarkGraph>(marks[m], axes[on], GREEN, GREEN, MARK_WIDTH,
                                                         MAGNETIC_MARK_LENGTH, XMARK_BOTTOM_OUTSIDE, true));
    };
    const auto buttStraps = [&](VMarks m, VStrip on) {
        graphs->AddElement(std::make_shared<VGlyphGraph<VButtStrapGlyph>>(marks[m], axes[on], TAPE_BLACK));
    };

    curve(WEAR_SAMPLES, WEAR, TAPE_BLACK, CORRUPT_DASH);
    curve(SECONDARY_WEAR_SAMPLES, WEAR, GREY_HALF, CORRUPT_DASH);
    // Just one of the two curves is made, matching the scale set in AddOwnAxes. Its corrupt parts
    // stay solid and are told apart by colour alone, where the other curves also turn dashed.
    curve(accelerationMode ? ACCELERATION_SAMPLES : PLAN_SAMPLES, PLAN, TAPE_BLACK, SOLID);
    curve(GAUGE_SAMPLES, GAUGE, TAPE_BLACK, CORRUPT_DASH);
    if (showDifference)
        curve(DIFFERENCE_SAMPLES, DIFFERENCE, TAPE_BLACK, CORRUPT_DASH);
    sticks(LEFT_GAPS, LEFT_GAP);
    sticks(RIGHT_GAPS, RIGHT_GAP);
    magnetic(LEFT_MAGNETIC_GAPS, LEFT_GAP);
    magnetic(RIGHT_MAGNETIC_GAPS, RIGHT_GAP);
    curve(PROFILE_SAMPLES, PROFILE, TAPE_BLACK, CORRUPT_DASH);
    buttStraps(LEFT_BUTT_STRAPS, LEFT_GAP);
    buttStraps(RIGHT_BUTT_STRAPS, RIGHT_GAP);
    graphs->AddElement(
        std::make_shared<VRMNKOverstepElement>(wearOversteps, axes[WEAR], RED, RED_FILL, MARK_WIDTH, CLIP_SIDES));
    graphs->AddElement(std::make_shared<VRMNKAnpElement>(anpOversteps, axes[ANP]));
}

// DrawKmFrame runs the callback at its place among the common steps. The callback holds km by
// reference, so it must be run before this call returns.
void VLiveExtraGraph::DrawKm(const VLiveKmData& km, const VSituation& situation)
{
    DrawKmFrame(km, situation, 2, true, [&] { DrawOwnKm(km); });
}

// Reads the options once ahead of the loop, so all frames of a kilometre are treated alike, then
// fills the providers in a single pass over the frames and sorts the oversteps last.
void VLiveExtraGraph::DrawOwnKm(const VLiveKmData& km)
{
    const VDetectOptions& options = DetectOptions();
    // The graph the layout made is the one filled: a kilometre's own situation does not choose
    // between plan and acceleration again.
    const bool plan = !accelerationMode && options.UseCurv();
    // The gauge option also governs the difference, and the wear curve appears when the wear
    // option of either rail is on.
    const bool gauge = options.UseWidth();
    const bool difference = ShowDiffWidth().value && gauge;
    const bool wear = options.UseWearLeft() || options.UseWearRight();
    // The summary or the non-working-face wear; any other value ("Нет") shows none.
    const std::wstring secondary = wear ? options.GetOption(L"SHOW_SECONDARY_WEAR").GetValue() : std::wstring();
    const bool summaryWear = secondary == L"суммарный";
    const bool extWear = secondary == L"по нерабочей грани";
    const bool profile = options.GetOption(L"USE_GRADIENT").IsYes();
    const bool magnetic[2] = {options.UseMagZazorLeft(), options.UseMagZazorRight()};
    const bool buttStraps[2] = {options.UseButtStrapLeft(), options.UseButtStrapRight()};

    const std::size_t frames = km.GetFrameCount();
    // A used series gets one sample a frame, so the frame count is the room a kilometre needs. The
    // mark lists are sparse and reserve nothing.
    const auto reserve = [&](VSeries s, bool filled) {
        if (filled)
            samples[s]->Reserve(frames);
    };
    reserve(PLAN_SAMPLES, plan);
    reserve(ACCELERATION_SAMPLES, accelerationMode);
    reserve(GAUGE_SAMPLES, gauge);
    reserve(DIFFERENCE_SAMPLES, difference);
    reserve(WEAR_SAMPLES, wear);
    // The two kinds of secondary wear exclude each other, as one option value selects them, and so
    // they can share a series.
    reserve(SECONDARY_WEAR_SAMPLES, summaryWear || extWear);
    reserve(PROFILE_SAMPLES, profile);

    for (std::size_t i = 0; i < frames; ++i)
    {
        const VLiveParameter& frame = *km.GetFrame(i);
        const double x = frame.absCoord;
        if (accelerationMode)
            AddTapeSample(*samples[ACCELERATION_SAMPLES], x, GetJaggyAccelerationHorizontalSample(frame));
        else if (plan)
            AddTapeSample(*samples[PLAN_SAMPLES], x, GetRawCurvOrRichSample(frame));
        if (gauge)
            AddTapeSample(*samples[GAUGE_SAMPLES], x, VWidthExtractor{}(frame));
        if (difference)
            AddTapeSample(*samples[DIFFERENCE_SAMPLES], x, GetDiffWidthSample(frame));
        // Side 0 is passed here, where the gaps pass -1 or 1: the strip has one wear curve for the
        // frame and not one for each rail.
        if (wear)
            AddTapeSample(*samples[WEAR_SAMPLES], x, GetWearSample(frame, 0));
        if (summaryWear)
            AddTapeSample(*samples[SECONDARY_WEAR_SAMPLES], x, GetPprWearSample(frame, 0));
        else if (extWear)
            AddTapeSample(*samples[SECONDARY_WEAR_SAMPLES], x, GetExtWearSample(frame, 0));
        for (std::size_t rail = 0; rail < 2; ++rail)
        {
            const VPoint gap = GetZazorSample(frame, RAIL_SIDES[rail]);
            // A negative gap is skipped and zero is kept. A frame with -1 on the left and 12 on
            // the right adds one point, to RIGHT_GAPS. No option is asked for these, unlike the
            // magnetic gaps and butt straps below.
            if (gap.GetValue() >= 0)
                AddTapeSample(*marks[GAP_MARKS[rail]], x, gap);
            const VLiveChannelValue& magneticGap = rail == 0 ? frame.magZazorLeft : frame.magZazorRight;
            if (magnetic[rail] && magneticGap.GetValue() >= 0)
                marks[MAGNETIC_MARKS[rail]]->AddPoint(x, magneticGap.GetValue(), magneticGap.IsCorrupt() ? 1 : 0);
            // The frame decides only whether a butt strap is there and where along the kilometre.
            // Its height is fixed: -3 at 25 units per centimetre is 0.12 cm below the strip's
            // edge.
            if (buttStraps[rail] && frame.marks.flags.Get(BUTT_STRAP_FLAGS[rail]))
                marks[BUTT_STRAP_MARKS[rail]]->AddPoint(x, BUTT_STRAP_Y, 0);
        }
        if (profile)
            AddTapeSample(*samples[PROFILE_SAMPLES], x, GetProfileDeviationSample(frame));
    }
    RouteOversteps(km);
}

// One overstep can go to two providers: code 4 to the event strip and the wear boxes, 20101 to the
// event strip and the ANP marks, but 21 to the event strip alone.
void VLiveExtraGraph::RouteOversteps(const VLiveKmData& km)
{
    for (std::size_t i = 0; i < km.GetOverstepCount(); ++i)
    {
        const auto& overstep = km.GetOverstep(i);
        // This test stands ahead of all three destinations, so a hidden overstep is neither listed
        // nor drawn.
        if (!overstep->IsVisible() || !IsEventCode(overstep->GetCode()))
            continue;
        eventProvider->AddOverstep(overstep);
        if (overstep->IsOfCode(WEAR_CODE))
            wearOversteps->AddOverstep(overstep);
        for (const std::uint32_t code : ANP_CODES)
            if (overstep->IsOfCode(code))
                anpOversteps->AddOverstep(overstep);
    }
}

// Empties the providers in place because the graphs share them. Without this the next kilometre's
// samples would be added behind the previous ones.
void VLiveExtraGraph::ClearKm()
{
    ClearCommon();
    for (const auto& s : samples)
        s->Clear();
    for (const auto& m : marks)
        m->Clear();
    wearOversteps->Clear();
    anpOversteps->Clear();
    // Nothing on this page draws them; cleared so that they do not pile up over a ride.
    switchMarkProvider->Clear();
    secondSwitchMarkProvider->Clear();
}
