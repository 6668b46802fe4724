/*
 * Checks one tape page from its layout to the finished trip PDF: areas, axes, norm lines and
 * graphs first, then the data that DrawKm puts into the providers, then rendered pixels and output
 * files. A test sets its options, makes a tape, hands it a kilometre record through DrawKm and
 * reads the result back through the tape's getters. The order matters, because options are set
 * before the tape is made and stay in force while the kilometre is drawn. ExtraKm supplies the
 * record with known channel values, and AreaNames, NormLines and LookAtCantLine turn the tape's
 * layers and picture into values that can be compared.
 */
#include "grlib/tapes/liveextragraphexperiment.h"

#include "baselib/text/strlib.h"
#include "calclib/frames/liveparameter.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/liveoverstepdata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/providers/textprovider.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tapes/tapepage.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tests/tapes/pageinventory.h"
#include "grlib/tests/tapes/tapetest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using VTape = VLiveExtraGraphExperiment;

// The options are members, so they hold for the whole test body. A test that needs another setting
// adds its own scoped option on the stack, and that one must be declared before MakeTape is
// called.
class VExperimentTapeTest : public VTapeTest<VTape>
{
protected:
    // Every series' source on, whatever the defaults.
    VScopedDetectOption widthSource{L"WIDTH_SOURCE", L"стандарт"};
    VScopedDetectOption wearSource{L"WEAR_SOURCE", L"ППР по рабочей грани"};
    VScopedDetectOption gapSource{L"ZAZOR_SOURCE", L"стандарт"};
};

// A typical kilometre with the additional channels.
boost::shared_ptr<VLiveKmData> ExtraKm(const VSituation& situation)
{
    // The record is built first and then changed in place, so the channels set by SetOn replace
    // whatever the typical record has there. Tests rely on the resulting values, for example a
    // left cant of 3 and a left gap of 10 in the first frame.
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    VExperimentChannels().SetOn(*km);
    return km;
}

// Gives the edge where the next area down has to begin, so neighbours that touch compare exactly
// equal.
double Bottom(const VArea& area)
{
    return area.GetTop() + area.GetHeight();
}

double Right(const VArea& area)
{
    return area.GetLeft() + area.GetWidth();
}

// Collects the names in the order of the elements in the frames layer. The cast skips the layer's
// other elements, such as the norm lines.
std::vector<std::wstring> AreaNames(const VTape& tape)
{
    std::vector<std::wstring> names;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
        if (const auto* name = dynamic_cast<const VRMNKAreaNameElement*>(element.get()))
            names.push_back(name->GetName());
    return names;
}

TEST_F(VExperimentTapeTest, OwnAreasFillTheBandDownToTheEventStripAndEndAtTheNarrowWidth)
{
    const auto tape = MakeTape();
    std::vector<const VArea*> band;
    // The band holds plain pointers to areas reached through the tape, so the tape has to stay
    // alive until the checks are done.
    for (int p = 0; p < VTape::PARAMETER_COUNT; ++p)
        band.push_back(tape->GetArea(static_cast<VTape::VParameter>(p)).get());
    // Sorting by the top edge frees the check from the order of the enum, which need not be the
    // order down the page.
    std::sort(band.begin(), band.end(), [](const VArea* a, const VArea* b) { return a->GetTop() < b->GetTop(); });
    const VArea& frame = *tape->GetGraphFrameArea();
    // Holds the edge reached so far. Each area must start exactly there, so a gap and an overlap
    // both fail, and after the last area it must have arrived at the event strip.
    double top = frame.GetTop();
    for (const VArea* area : band)
    {
        EXPECT_EQ(area->GetTop(), top);
        EXPECT_EQ(area->GetLeft(), frame.GetLeft());
        EXPECT_EQ(Right(*area), Right(frame));
        top = Bottom(*area);
    }
    EXPECT_EQ(top, tape->GetEventStripArea()->GetTop());
    EXPECT_EQ(Right(frame), Right(*tape->GetEventStripArea()));
    // 98 % of the 3212 pixels inside the margins.
    EXPECT_NEAR(frame.GetWidth(), 0.98 * 3212, 1);
}

