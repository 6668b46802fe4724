/*
 * Draws a kilometre page whose strips come in pairs, one for each rail, under a shared group name.
 * The layout is held in constant tables: AREA_ROWS places the areas, AXES_ROWS gives each
 * parameter its area, scale and origin, and the building steps passed to BuildSkeleton walk
 * through them. DrawKm fills the providers behind the graphs from the frames and then sorts the
 * oversteps between the gauge graph and the event strip; ClearKm empties them again. Series, axes
 * and the flags for used parameters share one index, so the tables and the enums have to keep the
 * same order.
 */
#include "grlib/tapes/liveextragraph2230.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/elements/rmnkstatuselements.h"
#include "grlib/elements/stickgraph.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/liveoverstepdata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tapes/tapepage.h"

#include <cstdint>

namespace {

using VTape = VLiveExtraGraph2230;

constexpr double TAPE_WIDTH = 98;
// A group area reaches past the tape so that its name stands right of the rails' names.
constexpr double GROUP_WIDTH = 100;

// An own area's name and placement in percent of the space inside the margins.
struct VAreaRow
{
    const wchar_t* name;
    double top;
    double width;
    double height;
};

// Rows are indexed by VAreaIndex and so follow the enum, not the page: a left rail's row comes
// first though its area lies lower. A group covers its pair exactly: the cant areas take 21 to 27
// and 27 to 33 percent, their group 21 to 33. Moving one area means adjusting its group as well.
constexpr VAreaRow AREA_ROWS[VTape::AREA_COUNT] = {
    {L"Шаблон", 5, TAPE_WIDTH, 10},      {L"Отжатия", 15, TAPE_WIDTH, 6},       {L"Лев.", 27, TAPE_WIDTH, 6},
    {L"Прав.", 21, TAPE_WIDTH, 6},       {L"Подуклонка", 21, GROUP_WIDTH, 12}, {L"Лев.", 39, TAPE_WIDTH, 6},
    {L"Прав.", 33, TAPE_WIDTH, 6},       {L"НакПовКат", 33, GROUP_WIDTH, 12},  {L"Лев.", 51, TAPE_WIDTH, 6},
    {L"Прав.", 45, TAPE_WIDTH, 6},       {L"Износ", 45, GROUP_WIDTH, 12},      {L"Лев.", 65, TAPE_WIDTH, 8},
    {L"Прав.", 57, TAPE_WIDTH, 8},       {L"Зазор", 57, GROUP_WIDTH, 16},
};

// The placements go in top to bottom, the right rail's area of each pair first.
constexpr VTape::VAreaIndex PLACEMENT_ORDER[VTape::AREA_COUNT] = {
    VTape::GAUGE_AREA,     VTape::GAUGE_DIFF_AREA, VTape::RIGHT_CANT_AREA, VTape::LEFT_CANT_AREA,
    VTape::CANT_GROUP_AREA, VTape::RIGHT_TILT_AREA, VTape::LEFT_TILT_AREA,  VTape::TILT_GROUP_AREA,
    VTape::RIGHT_WEAR_AREA, VTape::LEFT_WEAR_AREA,  VTape::WEAR_GROUP_AREA, VTape::RIGHT_GAP_AREA,
    VTape::LEFT_GAP_AREA,   VTape::GAP_GROUP_AREA,
};

// An own axes: its area, Y scale (data units per cm), the value at the origin and the origin in
// percent of the area's height from its top.
struct VAxesRow
{
    VTape::VAreaIndex area;
    double scaleY;
    double originValue;
    double origin;
};

// Rows are indexed by VParameter. Both rails of a pair have the same scale and origin, so their
// curves can be compared by eye. Cant and tilt have the value 5 at mid-height; wear and gaps grow
// upwards from the bottom edge.
constexpr VAxesRow AXES_ROWS[VTape::PARAMETER_COUNT] = {
    {VTape::GAUGE_AREA, 30, 1520, 50},     {VTape::GAUGE_DIFF_AREA, 30, 0, 50}, {VTape::LEFT_CANT_AREA, 10, 5, 50},
    {VTape::RIGHT_CANT_AREA, 10, 5, 50},   {VTape::LEFT_TILT_AREA, 10, 5, 50},  {VTape::RIGHT_TILT_AREA, 10, 5, 50},
    {VTape::LEFT_WEAR_AREA, 15, 0, 100},   {VTape::RIGHT_WEAR_AREA, 15, 0, 100}, {VTape::LEFT_GAP_AREA, 25, 0, 100},
    {VTape::RIGHT_GAP_AREA, 25, 0, 100},
};

// The cant and the tilt are in radians x 100: the slope 1/20 lies at 5, while the lines labelled
// 1/12 and 1/60 lie at 100/11 and 100/61.
struct VSlopeLine
{
    double value;
    const wchar_t* label;
    VDash dash;
};

constexpr VDash SOLID{};
constexpr VDash CORRUPT_DASH{1, 1};
constexpr VDash NORM_DASH{0.25, 1};
constexpr VDash BASE_DASH{1, 1};

// With 5 at mid-height and 10 units to a centimetre, the line at 100/11, about 9.09, lies 0.41 cm
// above the middle, the one at 100/61, about 1.64, lies 0.34 cm below it, and the unlabelled zero
// 0.5 cm below.
constexpr VSlopeLine SLOPE_LINES[] = {
    {5, L"1/20", BASE_DASH},
    {100.0 / 11, L"1/12", NORM_DASH},
    {100.0 / 61, L"1/60", NORM_DASH},
    {0, L"", NORM_DASH},
};

// The lowest byte is the opacity: the outline is full red, the fill the same red at 64 of 255.
constexpr std::uint32_t OVERSTEP_RED = 0xff0000ff;
constexpr std::uint32_t OVERSTEP_FILL = 0xff000040;
constexpr std::uint32_t FLAGGED_GAP = 0xff000080;

constexpr int CLIP_SIDES = CLIP_LEFT | CLIP_WIDTH;
constexpr int CLIP_TOP_BOTTOM = CLIP_TOP | CLIP_HEIGHT;
constexpr int CLIP_NONE = 0;
constexpr double OVERSTEP_WIDTH = 0.2;

// Gauge widening and narrowing, boxed on the gauge graph.
constexpr std::uint32_t WIDENING = 1;
constexpr std::uint32_t NARROWING = 2;
// The overstep groups of additional parameters the event strip lists besides them.
constexpr int EXTRA_GROUP = 2;
// Groups are compared with GetGroup, while the two gauge numbers above are codes for IsOfCode. The
// 2 of NARROWING and the 2 of EXTRA_GROUP are thus unrelated.
constexpr int SECOND_EXTRA_GROUP = 4;

} // namespace

