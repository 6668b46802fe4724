/*
 * Builds extra tapes and compares their areas, axes, norm lines, name boxes and page inventories
 * with expected values, then draws kilometre records and checks what arrives in the providers. The
 * layout tests read the tape's objects through AreaNames and NormLines or look at rendered pixels
 * through InkRuns. The drawing tests pass a record to DrawKm and count points, sticks, boxed
 * oversteps and events. Options are shared state set through scoped objects, so each scope opens
 * before its tape is made and lasts until that tape has been checked.
 */
#include "grlib/tapes/liveextragraph2230.h"

#include "baselib/text/strlib.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/liveoverstepdata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "grlib/tapes/tapepage.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/picture.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tests/tapes/pageinventory.h"
#include "grlib/tests/tapes/tapetest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VTape = VLiveExtraGraph2230;

using VExtraTape2230Test = VTapeTest<VTape>;

// A rectangle in page pixels. Initialisers rely on the order left, top, width, height.
struct VRect
{
    double left, top, width, height;
};

// Compares exactly, without a tolerance: the edges are expected on whole pixels. The trace names
// the area in a failure message.
void ExpectRect(const VArea& area, const VRect& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(area.GetLeft(), expected.left);
    EXPECT_EQ(area.GetTop(), expected.top);
    EXPECT_EQ(area.GetWidth(), expected.width);
    EXPECT_EQ(area.GetHeight(), expected.height);
}

// The y just past the area, which equals the top of a neighbour lying directly below it.
double Bottom(const VArea& area)
{
    return area.GetTop() + area.GetHeight();
}

// Names come in the order in which the elements stand in the frames layer, which need not be their
// order down the page. Elements of other kinds fail the cast and are skipped.
std::vector<std::wstring> AreaNames(const VTape& tape)
{
    std::vector<std::wstring> names;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
        if (const auto* name = dynamic_cast<const VRMNKAreaNameElement*>(element.get()))
            names.push_back(name->GetName());
    return names;
}

TEST_F(VExtraTape2230Test, CommonStripsAre98PercentWideWithoutRailStringsOrSubgrade)
{
    const auto tape = MakeTape();
    // The three areas share their left edge and width and follow one another without a gap: 47 +
    // 121 = 168 is the top of the graph frame, and 168 + 1670 = 1838 the top of the event strip.
    ExpectRect(*tape->GetKmStripArea(), {118, 47, 3148, 121}, "km strip");
    ExpectRect(*tape->GetGraphFrameArea(), {118, 168, 3148, 1670}, "graph frame");
    ExpectRect(*tape->GetEventStripArea(), {118, 1838, 3148, 630}, "event strip");
    // Strip axes A and B, the ten own axes, the event and the frame axes: no strip axes C.
    EXPECT_EQ(tape->GetAxesList().size(), 14u);
    // The inventory lists the page's elements by class name, so a name that is not found means no
    // such element.
    const std::string inventory = PageInventory(*tape);
    EXPECT_EQ(inventory.find("VRMNKWobElement"), std::string::npos);
    EXPECT_EQ(inventory.find("VRMNKSubgradeElement"), std::string::npos);
}