TEST_F(VExperimentTapeTest, GroupAreasCoverTheirPairsAtTheFullWidthWithTheRightRailAbove)
{
    struct VPair
    {
        VTape::VGroup group;
        VTape::VParameter right;
        VTape::VParameter left;
    };
    const auto tape = MakeTape();
    // Within a pair the right rail's area ends where the left one starts. The group therefore runs
    // from the top of the right area to the bottom of the left one.
    for (const VPair& pair : {VPair{VTape::CANT_GROUP, VTape::RIGHT_CANT, VTape::LEFT_CANT},
                              VPair{VTape::WEAR_GROUP, VTape::RIGHT_WEAR, VTape::LEFT_WEAR},
                              VPair{VTape::GAP_GROUP, VTape::RIGHT_GAP, VTape::LEFT_GAP}})
    {
        SCOPED_TRACE(pair.group);
        const VArea& group = *tape->GetGroupArea(pair.group);
        const VArea& right = *tape->GetArea(pair.right);
        const VArea& left = *tape->GetArea(pair.left);
        EXPECT_EQ(Bottom(right), left.GetTop());
        EXPECT_EQ(group.GetTop(), right.GetTop());
        EXPECT_EQ(Bottom(group), Bottom(left));
        // Only the left edge is shared with the parameter areas. Those end at the narrower graph
        // frame, while the group goes on to the page number.
        EXPECT_EQ(group.GetLeft(), right.GetLeft());
        // Up to the right margin, where the page number stands.
        EXPECT_EQ(Right(group), tape->GetPageNumberArea()->GetLeft());
    }
}

TEST_F(VExperimentTapeTest, AreasAreNamedAfterTheKmStripInTheirOrder)
{
    const auto tape = MakeTape();
    // Thirteen names: the km strip, the nine parameters and the three groups, with a group's name
    // following its pair. Left stands before right although the right rail's area lies higher, so
    // this is not the order down the page.
    EXPECT_EQ(AreaNames(*tape),
              (std::vector<std::wstring>{L"Км", L"План", L"Шаблон", L"Лев.", L"Прав.", L"Подуклонка", L"Лев.",
                                         L"Прав.", L"Износ", L"Лев.", L"Прав.", L"Зазор", L"Нер.проф."}));
}

// The parameters drawn as line graphs, whose points come from GetSeries. The two gap parameters
// are left out because their sticks have providers of their own, reached through GetGaps.
const VTape::VParameter LINE_PARAMETERS[] = {VTape::PLAN,      VTape::GAUGE,      VTape::LEFT_CANT, VTape::RIGHT_CANT,
                                             VTape::LEFT_WEAR, VTape::RIGHT_WEAR, VTape::PROFILE};

TEST_F(VExperimentTapeTest, PageInventoryMatchesTheReviewedGoldens)
{
    for (const auto& [golden, instruction] :
         {std::pair{"tapes/experiment_617.txt", UNDER_617}, std::pair{"tapes/experiment_436.txt", UNDER_436}})
    {
        SCOPED_TRACE(golden);
        // Has to exist before MakeTape runs in the next statement, since the page depends on the
        // instruction. The plan axis, for one, is turned over under 436.
        const VScopedDetectOption document(L"INSTRUCTION", instruction);
        EXPECT_TRUE(InventoryMatchesGolden(PageInventory(*MakeTape()), golden));
    }
}

