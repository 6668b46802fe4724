/*
 * Builds the track geometry page once and fills it kilometre by kilometre with measured curves,
 * reference lines, marks and overstep boxes. The constructor first takes a snapshot of the options
 * that shape the page, then passes the building steps to the skeleton. DrawOwnKm reads the options
 * anew, adds the samples of every frame together with the reference values of the situation at the
 * same coordinate, and ends with RouteOversteps, which sorts the oversteps onto graphs, event
 * strip and marks. Elements and filling code meet only in the shared providers, so a provider may
 * be filled although the page has no element for it. ClearKm empties them all in place.
 */
#include "grlib/tapes/livegeometrygraph.h"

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
#include "grlib/elements/waysectiongraph.h"
#include "grlib/elements/xmarkgraph.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/liveoverstepdata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "grlib/tapes/tapepage.h"

#include <cstdint>

namespace {

constexpr double TAPE_WIDTH = 100;

// An own area: its name, its place from the top and its height in percent of the space inside
// the margins, and the place it takes under 436.
struct VAreaRow
{
    const wchar_t* name;
    double top;
    double height;
    // Under 436 the two rails of a pair change places: the left alignment moves from 31 to 44 and
    // the right from 44 to 31. The areas of a pair must keep equal heights, or the exchange would
    // make them overlap. Gauge and level stay where they are.
    double top436;
};

constexpr VAreaRow AREA_ROWS[VLiveGeometryGraph::PARAMETER_COUNT] = {
    {L"Пр. лв.", 5, 7, 12},      {L"Пр. пр.", 12, 7, 5},          {L"Шаблон", 19, 12, 19},
    {L"Рихтовка л.", 31, 13, 44}, {L"Рихтовка пр.", 44, 13, 31}, {L"Уровень", 57, 17, 57},
};
// Over the bottom of the level area, without name or frame.
constexpr double ACCELERATION_TOP = 68;
// The strip covers 68 to 71 percent, inside the level area, which runs from 57 to 74 in both
// layouts.
constexpr double ACCELERATION_HEIGHT = 3;

constexpr double GAUGE_ORIGIN_VALUE = 1520;
// Three quarters of the gauge area lie above 1520, because the norm lines reach 28 units above it,
// to 1548, but only 10 below, to 1510.
constexpr double GAUGE_ORIGIN = 75;
constexpr double PIT_ORIGIN = 50;
// The two alignment origins are handed out by position: the upper area of the pair has its zero
// line near its bottom edge and the lower one near its top edge, in either layout.
constexpr double RICH_LOW_ORIGIN = 90;
constexpr double RICH_HIGH_ORIGIN = 25;
constexpr double LEVEL_ORIGIN = 25;

// Red, green, blue and opacity, one byte each. This green is about half opaque, while the navy of
// the working lines is fully opaque.
constexpr std::uint32_t REFERENCE_GREEN = 0x00800080;
constexpr std::uint32_t WORK_NAVY = 0x000080ff;
constexpr std::uint32_t SECOND_ORANGE = 0xffa500ff;
constexpr std::uint32_t DIAGNOSTIC_MAGENTA = 0xff00ffff;
constexpr std::uint32_t OVERSTEP_RED = 0xff0000ff;
constexpr std::uint32_t OVERSTEP_FILL = 0xff000040;

constexpr int CLIP_SIDES = CLIP_LEFT | CLIP_WIDTH;
constexpr int CLIP_TOP_BOTTOM = CLIP_TOP | CLIP_HEIGHT;
constexpr int CLIP_NONE = 0;
constexpr double MARK_WIDTH = 0.2;
constexpr double STRIP_MARK_LENGTH = 1.0;
constexpr double GAP_MARK_LENGTH = 2.0;
constexpr VDash SOLID{};
constexpr VDash CORRUPT_DASH{1, 1};
constexpr VDash NORM_DASH{0.25, 1};
constexpr VDash ZERO_DASH{1, 1};

// Above this set speed a kilometre under 617 is rated by the high-speed supplement as well.
constexpr std::int32_t HIGH_SPEED = 140;
constexpr const wchar_t* HIGH_SPEED_SUFFIX = L"/2650р";

// The operator-mark flags of the switch points of the rail-profile system, left and right: the
// first kind marked "x", the second "o".
constexpr std::size_t FIRST_KIND_FLAGS[2] = {11, 12};
constexpr std::size_t SECOND_KIND_FLAGS[2] = {9, 10};

constexpr std::uint32_t KIND_MASK = 0xffffff;
// The high byte of an overstep type is the variant and the low three bytes are the kind. The type
// 0x0400000B splits into variant 4 and kind 11.
constexpr int VARIANT_SHIFT = 24;

std::shared_ptr<VVectorData> NewSeries()
{
    return std::make_shared<VVectorData>();
}

// For plain numbers, which carry no corrupt state: the flag is always 0. Measured samples go
// through AddTapeSample instead, which is given the whole sample.
void Add(VVectorData& series, double x, double value)
{
    series.AddPoint(x, value, 0);
}

} // namespace