TEST_F(VExtraTape2230Test, RightRailLiesAboveTheLeftInEveryPairAndTheGroupSpansBoth)
{
    const auto tape = MakeTape();
    struct VPair
    {
        VTape::VAreaIndex right, left, group;
    };
    const VPair pairs[] = {
        {VTape::RIGHT_CANT_AREA, VTape::LEFT_CANT_AREA, VTape::CANT_GROUP_AREA},
        {VTape::RIGHT_TILT_AREA, VTape::LEFT_TILT_AREA, VTape::TILT_GROUP_AREA},
        {VTape::RIGHT_WEAR_AREA, VTape::LEFT_WEAR_AREA, VTape::WEAR_GROUP_AREA},
        {VTape::RIGHT_GAP_AREA, VTape::LEFT_GAP_AREA, VTape::GAP_GROUP_AREA},
    };
    // The own areas follow one another down the graph frame without gap or overlap.
    const VArea& gauge = *tape->GetArea(VTape::GAUGE_AREA);
    // The two single areas come first and the four pairs follow, so their bottom edge is where the
    // first pair has to begin.
    const VArea& difference = *tape->GetArea(VTape::GAUGE_DIFF_AREA);
    EXPECT_EQ(gauge.GetTop(), tape->GetGraphFrameArea()->GetTop());
    EXPECT_EQ(Bottom(gauge), difference.GetTop());
    // Runs down the page: each round expects its pair to start here and then moves it to the
    // bottom of the left rail's area.
    double top = Bottom(difference);
    for (const VPair& pair : pairs)
    {
        SCOPED_TRACE(pair.group);
        const VArea& right = *tape->GetArea(pair.right);
        const VArea& left = *tape->GetArea(pair.left);
        const VArea& group = *tape->GetArea(pair.group);
        EXPECT_EQ(right.GetTop(), top);
        EXPECT_EQ(Bottom(right), left.GetTop());
        // The group has no band of its own. It covers both rails' areas, from the top of the right
        // one to the bottom of the left one.
        EXPECT_EQ(group.GetTop(), right.GetTop());
        EXPECT_EQ(Bottom(group), Bottom(left));
        for (const VArea* rail : {&right, &left})
        {
            EXPECT_EQ(rail->GetLeft(), 118);
            EXPECT_EQ(rail->GetWidth(), 3148);
        }
        // Its name box stands 0.8 cm right of its right edge, a column beyond the rails' names.
        EXPECT_EQ(group.GetLeft(), 118);
        // 64 pixels more than a rail's area. With the same 94.5 pixels to the name box, the
        // group's box begins at 118 + 3212 + 94.5 = 3424.5 and the rail's at 3360.5.
        EXPECT_EQ(group.GetWidth(), 3212);
        top = Bottom(left);
    }
    // The gap areas end at 73 %, a band above the event strip at 74 %.
    EXPECT_LT(top, tape->GetEventStripArea()->GetTop());
    // With the event strip at 1838 the last gap area has to end between 1808 and 1838, both
    // excluded.
    EXPECT_GT(top, tape->GetEventStripArea()->GetTop() - 30);
    // In each pair the left name comes before the right one although the right area lies higher,
    // and the group's name follows both. The comparison fixes the order as well as the words.
    EXPECT_EQ(AreaNames(*tape),
              (std::vector<std::wstring>{L"Км", L"Шаблон", L"Отжатия", L"Лев.", L"Прав.", L"Подуклонка", L"Лев.",
                                         L"Прав.", L"НакПовКат", L"Лев.", L"Прав.", L"Износ", L"Лев.", L"Прав.",
                                         L"Зазор"}));
}

// The y values expected at the lower and the upper edge of the area that belongs to a parameter.
struct VRangeCase
{
    VTape::VParameter parameter;
    double bottom;
    double top;
};

TEST_F(VExtraTape2230Test, AxesShowTheirRangesBetweenTheEdgesOfTheirAreas)
{
    // Each span is 1.025 times a round one. 1490 to 1550 is 60 and becomes 61.5, with 0.75 added
    // at either end; -1 to 11 gains 0.15 at either end. The wear and gap ranges start at 0 and
    // grow only upwards: 18 to 18.45 and 40 to 41.
    const VRangeCase cases[] = {
        {VTape::GAUGE, 1489.25, 1550.75}, {VTape::GAUGE_DIFF, -18.45, 18.45}, {VTape::LEFT_CANT, -1.15, 11.15},
        {VTape::RIGHT_CANT, -1.15, 11.15}, {VTape::LEFT_TILT, -1.15, 11.15},  {VTape::RIGHT_TILT, -1.15, 11.15},
        {VTape::LEFT_WEAR, 0, 18.45},      {VTape::RIGHT_WEAR, 0, 18.45},     {VTape::LEFT_GAP, 0, 41},
        {VTape::RIGHT_GAP, 0, 41},
    };
    const auto tape = MakeTape();
    for (const VRangeCase& c : cases)
    {
        SCOPED_TRACE(c.parameter);
        const VAxes& axes = *tape->GetAxes(c.parameter);
        // Within a pixel of the area's edges.
        const double pixel = axes.PixelToY(0) - axes.PixelToY(1);
        // The tolerance is the height of one pixel in y units. Were the axes reversed the
        // difference would be negative, so its absolute value is taken and the reversal is left to
        // the last check.
        EXPECT_NEAR(axes.GetVisibleMinY(), c.bottom, std::abs(pixel));
        EXPECT_NEAR(axes.GetVisibleMaxY(), c.top, std::abs(pixel));
        EXPECT_FALSE(axes.IsReversedY());
    }
}