TEST_F(VExperimentTapeTest, AxesHoldTheirScalesAndOriginsAndThePlanIsUpsideDownUnder436)
{
    struct VAxesRow
    {
        // One expected row per parameter: originValue is the data value that sits at the position
        // origin. Wear and gap, whose norm lines start at 0 and go up, have origin 100, and the
        // others have 50.
        VTape::VParameter parameter;
        double scale;
        double originValue;
        double origin;
    };
    const VAxesRow rows[] = {
        {VTape::PLAN, 150, 0, 50},       {VTape::GAUGE, 30, 1520, 50},   {VTape::LEFT_CANT, 10, 5, 50},
        {VTape::RIGHT_CANT, 10, 5, 50},  {VTape::LEFT_WEAR, 15, 0, 100}, {VTape::RIGHT_WEAR, 15, 0, 100},
        {VTape::LEFT_GAP, 25, 0, 100},   {VTape::RIGHT_GAP, 25, 0, 100}, {VTape::PROFILE, 100, 0, 50},
    };
    for (const wchar_t* instruction : {UNDER_617, UNDER_436})
    {
        const VScopedDetectOption document(L"INSTRUCTION", instruction);
        const auto tape = MakeTape();
        // This compares pointers, not text. It works because the loop runs over the same two
        // constants.
        const bool under436 = instruction == UNDER_436;
        SCOPED_TRACE(under436 ? "436" : "617");
        // Strip axes A and B, the own axes in their order, the event and the frame axes.
        ASSERT_EQ(tape->GetAxesList().size(), 2u + VTape::PARAMETER_COUNT + 2u);
        for (const VAxesRow& row : rows)
        {
            SCOPED_TRACE(row.parameter);
            const VAxes& axes = *tape->GetAxes(row.parameter);
            // The own axes follow the two strip axes, so parameter value 0 is found at index 2.
            // The size assertion above stops the test before an index could run past the list.
            EXPECT_EQ(tape->GetAxesList().at(2 + row.parameter).get(), &axes);
            EXPECT_EQ(axes.GetArea(), tape->GetArea(row.parameter));
            EXPECT_DOUBLE_EQ(axes.GetScaleY(), row.scale);
            EXPECT_EQ(axes.GetOriginValueY(), row.originValue);
            EXPECT_EQ(axes.GetOriginY(), row.origin);
            EXPECT_TRUE(axes.IsReversedX());
        }
        const VAxes& plan = *tape->GetAxes(VTape::PLAN);
        // Positive curvature above the middle line, or below it under 436.
        EXPECT_EQ(plan.YToPixel(10) > plan.YToPixel(0), under436);
        // The gauge is the counterpart: it keeps larger values higher on the page under both
        // instructions.
        EXPECT_LT(tape->GetAxes(VTape::GAUGE)->YToPixel(1530), tape->GetAxes(VTape::GAUGE)->YToPixel(1520));
    }
}

// Each norm line of an axes as "value label dashOn/dashOff clip".
std::map<int, std::vector<std::string>> NormLines(const VTape& tape)
{
    // Keyed by the parameter's enum value. A line on axes that belong to no parameter lands under
    // -1, and so shows up as a difference from the expected map instead of being lost.
    std::map<int, std::vector<std::string>> lines;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
    {
        const auto* line = dynamic_cast<const VConstantLineYElement*>(element.get());
        if (line == nullptr)
            continue;
        const auto* constant = NormLineValues(*line);
        // The colour is the same for all norm lines, so it is checked here and kept out of the
        // text.
        EXPECT_EQ(line->GetFillColor(), 0xffffffffu);
        int axes = -1;
        for (int p = 0; p < VTape::PARAMETER_COUNT; ++p)
            if (tape.GetAxes(static_cast<VTape::VParameter>(p)) == line->GetAxes())
                axes = p;
        char value[32];
        // Fifteen significant digits keep whole values short and still pin down the fractions:
        // 100/11 becomes 9.09090909090909, while 1542 stays 1542.
        std::snprintf(value, sizeof value, "%.15g", constant->GetY(0));
        char dashes[32];
        std::snprintf(dashes, sizeof dashes, "%g/%g", line->GetDashOn(), line->GetDashOff());
        lines[axes].push_back(std::string(value) + " " + WStringToUtf8(constant->GetLabel(0)) + " " + dashes + " " +
                              std::to_string(line->GetClipMode()));
    }
    return lines;
}

