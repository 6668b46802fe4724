/*
 * Builds a one-kilometre page once and then refills it for each kilometre. The constructor hands
 * the building steps to the skeleton as callbacks: areas come first, axes are tied to areas, and
 * the graph elements are given axes and data providers. From then on a kilometre is shown by
 * filling those same providers. DrawOwnKm makes one pass over the frames and RouteOversteps one
 * over the oversteps, and both only add. ClearKm empties the providers in place, so the elements
 * keep pointing at the right data. The tables at the top and the parameter enumeration share one
 * order and have to be changed together.
 */
#include "grlib/tapes/liveextragraphexperiment.h"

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

#include <cstddef>
#include <cstdint>

namespace {

using VParameter = VLiveExtraGraphExperiment::VParameter;

constexpr double TAPE_WIDTH = 98;
constexpr double GROUP_WIDTH = 100;

// An own area: a parameter's or a rail pair's, its title and its place from the top and height in
// percent of the space inside the margins.
struct VAreaRow
{
    // Selects the array that index refers to: true means a VGroup index into groupAreas, false a
    // VParameter index into areas. The two enumerations overlap in value, so index means nothing
    // without this flag.
    bool group;
    int index;
    const wchar_t* name;
    // The rows have to fit together by hand. The right cant takes 23 to 29 and the left 29 to 35,
    // and their group row, at 23 with height 12, covers exactly both.
    double top;
    double height;
};

// In the order the areas are made and named.
constexpr VAreaRow AREA_ROWS[] = {
    {false, VLiveExtraGraphExperiment::PLAN, L"План", 5, 9},
    {false, VLiveExtraGraphExperiment::GAUGE, L"Шаблон", 14, 9},
    {false, VLiveExtraGraphExperiment::LEFT_CANT, L"Лев.", 29, 6},
    {false, VLiveExtraGraphExperiment::RIGHT_CANT, L"Прав.", 23, 6},
    {true, VLiveExtraGraphExperiment::CANT_GROUP, L"Подуклонка", 23, 12},
    {false, VLiveExtraGraphExperiment::LEFT_WEAR, L"Лев.", 41, 6},
    {false, VLiveExtraGraphExperiment::RIGHT_WEAR, L"Прав.", 35, 6},
    {true, VLiveExtraGraphExperiment::WEAR_GROUP, L"Износ", 35, 12},
    {false, VLiveExtraGraphExperiment::LEFT_GAP, L"Лев.", 56, 9},
    {false, VLiveExtraGraphExperiment::RIGHT_GAP, L"Прав.", 47, 9},
    {true, VLiveExtraGraphExperiment::GAP_GROUP, L"Зазор", 47, 18},
    {false, VLiveExtraGraphExperiment::PROFILE, L"Нер.проф.", 65, 9},
};
// The rows of AREA_ROWS from the top down, each pair's right rail above its left one.
constexpr std::size_t PLACEMENT_ORDER[] = {0, 1, 3, 2, 4, 6, 5, 7, 9, 8, 10, 11};

// The Y scale in data units per centimetre, the value at the origin line and the origin line in
// percent of the area from its top.
struct VAxesRow
{
    // With a scale of 30 and 1520 at the origin line, a gauge of 1535 lies (1535 - 1520) / 30 =
    // 0.5 cm from that line.
    double scaleY;
    double originValue;
    double origin;
};

// Indexed by VParameter, so a new parameter needs its row at the same position. An origin of 100
// puts zero on the bottom edge, which suits wear and gaps, whose norm lines are all at zero or
// above; an origin of 50 leaves room for both signs.
constexpr VAxesRow AXES_ROWS[VLiveExtraGraphExperiment::PARAMETER_COUNT] = {
    {150, 0, 50}, {30, 1520, 50}, {10, 5, 50}, {10, 5, 50}, {15, 0, 100},
    {15, 0, 100}, {25, 0, 100},   {25, 0, 100}, {100, 0, 50},
};

// Colours are written as red, green, blue and opacity, one byte each. The box fill is the same red
// as its outline at 0x40 of 0xff, about a quarter opaque, so the curve under it stays visible.
constexpr std::uint32_t OVERSTEP_RED = 0xff0000ff;
constexpr std::uint32_t OVERSTEP_FILL = 0xff000040;
constexpr std::uint32_t GAP_FLAGGED = 0xff000080;
constexpr double OVERSTEP_WIDTH = 0.2;
constexpr int CLIP_SIDES = CLIP_LEFT | CLIP_WIDTH;
constexpr int CLIP_TOP_BOTTOM = CLIP_TOP | CLIP_HEIGHT;
constexpr int CLIP_NONE = 0;
constexpr VDash SOLID{};
constexpr VDash CORRUPT_DASH{1, 1};
constexpr VDash NORM_DASH{0.25, 1};
constexpr VDash MAIN_DASH{1, 1};

// The rail cant lines stand at 100/n for the ratios 1/20, 1/11 and 1/61 but carry the labels of
// the ratios the track staff read off them.
struct VCantLine
{
    // In the units of the cant axes, whose origin line stands for 5. The 1/20 line therefore runs
    // through the middle of the area, and the one at 100/11, about 9.09, lies 0.41 cm away from it
    // at 10 units per centimetre.
    double value;
    const wchar_t* label;
    VDash dash;
};
constexpr VCantLine CANT_LINES[] = {
    {5, L"1/20", MAIN_DASH},
    {100.0 / 11, L"1/12", NORM_DASH},
    {100.0 / 61, L"1/60", NORM_DASH},
    {0, L"", NORM_DASH},
};

// Compared with IsOfCode in RouteOversteps, while the two group numbers below are compared with
// GetGroup. The value 2 occurs in both sets and means different things there.
constexpr std::uint32_t GAUGE_WIDENING = 1;
constexpr std::uint32_t GAUGE_NARROWING = 2;
constexpr int EXTRA_GROUP = 2;
constexpr int SECOND_EXTRA_GROUP = 4;

} // namespace