TEST_F(VExtraTape2230Test, EveryAxesTakesTheTapeScaleAndTheDirectionOfTheDebugOption)
{
    // Each scale is given as the option's text with the metres it must produce, and is tried in
    // both directions.
    for (const auto& [scale, metres] : {std::pair{L"основной", 40.0}, std::pair{L"дополнительный 1", 20.0}})
        for (const bool inverse : {false, true})
        {
            SCOPED_TRACE(testing::Message() << metres << " inverse " << inverse);
            const VScopedDetectOption option(L"SCALE", scale);
            // The switch is a static shared by live graphs, so its value is kept and put back by
            // hand.
            const bool saved = VLiveGraph::InverseXAxis().value;
            VLiveGraph::InverseXAxis().value = inverse;
            const auto tape = MakeTape();
            // Put back before any check, so a failing one cannot leave it changed. The axes must
            // therefore have taken the direction while the tape was being made.
            VLiveGraph::InverseXAxis().value = saved;
            // Goes over the whole list, so the strip, event and frame axes have to follow the
            // option as well as the tape's own.
            for (const auto& axes : tape->GetAxesList())
            {
                EXPECT_EQ(axes->GetScaleX(), metres);
                EXPECT_EQ(axes->IsReversedX(), inverse);
            }
        }
}

// Each norm line of an axes as "value label dashOn clip".
std::map<VTape::VParameter, std::vector<std::string>> NormLines(const VTape& tape)
{
    std::map<VTape::VParameter, std::vector<std::string>> lines;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
    {
        const auto* line = dynamic_cast<const VConstantLineYElement*>(element.get());
        // The frames layer also holds elements that are not constant lines, such as the area
        // names.
        if (line == nullptr)
            continue;
        const auto* constant = NormLineValues(*line);
        // The gap between dashes is the same for every norm line, so it is checked here and left
        // out of the text.
        EXPECT_EQ(line->GetDashOff(), 1);
        int parameter = 0;
        // Finds the parameter by the identity of the axes object. A line on axes that belong to no
        // parameter ends with PARAMETER_COUNT as its key, an entry that the expected map does not
        // have.
        while (parameter < VTape::PARAMETER_COUNT &&
               tape.GetAxes(static_cast<VTape::VParameter>(parameter)) != line->GetAxes())
            ++parameter;
        std::ostringstream text;
        // 17 significant digits tell any two doubles apart, so 100/11 appears as
        // 9.0909090909090917 and a slightly different value would not match.
        text.precision(17);
        text << constant->GetY(0) << " '" << WStringToUtf8(constant->GetLabel(0)) << "' " << line->GetDashOn() << " "
             << line->GetClipMode();
        // Lines keep their order in the layer. Axes without a line get no entry, so the size of
        // the map counts axes and not lines.
        lines[static_cast<VTape::VParameter>(parameter)].push_back(text.str());
    }
    return lines;
}

TEST_F(VExtraTape2230Test, NormLinesStandAtTheRegulationValuesWithSignsOnlyOutside436)
{
    // The slopes' lines: 1/20 at 5, and the ones labelled 1/12 and 1/60 at 100/11 and 100/61.
    const std::vector<std::string> slopes = {"5 '1/20' 1 0", "9.0909090909090917 '1/12' 0.25 0",
                                             "1.639344262295082 '1/60' 0.25 0", "0 '' 0.25 0"};
    const std::vector<std::string> wear = {"0 '0' 1 0", "8 '8' 0.25 0", "12 '12' 0.25 0", "15 '15' 0.25 0"};
    const std::vector<std::string> gaps = {"0 '0' 1 0", "25 '25' 0.25 0", "30 '30' 0.25 0", "35 '35' 0.25 0"};
    const std::vector<std::string> gauge = {"1542 '1542' 0.25 3", "1536 '1536' 0.25 3", "1524 '1524' 0.25 3",
                                            "1520 '1520' 0.25 3", "1512 '1512' 0.25 3"};
    // Both instructions run through the same table; only the labels of the gauge difference depend
    // on which one is in force.
    for (const wchar_t* instruction : {UNDER_617, UNDER_436})
    {
        const bool under436 = instruction == UNDER_436;
        SCOPED_TRACE(under436 ? "436" : "617");
        const VScopedDetectOption document(L"INSTRUCTION", instruction);
        const auto tape = MakeTape();
        // The maps are compared whole, so a missing, additional or reordered line fails too. Under
        // 436 the lines at -5 and -10 keep their values and lose only the minus sign in the label.
        const std::map<VTape::VParameter, std::vector<std::string>> expected = {
            {VTape::GAUGE, gauge},
            {VTape::GAUGE_DIFF,
             {"10 '10' 0.25 3", "5 '5' 0.25 3", "0 '0' 0.25 3", under436 ? "-5 '5' 0.25 3" : "-5 '-5' 0.25 3",
              under436 ? "-10 '10' 0.25 3" : "-10 '-10' 0.25 3"}},
            {VTape::LEFT_CANT, slopes},
            {VTape::RIGHT_CANT, slopes},
            {VTape::LEFT_TILT, slopes},
            {VTape::RIGHT_TILT, slopes},
            {VTape::LEFT_WEAR, wear},
            {VTape::RIGHT_WEAR, wear},
            {VTape::LEFT_GAP, gaps},
            {VTape::RIGHT_GAP, gaps},
        };
        EXPECT_EQ(NormLines(*tape), expected);
    }
}

