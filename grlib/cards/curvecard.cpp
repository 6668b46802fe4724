/*
 * Draws a curve's card in one pass: DrawCurveCard finds the curve, takes the stretch from its
 * outer marks, creates layers and areas, then fills the areas block by block. VCardBuilder carries
 * the stretch and the X scales between the blocks, so the areas line up over the same track.
 * Providers read the trip's data, axes belong to an area, and elements joining the two go into
 * named layers. Some providers and axes are also stored in the card for its getters. Layers must
 * exist before the first Add, and an area before its axes.
 */
#include "grlib/cards/curvecard.h"

#include "baselib/core/singleton.h"
#include "baselib/math/interval.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/normlookups.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/option.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/coordinatesgridelement.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/kmelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/rangeyelement.h"
#include "grlib/elements/stickgraph.h"
#include "grlib/elements/waysectiongraph.h"
#include "grlib/providers/anpdata.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/curvemarksdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/yconstantdata.h"
#include "t6flib/coords/speeds.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t NAVY = MakeOpaqueColor(0, 0, 128);
constexpr std::uint32_t BLACK = MakeOpaqueColor(0, 0, 0);
constexpr std::uint32_t GREEN = MakeOpaqueColor(0, 255, 0);
constexpr std::uint32_t OLIVE = MakeOpaqueColor(128, 128, 0);
// Clip modes of the graphs: across only, on all sides, up and down only.
constexpr int CLIP_ACROSS = CLIP_LEFT | CLIP_WIDTH;
constexpr int CLIP_ALL = CLIP_AREA;
constexpr int CLIP_UPRIGHT = CLIP_TOP | CLIP_HEIGHT;
// The stretch drawn reaches this far beyond the curve's outer marks, m.
constexpr double CURVE_MARGIN = 10;
// Unbalanced accelerations closer than this are the same norm, m/s².
constexpr double SAME_NORM = 1e-9;
// The radius at which the norm lines take the permitted acceleration, m.
constexpr double NORM_RADIUS = 3000.0;

// The names are the keys by which VCardBuilder::Add finds a layer. DrawCurveCard creates just
// these five, so a new name must also join its list there.
const wchar_t* const BACKGROUND_LAYER = L"Background";
const wchar_t* const FRAMES_LAYER = L"Frames";
const wchar_t* const GRID_LAYER = L"GridLines";
const wchar_t* const GRAPH_LAYER = L"Graph";
const wchar_t* const LEGEND_LAYER = L"Legend";

// The placements of the areas, in percent of the drawing: x, y, width, height. The band from 90
// to 94 percent stays free for the texts of the wear area's kilometres.
struct VPlacementRow
{
    // Rows run from the top of the picture down, which is not the order of the enum: the wear area
    // has the value 5 but stands fourth. The area is therefore looked up by this field and not by
    // the row's position in the table.
    VCurveCardArea area;
    double x, y, width, height;
};
constexpr VPlacementRow PLACEMENTS[] = {
    {CARD_PLAN_AREA, 0, 0, 100, 25},  {CARD_LEVEL_AREA, 0, 25, 100, 25}, {CARD_ANP_AREA, 0, 50, 100, 20},
    {CARD_WEAR_AREA, 0, 70, 100, 20}, {CARD_SPEED_AREA, 0, 94, 100, 3},  {CARD_REPAIR_AREA, 0, 97, 100, 3},
};

// Reads the option at the moment of the call, so a change of options shows in the next card built,
// not in one already drawn.
bool IsCalcOption(const wchar_t* key, const wchar_t* value)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key).IsValue(value);
}

// The parameter's extreme over the frames [from, to); 0 when it holds no value there.
template <class Extreme>
double FrameExtreme(VDataSet& dataSet, std::int32_t code, std::size_t from, std::size_t to, Extreme extreme)
{
    // Nothing is loaded here: a parameter that is not loaded yet gives 0 just as an empty one
    // does. A caller that needs the true extreme loads the code first, as the wear area does with
    // SUM_WEAR.
    if (!dataSet.IsLoaded(code))
        return 0;
    const VParameter& parameter = dataSet.GetParameter(code);
    // The end is cut to the parameter's own length before the range is tested. With 500 values,
    // the frames [450, 620) become [450, 500), while [510, 620) becomes empty and gives 0 without
    // calling the extreme.
    to = std::min(to, parameter.GetCount());
    if (from >= to)
        return 0;
    return extreme(parameter, from, to);
}