VLiveExtraGraphExperiment::VLiveExtraGraphExperiment(const std::wstring& outputFolder, const std::wstring& tempFolder,
                                                     const std::wstring& baseName)
    : VProfiledGraph(outputFolder, tempFolder, baseName, EXPERIMENT_TAPE)
{
    // The skeleton is built in this constructor's body because the callbacks write to the arrays
    // of this class, which do not exist yet while the base class is being constructed.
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

VLiveExtraGraphExperiment::~VLiveExtraGraphExperiment() = default;

// Returns a reference to the slot itself, so that AddAreas can store a new area through it. An
// index outside the chosen array throws, because both branches use at().
std::shared_ptr<VArea>& VLiveExtraGraphExperiment::OwnArea(bool group, int index)
{
    return group ? groupAreas.at(index) : areas.at(index);
}

void VLiveExtraGraphExperiment::AddAreas()
{
    // Every area is made before any is placed, because the second loop visits the rows in another
    // order and needs each pointer to be set already.
    for (const VAreaRow& row : AREA_ROWS)
        OwnArea(row.group, row.index) = std::make_shared<VArea>();
    for (const std::size_t i : PLACEMENT_ORDER)
    {
        const VAreaRow& row = AREA_ROWS[i];
        // A group area is 100 wide against 98 for the rest, which leaves the last 2 percent free
        // for the pair's title.
        AddAreaSizer(VAreaSizer(OwnArea(row.group, row.index), 0, row.top,
                                row.group ? GROUP_WIDTH : TAPE_WIDTH, row.height));
    }
}

void VLiveExtraGraphExperiment::AddOwnAxes()
{
    for (int p = 0; p < PARAMETER_COUNT; ++p)
    {
        // AddAxes takes the area pointer, so AddAreas has to have run. The index p addresses the
        // area, the axes and the table row alike.
        axes[p] = AddAxes(areas[p]);
        axes[p]->SetScaleY(AXES_ROWS[p].scaleY);
        axes[p]->SetOriginValueY(AXES_ROWS[p].originValue);
        axes[p]->SetOriginY(AXES_ROWS[p].origin);
    }
    // Under 436 positive curvature is drawn down from the middle of the plan area.
    axes[PLAN]->SetReverseY(DetectOptions().IsInstruction436());
}

void VLiveExtraGraphExperiment::AddProviders()
{
    // The two gap slots stay null because gaps are drawn as sticks from the deques below. Code
    // that walks over series has to check for null, as DrawOwnKm and ClearKm do.
    for (int p = 0; p < PARAMETER_COUNT; ++p)
        if (p != LEFT_GAP && p != RIGHT_GAP)
            series[p] = std::make_shared<VVectorData>();
    for (auto& side : gaps)
        side = std::make_shared<VDequeData>();
    gaugeOversteps = std::make_shared<VLiveOverstepData>();
}

void VLiveExtraGraphExperiment::AddAreaNames()
{
    const auto frames = GetLayer(TAPE_LAYER_FRAMES);
    // Group rows are included, and for them the name is the only element this class adds to the
    // area.
    for (const VAreaRow& row : AREA_ROWS)
        frames->AddElement(std::make_shared<VRMNKAreaNameElement>(OwnArea(row.group, row.index),
                                                                  GetDevice(), row.name, 0));
}

void VLiveExtraGraphExperiment::AddNormLines()
{
    // The label is passed apart from the value, so that a line can show a text other than its own
    // number, as the cant ratios and the negative lines do.
    const auto line = [this](VParameter p, double value, const std::wstring& label, const VDash& dash, int clip) {
        AddTapeNormLine(*this, axes[p], value, label, TAPE_BLUE, dash, clip, VConstantLineYElement::labelRight);
    };
    // Lines below zero are labelled with their magnitude.
    line(PLAN, 50, FormatNormLabel(50), NORM_DASH, CLIP_TOP_BOTTOM);
    line(PLAN, 0, FormatNormLabel(0), MAIN_DASH, CLIP_NONE);
    line(PLAN, -50, FormatNormLabel(50), NORM_DASH, CLIP_TOP_BOTTOM);
    // All five values are measured from the 1520 origin: 1542 lies 22 / 30, about 0.73 cm, on one
    // side of it and 1512 about 0.27 cm on the other.
    for (const double value : {1542, 1536, 1524, 1520, 1512})
        line(GAUGE, value, FormatNormLabel(value), NORM_DASH, CLIP_TOP_BOTTOM);
    for (const VParameter p : {LEFT_CANT, RIGHT_CANT})
        for (const VCantLine& cant : CANT_LINES)
            line(p, cant.value, cant.label, cant.dash, CLIP_NONE);
    for (const VParameter p : {LEFT_WEAR, RIGHT_WEAR})
    {
        line(p, 0, FormatNormLabel(0), MAIN_DASH, CLIP_NONE);
        for (const double value : {8, 12, 15})
            line(p, value, FormatNormLabel(value), NORM_DASH, CLIP_NONE);
    }
    for (const VParameter p : {LEFT_GAP, RIGHT_GAP})
    {
        line(p, 0, FormatNormLabel(0), MAIN_DASH, CLIP_NONE);
        for (const double value : {25, 30, 35})
            line(p, value, FormatNormLabel(value), NORM_DASH, CLIP_NONE);
    }
    line(PROFILE, -50, FormatNormLabel(50), NORM_DASH, CLIP_TOP_BOTTOM);
    for (const double value : {0, 50})
        line(PROFILE, value, FormatNormLabel(value), NORM_DASH, CLIP_TOP_BOTTOM);
}

void VLiveExtraGraphExperiment::AddGraphs()
{
    const auto graphs = GetLayer(TAPE_LAYER_GRAPHS);
    const std::uint32_t corrupt = GetCorruptColour();
    // The element is given the provider, not its present contents. The provider is still empty
    // here, and whatever DrawOwnKm adds later belongs to this curve.
    const auto curve = [&](VParameter p, const VDash& corruptDash) {
        graphs->AddElement(
            std::make_shared<VLineGraph>(series[p], axes[p], TAPE_BLACK, corrupt, 0, CLIP_SIDES, SOLID, corruptDash));
    };
    const auto sticks = [&](VParameter p, int side) {
        graphs->AddElement(
            std::make_shared<VStickGraph>(GetGaps(side), axes[p], TAPE_BLACK, GAP_FLAGGED, 0, CLIP_SIDES, true));
    };
    // Corrupt stretches of the plan stay solid and differ by colour alone; the other curves are
    // dashed there as well.
    curve(PLAN, SOLID);
    for (const VParameter p : {GAUGE, LEFT_CANT, RIGHT_CANT, LEFT_WEAR, RIGHT_WEAR})
        curve(p, CORRUPT_DASH);
    sticks(LEFT_GAP, -1);
    sticks(RIGHT_GAP, 1);
    curve(PROFILE, CORRUPT_DASH);
    graphs->AddElement(std::make_shared<VRMNKOverstepElement>(gaugeOversteps, axes[GAUGE], OVERSTEP_RED,
                                                              OVERSTEP_FILL, OVERSTEP_WIDTH, CLIP_SIDES));
}

void VLiveExtraGraphExperiment::DrawKm(const VLiveKmData& km, const VSituation& situation)
{
    // The callback holds km by reference, so it may run only while this call lasts and must not be
    // kept.
    DrawKmFrame(km, situation, 2, true, [&] { DrawOwnKm(km); });
}

void VLiveExtraGraphExperiment::DrawOwnKm(const VLiveKmData& km)
{
    // Read once a kilometre, so that a series is reserved exactly when it is filled.
    const VDetectOptions& options = DetectOptions();
    // Starts all false, and the two gap entries are never set: no option read here governs the
    // gaps, and their sticks are filled in every kilometre that has them.
    std::array<bool, PARAMETER_COUNT> used{};
    used[PLAN] = options.UseCurv();
    used[GAUGE] = options.UseWidth();
    used[LEFT_CANT] = options.GetOption(L"USE_CANTING_LEFT_PPR").IsYes();
    used[RIGHT_CANT] = options.GetOption(L"USE_CANTING_RIGHT_PPR").IsYes();
    used[LEFT_WEAR] = options.UseWearLeft();
    used[RIGHT_WEAR] = options.UseWearRight();
    used[PROFILE] = options.GetOption(L"USE_GRADIENT").IsYes();

    const std::size_t frames = km.GetFrameCount();
    for (int p = 0; p < PARAMETER_COUNT; ++p)
        if (used[p] && series[p])
            series[p]->Reserve(frames);

    for (std::size_t i = 0; i < frames; ++i)
    {
        const VLiveParameter& frame = *km.GetFrame(i);
        // All samples of a frame share this coordinate, which keeps the curves and sticks aligned
        // along the tape.
        const double x = frame.absCoord;
        if (used[PLAN])
            AddTapeSample(*series[PLAN], x, GetRawCurvOrRichSample(frame));
        if (used[GAUGE])
            AddTapeSample(*series[GAUGE], x, VWidthExtractor{}(frame));
        if (used[LEFT_CANT])
            AddTapeSample(*series[LEFT_CANT], x, GetPprCantingSample(frame, -1));
        if (used[RIGHT_CANT])
            AddTapeSample(*series[RIGHT_CANT], x, GetPprCantingSample(frame, 1));
        if (used[LEFT_WEAR])
            AddTapeSample(*series[LEFT_WEAR], x, GetWearSample(frame, -1));
        if (used[RIGHT_WEAR])
            AddTapeSample(*series[RIGHT_WEAR], x, GetWearSample(frame, 1));
        for (const int side : {-1, 1})
        {
            // A negative gap is no gap at this frame.
            const VPoint gap = GetZazorSample(frame, side);
            // Zero passes the test and gets a point of its own. The last argument is 1 for a
            // corrupt gap and 0 otherwise.
            if (gap.GetValue() >= 0)
                GetGaps(side)->AddPoint(x, gap.GetValue(), gap.GetCorrupt() ? 1 : 0);
        }
        if (used[PROFILE])
            AddTapeSample(*series[PROFILE], x, GetProfileDeviationSample(frame));
    }
    RouteOversteps(km);
}

void VLiveExtraGraphExperiment::RouteOversteps(const VLiveKmData& km)
{
    for (std::size_t i = 0; i < km.GetOverstepCount(); ++i)
    {
        const auto& overstep = km.GetOverstep(i);
        if (!overstep->IsVisible())
            continue;
        // Decides both routes below. A visible gauge overstep of any group is boxed on the graph
        // and listed as an event; another overstep of group 2 or 4 is only listed; one of group 3,
        // say, goes nowhere.
        const bool gauge = overstep->IsOfCode(GAUGE_WIDENING) || overstep->IsOfCode(GAUGE_NARROWING);
        const int group = overstep->GetGroup();
        if (gauge)
            gaugeOversteps->AddOverstep(overstep);
        // One event, even for a gauge overstep of the extra group.
        if (gauge || group == EXTRA_GROUP || group == SECOND_EXTRA_GROUP)
            eventProvider->AddOverstep(overstep);
    }
}

void VLiveExtraGraphExperiment::ClearKm()
{
    // Filling only appends, so without this step the points and boxes of one kilometre would
    // remain on the next. The providers are emptied and not replaced, because the graph elements
    // were made with these very objects.
    ClearCommon();
    for (const auto& s : series)
        if (s)
            s->Clear();
    for (const auto& side : gaps)
        side->Clear();
    gaugeOversteps->Clear();
}