TEST_F(VExtraTape2230Test, PageInventoryMatchesTheReviewedGoldens)
{
    // Each instruction has a golden file of its own, because at least the labels of the gauge
    // difference differ between the two pages.
    for (const auto& [instruction, golden] :
         {std::pair{UNDER_617, "tapes/extra2230_617.txt"}, std::pair{UNDER_436, "tapes/extra2230_436.txt"}})
    {
        SCOPED_TRACE(golden);
        const VScopedDetectOption document(L"INSTRUCTION", instruction);
        const auto tape = MakeTape();
        EXPECT_TRUE(InventoryMatchesGolden(PageInventory(*tape), golden));
    }
}

// The first columns of the runs of columns, from the column given to the page's right edge, that
// hold anything but white within the rows of the area.
std::vector<int> InkRuns(const VTestPicture& picture, const VArea& area, int from)
{
    // Two rows are left out at the top and at the bottom. A horizontal line along the edge would
    // otherwise put ink into every column and join all runs into one.
    const int top = static_cast<int>(area.GetTop()) + 2;
    const int bottom = static_cast<int>(area.GetTop() + area.GetHeight()) - 2;
    std::vector<int> runs;
    bool previous = false;
    for (int x = from; x < picture.GetWidth(); ++x)
    {
        bool ink = false;
        // One pixel that is not white is enough, so the search down the column ends there.
        for (int y = top; y < bottom && !ink; ++y)
            ink = picture.At(x, y) != 0xffffff;
        // A run starts where ink follows a white column. Ink in columns 10, 11 and 15 gives 10 and
        // 15. Since nothing counts as inked before the first column, ink in that column starts a
        // run too.
        if (ink && !previous)
            runs.push_back(x);
        previous = ink;
    }
    return runs;
}

TEST_F(VExtraTape2230Test, GroupNamesStandInAColumnRightOfTheRailNames)
{
    const auto tape = MakeTape();
    const VTestPicture picture = RenderPicture(*tape);
    // A name box begins 0.8 cm (94.5 pixels at 300 dpi) right of its area.
    const auto boxAt = [](const VArea& area) { return area.GetLeft() + area.GetWidth() + 94.5; };
    const VArea& gauge = *tape->GetArea(VTape::GAUGE_AREA);
    // Column 3267, one past the right edge of the area, so that the frame line on the edge is not
    // taken for a run.
    const int from = static_cast<int>(gauge.GetLeft() + gauge.GetWidth()) + 1;
    for (const VTape::VAreaIndex single : {VTape::GAUGE_AREA, VTape::GAUGE_DIFF_AREA})
    {
        SCOPED_TRACE(single);
        const std::vector<int> runs = InkRuns(picture, *tape->GetArea(single), from);
        ASSERT_FALSE(runs.empty());
        // The last run has to be the name box, beginning at its left edge. Runs before it are not
        // checked here.
        EXPECT_NEAR(runs.back(), boxAt(*tape->GetArea(single)), 2);
    }
    // Both rails of a pair point to the same group, whose box must be met in the rows of either
    // rail.
    const std::pair<VTape::VAreaIndex, VTape::VAreaIndex> pairs[] = {
        {VTape::LEFT_CANT_AREA, VTape::CANT_GROUP_AREA}, {VTape::RIGHT_CANT_AREA, VTape::CANT_GROUP_AREA},
        {VTape::LEFT_TILT_AREA, VTape::TILT_GROUP_AREA}, {VTape::RIGHT_TILT_AREA, VTape::TILT_GROUP_AREA},
        {VTape::LEFT_WEAR_AREA, VTape::WEAR_GROUP_AREA}, {VTape::RIGHT_WEAR_AREA, VTape::WEAR_GROUP_AREA},
        {VTape::LEFT_GAP_AREA, VTape::GAP_GROUP_AREA},   {VTape::RIGHT_GAP_AREA, VTape::GAP_GROUP_AREA},
    };
    for (const auto& [rail, group] : pairs)
    {
        SCOPED_TRACE(rail);
        const std::vector<int> runs = InkRuns(picture, *tape->GetArea(rail), from);
        // Needed before the index below: with fewer than two runs, size() - 2 would wrap round.
        ASSERT_GE(runs.size(), 2u);
        // The last but one run is the rail's own box and the last is the group's, 64 pixels
        // further right, which shows that the two columns do not touch.
        EXPECT_NEAR(runs[runs.size() - 2], boxAt(*tape->GetArea(rail)), 2);
        EXPECT_NEAR(runs.back(), boxAt(*tape->GetArea(group)), 2);
    }
}