VLiveGeometryGraph::VLiveGeometryGraph(const std::wstring& outputFolder, const std::wstring& tempFolder,
                                       const std::wstring& baseName)
    : VProfiledGraph(outputFolder, tempFolder, baseName, GEOMETRY_TAPE),
      layout436(DetectOptions().IsInstruction436()),
      layoutDeveloper(DeveloperMode().value),
      layout617(DetectOptions().IsInstruction617()),
      scale(DetectOptions().GetOption(L"SCALE").GetValue())
{
    // The snapshots above have to be taken before the skeleton is built, because the callbacks
    // read them. A later change of these options does not rearrange the page, although DrawOwnKm
    // notices it when choosing what to fill.
    VSkeletonParts parts;
    parts.width = TAPE_WIDTH;
    // AddGraphs calls AddStripRows itself, in three portions, to interleave the strip rows with
    // its own reference lines and sections.
    parts.ownStripOrder = true;
    parts.addAreas = [this] { AddAreas(); };
    parts.addAxes = [this] { AddOwnAxes(); };
    parts.addProviders = [this] { AddProviders(); };
    parts.addAreaNames = [this] { AddAreaNames(); };
    parts.addNormLines = [this] { AddNormLines(); };
    parts.addGraphs = [this] { AddGraphs(); };
    BuildSkeleton(parts);
}

VLiveGeometryGraph::~VLiveGeometryGraph() = default;

void VLiveGeometryGraph::AddAreas()
{
    for (int p = 0; p < PARAMETER_COUNT; ++p)
    {
        areas[p] = std::make_shared<VArea>();
        const VAreaRow& row = AREA_ROWS[p];
        // Only the place from the top depends on the layout; the width and height are the same in
        // both.
        AddAreaSizer(VAreaSizer(areas[p], 0, layout436 ? row.top436 : row.top, TAPE_WIDTH, row.height));
    }
    accelerationArea = std::make_shared<VArea>();
    AddAreaSizer(VAreaSizer(accelerationArea, 0, ACCELERATION_TOP, TAPE_WIDTH, ACCELERATION_HEIGHT));
}

void VLiveGeometryGraph::AddOwnAxes()
{
    const VDetectOptions& options = DetectOptions();
    // The axes need areas[p], so AddAreas has to come first. The last argument turns the axis
    // over, so that positive values run down.
    const auto add = [this](VParameter p, double scaleY, double originValue, double origin, bool down) {
        axes[p] = AddAxes(areas[p]);
        axes[p]->SetScaleY(scaleY);
        axes[p]->SetOriginValueY(originValue);
        axes[p]->SetOriginY(origin);
        axes[p]->SetReverseY(down);
    };
    // The scales are read from the options while the page is being built, one for pits and gauge,
    // one for alignment and one for level. They are not touched again for later kilometres.
    add(LEFT_PIT, options.GetTapeScaleB(), 0, PIT_ORIGIN, false);
    add(RIGHT_PIT, options.GetTapeScaleB(), 0, PIT_ORIGIN, false);
    add(GAUGE, options.GetTapeScaleB(), GAUGE_ORIGIN_VALUE, GAUGE_ORIGIN, false);
    // Origin and direction change together. Normally the left zero line is at 90 percent and the
    // +30 line lies above it; under 436 it is at 25 percent, the axis is turned over and +30 lies
    // below it. The right rail, whose norm line is negative, does the opposite. Changing only one
    // of the two settings would push the norm line out of the area.
    add(LEFT_RICH, options.GetTapeScaleC(), 0, layout436 ? RICH_HIGH_ORIGIN : RICH_LOW_ORIGIN, layout436);
    add(RIGHT_RICH, options.GetTapeScaleC(), 0, layout436 ? RICH_LOW_ORIGIN : RICH_HIGH_ORIGIN, layout436);
    add(LEVEL, options.GetTapeScaleA(), 0, LEVEL_ORIGIN, layout436);
    accelerationAxes = AddAxes(accelerationArea);
    accelerationAxes->SetScaleY(1);
    // The origin line is the top edge of the strip, and all marks of the strip are added with the
    // value 0.
    accelerationAxes->SetOriginY(0);
}