TEST_F(VExperimentTapeTest, NormLinesStandWhereTheTableSaysWithTheirLabelsDashesAndClips)
{
    for (const wchar_t* instruction : {UNDER_617, UNDER_436})
    {
        const VScopedDetectOption document(L"INSTRUCTION", instruction);
        SCOPED_TRACE(instruction == UNDER_436 ? "436" : "617");
        // The -50 lines say "50" in both documents; the cant lines keep their ratio texts although
        // two of them stand at 100/11 and 100/61.
        const std::vector<std::string> cant = {"5 1/20 1/1 0", "9.09090909090909 1/12 0.25/1 0",
                                               "1.63934426229508 1/60 0.25/1 0", "0  0.25/1 0"};
        const std::vector<std::string> wear = {"0 0 1/1 0", "8 8 0.25/1 0", "12 12 0.25/1 0", "15 15 0.25/1 0"};
        const std::vector<std::string> gaps = {"0 0 1/1 0", "25 25 0.25/1 0", "30 30 0.25/1 0", "35 35 0.25/1 0"};
        // The lines are compared as vectors, so their order in the layer counts as well. One map
        // serves both instructions: turning the plan axis over changes neither the values nor the
        // labels.
        const std::map<int, std::vector<std::string>> expected = {
            {VTape::PLAN, {"50 50 0.25/1 3", "0 0 1/1 0", "-50 50 0.25/1 3"}},
            {VTape::GAUGE,
             {"1542 1542 0.25/1 3", "1536 1536 0.25/1 3", "1524 1524 0.25/1 3", "1520 1520 0.25/1 3",
              "1512 1512 0.25/1 3"}},
            {VTape::LEFT_CANT, cant},
            {VTape::RIGHT_CANT, cant},
            {VTape::LEFT_WEAR, wear},
            {VTape::RIGHT_WEAR, wear},
            {VTape::LEFT_GAP, gaps},
            {VTape::RIGHT_GAP, gaps},
            {VTape::PROFILE, {"-50 50 0.25/1 3", "0 0 0.25/1 3", "50 50 0.25/1 3"}},
        };
        EXPECT_EQ(NormLines(*MakeTape()), expected);
    }
}

TEST_F(VExperimentTapeTest, LineGraphsDrawCorruptStretchesRedOrNotAtAllSolidOnlyInThePlan)
{
    // A flagged colour of 0 leaves the corrupt stretch undrawn.
    // CorruptStretchIsAHoleWithoutShowCorruptGraphAndRedWithIt confirms the effect of both
    // settings on the rendered pixels.
    for (const auto& [show, colour] : {std::pair{L"Да", 0xff000040u}, std::pair{L"Нет", 0u}})
    {
        const VScopedDetectOption corrupt(L"SHOW_CORRUPT_GRAPH", show);
        const auto tape = MakeTape();
        std::size_t graphs = 0;
        for (const auto& element : tape->GetLayer(TAPE_LAYER_GRAPHS)->GetElements())
        {
            const auto* graph = dynamic_cast<const VLineGraph*>(element.get());
            if (graph == nullptr)
                continue;
            // Counted so that the loop cannot pass by finding no line graph at all; the total has
            // to match the seven line parameters.
            ++graphs;
            const bool plan = graph->GetAxes() == tape->GetAxes(VTape::PLAN);
            EXPECT_EQ(graph->GetColor(), 0x000000ffu);
            EXPECT_EQ(graph->GetFlaggedColor(), colour);
            EXPECT_TRUE(graph->GetDash().IsSolid());
            // On and off lengths of 0 mean a solid line, which the plan keeps even where it is
            // flagged. The others switch to 1/1 dashes there.
            EXPECT_EQ(graph->GetFlaggedDash().on, plan ? 0 : 1);
            EXPECT_EQ(graph->GetFlaggedDash().off, plan ? 0 : 1);
            EXPECT_EQ(graph->GetWidth(), 0);
            EXPECT_EQ(graph->GetClipMode(), CLIP_LEFT | CLIP_WIDTH);
        }
        EXPECT_EQ(graphs, std::size(LINE_PARAMETERS));
    }
}

// The pixels of the left cant line around x: whether any is drawn, and whether any is red.
struct VLineLook
{
    bool drawn = false;
    bool red = false;
};