TEST_F(VExtraTape2230Test, FilesCarryTheRegulationSuffixAndPoliciesReadTheirOwnOptions)
{
    // The temporary letter is a Cyrillic one; the 436 tape's options do not count.
    ExpectFilesAndPolicies(*MakeTape(), *ShortKm(situation),
                           {L"B_ДОП_2230.pdf", L"B_ДОП_2230_Км-5_(0).pdf", L"B_ДОП_2230_Км-5_(2).png", L"\u0422_5_0.tmp",
                            L"PRINT_POLICY_EXTRA_2330", L"SAVE_POLICY_EXTRA_2330",
                            {L"PRINT_POLICY_EXTRA", L"SAVE_POLICY_EXTRA"}});
}

// One option switched off, and the series it leaves empty.
struct VSeriesCase
{
    const wchar_t* key;
    const wchar_t* value;
    // The series that must stay without points; all others must be filled.
    std::vector<VTape::VParameter> empty;
};

TEST_F(VExtraTape2230Test, EachSeriesIsReservedAndFilledOnlyWhileItsOptionHolds)
{
    // These scopes set a starting state in which every series is drawn. They are set explicitly so
    // that a case differs from it in one option only and does not depend on the defaults.
    const VScopedDetectOption width(L"WIDTH_SOURCE", L"стандарт");
    const VScopedDetectOption useWidth(L"USE_WIDTH", L"Да");
    const VScopedDetectOption wearSource(L"WEAR_SOURCE", L"ППР");
    const VScopedDetectOption wearLeft(L"USE_WEAR_LEFT_PPR", L"Да");
    const VScopedDetectOption wearRight(L"USE_WEAR_RIGHT_PPR", L"Да");
    // The working-edge wear is not measured: that source leaves both wear series empty.
    const VScopedDetectOption innerLeft(L"USE_WEAR_INT_LEFT_PPR", L"Нет");
    const VScopedDetectOption innerRight(L"USE_WEAR_INT_RIGHT_PPR", L"Нет");
    const VScopedDetectOption cantLeft(L"USE_CANTING_LEFT_PPR", L"Да");
    const VScopedDetectOption cantRight(L"USE_CANTING_RIGHT_PPR", L"Да");
    const VScopedDetectOption tiltLeft(L"USE_NPK_LEFT_PPR", L"Да");
    const VScopedDetectOption tiltRight(L"USE_NPK_RIGHT_PPR", L"Да");
    // The first row repeats the starting state and expects nothing empty. The width option governs
    // both gauge series at once, while the canting, tilt and wear options each act on one rail.
    const VSeriesCase cases[] = {
        {L"USE_CANTING_LEFT_PPR", L"Да", {}},
        {L"USE_CANTING_LEFT_PPR", L"Нет", {VTape::LEFT_CANT}},
        {L"USE_CANTING_RIGHT_PPR", L"Нет", {VTape::RIGHT_CANT}},
        {L"USE_NPK_LEFT_PPR", L"Нет", {VTape::LEFT_TILT}},
        {L"USE_NPK_RIGHT_PPR", L"Нет", {VTape::RIGHT_TILT}},
        {L"USE_WIDTH", L"Нет", {VTape::GAUGE, VTape::GAUGE_DIFF}},
        {L"USE_WEAR_LEFT_PPR", L"Нет", {VTape::LEFT_WEAR}},
        {L"USE_WEAR_RIGHT_PPR", L"Нет", {VTape::RIGHT_WEAR}},
        {L"WEAR_SOURCE", L"ППР по рабочей грани", {VTape::LEFT_WEAR, VTape::RIGHT_WEAR}},
    };
    for (const VSeriesCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << WStringToUtf8(c.key) << " " << WStringToUtf8(c.value));
        // Lives for one round and lies over the starting state, so the next case begins from that
        // state again.
        const VScopedDetectOption option(c.key, c.value);
        const auto tape = MakeTape();
        const auto km = MakeKmRecord(situation, ExtraKmRecord());
        const std::size_t frames = km->GetFrameCount();
        // Counts the axes that have norm lines, not the lines. The check of four lines at the end
        // of the round covers one of the axes in detail.
        const std::size_t normLines = NormLines(*tape).size();
        tape->DrawKm(*km, situation);
        // Relies on the parameters that have a series being the first SERIES_COUNT values of the
        // enumeration. The gaps are kept as sticks and are tested separately.
        for (int p = 0; p < VTape::SERIES_COUNT; ++p)
        {
            const auto parameter = static_cast<VTape::VParameter>(p);
            SCOPED_TRACE(p);
            const bool empty = std::find(c.empty.begin(), c.empty.end(), parameter) != c.empty.end();
            const VVectorData& series = *tape->GetSeries(parameter);
            EXPECT_EQ(series.GetCount(), empty ? 0 : frames);
            // Capacity must match the frame count exactly: room is reserved once for the whole
            // kilometre, and a series switched off reserves none.
            EXPECT_EQ(series.GetCapacity(), empty ? 0 : frames);
            if (!empty) {
                // The last point lies on the last frame, so the coordinates are those of the
                // record and not just equal in number.
                EXPECT_EQ(series.GetX(frames - 1), km->GetFrame(frames - 1)->absCoord);
            }
        }
        // Each rail's channel goes to its own series.
        using E = VExtraChannels;
        const std::pair<VTape::VParameter, float> channels[] = {{VTape::LEFT_CANT, E::LeftCant},
                                                                {VTape::RIGHT_CANT, E::RightCant},
                                                                {VTape::LEFT_TILT, E::LeftTilt},
                                                                {VTape::RIGHT_TILT, E::RightTilt}};
        // A series that the case switched off has no first point to read.
        for (const auto& [parameter, value] : channels)
            if (tape->GetSeries(parameter)->GetCount() != 0) {
                EXPECT_FLOAT_EQ(tape->GetSeries(parameter)->GetY(0), value) << parameter;
            }
        // The norm lines stay whatever is drawn.
        EXPECT_EQ(NormLines(*tape).size(), normLines);
        EXPECT_EQ(NormLines(*tape).at(VTape::LEFT_CANT).size(), 4u);
    }
}