void VLiveGeometryGraph::AddProviders()
{
    for (auto& s : series)
        s = NewSeries();
    // Pits and gauge have no second measurement here, so their slots stay null. ClearKm checks for
    // that, and GetSecondSeries hands out a null pointer for them.
    for (const VParameter p : {LEFT_RICH, RIGHT_RICH, LEVEL})
        secondSeries[p] = NewSeries();
    for (auto& line : references)
        line = NewSeries();
    for (auto& marks : gapMarks)
        marks = std::make_shared<VDequeData>();
    for (auto& marks : switchMarks)
        marks = std::make_shared<VDequeData>();
    for (auto& list : oversteps)
        list = std::make_shared<VLiveOverstepData>();
    for (auto& marks : stripMarks)
        marks = std::make_shared<VDequeData>();
    for (auto& curve : diagnostics)
        curve = NewSeries();
}

void VLiveGeometryGraph::AddAreaNames()
{
    const auto frames = GetLayer(TAPE_LAYER_FRAMES);
    for (int p = 0; p < PARAMETER_COUNT; ++p)
        frames->AddElement(std::make_shared<VRMNKAreaNameElement>(areas[p], GetDevice(), AREA_ROWS[p].name, 0));
}

void VLiveGeometryGraph::AddNormLines()
{
    // Pit, gauge and alignment lines know two cases, the main scale and everything else. The level
    // line further down makes its own test, so a scale that is neither main nor the first
    // additional one combines pit lines at 5 and alignment lines at 15 with level lines at 30.
    const bool main = scale == L"основной";
    const auto line = [this](VParameter p, double value, int clip = CLIP_TOP_BOTTOM) {
        AddTapeNormLine(*this, axes[p], value, TAPE_BLUE, value == 0 ? ZERO_DASH : NORM_DASH, clip,
                        VConstantLineYElement::labelRight);
    };
    // For lines whose text has to differ from their value, such as the negative ones, which show
    // only the magnitude.
    const auto labelled = [this](VParameter p, double value, const std::wstring& label) {
        AddTapeNormLine(*this, axes[p], value, label, TAPE_BLUE, value == 0 ? ZERO_DASH : NORM_DASH,
                        CLIP_TOP_BOTTOM, VConstantLineYElement::labelRight);
    };
    const double pit = main ? 10 : 5;
    for (const VParameter p : {LEFT_PIT, RIGHT_PIT})
        for (const double value : {pit, 0.0, -pit})
            line(p, value);
    if (main)
    {
        for (const double value : {1548, 1542, 1536, 1528, 1520, 1512})
            line(GAUGE, value);
        labelled(GAUGE, 1510, L"");
        line(LEFT_RICH, 30);
        line(LEFT_RICH, 0);
        labelled(RIGHT_RICH, -30, L"30");
        line(RIGHT_RICH, 0);
    }
    else
    {
        for (const double value : {1536, 1528, 1520})
            line(GAUGE, value);
        // The one norm line of this tape that is passed no clip flags; the others take the top and
        // bottom clipping.
        line(GAUGE, 1512, CLIP_NONE);
        line(LEFT_RICH, 15);
        line(LEFT_RICH, 0);
        line(RIGHT_RICH, 0);
        labelled(RIGHT_RICH, -15, L"15");
    }
    const double level = scale == L"дополнительный 1" ? 15 : 30;
    line(LEVEL, level);
    line(LEVEL, 0);
    labelled(LEVEL, -level, VLiveGraph::FormatNormLabel(level));
}