// Renders the page and scans a narrow window along the height of value 3, the left cant in
// ExtraKm. Any pixel that isn't white counts as drawn, so no norm line may come near that height;
// the nearest stand at about 1.64 and 5. The x origin of the axes must be set before the call.
VLineLook LookAtCantLine(VTape& tape, double from, double to)
{
    const VTestPicture picture = RenderPicture(tape);
    const VAxes& axes = *tape.GetAxes(VTape::LEFT_CANT);
    // The axes answer pixels inside their area.
    const VArea& area = *axes.GetArea();
    const int y = static_cast<int>(area.GetTop() + axes.YToPixel(3));
    // The x axis is reversed, so the larger coordinate has the smaller pixel. Taking min and max
    // gives a left-to-right range whichever way the axis runs.
    const int a = static_cast<int>(area.GetLeft() + std::min(axes.XToPixel(from), axes.XToPixel(to)));
    const int b = static_cast<int>(area.GetLeft() + std::max(axes.XToPixel(from), axes.XToPixel(to)));
    // If the stretch left the area, the scan would read pixels of something else and its answer
    // would mean nothing.
    EXPECT_GT(a, area.GetLeft());
    EXPECT_LT(b, area.GetLeft() + area.GetWidth());
    VLineLook look;
    // Two pixels are dropped at each end, and two rows are read on either side, so rounding and
    // line width don't decide the result.
    for (int x = a + 2; x <= b - 2; ++x)
        for (int dy = -2; dy <= 2; ++dy)
        {
            const std::uint32_t pixel = picture.At(x, y + dy);
            look.drawn = look.drawn || pixel != 0xffffff;
            // White also has 0xff in its top byte, hence the second condition. A pale red such as
            // 0xffbfbf counts as red, 0xffffff does not.
            look.red = look.red || (pixel >> 16 == 0xff && (pixel & 0xffff) != 0xffff);
        }
    return look;
}

TEST_F(VExperimentTapeTest, CorruptStretchIsAHoleWithoutShowCorruptGraphAndRedWithIt)
{
    for (const auto& [show, red] : {std::pair{L"Да", true}, std::pair{L"Нет", false}})
    {
        SCOPED_TRACE(red ? "shown" : "hidden");
        const VScopedDetectOption corrupt(L"SHOW_CORRUPT_GRAPH", show);
        const auto tape = MakeTape();
        const auto km = ExtraKm(situation);
        const double base = situation.GetKmRecord(km->km).base;
        for (std::size_t i = 0; i < km->GetFrameCount(); ++i)
        {
            VLiveParameter& frame = *km->GetFrame(i);
            // Only the corrupt flag changes, since the value 3 is what the channel already holds,
            // so the line keeps its height. The flagged frames reach 5 beyond both ends of the
            // stretch examined below, which keeps the transitions out of view.
            if (frame.absCoord >= base + 400 && frame.absCoord <= base + 440)
                frame.ppr.Channel(4).Set(3, true);
        }
        tape->DrawKm(*km, situation);
        // Puts the start of the kilometre at the x origin of all axes, so that coordinates such as
        // base + 405 fall inside the area, as LookAtCantLine expects.
        for (const auto& axes : tape->GetAxesList())
            axes->SetOriginValueX(base);
        const VLineLook stretch = LookAtCantLine(*tape, base + 405, base + 435);
        // Drawn and red go together here: the stretch is either red or entirely blank, never in
        // the normal colour.
        EXPECT_EQ(stretch.drawn, red);
        EXPECT_EQ(stretch.red, red);
        // The control stretch lies well outside the flagged frames. Without it, a line missing
        // altogether would pass as a hole.
        const VLineLook valid = LookAtCantLine(*tape, base + 505, base + 535);
        EXPECT_TRUE(valid.drawn);
        EXPECT_FALSE(valid.red);
    }
}

struct VSeriesCase
{
    const wchar_t* option;
    const wchar_t* value;
    // The series left empty.
    std::optional<VTape::VParameter> empty;
};