// The building steps are passed as callbacks that write to this object's arrays. They can run only
// from the body, when the base part and those arrays have been constructed.
VLiveExtraGraph2230::VLiveExtraGraph2230(const std::wstring& outputFolder, const std::wstring& tempFolder,
                                         const std::wstring& baseName)
    : VProfiledGraph(outputFolder, tempFolder, baseName, EXTRA_TAPE_2230)
{
    VSkeletonParts parts;
    parts.width = TAPE_WIDTH;
    parts.stripAxesC = false;
    parts.addAreas = [this] { AddAreas(); };
    parts.addAxes = [this] { AddOwnAxes(); };
    parts.addProviders = [this] { AddProviders(); };
    parts.addAreaNames = [this] { AddAreaNames(); };
    parts.addNormLines = [this] { AddNormLines(); };
    parts.addGraphs = [this] { AddGraphs(); };
    BuildSkeleton(parts);
}

VLiveExtraGraph2230::~VLiveExtraGraph2230() = default;

// All areas are made before the first is placed. Placement takes its order from PLACEMENT_ORDER
// but its numbers from AREA_ROWS, so a new area needs an entry in both.
void VLiveExtraGraph2230::AddAreas()
{
    for (auto& area : areas)
        area = std::make_shared<VArea>();
    for (const VAreaIndex a : PLACEMENT_ORDER)
    {
        const VAreaRow& row = AREA_ROWS[a];
        AddAreaSizer(VAreaSizer(areas[a], 0, row.top, row.width, row.height));
    }
}

// Takes the areas made by AddAreas, which has to run first. The group areas appear in no row and
// so get no axes: they carry only a name.
void VLiveExtraGraph2230::AddOwnAxes()
{
    for (int p = 0; p < PARAMETER_COUNT; ++p)
    {
        const VAxesRow& row = AXES_ROWS[p];
        axes[p] = AddAxes(areas[row.area]);
        axes[p]->SetScaleY(row.scaleY);
        axes[p]->SetOriginValueY(row.originValue);
        axes[p]->SetOriginY(row.origin);
    }
}