double FrameMin(VDataSet& dataSet, std::int32_t code, std::size_t from, std::size_t to)
{
    return FrameExtreme(dataSet, code, from, to,
                        [](const VParameter& p, std::size_t a, std::size_t b) { return p.GetMin(a, b); });
}

double FrameMax(VDataSet& dataSet, std::int32_t code, std::size_t from, std::size_t to)
{
    return FrameExtreme(dataSet, code, from, to,
                        [](const VParameter& p, std::size_t a, std::size_t b) { return p.GetMax(a, b); });
}

// What every step of the drawing shares.
class VCardBuilder
{
public:
    // Only keeps the card and derives the scales, so it may run before the card has layers. It
    // holds the card by reference and must not outlive it.
    VCardBuilder(VCurveCard& card, double x0, double x1) : card(card), x0(x0), x1(x1)
    {
        const double length = x1 - x0;
        // The scale limits follow the length of the stretch: 420 m gives 21 and 42, and 415 m
        // gives 20 and 42, as the lower one is rounded down and the upper one up.
        scalesX = VScaleList(std::floor(length / 20), std::ceil(length / 10), 1);
    }

    // The layer must already have been added to the card, since the result of GetLayer is used
    // without a test.
    void Add(const wchar_t* layer, std::shared_ptr<VElement> element)
    {
        card.GetLayer(layer)->AddElement(element);
    }

    // Axes over the area at the card's X scales, fitted to the stretch.
    std::shared_ptr<VAxes> MakeAxes(const std::shared_ptr<VArea>& area)
    {
        // Each call makes new axes, but with the same scale list and the same x0 and x1. As all
        // areas are also equally wide, one coordinate falls at the same place across the card in
        // each of them.
        auto axes = std::make_shared<VAxes>(area, card.GetDevice());
        axes->SetScalesX(scalesX);
        axes->FitScaleX(x0, x1);
        return axes;
    }

    void AddFrame(const std::shared_ptr<VArea>& area)
    {
        Add(FRAMES_LAYER, std::make_shared<VAreaFrameElement>(area, card.GetDevice(), 0.2, FRAME_ALL));
    }

    // The frame and the coordinate grid of a graph area.
    void AddGraphFrame(const std::shared_ptr<VArea>& area, const std::shared_ptr<VAxes>& axes,
                       const std::shared_ptr<VDataProvider>& coordinates)
    {
        AddFrame(area);
        Add(GRID_LAYER, std::make_shared<VCoordinatesGridElement>(coordinates, axes));
    }

    void AddValueGrid(const std::shared_ptr<VAxes>& axes)
    {
        Add(GRID_LAYER, std::make_shared<VGridLinesYElement>(axes, true, -1));
    }

    std::shared_ptr<VLegendElement> AddLegend(const std::shared_ptr<VAxes>& axes)
    {
        // The legend enters its layer while still empty. The caller gets the same shared object
        // back and adds entries as it creates the lines.
        auto legend = std::make_shared<VLegendElement>(axes, false);
        Add(LEGEND_LAYER, legend);
        return legend;
    }

    // Callers for which flagged points need no look of their own pass the same colour twice.
    void AddLine(const std::shared_ptr<VDataProvider>& provider, const std::shared_ptr<VAxes>& axes,
                 std::uint32_t color, std::uint32_t flaggedColor, double width, int clipMode)
    {
        Add(GRAPH_LAYER, std::make_shared<VLineGraph>(provider, axes, color, flaggedColor, width, clipMode));
    }

private:
    VCurveCard& card;
    double x0;
    double x1;
    VScaleList scalesX;
};

} // namespace

// The option is combined with the caller's wish once, here. DrawCurveCard and GetShowWear both
// rely on the stored result, so they agree even if the option changes between construction and
// drawing.
VCurveCard::VCurveCard(boost::shared_ptr<VDataSet> dataSet, std::int32_t listCode, bool showWear,
                       std::uint64_t curveIndex)
    : dataSet(std::move(dataSet)), listCode(listCode), showWear(showWear && !IsCalcOption(L"SHOW_PLAN_OFFSET", L"Да")),
      curveIndex(curveIndex)
{
}

VCurveCard::~VCurveCard() = default;