// The frames' values: cant 3 and 4, wear 6 and 7, profile (1.5 - 0.5) x 10.
TEST_F(VExperimentTapeTest, EachSeriesIsReservedAndFilledOnlyWhileItsOptionHolds)
{
    // The first row switches nothing off and shows that all the line series fill. Each other row
    // turns off one option and must empty only the series it names.
    const VSeriesCase cases[] = {
        {L"USE_CURV", L"Да", {}},
        {L"USE_CURV", L"Нет", VTape::PLAN},
        {L"USE_WIDTH", L"Нет", VTape::GAUGE},
        {L"USE_CANTING_LEFT_PPR", L"Нет", VTape::LEFT_CANT},
        {L"USE_CANTING_RIGHT_PPR", L"Нет", VTape::RIGHT_CANT},
        {L"USE_WEAR_INT_LEFT_PPR", L"Нет", VTape::LEFT_WEAR},
        {L"USE_WEAR_INT_RIGHT_PPR", L"Нет", VTape::RIGHT_WEAR},
        {L"USE_GRADIENT", L"Нет", VTape::PROFILE},
    };
    const auto km = ExtraKm(situation);
    const std::size_t frames = km->GetFrameCount();
    ASSERT_GT(frames, 1000u);
    // The alignment is measured, so without USE_CURV the plan could come from it.
    ASSERT_FALSE(km->GetFrame(0)->richLeft.IsCorrupt());
    // Plan and gauge are missing here, so for them only the count and the x coordinate are
    // checked.
    const std::map<VTape::VParameter, double> values = {
        {VTape::LEFT_CANT, 3}, {VTape::RIGHT_CANT, 4}, {VTape::LEFT_WEAR, 6}, {VTape::RIGHT_WEAR, 7},
        {VTape::PROFILE, 10}};
    for (const VSeriesCase& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.option) + " " + WStringToUtf8(c.value));
        const VScopedDetectOption option(c.option, c.value);
        const auto tape = MakeTape();
        tape->DrawKm(*km, situation);
        for (const VTape::VParameter p : LINE_PARAMETERS)
        {
            SCOPED_TRACE(p);
            const VVectorData& series = *tape->GetSeries(p);
            // An empty optional is unequal to any parameter, so in the first case all series are
            // expected to be filled.
            const bool filled = c.empty != p;
            EXPECT_EQ(series.GetCount(), filled ? frames : 0u);
            // Equal count and capacity mean room for exactly one point per frame. A series that is
            // switched off must not reserve anything either.
            EXPECT_EQ(series.GetCapacity(), filled ? frames : 0u);
            if (!filled)
                continue;
            EXPECT_EQ(series.GetX(7), km->GetFrame(7)->absCoord);
            if (values.count(p) != 0)
            {
                EXPECT_DOUBLE_EQ(series.GetY(7), values.at(p));
            }
        }
    }
}

TEST_F(VExperimentTapeTest, GapSticksOnlyWhereTheGapIsZeroOrMoreAndFlaggedOnesKeepTheirFlag)
{
    const auto km = ExtraKm(situation);
    const double first = km->GetFrame(0)->absCoord;
    // A gap of 0 is a gap; a corrupt one is drawn flagged.
    km->GetFrame(1)->zazorLeft.Set(0, false);
    km->GetFrame(2)->zazorRight.Set(9, true);
    std::size_t spaced = 0;
    // Counts the frames that lie a whole number of gap spacings from the first. Frame 0 is one of
    // them, because the remainder of 0 is 0.
    for (std::size_t i = 0; i < km->GetFrameCount(); ++i)
        spaced += std::fmod(km->GetFrame(i)->absCoord - first, VExperimentChannels::GapSpacing) == 0;
    ASSERT_GT(spaced, 30u);
    const auto tape = MakeTape();
    tape->DrawKm(*km, situation);
    // The argument picks the rail: -1 is the left one, 1 the right one.
    const VDequeData& left = *tape->GetGaps(-1);
    const VDequeData& right = *tape->GetGaps(1);
    // The extra stick on each side is the one set by hand, on frame 1 for the left rail and on
    // frame 2 for the right. Both directly follow frame 0, so they sit at index 1.
    ASSERT_EQ(left.GetCount(), spaced + 1);
    ASSERT_EQ(right.GetCount(), spaced + 1);
    EXPECT_EQ(left.GetX(0), first);
    EXPECT_EQ(left.GetY(0), 10);
    EXPECT_EQ(left.GetX(1), km->GetFrame(1)->absCoord);
    EXPECT_EQ(left.GetY(1), 0);
    EXPECT_EQ(left.GetFlags(1), 0u);
    EXPECT_EQ(right.GetY(0), 12);
    EXPECT_EQ(right.GetY(1), 9);
    EXPECT_EQ(right.GetFlags(1), 1u);
    EXPECT_EQ(left.GetLabel(0), L"");
}