void VLiveGeometryGraph::AddGraphs()
{
    const auto graphs = GetLayer(TAPE_LAYER_GRAPHS);
    const auto curve = [&graphs](const std::shared_ptr<VVectorData>& data, const std::shared_ptr<VAxes>& on,
                                 std::uint32_t colour, std::uint32_t corrupt, const VDash& corruptDash) {
        graphs->AddElement(std::make_shared<VLineGraph>(data, on, colour, corrupt, 0, CLIP_SIDES, SOLID, corruptDash));
    };
    const auto marks = [&graphs](const std::shared_ptr<VDequeData>& data, const std::shared_ptr<VAxes>& on,
                                 double length, int position) {
        graphs->AddElement(std::make_shared<VXMarkGraph>(data, on, DIAGNOSTIC_MAGENTA, DIAGNOSTIC_MAGENTA, MARK_WIDTH,
                                                         length, position, true));
    };
    const auto sections = [&graphs](const std::shared_ptr<VDequeData>& data, const std::shared_ptr<VAxes>& on) {
        graphs->AddElement(std::make_shared<VWaySectionGraph>(data, on, TAPE_BLACK, TAPE_SHADE, 0, false, false));
    };

    AddStripRows(14, 18);

    // The reference lines are added ahead of the measured curves. The two plan references are each
    // attached to both alignment axes, so one series filled once a frame serves both rails.
    curve(references[PASSPORT_LEVEL], axes[LEVEL], REFERENCE_GREEN, REFERENCE_GREEN, SOLID);
    curve(references[PASSPORT_PLAN], axes[LEFT_RICH], REFERENCE_GREEN, REFERENCE_GREEN, SOLID);
    curve(references[PASSPORT_PLAN], axes[RIGHT_RICH], REFERENCE_GREEN, REFERENCE_GREEN, SOLID);
    curve(references[GAUGE_NORM], axes[GAUGE], REFERENCE_GREEN, REFERENCE_GREEN, SOLID);
    curve(references[WORK_PLAN], axes[LEFT_RICH], WORK_NAVY, 0, SOLID);
    curve(references[WORK_PLAN], axes[RIGHT_RICH], WORK_NAVY, 0, SOLID);
    curve(references[WORK_LEVEL], axes[LEVEL], WORK_NAVY, 0, SOLID);

    AddStripRows(8, 11);

    if (layout436)
    {
        // Tied to the layout taken at construction: without 436 these section elements do not
        // exist on the page, whatever the options say later.
        sections(switchZoneProvider, axes[LEFT_RICH]);
        sections(secondSwitchZoneProvider, axes[RIGHT_RICH]);
        if (layoutDeveloper)
            sections(switchRangeProvider, axes[GAUGE]);
    }

    AddStripRows(12, 13);

    const std::uint32_t corrupt = GetCorruptColour();
    // Level is left out of this loop and added after the second alignment curves, so that each
    // orange curve still comes after the black curve of its own parameter.
    for (const VParameter p : {LEFT_PIT, RIGHT_PIT, GAUGE, LEFT_RICH, RIGHT_RICH})
        curve(series[p], axes[p], TAPE_BLACK, corrupt, CORRUPT_DASH);
    // Added in every layout. Without 436 the second series receive no points and these curves
    // remain empty.
    curve(secondSeries[LEFT_RICH], axes[LEFT_RICH], SECOND_ORANGE, corrupt, CORRUPT_DASH);
    curve(secondSeries[RIGHT_RICH], axes[RIGHT_RICH], SECOND_ORANGE, corrupt, CORRUPT_DASH);
    curve(series[LEVEL], axes[LEVEL], TAPE_BLACK, corrupt, CORRUPT_DASH);
    curve(secondSeries[LEVEL], axes[LEVEL], SECOND_ORANGE, corrupt, CORRUPT_DASH);

    if (layoutDeveloper)
    {
        const auto diagnostic = [&](VDiagnostic d, VParameter p) {
            curve(diagnostics[d], axes[p], DIAGNOSTIC_MAGENTA, DIAGNOSTIC_MAGENTA, SOLID);
        };
        diagnostic(WEAR_NORM_GAUGE, GAUGE);
        diagnostic(GAUGE_NORM_MAX, GAUGE);
        diagnostic(GAUGE_NORM_MIN, GAUGE);
        diagnostic(WORK_PLAN_CURVATURE, LEFT_RICH);
        diagnostic(LEFT_RICH_FROM_ZERO, LEFT_RICH);
        diagnostic(RIGHT_RICH_FROM_ZERO, RIGHT_RICH);
        for (const VDiagnostic d : {LEVEL_FROM_NORM, LEVEL_WEIGHT_MIDDLE, LEVEL_WEIGHT_LEFT, LEVEL_WEIGHT_RIGHT,
                                    WEIGHTED_LEVEL_LEFT, WEIGHTED_LEVEL_RIGHT})
            diagnostic(d, LEVEL);
        marks(gapMarks[0], axes[LEFT_PIT], GAP_MARK_LENGTH, XMARK_BOTTOM_INSIDE);
        marks(gapMarks[1], axes[RIGHT_PIT], GAP_MARK_LENGTH, XMARK_BOTTOM_INSIDE);
    }
    // Either condition is enough for the switch marks, while the gap marks above and the two
    // providers below need developer mode. DrawOwnKm fills gap and switch marks regardless of the
    // layout.
    if (layout617 || layoutDeveloper)
    {
        // Both rails share one strip axis, the left rail's marks at the bottom and the right
        // rail's at the top, so that marks at the same coordinate do not cover each other.
        marks(switchMarks[0], stripAxesA, STRIP_MARK_LENGTH, XMARK_BOTTOM_INSIDE);
        marks(switchMarks[1], stripAxesA, STRIP_MARK_LENGTH, XMARK_TOP_INSIDE);
    }
    if (layoutDeveloper)
    {
        marks(switchMarkProvider, axes[LEFT_PIT], STRIP_MARK_LENGTH, XMARK_TOP_INSIDE);
        marks(secondSwitchMarkProvider, axes[RIGHT_PIT], STRIP_MARK_LENGTH, XMARK_BOTTOM_INSIDE);
    }

    // Each parameter has a list of its own, boxed on its own axes. RouteOversteps picks the list,
    // and with it the graph on which the box appears.
    for (int p = 0; p < PARAMETER_COUNT; ++p)
        graphs->AddElement(std::make_shared<VRMNKOverstepElement>(oversteps[p], axes[p], OVERSTEP_RED, OVERSTEP_FILL,
                                                                  MARK_WIDTH, CLIP_SIDES));

    graphs->AddElement(std::make_shared<VRMNKAnpElement>(stripMarks[ACCELERATION], accelerationAxes));
    graphs->AddElement(std::make_shared<VRMNKPsiElement>(stripMarks[ACCELERATION_RATE], accelerationAxes));
    graphs->AddElement(std::make_shared<VRMNKTapElement>(stripMarks[SLOPE], accelerationAxes));
    graphs->AddElement(std::make_shared<VRMNKOtvodWidthElement>(stripMarks[GAUGE_RAMP], accelerationAxes));
}