TEST_F(VExtraTape2230Test, GaugeSeriesFlagTheCorruptStretch)
{
    const VScopedDetectOption width(L"WIDTH_SOURCE", L"стандарт");
    // Both gauge options are needed for the series to be filled at all.
    const VScopedDetectOption useWidth(L"USE_WIDTH", L"Да");
    const auto tape = MakeTape();
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    tape->DrawKm(*km, situation);
    const VVectorData& gauge = *tape->GetSeries(VTape::GAUGE);
    // Stops here on a wrong count, because the loop reads a flag for every frame by index.
    ASSERT_EQ(gauge.GetCount(), km->GetFrameCount());
    for (std::size_t i = 0; i < km->GetFrameCount(); ++i)
    {
        const double x = km->GetFrame(i)->absCoord;
        // Checked in both directions: frames from 100 to 120, both ends included, must carry a
        // flag, and frames outside must carry none.
        EXPECT_EQ(gauge.GetFlags(i) != 0, x >= 100 && x <= 120) << x;
    }
}

TEST_F(VExtraTape2230Test, AGapOfZeroIsAStickOfHeightZeroAndANegativeOneNone)
{
    const VScopedDetectOption source(L"ZAZOR_SOURCE", L"стандарт");
    const auto tape = MakeTape();
    const auto km = ShortKm(situation);
    for (std::size_t i = 0; i < km->GetFrameCount(); ++i)
    {
        // Frame 3 gets a gap of 0, frame 7 a gap of 12 with the second argument true, and the rest
        // -1. Two sticks have to remain, and only the one of frame 7 may be flagged.
        km->GetFrame(i)->zazorLeft.Set(i == 3 ? 0 : i == 7 ? 12 : -1, i == 7);
        // -0.5 lies just below zero and still counts as no gap, so a test that rounded or cut off
        // the fraction would wrongly give sticks here.
        km->GetFrame(i)->zazorRight.Set(i == 5 ? 30 : -0.5f, false);
    }
    tape->DrawKm(*km, situation);
    // The side is given as -1 for the left rail and 1 for the right one.
    const VDequeData& left = *tape->GetGapSticks(-1);
    ASSERT_EQ(left.GetCount(), 2u);
    EXPECT_EQ(left.GetX(0), km->GetFrame(3)->absCoord);
    // Zero is a measured gap and keeps its stick, though the stick has no height.
    EXPECT_EQ(left.GetY(0), 0);
    EXPECT_EQ(left.GetFlags(0), 0u);
    EXPECT_EQ(left.GetX(1), km->GetFrame(7)->absCoord);
    EXPECT_EQ(left.GetY(1), 12);
    EXPECT_NE(left.GetFlags(1), 0u);
    const VDequeData& right = *tape->GetGapSticks(1);
    ASSERT_EQ(right.GetCount(), 1u);
    EXPECT_EQ(right.GetY(0), 30);
    for (const VDequeData* sticks : {&left, &right})
        for (std::size_t i = 0; i < sticks->GetCount(); ++i)
            EXPECT_EQ(sticks->GetLabel(i), L"");
}