// The input is an overstep's code, group and degree. The outcome is whether it gets a gauge box
// and whether it adds an event; the two are independent.
struct VRouteCase
{
    const char* what;
    std::uint32_t code;
    int group;
    std::uint64_t degree;
    bool box;
    bool event;
};

TEST_F(VExperimentTapeTest, GaugeOverstepsAreBoxedAndTheExtraCategoryGoesToTheEventsOnce)
{
    // Codes 1 and 2 get a box, while group 2 or 4 leads to an event even without one. Code 1 in
    // group 2 meets both conditions and must still add a single event. Codes 3 and 5 in group 1
    // lead to neither.
    const VRouteCase cases[] = {
        {"widening", 1, 1, 2, true, true},
        {"narrowing", 2, 1, 3, true, true},
        {"wear, extra category", 4, 2, 2, false, true},
        {"group 4", 99, 4, 2, false, true},
        {"gauge of the extra category", 1, 2, 2, true, true},
        {"pit", 5, 1, 2, false, false},
        {"gauge ramp", 3, 1, 2, false, false},
        {"invisible widening", 1, 1, 1, false, false},
        {"invisible extra", 4, 2, 1, false, false},
    };
    // With this option off, oversteps of degree 1 are the invisible ones in the last two rows.
    const VScopedDetectOption degree1(L"SHOW_DEGREE1_GEOMETRY", L"Нет");
    // The overstep has to fall within the frames built below, which start at 100 and have a length
    // of 10.
    const double x = situation.GetKmRecord(12).base + 104;
    const auto kmWith = [this](const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps) {
        VKmRecordSpec spec;
        spec.frames.start = situation.GetKmRecord(12).base + 100;
        spec.frames.length = 10;
        spec.oversteps = oversteps;
        return MakeKmRecord(situation, spec);
    };
    // The record yields events of its own even without oversteps. Counting them once lets the
    // cases check only the difference an overstep makes.
    const std::size_t commonEvents = [&] {
        const auto tape = MakeTape();
        tape->DrawKm(*kmWith({}), situation);
        return tape->GetEventProvider()->GetCount();
    }();
    for (const VRouteCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh tape per case keeps the counts from adding up.
        const auto tape = MakeTape();
        tape->DrawKm(*kmWith({VKmTestOverstep(c.code, c.degree, x).Group(c.group).Share()}), situation);
        EXPECT_EQ(tape->GetGaugeOversteps()->GetCount(), c.box ? 1u : 0u);
        EXPECT_EQ(tape->GetEventProvider()->GetCount(), commonEvents + (c.event ? 1 : 0));
    }
}

TEST_F(VExperimentTapeTest, ClearKmEmptiesEveryOwnProviderAndAKilometreWithoutFramesFillsNone)
{
    const auto tape = MakeTape();
    // The counts are unsigned and cannot cancel out, so a sum of 0 means that each of these
    // providers is empty.
    const auto count = [&tape] {
        std::size_t points = tape->GetGaugeOversteps()->GetCount();
        for (const VTape::VParameter p : LINE_PARAMETERS)
            points += tape->GetSeries(p)->GetCount();
        for (const int side : {-1, 1})
            points += tape->GetGaps(side)->GetCount();
        return points;
    };
    tape->DrawKm(*MakeEmptyKmRecord(situation, 12), situation);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(tape->GetEventProvider()->GetCount(), 0u);
    EXPECT_EQ(tape->GetSummaryTextProvider()->GetCount(), 0u);
    tape->DrawKm(*ExtraKm(situation), situation);
    // Shows that there was something to clear; otherwise the zero after ClearKm would prove
    // nothing.
    EXPECT_GT(tape->GetGaugeOversteps()->GetCount(), 0u);
    EXPECT_GT(tape->GetGaps(1)->GetCount(), 0u);
    tape->ClearKm();
    EXPECT_EQ(count(), 0u);
}