// Gaps have stick lists of their own, one for each rail, and therefore no entry among the line
// series.
void VLiveExtraGraph2230::AddProviders()
{
    for (auto& s : series)
        s = std::make_shared<VVectorData>();
    for (auto& sticks : gapSticks)
        sticks = std::make_shared<VDequeData>();
    gaugeOversteps = std::make_shared<VLiveOverstepData>();
}

// The rails' names repeat from pair to pair; the name of the wider group area tells which
// parameter a pair shows.
void VLiveExtraGraph2230::AddAreaNames()
{
    const auto frames = GetLayer(TAPE_LAYER_FRAMES);
    for (int a = 0; a < AREA_COUNT; ++a)
        frames->AddElement(std::make_shared<VRMNKAreaNameElement>(areas[a], GetDevice(), AREA_ROWS[a].name, 0));
}

// The heights follow from AXES_ROWS: on the gauge axes, with 1520 in the middle and 30 units to a
// centimetre, 1542 lies 0.73 cm above the middle and 1512 lies 0.27 cm below it.
void VLiveExtraGraph2230::AddNormLines()
{
    const auto line = [this](VParameter p, double value, const VDash& dash, int clip) {
        AddTapeNormLine(*this, axes[p], value, TAPE_BLUE, dash, clip, VConstantLineYElement::labelRight);
    };
    for (const double value : {1542, 1536, 1524, 1520, 1512})
        line(GAUGE, value, NORM_DASH, CLIP_TOP_BOTTOM);
    for (const double value : {10, 5, 0, -5, -10})
        line(GAUGE_DIFF, value, NORM_DASH, CLIP_TOP_BOTTOM);
    // The slope lines carry labels of their own, because the value drawn, such as 5, is not what
    // the reader should see, "1/20". The other lines leave the label to AddTapeNormLine.
    for (const VParameter p : {LEFT_CANT, RIGHT_CANT, LEFT_TILT, RIGHT_TILT})
        for (const VSlopeLine& slope : SLOPE_LINES)
            AddTapeNormLine(*this, axes[p], slope.value, slope.label, TAPE_BLUE, slope.dash, CLIP_NONE,
                            VConstantLineYElement::labelRight);
    for (const VParameter p : {LEFT_WEAR, RIGHT_WEAR})
    {
        line(p, 0, BASE_DASH, CLIP_NONE);
        for (const double value : {8, 12, 15})
            line(p, value, NORM_DASH, CLIP_NONE);
    }
    for (const VParameter p : {LEFT_GAP, RIGHT_GAP})
    {
        line(p, 0, BASE_DASH, CLIP_NONE);
        for (const double value : {25, 30, 35})
            line(p, value, NORM_DASH, CLIP_NONE);
    }
}

// Needs the axes and providers to exist, and shares the providers with DrawOwnKm, which fills
// these same objects later.
void VLiveExtraGraph2230::AddGraphs()
{
    const auto graphs = GetLayer(TAPE_LAYER_GRAPHS);
    const std::uint32_t corrupt = GetCorruptColour();
    // The same index picks the series and its axes, so the parameters drawn as lines must come
    // first in VParameter and the two gaps after them.
    for (int p = 0; p < SERIES_COUNT; ++p)
        graphs->AddElement(
            std::make_shared<VLineGraph>(series[p], axes[p], TAPE_BLACK, corrupt, 0, CLIP_SIDES, SOLID, CORRUPT_DASH));
    graphs->AddElement(
        std::make_shared<VStickGraph>(gapSticks[0], axes[LEFT_GAP], TAPE_BLACK, FLAGGED_GAP, 0, CLIP_SIDES, true));
    graphs->AddElement(
        std::make_shared<VStickGraph>(gapSticks[1], axes[RIGHT_GAP], TAPE_BLACK, FLAGGED_GAP, 0, CLIP_SIDES, true));
    graphs->AddElement(std::make_shared<VRMNKOverstepElement>(gaugeOversteps, axes[GAUGE], OVERSTEP_RED, OVERSTEP_FILL,
                                                              OVERSTEP_WIDTH, CLIP_SIDES));
}

// The callback refers to km by reference and is meant to run inside this call, at the point
// DrawKmFrame has for the tape's own data.
void VLiveExtraGraph2230::DrawKm(const VLiveKmData& km, const VSituation& situation)
{
    DrawKmFrame(km, situation, 2, true, [&] { DrawOwnKm(km); });
}