void DrawCurveCard(VCurveCard& card, double width, double height)
{
    card.SetResolution(96, 96);
    card.SetSize(width, height);

    VDataSet& ds = *card.dataSet;
    const std::int32_t listCode = card.listCode;
    // A wrong list code or index raises here, before any layer, area or provider has been created.
    const VCurve& curve = ds.GetCurveList(listCode).GetItem(static_cast<std::size_t>(card.curveIndex));
    const std::size_t index = static_cast<std::size_t>(card.curveIndex);

    // The limits start inverted so that a curve without marks drops out of the later fit:
    // min(frame minimum, DBL_MAX) is the frame minimum, and max(frame maximum, -DBL_MAX) the frame
    // maximum.
    double planMin = DBL_MAX, planMax = -DBL_MAX, levelMin = DBL_MAX, levelMax = -DBL_MAX;
    for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
    {
        planMin = std::min(planMin, curve.GetPlanMark(i).value);
        planMax = std::max(planMax, curve.GetPlanMark(i).value);
    }
    for (std::size_t i = 0; i < curve.GetLevelMarkCount(); ++i)
    {
        levelMin = std::min(levelMin, curve.GetLevelMark(i).value);
        levelMax = std::max(levelMax, curve.GetLevelMark(i).value);
    }
    const auto startFrame =
        static_cast<std::size_t>(curve.GetMarkFrame(CURVE_MARK_BOTH, CURVE_ENTRY_START, WHOLE_CURVE));
    const auto endFrame = static_cast<std::size_t>(curve.GetMarkFrame(CURVE_MARK_BOTH, CURVE_EXIT_END, WHOLE_CURVE));
    // A trip ridden against the kilometres meets the curve's end first: the stretch still runs
    // from its lower coordinate to its upper one.
    const double startCoord = ds.GetAbsCoord().GetItem(startFrame);
    const double endCoord = ds.GetAbsCoord().GetItem(endFrame);
    // Outer marks at 1200 m and 1500 m give the stretch from 1190 to 1510 m, whichever of the two
    // the trip met first.
    const double x0 = std::min(startCoord, endCoord) - CURVE_MARGIN;
    const double x1 = std::max(startCoord, endCoord) + CURVE_MARGIN;
    VCardBuilder build(card, x0, x1);

    // Has to come before the first build.Add below, which looks layers up by name.
    for (const wchar_t* layer : {BACKGROUND_LAYER, FRAMES_LAYER, GRID_LAYER, GRAPH_LAYER, LEGEND_LAYER})
        card.AddLayer(layer);

    for (const VPlacementRow& row : PLACEMENTS)
    {
        // The area is created first because its placement takes it, and it is arranged at once so
        // that it has its position before the blocks below put axes and elements over it.
        card.areas.at(row.area) = std::make_shared<VArea>();
        card.placements.emplace_back(card.areas.at(row.area), row.x, row.y, row.width, row.height);
        card.placements.back().Arrange(0, 1, 0, 1, width, height, card.GetDevice());
    }

    // The interval spans the whole range of doubles, so the grid's coordinates are not cut to the
    // stretch here; the speed and repair providers further down do take x0 and x1.
    card.coordinates =
        std::make_shared<VCoordinatesData>(ds.GetAprinfo(), VInterval(-DBL_MAX, DBL_MAX, true, true));
    build.Add(BACKGROUND_LAYER, std::make_shared<VBackgroundElement>(MakeOpaqueColor(255, 255, 255)));
    const std::shared_ptr<VDataProvider> coordinates = card.coordinates;

    // The plan and the level areas differ only in their codes and names.
    struct VTrackArea
    {
        // One row drives a full pass of the loop below. mainCode serves the main line alone, while
        // lineCode serves the optional line, the marks and the Y range. The four line fields are
        // places in the card's array of providers, and marksMin and marksMax come from the loops
        // above.
        VCurveCardArea area;
        VCurveCardAxes axes;
        std::int32_t mainCode;
        std::int32_t lineCode;
        const wchar_t* lineName;
        VCurveCardLine line, main, marks, passport;
        double marksMin, marksMax;
    };
    // The curve's own instruction picks the source of the main lines: the AWMA codes for
    // INSTRUCTION_436, the MID codes otherwise. The CURV and LEVEL codes stay the same in both
    // cases.
    const bool awma = curve.instruction == INSTRUCTION_436;
    const VTrackArea trackAreas[] = {
        {CARD_PLAN_AREA, CARD_PLAN_AXES, awma ? AWMA_CURV : MID_CURV_FROM_KURS, CURV, L"Кривизна", CARD_CURVATURE,
         CARD_PLAN_MAIN, CARD_PLAN_MARKS, CARD_PASSPORT_PLAN, planMin, planMax},
        {CARD_LEVEL_AREA, CARD_LEVEL_AXES, awma ? AWMA_LEVEL : MID_LEVEL, LEVEL, L"Возвышение[мм]", CARD_ELEVATION,
         CARD_LEVEL_MAIN, CARD_LEVEL_MARKS, CARD_PASSPORT_LEVEL, levelMin, levelMax},
    };
    // The three options are read once before the loop, so the plan and the level areas show the
    // same set of lines.
    const bool showLines = IsCalcOption(L"SHOW_CURV_AND_LEVEL", L"Да");
    const bool showMarks = IsCalcOption(L"SHOW_MARKS", L"Да");
    const bool showPassport = IsCalcOption(L"SHOW_PASSPORT_CURVES", L"Да");
    for (const VTrackArea& track : trackAreas)
    {
        const std::shared_ptr<VArea>& area = card.areas.at(track.area);
        auto axes = build.MakeAxes(area);
        card.graphAxes.at(track.axes) = axes;
        // Both track areas take the same fixed scale list, set before FitScaleY at the end of the
        // pass.
        axes->SetScalesY(VScaleList(L"20/200/10"));
        build.AddGraphFrame(area, axes, coordinates);
        build.AddValueGrid(axes);
        auto legend = build.AddLegend(axes);

        auto main = std::make_shared<VParameterData>(card.dataSet, track.mainCode);
        card.lines.at(track.main) = main;
        build.AddLine(main, axes, NAVY, NAVY, 0.5, CLIP_ACROSS);
        if (showLines)
        {
            auto line = std::make_shared<VParameterData>(card.dataSet, track.lineCode);
            line->SetName(track.lineName);
            card.lines.at(track.line) = line;
            build.AddLine(line, axes, MakeColor(0, 128, 0, 80), MakeColor(0, 0, 128, 80), 0.25, CLIP_ACROSS);
            legend->AddEntry(line, NAVY);
        }
        if (showMarks)
        {
            // The marks provider is drawn twice, as a line and as sticks, and is accompanied by a
            // constant line at 0.
            auto marks = std::make_shared<VCurveMarksData>(card.dataSet, track.lineCode, listCode);
            card.lines.at(track.marks) = marks;
            build.AddLine(marks, axes, BLACK, BLACK, 0.25, CLIP_ACROSS);
            build.Add(GRAPH_LAYER, std::make_shared<VStickGraph>(marks, axes, BLACK, BLACK, 0.25, CLIP_ACROSS, true));
            build.AddLine(std::make_shared<VYConstantData>(axes, 0, L""), axes, BLACK, BLACK, 0.25, CLIP_ALL);
        }
        if (showPassport)
        {
            // The pointer has the base type because plan and level need different provider
            // classes, while the storing and drawing after the choice are common to both.
            std::shared_ptr<VDataProvider> passport;
            if (track.area == CARD_PLAN_AREA)
                passport = std::make_shared<VAprinfoCurvesData>(ds.GetAprinfo());
            else
                passport = std::make_shared<VAprinfoLevelData>(ds.GetAprinfo());
            card.lines.at(track.passport) = passport;
            const std::uint32_t color = MakeColor(0, 128, 0, 128);
            build.AddLine(passport, axes, color, color, 0.25, CLIP_ACROSS);
        }
        // The range covers the frames of the curve and its marks, with 10 units to spare on each
        // side. A frame minimum of -12 with a lowest mark of -20 gives -30; a frame maximum of 95
        // with a highest mark of 110 gives 120. The marks count even when SHOW_MARKS is off,
        // whereas the main and passport lines do not widen the range.
        axes->FitScaleY(std::min(FrameMin(ds, track.lineCode, startFrame, endFrame), track.marksMin) - 10,
                        std::max(FrameMax(ds, track.lineCode, startFrame, endFrame), track.marksMax) + 10);
    }

    // Unbalanced accelerations: a line per speed category the curve carries, and the norms.
    {
        const std::shared_ptr<VArea>& area = card.areas.at(CARD_ANP_AREA);
        auto axes = build.MakeAxes(area);
        card.graphAxes.at(CARD_ANP_AXES) = axes;
        build.AddGraphFrame(area, axes, coordinates);
        auto legend = build.AddLegend(axes);
        VColorList colors = DefaultGraphColors();
        // Decides which categories contribute a norm. For CURVE_MARKS this is wider than the test
        // for a line below: a category with a set speed but no HasVpz adds its norm without having
        // a line.
        const auto applies = [&](VSpeedCategory c) {
            return (listCode == CURVE_MARKS && curve.HasVpz(ds, c, WHOLE_CURVE)) || IsSpeedSet(curve.GetSetSpeed(c));
        };
        for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        {
            // The empty freight category has no line of its own.
            if (c == SPEED_EMPTY_FREIGHT)
                continue;
            // Stays empty when the category has nothing to show in this kind of list, and the
            // category is then passed over.
            std::shared_ptr<VDataProvider> anp;
            if (listCode == CURVE_MARKS && curve.HasVpz(ds, c, WHOLE_CURVE))
                anp = std::make_shared<VCurveAnpData>(card.dataSet, index, c, listCode);
            else if (listCode == MODEL_CURVES && IsSpeedSet(curve.GetSetSpeed(c)))
                anp = std::make_shared<VAnpModelData>(card.dataSet, c);
            if (!anp)
                continue;
            anp->SetName(L"Аг " + SpeedCategoryName(c));
            build.AddLine(anp, axes, colors.GetCurrent(), colors.GetCurrent(), 0.5, CLIP_ACROSS);
            legend->AddEntry(anp, colors.GetCurrent());
            // The colour advances only after a line was added, so skipped categories use none up:
            // if just the second and fourth have lines, they get the first and second colours.
            colors.Next();
        }
        // Zero is in the list from the start, so the zero line appears even when no category
        // applies.
        std::vector<double> norms = {0.0};
        // These two norms give the range a starting size that does not depend on the curve. Norms
        // of the applying categories can only raise the upper limit.
        double upper = GetAnpAverageNorm(SPEED_PASSENGER, 0.0);
        const double lower = -GetAnpAverageNorm(SPEED_AVERAGE_FREIGHT, 0.0);
        for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        {
            if (!applies(c))
                continue;
            const double norm = GetAnpNorm(c, NORM_RADIUS);
            norms.push_back(norm);
            upper = std::max(upper, norm);
        }
        // Norms that differ only by the rounding of a sum (the Мирена option's 0.7 + 0.2 against
        // the table's 0.9) are one line, not two labels over each other.
        std::sort(norms.begin(), norms.end());
        // Relies on the sort: std::unique compares neighbours only, and next - kept is a distance
        // only in ascending order. With 0, 0.7, 0.8999999999999999 and 0.9, the last is dropped
        // and the remaining one is still labelled 0.9. The erase removes the leftover tail.
        norms.erase(std::unique(norms.begin(), norms.end(),
                                [](double kept, double next) { return next - kept < SAME_NORM; }),
                    norms.end());
        for (double norm : norms)
        {
            auto value = std::make_shared<VYConstantData>(axes, norm, (boost::wformat(L"%0.1f") % norm).str());
            const std::uint32_t color = MakeColor(0, 0, 0, 100);
            build.Add(GRAPH_LAYER, std::make_shared<VConstantLineYElement>(value, axes, 3, 3, color, color, 0.2,
                                                                           CLIP_UPRIGHT,
                                                                           VConstantLineYElement::labelLeft));
        }
        // The range comes from the norms and not from the measured accelerations, so a high
        // acceleration leaves the scale as it is. The limits are set before the scale is chosen.
        axes->SetMinY(lower);
        axes->SetMaxY(upper);
        axes->DefaultScaleY();
    }

    // The a-priori speed and repair sections, each in a strip of its own.
    {
        const std::uint32_t fill = MakeColor(0, 0, 0, 40);
        // Runs parallel to stripAreas: the provider at place k is drawn in the area at place k, so
        // both lists must keep the same order.
        const std::shared_ptr<VDataProvider> strips[] = {
            std::make_shared<VAprinfoSpeedSectionData>(ds.GetAprinfo(), x0, x1),
            std::make_shared<VAprinfoRepairSectionData>(ds.GetAprinfo(), x0, x1),
        };
        const VCurveCardArea stripAreas[] = {CARD_SPEED_AREA, CARD_REPAIR_AREA};
        for (std::size_t k = 0; k < 2; ++k)
        {
            const std::shared_ptr<VArea>& area = card.areas.at(stripAreas[k]);
            // These axes are not stored in the card, as VCurveCardAxes has no places for the
            // strips.
            auto axes = build.MakeAxes(area);
            build.AddFrame(area);
            build.Add(GRAPH_LAYER, std::make_shared<VWaySectionGraph>(strips[k], axes, BLACK, fill, 0.2, true, true));
        }
    }

    // Side wear, or the deviation from the ideal plan.
    {
        const std::shared_ptr<VArea>& area = card.areas.at(CARD_WEAR_AREA);
        auto axes = build.MakeAxes(area);
        card.graphAxes.at(CARD_WEAR_AXES) = axes;
        build.AddGraphFrame(area, axes, coordinates);
        build.Add(GRID_LAYER, std::make_shared<VCoordinatesTextElement>(coordinates, axes,
                                                                        VCoordinatesTextElement::belowArea));
        build.Add(GRID_LAYER, std::make_shared<VPreviousKmElement>(axes, coordinates));
        build.AddValueGrid(axes);
        auto legend = build.AddLegend(axes);
        const std::uint32_t faded = ParseColor(L"0x80800040");
        if (card.showWear)
        {
            // The wear providers are handed to elements only; the card has no getter for them,
            // unlike the plan offset in the other branch.
            auto wear = std::make_shared<VParameterData>(card.dataSet, UNI_WEAR);
            wear->SetName(GetParameterTitle(UNI_WEAR));
            build.AddLine(wear, axes, GREEN, faded, 0.5, CLIP_ACROSS);
            legend->AddEntry(wear, GREEN);
            const VOption& secondary = VSingleton<VDetectOptions>::Instance().GetOption(L"SHOW_SECONDARY_WEAR");
            // A negative code stands for no second line, which is the result for any option value
            // other than the two tested.
            std::int32_t secondCode = -1;
            if (secondary.IsValue(L"суммарный"))
                secondCode = SUM_WEAR;
            else if (secondary.IsValue(L"по нерабочей грани"))
                secondCode = EXT_WEAR;
            if (secondCode >= 0)
            {
                auto second = std::make_shared<VParameterData>(card.dataSet, secondCode);
                second->SetName(GetParameterTitle(secondCode));
                build.AddLine(second, axes, OLIVE, MakeColor(128, 128, 0, 64), 0.5, CLIP_ACROSS);
                legend->AddEntry(second, OLIVE);
            }
            // The limit follows the sum of the wear whichever second line is shown.
            ds.Load(SUM_WEAR);
            // The sum must be loaded by now, or FrameMax would give 0 and the limit would stay at
            // 20. A greatest sum of 14 gives the range -2 to 20, one of 27 gives -2 to 27.
            axes->FitScaleY(-2, std::max(20.0, FrameMax(ds, SUM_WEAR, startFrame, endFrame)));
        }
        else
        {
            // Two cases are enough, since any list code other than CURVE_MARKS and MODEL_CURVES
            // has already raised at the curve lookup.
            const std::int32_t code = listCode == CURVE_MARKS ? PLAN_OFFSET : MODEL_PLAN_OFFSET;
            auto offset = std::make_shared<VParameterData>(card.dataSet, code);
            offset->SetName(L"Отклонения[см]");
            card.planOffset = offset;
            build.AddLine(offset, axes, GREEN, faded, 0.5, CLIP_ACROSS);
            legend->AddEntry(offset, OLIVE);
            build.Add(GRAPH_LAYER, std::make_shared<VRangeYElement>(
                                       std::make_shared<VSymmetricYRangeOptionData>(axes, L"MAX_PLAN_OFFSET"), axes,
                                       MakeOpaqueColor(255, 0, 0), MakeColor(255, 0, 0, 0)));
            // The range never shrinks below -30 to 30 and widens on one side alone if need be:
            // extremes of -12 and 41 give -30 to 41.
            axes->FitScaleY(std::min(-30.0, FrameMin(ds, code, startFrame, endFrame)),
                            std::max(30.0, FrameMax(ds, code, startFrame, endFrame)));
        }
    }
}