// The rail types of km 12 change at 600 m.
TEST_F(VExperimentTapeTest, RailTypeEventsOnlyWithShowRailsTypeAndTheSummaryRatesTheExtraGroup)
{
    const auto km = ExtraKm(situation);
    // The geometry tape's rating line reads otherwise.
    ASSERT_NE(km->GetStatementLine(2, situation), km->GetStatementLine(1, situation));
    // The setting is shared beyond this test, so its value is kept and put back.
    const bool saved = VLiveGraph::ShowRailsType().value;
    for (const bool show : {false, true})
    {
        SCOPED_TRACE(show);
        VLiveGraph::ShowRailsType().value = show;
        const auto tape = MakeTape();
        tape->DrawKm(*km, situation);
        // Restored before the assertions, because a failing ASSERT returns at once and would leave
        // the changed value to later tests.
        VLiveGraph::ShowRailsType().value = saved;
        std::size_t railTypes = 0;
        const VLiveEventInfoData& events = *tape->GetEventProvider();
        for (std::size_t i = 0; i < events.GetCount(); ++i)
            railTypes += events.GetTypeText(i).starts_with(L"Тип рельсов: ");
        EXPECT_EQ(railTypes, show ? 3u : 0u);
        ASSERT_EQ(tape->GetSummaryTextProvider()->GetCount(), 2u);
        EXPECT_EQ(tape->GetSummaryTextProvider()->GetLine(1), km->GetStatementLine(2, situation));
    }
}

TEST_F(VExperimentTapeTest, FilesCarryTheExperimentSuffixAndPoliciesReadTheExperimentOptions)
{
    const auto tape = MakeTape();
    // The same kilometre has page numbers 0 and 2 in the expected names, so the number in brackets
    // must follow the page asked for.
    ExpectFilesAndPolicies(*tape, *ExtraKm(situation),
                           {L"B_ДОП_Эксперимент.pdf", L"B_ДОП_Эксперимент_Км-5_(0).pdf",
                            L"B_ДОП_Эксперимент_Км-5_(2).png", L"N_5_0.tmp", L"PRINT_POLICY_EXTRA_EXPERIMENT",
                            L"SAVE_POLICY_EXTRA_EXPERIMENT", {}});
    EXPECT_EQ(tape->GetTempFileName(3, L"5"), L"N_5_3.tmp");
}

// The default policies say "нет": no kilometre PDF and no printed page, but the trip PDF.
TEST_F(VExperimentTapeTest, WithItsDefaultPoliciesOnlyTheTripPdfHoldsThePages)
{
    // Declared outside the inner block so that the folder outlives the tape and the PDF can still
    // be read afterwards.
    const VScratchFolder output;
    {
        // Built directly, not through MakeTape, so that the files go to the scratch folder under
        // the base name B.
        VTape tape(output.GetPath().wstring(), L"", L"B");
        tape.SetPrint(true);
        for (const std::int32_t km : {12, 13})
        {
            VKmRecordSpec spec = TypicalKmRecord();
            spec.km = km;
            tape.OutputKm(*MakeKmRecord(situation, spec), situation);
        }
        // Printing is switched on, yet no page is held, because the default policy overrides it.
        // The page counter has still moved on by one for each of the two kilometres.
        EXPECT_EQ(tape.GetPageCount(), 0u);
        EXPECT_EQ(tape.GetPageCounter(), 2u);
        // Must come before the checks below, which read the finished trip PDF.
        tape.FinishTrip();
    }
    const std::filesystem::path trip = output.GetPath() / WStringToUtf8(L"B_ДОП_Эксперимент.pdf");
    ASSERT_TRUE(std::filesystem::exists(trip));
    EXPECT_EQ(ReadPdfInfo(trip).at("Pages"), "2");
    EXPECT_FALSE(std::filesystem::exists(output.GetPath() / WStringToUtf8(L"Графики")));
    // Finding the area names shows that they are stored as readable text and that the pages are
    // not blank.
    const std::wstring text = ReadPdfText(trip);
    for (const wchar_t* name : {L"Подуклонка", L"Нер.проф.", L"Зазор", L"Износ"})
        EXPECT_NE(text.find(name), std::wstring::npos) << WStringToUtf8(name);
}

} // namespace