// Null for the pits and the gauge, and an index beyond the array throws. The series exists but
// stays empty for kilometres drawn without 436.
const std::shared_ptr<VVectorData>& VLiveGeometryGraph::GetSecondSeries(VParameter parameter) const
{
    return secondSeries.at(parameter);
}

void VLiveGeometryGraph::DrawKm(const VLiveKmData& km, const VSituation& situation)
{
    // The callback refers to km and situation by reference, so it must be run before this call
    // returns.
    DrawKmFrame(km, situation, 1, false, [&] { DrawOwnKm(km, situation); });
}

void VLiveGeometryGraph::DrawOwnKm(const VLiveKmData& km, const VSituation& situation)
{
    const VDetectOptions& options = DetectOptions();
    const bool under436 = options.IsInstruction436();
    const bool developer = DeveloperMode().value;
    // Exactly 140 does not count as high speed. The suffix is appended, so the header text has to
    // be set afresh for each kilometre before this step, or the suffix would pile up.
    if (options.IsInstruction617() && km.GetSetSpeeds().GetMaxSpeed() > HIGH_SPEED)
        headerProvider->instructionText += HIGH_SPEED_SUFFIX;

    const std::size_t frames = km.GetFrameCount();
    for (const auto& s : series)
        s->Reserve(frames);
    for (const auto& line : references)
        line->Reserve(frames);
    // Uses the same condition as the filling further down, and names the three parameters because
    // the other second series are null.
    if (under436)
        for (const VParameter p : {LEFT_RICH, RIGHT_RICH, LEVEL})
            secondSeries[p]->Reserve(frames);
    if (developer)
        for (const auto& curve : diagnostics)
            curve->Reserve(frames);

    const bool switchesPpr[2] = {options.GetOption(L"USE_SWITCHES_LEFT_PPR").IsYes(),
                                 options.GetOption(L"USE_SWITCHES_RIGHT_PPR").IsYes()};
    for (std::size_t i = 0; i < frames; ++i)
    {
        const VLiveParameter& frame = *km.GetFrame(i);
        const double x = frame.absCoord;
        AddTapeSample(*series[LEFT_PIT], x, VPitExtractor{-1}(frame));
        AddTapeSample(*series[RIGHT_PIT], x, VPitExtractor{1}(frame));
        AddTapeSample(*series[GAUGE], x, VWidthExtractor{}(frame));
        AddTapeSample(*series[LEFT_RICH], x, VRichExtractor{-1}(frame));
        AddTapeSample(*series[RIGHT_RICH], x, VRichExtractor{1}(frame));
        AddTapeSample(*series[LEVEL], x, VLevelExtractor{}(frame));
        if (developer)
        {
            AddTapeSample(*diagnostics[LEFT_RICH_FROM_ZERO], x, GetRichFromZeroLineSample(frame, -1));
            AddTapeSample(*diagnostics[RIGHT_RICH_FROM_ZERO], x, GetRichFromZeroLineSample(frame, 1));
            AddTapeSample(*diagnostics[LEVEL_FROM_NORM], x, GetLevelFromWorkNormSample(frame));
            // The weight is multiplied by 30 to make it readable on the level axes: 0.5 is drawn
            // at 15. Only the value of the sample is taken, so its corrupt state is not shown.
            Add(*diagnostics[LEVEL_WEIGHT_MIDDLE], x, 30 * GetLevelWeightSample(frame, 0).GetValue());
            Add(*diagnostics[LEVEL_WEIGHT_LEFT], x, 30 * GetLevelWeightSample(frame, -1).GetValue());
            Add(*diagnostics[LEVEL_WEIGHT_RIGHT], x, 30 * GetLevelWeightSample(frame, 1).GetValue());
            AddTapeSample(*diagnostics[WEIGHTED_LEVEL_LEFT], x, GetWeightedLevelSample(frame, -1));
            AddTapeSample(*diagnostics[WEIGHTED_LEVEL_RIGHT], x, GetWeightedLevelSample(frame, 1));
        }
        for (int side = 0; side < 2; ++side)
        {
            // Comes before the switch test, because the continue there would otherwise drop the
            // gap of a rail whose switch option is off. A negative value means no gap; zero is
            // marked.
            if (GetZazorSample(frame, side == 0 ? -1 : 1).GetValue() >= 0)
                gapMarks[side]->AddPoint(x, 0, 0);
            if (!switchesPpr[side])
                continue;
            // The two kinds are tested independently, so a frame with both flags gets an "x" and
            // an "o" at the same coordinate.
            if (frame.marks.flags.Get(FIRST_KIND_FLAGS[side]))
                switchMarks[side]->AddPoint(x, 0, 0, 0, L"x", 0);
            if (frame.marks.flags.Get(SECOND_KIND_FLAGS[side]))
                switchMarks[side]->AddPoint(x, 0, 0, 0, L"o", 0);
        }
        if (under436)
        {
            AddTapeSample(*secondSeries[LEFT_RICH], x, GetSecondRichSample(frame, -1));
            AddTapeSample(*secondSeries[RIGHT_RICH], x, GetSecondRichSample(frame, 1));
            AddTapeSample(*secondSeries[LEVEL], x, GetSecondLevelSample(frame));
        }
        // Reference values are sampled at the frame coordinates, which gives the lines as many
        // points as the measured curves and matches the space reserved above.
        Add(*references[WORK_PLAN], x, situation.GetPlanZeroLine(x));
        Add(*references[WORK_LEVEL], x, situation.GetWorkLevelNorm(x));
        Add(*references[PASSPORT_PLAN], x, situation.GetPassportPlanValue(x));
        Add(*references[PASSPORT_LEVEL], x, situation.GetPassportLevelNorm(x));
        Add(*references[GAUGE_NORM], x, situation.GetNormWidth(x));
        if (developer)
        {
            // The wear norm is shifted by 1520 to be comparable with the gauge on the same axes; a
            // norm of 8 is drawn at 1528.
            Add(*diagnostics[WEAR_NORM_GAUGE], x, situation.GetNormWear(x) + GAUGE_ORIGIN_VALUE);
            Add(*diagnostics[GAUGE_NORM_MAX], x, situation.GetNormWidthMax(x));
            Add(*diagnostics[GAUGE_NORM_MIN], x, situation.GetNormWidthMin(x));
            Add(*diagnostics[WORK_PLAN_CURVATURE], x, situation.GetPlanCurvature(x));
        }
    }
    RouteOversteps(km);
}