TEST_F(VExtraTape2230Test, EveryJointOfEachGapSourceIsAStickOfItsGap)
{
    // The same joints have to come out whichever source is chosen.
    for (const wchar_t* source : {L"стандарт", L"ППР", L"Радиоавионика"})
    {
        SCOPED_TRACE(WStringToUtf8(source));
        const VScopedDetectOption option(L"ZAZOR_SOURCE", source);
        const auto tape = MakeTape();
        const VKmRecordSpec spec = ExtraKmRecord();
        tape->DrawKm(*MakeKmRecord(situation, spec), situation);
        const VDequeData& left = *tape->GetGapSticks(-1);
        const VDequeData& right = *tape->GetGapSticks(1);
        // Counts are asserted first, as the loop reads sticks and joints by the same index.
        ASSERT_EQ(left.GetCount(), spec.joints.size());
        ASSERT_EQ(right.GetCount(), spec.joints.size());
        for (std::size_t i = 0; i < spec.joints.size(); ++i)
        {
            // A stick stands on a frame while a joint may lie between two, so the position may be
            // off by up to one frame step. The gap itself must be exact.
            EXPECT_NEAR(left.GetX(i), spec.joints[i].at, spec.frames.step);
            EXPECT_EQ(left.GetY(i), spec.joints[i].leftGap);
            EXPECT_EQ(right.GetY(i), spec.joints[i].rightGap);
        }
    }
}

// One overstep and where it should go: into the boxes on the gauge graph, into the event list,
// both or neither.
struct VRoutingCase
{
    // The low 24 bits hold the kind and the bits above them the variant, as the trace message
    // below splits them. A plain 1 is kind 1, variant 0.
    std::uint32_t code;
    int group;
    std::uint64_t degree;
    bool box;
    bool event;
};

TEST_F(VExtraTape2230Test, GaugeOverstepsAreBoxedAndListedOnceOthersOfTheirGroupsOnlyListed)
{
    // Kind 1 is boxed in group 1 and in group 2 alike. Kind 4 is only listed in group 2 and does
    // not appear at all in group 3, so neither kind nor group decides alone. The rows of degree 1
    // expect nothing because that degree is switched off below.
    const VRoutingCase cases[] = {
        {1, 1, 2, true, true},  {2, 1, 3, true, true},   {OverstepCode(1, 1), 1, 2, true, true},
        {4, 2, 2, false, true}, {21, 4, 2, false, true}, {1, 2, 2, true, true},
        {5, 1, 2, false, false}, {4, 3, 2, false, false}, {1, 1, 1, false, false},
        {4, 2, 1, false, false},
    };
    const VScopedDetectOption degree1(L"SHOW_DEGREE1_GEOMETRY", L"Нет");
    // The kilometre has events of its own even without an overstep. They are counted on a separate
    // tape and under the same option, so that each case can be judged by the difference.
    const std::size_t commonEvents = [this] {
        const auto tape = MakeTape();
        tape->DrawKm(*ShortKm(situation), situation);
        return tape->GetEventProvider()->GetCount();
    }();
    for (const VRoutingCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << (c.code & 0xffffff) << " variant " << (c.code >> 24) << " group "
                                        << c.group << " degree " << c.degree);
        const auto tape = MakeTape();
        // Counted from the base of the kilometre, since the overstep takes an absolute coordinate.
        const double x = situation.GetKmRecord(12).base + 104;
        const auto overstep = VKmTestOverstep(c.code, c.degree, x).Group(c.group).Share();
        tape->DrawKm(*ShortKm(situation, {overstep}), situation);
        EXPECT_EQ(tape->GetGaugeOversteps()->GetCount(), c.box ? 1u : 0u);
        EXPECT_EQ(tape->GetEventProvider()->GetCount(), commonEvents + (c.event ? 1 : 0));
    }
}