// Fills the series and sticks in one pass over the frames, then hands the oversteps on. A
// parameter whose option is off gets neither reserved room nor samples, so its curve stays empty
// while its strip and norm lines remain.
void VLiveExtraGraph2230::DrawOwnKm(const VLiveKmData& km)
{
    const VDetectOptions& options = DetectOptions();
    // Read once for the kilometre: the tape runs on one thread, so they cannot change between
    // its frames.
    std::array<bool, SERIES_COUNT> used{};
    used[GAUGE] = options.UseWidth();
    // The difference has no option of its own here: the frame loop adds both gauge samples under
    // the one test of GAUGE.
    used[GAUGE_DIFF] = used[GAUGE];
    used[LEFT_CANT] = options.GetOption(L"USE_CANTING_LEFT_PPR").IsYes();
    used[RIGHT_CANT] = options.GetOption(L"USE_CANTING_RIGHT_PPR").IsYes();
    used[LEFT_TILT] = options.GetOption(L"USE_NPK_LEFT_PPR").IsYes();
    used[RIGHT_TILT] = options.GetOption(L"USE_NPK_RIGHT_PPR").IsYes();
    used[LEFT_WEAR] = options.UseWearLeft();
    used[RIGHT_WEAR] = options.UseWearRight();

    const std::size_t frames = km.GetFrameCount();
    for (int p = 0; p < SERIES_COUNT; ++p)
        if (used[p])
            series[p]->Reserve(frames);

    for (std::size_t i = 0; i < frames; ++i)
    {
        const VLiveParameter& frame = *km.GetFrame(i);
        const double x = frame.absCoord;
        if (used[GAUGE])
        {
            AddTapeSample(*series[GAUGE], x, VWidthExtractor{}(frame));
            AddTapeSample(*series[GAUGE_DIFF], x, GetDiffWidthSample(frame));
        }
        for (int side = 0; side < 2; ++side)
        {
            // Side 0 is the left rail with sign -1, side 1 the right with sign 1. Adding side to a
            // LEFT_ value reaches the right rail's entry, which holds only while each RIGHT_ value
            // directly follows its LEFT_ one in the enum.
            const int sign = side == 0 ? -1 : 1;
            if (used[LEFT_CANT + side])
                AddTapeSample(*series[LEFT_CANT + side], x, GetPprCantingSample(frame, sign));
            if (used[LEFT_TILT + side])
                AddTapeSample(*series[LEFT_TILT + side], x, GetPprNpkSample(frame, sign));
            if (used[LEFT_WEAR + side])
                AddTapeSample(*series[LEFT_WEAR + side], x, GetWearSample(frame, sign));
            // A negative gap is none measured; the sticks carry no text.
            const VPoint gap = GetZazorSample(frame, sign);
            // Zero still counts as a gap and gets a point. Gaps are added whatever the options
            // say; the last argument is 1 for a corrupt gap and 0 otherwise.
            if (gap.GetValue() >= 0)
                gapSticks[side]->AddPoint(x, 0, gap.GetValue(), 0, L"", gap.GetCorrupt() ? 1 : 0);
        }
    }
    RouteOversteps(km);
}

// A visible overstep of code 1 goes to the gauge boxes and the event strip, one of another code in
// group 4 to the event strip alone, and one of another code in group 3 to neither.
void VLiveExtraGraph2230::RouteOversteps(const VLiveKmData& km)
{
    for (std::size_t i = 0; i < km.GetOverstepCount(); ++i)
    {
        const auto& overstep = km.GetOverstep(i);
        if (!overstep->IsVisible())
            continue;
        const bool gauge = overstep->IsOfCode(WIDENING) || overstep->IsOfCode(NARROWING);
        if (gauge)
            gaugeOversteps->AddOverstep(overstep);
        // Listed once even when a gauge overstep also belongs to a group of additional parameters.
        const int group = overstep->GetGroup();
        // One condition with a single call keeps the entry unique: code 2 in group 2 meets two of
        // its parts but is added once.
        if (gauge || group == EXTRA_GROUP || group == SECOND_EXTRA_GROUP)
            eventProvider->AddOverstep(overstep);
    }
}

// The providers are emptied and not replaced, since the graphs made in AddGraphs draw from these
// same objects.
void VLiveExtraGraph2230::ClearKm()
{
    ClearCommon();
    for (const auto& s : series)
        s->Clear();
    for (const auto& sticks : gapSticks)
        sticks->Clear();
    gaugeOversteps->Clear();
}