// Three decisions are made separately for each visible overstep: the event strip by group, the
// graph by kind, variant and sometimes side, and the strip mark by the whole type. An overstep
// matching none of them is not drawn here.
void VLiveGeometryGraph::RouteOversteps(const VLiveKmData& km)
{
    for (std::size_t i = 0; i < km.GetOverstepCount(); ++i)
    {
        const auto& overstep = km.GetOverstep(i);
        if (!overstep->IsVisible())
            continue;
        const int group = overstep->GetGroup();
        if (group == 1 || group == 3 || group == 8)
            eventProvider->AddOverstep(overstep);

        // The type with its variant marks in the high byte, the kind below.
        const std::uint32_t code = overstep->GetType();
        const std::uint32_t kind = code & KIND_MASK;
        const std::uint32_t variant = code >> VARIANT_SHIFT;
        const int side = overstep->GetSide();
        // PARAMETER_COUNT stands for no graph. An alignment overstep whose side is neither -1 nor
        // 1 thus gets no box, though it can still be listed as an event.
        const VParameter alignment = side == -1 ? LEFT_RICH : side == 1 ? RIGHT_RICH : PARAMETER_COUNT;
        VParameter target = PARAMETER_COUNT;
        switch (kind)
        {
        // Kinds 5 and 6 name the rail themselves, so the side is not consulted. Variants 0 to 3
        // are accepted and higher ones get no box.
        case 5:
            target = variant <= 3 ? LEFT_PIT : PARAMETER_COUNT;
            break;
        case 6:
            target = variant <= 3 ? RIGHT_PIT : PARAMETER_COUNT;
            break;
        case 1:
        case 2:
            target = variant == 0 ? GAUGE : PARAMETER_COUNT;
            break;
        case 13:
        case 14:
            target = variant <= 1 ? alignment : PARAMETER_COUNT;
            break;
        case 92:
            target = variant == 0 ? alignment : PARAMETER_COUNT;
            break;
        case 9:
            target = variant <= 1 ? LEVEL : PARAMETER_COUNT;
            break;
        // The accepted variants have a hole in them: 0, 1, 4 and 5 go to the level graph, 2 and 3
        // do not.
        case 11:
            target = variant <= 1 || variant == 4 || variant == 5 ? LEVEL : PARAMETER_COUNT;
            break;
        default:
            break;
        }
        if (target != PARAMETER_COUNT)
            oversteps[target]->AddOverstep(overstep);

        VStripMark mark = STRIP_MARK_COUNT;
        // Compares the whole type and not just the kind, so only variant 0 matches: 19 gives a
        // mark, 0x01000013 does not. None of these values is a kind handled above, so an overstep
        // gets a box or a mark, never both.
        switch (code)
        {
        case 19:
        case 56:
        case 57:
            mark = ACCELERATION;
            break;
        case 20:
        case 58:
            mark = ACCELERATION_RATE;
            break;
        case 59:
            mark = SLOPE;
            break;
        case 3:
            mark = GAUGE_RAMP;
            break;
        default:
            break;
        }
        // Only the coordinate is kept, since these signs show a place and not a size.
        if (mark != STRIP_MARK_COUNT)
            stripMarks[mark]->AddPoint(overstep->GetAbsCoord(), 0, 0);
    }
}

void VLiveGeometryGraph::ClearKm()
{
    ClearCommon();
    for (const auto& s : series)
        s->Clear();
    // Three of these slots are filled by AddProviders and the rest are null, hence the check; the
    // other arrays are filled completely.
    for (const auto& s : secondSeries)
        if (s)
            s->Clear();
    for (const auto& line : references)
        line->Clear();
    for (const auto& marks : gapMarks)
        marks->Clear();
    for (const auto& marks : switchMarks)
        marks->Clear();
    for (const auto& list : oversteps)
        list->Clear();
    for (const auto& marks : stripMarks)
        marks->Clear();
    // Diagnostics are emptied even outside developer mode, so curves from a kilometre drawn with
    // it on do not survive after it is switched off.
    for (const auto& curve : diagnostics)
        curve->Clear();
    switchMarkProvider->Clear();
    secondSwitchMarkProvider->Clear();
}