TEST_F(VExtraTape2230Test, ClearKmEmptiesEveryOwnProviderAndAKilometreWithoutFramesFillsNone)
{
    const VScopedDetectOption useWidth(L"USE_WIDTH", L"Да");
    const VScopedDetectOption width(L"WIDTH_SOURCE", L"стандарт");
    const VScopedDetectOption source(L"ZAZOR_SOURCE", L"стандарт");
    const auto tape = MakeTape();
    // One sum over the boxed oversteps, the series and the sticks of both rails. The counts are
    // unsigned, so a sum of zero means that each of them is empty.
    const auto count = [&tape] {
        std::size_t points = tape->GetGaugeOversteps()->GetCount();
        for (int p = 0; p < VTape::SERIES_COUNT; ++p)
            points += tape->GetSeries(static_cast<VTape::VParameter>(p))->GetCount();
        for (const int side : {-1, 1})
            points += tape->GetGapSticks(side)->GetCount();
        return points;
    };
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    // Gives the left rail one certain gap, so that there is a stick for the clearing to remove.
    km->GetFrame(10)->zazorLeft.Set(5, false);
    tape->DrawKm(*km, situation);
    // These checks come before ClearKm: a count of zero afterwards says something only if there
    // were points to begin with.
    EXPECT_GT(tape->GetGapSticks(-1)->GetCount(), 0u);
    EXPECT_GT(tape->GetGaugeOversteps()->GetCount(), 0u);
    EXPECT_GT(count(), 0u);
    tape->ClearKm();
    EXPECT_EQ(count(), 0u);

    // The events a page has not drawn stay for the next one; an empty kilometre adds none.
    const std::size_t events = tape->GetEventProvider()->GetCount();
    // A marker text. If the empty kilometre touched the header, it would be replaced.
    tape->GetHeaderProvider()->instructionText = L"прежний";
    tape->DrawKm(*MakeEmptyKmRecord(situation, 12), situation);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(tape->GetHeaderProvider()->instructionText, L"прежний");
    EXPECT_EQ(tape->GetEventProvider()->GetCount(), events);
}

TEST_F(VExtraTape2230Test, AKilometrePageNamesEveryAreaAndSlopeAndGoesToTheCyrillicImage)
{
    const VScopedDetectOption save(L"SAVE_POLICY_EXTRA_2330", L"все");
    const VScopedDetectOption images(L"SAVE_POLICY_T6F", L"Да");
    const VScratchFolder folder;
    // Made directly and not through MakeTape, because the test has to know the output and
    // temporary folders to look into them.
    VTape tape((folder.GetPath() / "out").wstring(), (folder.GetPath() / "temp").wstring(), L"B");
    tape.OutputKm(*MakeKmRecord(situation, TypicalKmRecord()), situation);
    ASSERT_EQ(tape.GetPageCounter(), 1u);

    const std::vector<std::string> pdfs = FolderFiles(folder.GetPath() / "out" / "Графики");
    ASSERT_EQ(pdfs.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(pdfs.front().rfind("B_ДОП_2230_", 0), 0u) << pdfs.front();
    std::wstring text = ReadPdfText(folder.GetPath() / "out" / "Графики" / pdfs.front(), 1);
    // Text taken from a PDF may have spaces, line breaks or page breaks inside a word. With them
    // removed a word is found however it was split.
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\f'; });
    for (const wchar_t* word : {L"Шаблон", L"Отжатия", L"Лев.", L"Прав.", L"Подуклонка", L"НакПовКат", L"Износ",
                                L"Зазор", L"1/20", L"1/12", L"1/60", L"1542", L"1512"})
        EXPECT_NE(text.find(word), std::wstring::npos) << WStringToUtf8(word);

    // The first letter is the Cyrillic one, so a name with the Latin T would not match. Comparing
    // the whole listing also requires that this is the only file there.
    EXPECT_EQ(FolderFiles(folder.GetPath() / "temp" / "graph"), std::vector<std::string>{"Т_12_0.tmp"});
}

} // namespace
