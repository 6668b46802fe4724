/*
 * Checks a geometry graph tape from the outside: how its page is laid out, which scales and norm
 * lines the options give it, and what drawing a kilometre puts into its data providers. A test
 * sets the options and developer mode with scoped objects first, then builds the tape, then in the
 * data tests calls DrawKm with a made-up record and reads the result back through the tape's
 * getters. That order matters, because the expected values depend on the settings in force at both
 * steps. Most tests are tables of cases, with a new tape for each case so that nothing drawn
 * earlier is counted again.
 */
#include "grlib/tapes/livegeometrygraph.h"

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
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/tapes/pageinventory.h"
#include "grlib/tests/tapes/tapetest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using VTape = VLiveGeometryGraph;

// The rectangles below lie within the narrow left margin.
class VGeometryTapeTest : public VTapeTest<VTape>
{
protected:
    // The tape's developer mode for the object's life.
    class VScopedDeveloperMode
    {
    public:
        // The initialiser reads the old value before the body overwrites it, so the flag can be
        // put back whatever it was. The flag is shared by the whole process, not held by one tape.
        explicit VScopedDeveloperMode(bool on) : saved(VLiveGraph::DeveloperMode().value)
        {
            VLiveGraph::DeveloperMode().value = on;
        }
        // Restores on every way out of the scope, including the early return of a failed ASSERT,
        // so a developer case can't leak its mode into the next case. Declare the object before
        // the tape so that it outlives it.
        ~VScopedDeveloperMode() { VLiveGraph::DeveloperMode().value = saved; }

    private:
        bool saved;
    };
};

// Expected position and size of an area. The cases fill it by position, so the field order is part
// of the meaning: {118, 47, 3212, 121} is left 118, top 47, width 3212, height 121, not a right
// and bottom edge.
struct VRect
{
    double left, top, width, height;
};

// Compares the four numbers exactly, without a tolerance, so a layout change of even a fraction
// shows up. The checks are EXPECT, so one run reports every side that differs.
void ExpectRect(const VArea& area, const VRect& expected, const char* what)
{
    // Names the area in the failure message, since the checks below would otherwise print the same
    // expressions for each rectangle.
    SCOPED_TRACE(what);
    EXPECT_EQ(area.GetLeft(), expected.left);
    EXPECT_EQ(area.GetTop(), expected.top);
    EXPECT_EQ(area.GetWidth(), expected.width);
    EXPECT_EQ(area.GetHeight(), expected.height);
}

// Collects the names in the order in which the elements stand in the frames layer, skipping
// elements of other kinds. That is the order of adding, not the order down the page.
std::vector<std::wstring> AreaNames(const VTape& tape)
{
    std::vector<std::wstring> names;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
        if (const auto* name = dynamic_cast<const VRMNKAreaNameElement*>(element.get()))
            names.push_back(name->GetName());
    return names;
}

TEST_F(VGeometryTapeTest, PageHasTheSixLayersInOrderAndNothingInDebug)
{
    const auto tape = MakeTape();
    std::vector<std::wstring> names;
    for (const auto& layer : tape->GetLayers())
        names.push_back(layer->GetName());
    // Compares the whole list at once, so an extra, missing or moved layer fails as well as a
    // renamed one.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Background", L"Summary", L"Frames", L"Graphs", L"Events", L"Debug"}));
    EXPECT_TRUE(tape->GetLayer(TAPE_LAYER_DEBUG)->GetElements().empty());
}

TEST_F(VGeometryTapeTest, CommonStripsFillTheWidthAndTheRightAreasGoUpUnder436)
{
    for (const wchar_t* instruction : {UNDER_617, UNDER_436})
    {
        // The option value is a wide string, so a narrow text is chosen for the message. The
        // comparison is between pointers: a case has to use the UNDER_436 constant itself, not
        // another string with the same text.
        SCOPED_TRACE(testing::Message() << (instruction == UNDER_436 ? "436" : "617"));
        const VScopedDetectOption document(L"INSTRUCTION", instruction);
        const auto tape = MakeTape();
        // The three strips are stacked without gaps: 47 + 121 = 168 is the top of the graph frame,
        // and 168 + 1670 = 1838 is the top of the event strip. Changing one height moves
        // everything below it.
        ExpectRect(*tape->GetKmStripArea(), {118, 47, 3212, 121}, "km strip");
        ExpectRect(*tape->GetGraphFrameArea(), {118, 168, 3212, 1670}, "graph frame");
        // Down to the bottom margin: the strip ends where the space inside the margins does.
        ExpectRect(*tape->GetEventStripArea(), {118, 1838, 3212, 630}, "event strip");
        const double leftPit = tape->GetArea(VTape::LEFT_PIT)->GetTop();
        const double rightPit = tape->GetArea(VTape::RIGHT_PIT)->GetTop();
        const double leftRich = tape->GetArea(VTape::LEFT_RICH)->GetTop();
        const double rightRich = tape->GetArea(VTape::RIGHT_RICH)->GetTop();
        const bool under436 = instruction == UNDER_436;
        // The two sides swap places with the norm document: the right area is above the left one
        // under 436 and below it under 617. Both checks compare a bool with the flag, so equal
        // tops would fail under 436.
        EXPECT_EQ(rightPit < leftPit, under436);
        EXPECT_EQ(rightRich < leftRich, under436);
        // Whichever pit area is the upper one starts right at the top of the graph frame, 168.
        EXPECT_EQ(std::min(leftPit, rightPit), 168);
        // The expected names are the same for both documents although the areas change places,
        // because the list follows the layer's element order and not the vertical position.
        EXPECT_EQ(AreaNames(*tape), (std::vector<std::wstring>{L"Км", L"Пр. лв.", L"Пр. пр.", L"Шаблон", L"Рихтовка л.",
                                                               L"Рихтовка пр.", L"Уровень"}));
        // The acceleration strip lies over the bottom of the level area.
        const VArea& level = *tape->GetArea(VTape::LEVEL);
        const VArea& strip = *tape->GetAccelerationArea();
        // Strict comparisons on both ends: the strip has to lie inside the level area without
        // touching its top or bottom edge.
        EXPECT_GT(strip.GetTop(), level.GetTop());
        EXPECT_LT(strip.GetTop() + strip.GetHeight(), level.GetTop() + level.GetHeight());
    }
}

// One combination of scale and norm document with the Y scales expected from it. The pits and the
// gauge share one value, and so do the two alignment graphs, so a case needs three Y scales for
// six parameters.
struct VAxesCase
{
    const wchar_t* scale;
    const wchar_t* instruction;
    double pitAndGauge;
    double alignment;
    double level;
    double metresPerCm;
    // Metres of track on one page.
    double pageMetres;
};

TEST_F(VGeometryTapeTest, AxesTakeTheirScalesOriginsAndDirectionsFromTheOptions)
{
    // The page length follows from the metres per centimetre: 1088 / 40 and 544 / 20 both give
    // 27.2 cm of paper. The second additional scale halves the pit, gauge and alignment values of
    // the main one but keeps its level scale and its page length.
    const VAxesCase cases[] = {
        {L"основной", UNDER_617, 20, 40, 40, 40, 1088},
        {L"дополнительный 1", UNDER_617, 10, 20, 20, 20, 544},
        {L"дополнительный 2", UNDER_617, 10, 20, 40, 40, 1088},
        {L"основной", UNDER_436, 20, 40, 40, 40, 1088},
    };
    for (const VAxesCase& c : cases)
    {
        const bool under436 = c.instruction == UNDER_436;
        SCOPED_TRACE(testing::Message() << c.pitAndGauge << " " << c.alignment << " " << c.level << " 436 "
                                        << under436);
        const VScopedDetectOption scale(L"SCALE", c.scale);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const auto tape = MakeTape();
        EXPECT_EQ(tape->GetAxes(VTape::LEFT_PIT)->GetScaleY(), c.pitAndGauge);
        EXPECT_EQ(tape->GetAxes(VTape::RIGHT_PIT)->GetScaleY(), c.pitAndGauge);
        EXPECT_EQ(tape->GetAxes(VTape::GAUGE)->GetScaleY(), c.pitAndGauge);
        EXPECT_EQ(tape->GetAxes(VTape::LEFT_RICH)->GetScaleY(), c.alignment);
        EXPECT_EQ(tape->GetAxes(VTape::RIGHT_RICH)->GetScaleY(), c.alignment);
        EXPECT_EQ(tape->GetAxes(VTape::LEVEL)->GetScaleY(), c.level);

        const VAxes& gauge = *tape->GetAxes(VTape::GAUGE);
        // The gauge axis is anchored at 1520, not at zero, so its origin position 75 is where the
        // value 1520 is drawn.
        EXPECT_EQ(gauge.GetOriginValueY(), 1520);
        EXPECT_EQ(gauge.GetOriginY(), 75);
        // The alignment origins trade places with the document: left 90 and right 25 under 617,
        // left 25 and right 90 under 436. The reversal of these axes and of the level axis
        // switches on together with it, while the left pit keeps its direction.
        EXPECT_EQ(tape->GetAxes(VTape::LEFT_RICH)->GetOriginY(), under436 ? 25 : 90);
        EXPECT_EQ(tape->GetAxes(VTape::RIGHT_RICH)->GetOriginY(), under436 ? 90 : 25);
        EXPECT_EQ(tape->GetAxes(VTape::LEFT_RICH)->IsReversedY(), under436);
        EXPECT_EQ(tape->GetAxes(VTape::RIGHT_RICH)->IsReversedY(), under436);
        EXPECT_EQ(tape->GetAxes(VTape::LEVEL)->IsReversedY(), under436);
        EXPECT_FALSE(tape->GetAxes(VTape::LEFT_PIT)->IsReversedY());

        // Stops the test when the count is wrong, so the call to front() below is never made on an
        // empty list. The twelve axes are more than the six parameters, and the loop holds all of
        // them to one X scale and direction, which keeps the graphs aligned along the track.
        ASSERT_EQ(tape->GetAxesList().size(), 12u);
        for (const auto& axes : tape->GetAxesList())
        {
            EXPECT_EQ(axes->GetScaleX(), c.metresPerCm);
            EXPECT_TRUE(axes->IsReversedX());
        }
        const VAxes& strip = *tape->GetAxesList().front();
        // The visible range is computed in floating point, so half a metre of difference is
        // allowed here, unlike the exact checks above.
        EXPECT_NEAR(strip.GetVisibleMaxX() - strip.GetVisibleMinX(), c.pageMetres, 0.5);
    }
}

TEST_F(VGeometryTapeTest, AThousandMetreKilometreTakesOnePageAtFortyMetresACentimetreAndTwoAtTwenty)
{
    // A kilometre of 1000 m fits into the 1088 m of a page at the main scale, but needs a second
    // page when a page holds 544 m.
    for (const auto& [scale, pages] : {std::pair{L"основной", 1u}, std::pair{L"дополнительный 1", 2u}})
    {
        SCOPED_TRACE(pages);
        const VScopedDetectOption option(L"SCALE", scale);
        // Declared before the tape, so the tape is destroyed first and its folder still exists
        // while it finishes.
        const VScratchFolder output;
        VTape tape(output.GetPath().wstring(), L"", L"B");
        VKmRecordSpec spec;
        spec.km = 13;
        // OutputKm is used here instead of DrawKm because the page counter is what the test reads.
        tape.OutputKm(*MakeKmRecord(situation, spec), situation);
        EXPECT_EQ(tape.GetPageCounter(), pages);
    }
}

// Each norm line of an area as "value label", "clip" when its clip flags are not 3.
std::map<std::wstring, std::vector<std::string>> NormLines(const VTape& tape)
{
    const std::vector<std::pair<VTape::VParameter, std::wstring>> areas = {
        {VTape::LEFT_PIT, L"Пр. лв."},        {VTape::RIGHT_PIT, L"Пр. пр."}, {VTape::GAUGE, L"Шаблон"},
        {VTape::LEFT_RICH, L"Рихтовка л."}, {VTape::RIGHT_RICH, L"Рихтовка пр."}, {VTape::LEVEL, L"Уровень"}};
    // Keyed by area name, with the lines of an area kept in layer order, so the comparison in the
    // test also fails when two lines change places.
    std::map<std::wstring, std::vector<std::string>> lines;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
    {
        const auto* line = dynamic_cast<const VConstantLineYElement*>(element.get());
        if (line == nullptr)
            continue;
        const auto* constant = dynamic_cast<const VYConstantData*>(line->GetProvider().get());
        EXPECT_NE(constant, nullptr);
        EXPECT_EQ(line->GetColor(), 0x0000ffffu);
        EXPECT_EQ(line->GetLabelMode(), VConstantLineYElement::labelRight);
        EXPECT_EQ(line->GetWidth(), 0);
        // The zero line has longer dashes than the others: 1 on and 1 off, against 0.25 on and 1
        // off. The test is on the value, so in the gauge area, where no line is at zero, even 1520
        // gets the short dash.
        EXPECT_EQ(line->GetDashOn(), constant->GetY(0) == 0 ? 1 : 0.25);
        EXPECT_EQ(line->GetDashOff(), 1);
        // Stays empty when the line's axes match none of the six parameters. Such a line lands
        // under an empty key, which no expected map has, so a stray line fails the comparison.
        std::wstring area;
        for (const auto& [parameter, name] : areas)
            if (tape.GetAxes(parameter) == line->GetAxes())
                area = name;
        // The cast drops the decimals that to_string would print for a double. An empty label
        // still leaves the space behind the value, which is why the unlabelled gauge line is
        // expected as "1510 " with a trailing space.
        std::string text =
            std::to_string(static_cast<int>(constant->GetY(0))) + " " + WStringToUtf8(constant->GetLabel(0));
        if (line->GetClipMode() != 3)
            text += " clip " + std::to_string(line->GetClipMode());
        lines[area].push_back(text);
    }
    return lines;
}

// Expected result of NormLines for one scale and document, with area names as keys. A map compares
// in full, so an area with no lines must be left out and not given as an empty list.
struct VNormCase
{
    const wchar_t* scale;
    const wchar_t* instruction;
    std::map<std::wstring, std::vector<std::string>> lines;
};

TEST_F(VGeometryTapeTest, NormLinesFollowTheScaleAndTheNormDocument)
{
    // The label is not always the value. The lower pit line is labelled -10 under 617 but 10 under
    // 436, and the right alignment line at -30 is labelled 30. At the two additional scales the
    // gauge lines stop at 1536 at the top, and the one at 1512 has clip flags 0.
    const VNormCase cases[] = {
        {L"основной",
         UNDER_617,
         {{L"Пр. лв.", {"10 10", "0 0", "-10 -10"}},
          {L"Пр. пр.", {"10 10", "0 0", "-10 -10"}},
          {L"Шаблон", {"1548 1548", "1542 1542", "1536 1536", "1528 1528", "1520 1520", "1512 1512", "1510 "}},
          {L"Рихтовка л.", {"30 30", "0 0"}},
          {L"Рихтовка пр.", {"-30 30", "0 0"}},
          {L"Уровень", {"30 30", "0 0", "-30 30"}}}},
        {L"основной",
         UNDER_436,
         {{L"Пр. лв.", {"10 10", "0 0", "-10 10"}},
          {L"Пр. пр.", {"10 10", "0 0", "-10 10"}},
          {L"Шаблон", {"1548 1548", "1542 1542", "1536 1536", "1528 1528", "1520 1520", "1512 1512", "1510 "}},
          {L"Рихтовка л.", {"30 30", "0 0"}},
          {L"Рихтовка пр.", {"-30 30", "0 0"}},
          {L"Уровень", {"30 30", "0 0", "-30 30"}}}},
        {L"дополнительный 1",
         UNDER_617,
         {{L"Пр. лв.", {"5 5", "0 0", "-5 -5"}},
          {L"Пр. пр.", {"5 5", "0 0", "-5 -5"}},
          {L"Шаблон", {"1536 1536", "1528 1528", "1520 1520", "1512 1512 clip 0"}},
          {L"Рихтовка л.", {"15 15", "0 0"}},
          {L"Рихтовка пр.", {"0 0", "-15 15"}},
          {L"Уровень", {"15 15", "0 0", "-15 15"}}}},
        {L"дополнительный 2",
         UNDER_617,
         {{L"Пр. лв.", {"5 5", "0 0", "-5 -5"}},
          {L"Пр. пр.", {"5 5", "0 0", "-5 -5"}},
          {L"Шаблон", {"1536 1536", "1528 1528", "1520 1520", "1512 1512 clip 0"}},
          {L"Рихтовка л.", {"15 15", "0 0"}},
          {L"Рихтовка пр.", {"0 0", "-15 15"}},
          {L"Уровень", {"30 30", "0 0", "-30 30"}}}},
    };
    for (const VNormCase& c : cases)
    {
        // The first pit line, "10 10" or "5 5", tells the scales apart in the message. at() throws
        // when the key is absent, so every case must list the left pit area.
        SCOPED_TRACE(testing::Message() << c.lines.at(L"Пр. лв.").front() << " 436 " << (c.instruction == UNDER_436));
        const VScopedDetectOption scale(L"SCALE", c.scale);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const auto tape = MakeTape();
        EXPECT_EQ(NormLines(*tape), c.lines);
    }
}

// Options for one page and the golden file its inventory is compared with. The developer flag is
// not an option string, so it has a field of its own.
struct VInventoryCase
{
    const char* golden;
    const wchar_t* scale;
    const wchar_t* instruction;
    bool developer;
};

TEST_F(VGeometryTapeTest, PageInventoryMatchesTheReviewedGoldens)
{
    // The first and last cases differ only in developer mode, so a difference between their two
    // files comes from that mode alone.
    const VInventoryCase cases[] = {
        {"tapes/geometry_436.txt", L"основной", UNDER_436, false},
        {"tapes/geometry_617.txt", L"основной", UNDER_617, false},
        {"tapes/geometry_617_scale1.txt", L"дополнительный 1", UNDER_617, false},
        {"tapes/geometry_617_scale2.txt", L"дополнительный 2", UNDER_617, false},
        {"tapes/geometry_436_developer.txt", L"основной", UNDER_436, true},
    };
    for (const VInventoryCase& c : cases)
    {
        SCOPED_TRACE(c.golden);
        const VScopedDetectOption scale(L"SCALE", c.scale);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const VScopedDeveloperMode developer(c.developer);
        const auto tape = MakeTape();
        EXPECT_TRUE(InventoryMatchesGolden(PageInventory(*tape), c.golden));
    }
}

TEST_F(VGeometryTapeTest, CorruptStretchesVanishWithoutShowCorruptGraph)
{
    // Neither the scale nor the norm document is set here, so the golden file also depends on the
    // values the fixture starts with.
    const VScopedDetectOption corrupt(L"SHOW_CORRUPT_GRAPH", L"Нет");
    const auto tape = MakeTape();
    EXPECT_TRUE(InventoryMatchesGolden(PageInventory(*tape), "tapes/geometry_436_no_corrupt.txt"));
}

TEST_F(VGeometryTapeTest, FilesCarryTheGeometrySuffixAndPoliciesReadTheGeometryOptions)
{
    // The expected strings are matched by position. They are all of one type, so two of them in
    // the wrong order would still compile.
    ExpectFilesAndPolicies(*MakeTape(), *ShortKm(situation),
                           {L"B_ГРК.pdf", L"B_ГРК_Км-5_(0).pdf", L"B_ГРК_Км-5_(2).png", L"G_5_0.tmp",
                            L"PRINT_POLICY_GEOMETRY", L"SAVE_POLICY_GEOMETRY", {}});
}

struct VInstructionCase
{
    const wchar_t* instruction;
    std::int32_t km;
    const wchar_t* text;
};

TEST_F(VGeometryTapeTest, InstructionTextGainsTheHighSpeedSupplementUnder617AboveHundredForty)
{
    // The first two cases differ only in the kilometre, so the speed behind the supplement comes
    // in through the kilometre number: 17 gets the longer text and 15 does not. The third shows
    // that kilometre 17 under 436 has a text of its own.
    const VInstructionCase cases[] = {
        {UNDER_617, 17, L"ГН-617/2650р"},
        {UNDER_617, 15, L"ГН-617"},
        {UNDER_436, 17, L"УТН-436/р"},
    };
    for (const VInstructionCase& c : cases)
    {
        SCOPED_TRACE(c.km);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const auto tape = MakeTape();
        VKmRecordSpec spec;
        spec.km = c.km;
        tape->DrawKm(*MakeKmRecord(situation, spec), situation);
        EXPECT_EQ(tape->GetHeaderProvider()->instructionText, c.text);
    }
}

TEST_F(VGeometryTapeTest, SeriesHoldEveryFrameInTheRoomReservedAndTheReferencesTheSituation)
{
    // The typical record's corrupt stretch is on the standard gauge channel.
    const VScopedDetectOption width(L"WIDTH_SOURCE", L"стандарт");
    const auto tape = MakeTape();
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    tape->DrawKm(*km, situation);
    const std::size_t frames = km->GetFrameCount();
    for (int p = 0; p < VTape::PARAMETER_COUNT; ++p)
    {
        const VVectorData& series = *tape->GetSeries(static_cast<VTape::VParameter>(p));
        EXPECT_EQ(series.GetCount(), frames);
        // Capacity equal to the count means that the room was reserved for exactly this number of
        // frames and the series did not grow while it was filled.
        EXPECT_EQ(series.GetCapacity(), frames);
    }
    const VVectorData& gauge = *tape->GetSeries(VTape::GAUGE);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const VLiveParameter& frame = *km->GetFrame(i);
        ASSERT_EQ(gauge.GetX(i), frame.absCoord);
        // Both ends of the corrupt stretch belong to it: frames at 100 and at 120 carry flags, and
        // those just outside carry none. Checking every frame catches a stretch that is shifted by
        // one.
        EXPECT_EQ(gauge.GetFlags(i) != 0, frame.absCoord >= 100 && frame.absCoord <= 120) << frame.absCoord;
    }
    // The first, middle and last frames stand for the whole kilometre. The record must have
    // frames, since frames - 1 is unsigned and would wrap round at zero.
    for (const std::size_t i : {std::size_t{0}, frames / 2, frames - 1})
    {
        const double x = km->GetFrame(i)->absCoord;
        SCOPED_TRACE(x);
        EXPECT_EQ(tape->GetReference(VTape::WORK_PLAN)->GetY(i), situation.GetPlanZeroLine(x));
        EXPECT_EQ(tape->GetReference(VTape::WORK_LEVEL)->GetY(i), situation.GetWorkLevelNorm(x));
        EXPECT_EQ(tape->GetReference(VTape::PASSPORT_PLAN)->GetY(i), situation.GetPassportPlanValue(x));
        EXPECT_EQ(tape->GetReference(VTape::PASSPORT_LEVEL)->GetY(i), situation.GetPassportLevelNorm(x));
        EXPECT_EQ(tape->GetReference(VTape::GAUGE_NORM)->GetY(i), situation.GetNormWidth(x));
    }
}

TEST_F(VGeometryTapeTest, SecondSeriesOnlyUnder436AndDiagnosticsOnlyInDeveloperMode)
{
    for (const bool under436 : {false, true})
        for (const bool developer : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "436 " << under436 << " developer " << developer);
            const VScopedDetectOption document(L"INSTRUCTION", under436 ? UNDER_436 : UNDER_617);
            const VScopedDeveloperMode mode(developer);
            const auto tape = MakeTape();
            const auto km = ShortKm(situation);
            tape->DrawKm(*km, situation);
            const std::size_t frames = km->GetFrameCount();
            // Only the alignment graphs and the level are asked for a second series. Under 617 the
            // provider still exists but holds no points.
            for (const VTape::VParameter p : {VTape::LEFT_RICH, VTape::RIGHT_RICH, VTape::LEVEL})
                EXPECT_EQ(tape->GetSecondSeries(p)->GetCount(), under436 ? frames : 0);
            EXPECT_EQ(tape->GetDiagnostic(VTape::LEVEL_WEIGHT_MIDDLE)->GetCount(), developer ? frames : 0);
            EXPECT_EQ(tape->GetDiagnostic(VTape::WORK_PLAN_CURVATURE)->GetCount(), developer ? frames : 0);
        }
}

TEST_F(VGeometryTapeTest, GapMarksOnlyWhereTheGapSampleIsZeroOrMore)
{
    const auto tape = MakeTape();
    const auto km = ShortKm(situation);
    for (std::size_t i = 0; i < km->GetFrameCount(); ++i)
    {
        // Zero is a valid gap sample and has to give a mark, while -1 means no mark. Frame 3 with
        // 0 checks the boundary and frame 7 with 12 an ordinary value; the right side has -1
        // throughout and must stay empty.
        km->GetFrame(i)->zazorLeft.Set(i == 3 ? 0 : i == 7 ? 12 : -1, false);
        km->GetFrame(i)->zazorRight.Set(-1, false);
    }
    tape->DrawKm(*km, situation);
    const VDequeData& left = *tape->GetGapMarks(-1);
    // Stops before the two positions are read when there are fewer marks than that.
    ASSERT_EQ(left.GetCount(), 2u);
    EXPECT_EQ(left.GetX(0), km->GetFrame(3)->absCoord);
    EXPECT_EQ(left.GetX(1), km->GetFrame(7)->absCoord);
    EXPECT_EQ(tape->GetGapMarks(1)->GetCount(), 0u);
}

// Values of the two rail options and the labels expected on each side. An empty list means that
// the side shows no marks at all.
struct VSwitchCase
{
    const wchar_t* leftPpr;
    const wchar_t* rightPpr;
    std::vector<std::wstring> left;
    std::vector<std::wstring> right;
};

std::vector<std::wstring> Labels(const VDequeData& marks)
{
    std::vector<std::wstring> labels;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
        labels.push_back(marks.GetLabel(i));
    return labels;
}

TEST_F(VGeometryTapeTest, SwitchPointMarksOnlyWithTheirRailProfileOption)
{
    // All four combinations are listed, so that an option acting on the wrong side, or on both, is
    // caught.
    const VSwitchCase cases[] = {
        {L"Да", L"Да", {L"x", L"o"}, {L"x", L"o"}},
        {L"Нет", L"Да", {}, {L"x", L"o"}},
        {L"Да", L"Нет", {L"x", L"o"}, {}},
        {L"Нет", L"Нет", {}, {}},
    };
    for (const VSwitchCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left.size() << " " << c.right.size());
        const VScopedDetectOption left(L"USE_SWITCHES_LEFT_PPR", c.leftPpr);
        const VScopedDetectOption right(L"USE_SWITCHES_RIGHT_PPR", c.rightPpr);
        const auto tape = MakeTape();
        const auto km = ShortKm(situation);
        // The four flags sit on four different frames, so a mark can be traced to its flag by
        // position. Flag 11 on frame 1 gives the first left mark, which the last check of the loop
        // confirms.
        km->GetFrame(1)->marks.flags.Set(11, true);
        km->GetFrame(2)->marks.flags.Set(9, true);
        km->GetFrame(4)->marks.flags.Set(12, true);
        km->GetFrame(5)->marks.flags.Set(10, true);
        tape->DrawKm(*km, situation);
        EXPECT_EQ(Labels(*tape->GetSwitchMarks(-1)), c.left);
        EXPECT_EQ(Labels(*tape->GetSwitchMarks(1)), c.right);
        if (!c.left.empty()) {
            EXPECT_EQ(tape->GetSwitchMarks(-1)->GetX(0), km->GetFrame(1)->absCoord);
        }
    }
}

// Packs the variant into the top 8 bits and the kind into the lower 24: Code(5, 3) is 3 * 16777216
// + 5 = 50331653. The kind must stay below 16777216, or it would run into the variant.
constexpr std::uint32_t Code(std::uint32_t kind, std::uint32_t variant)
{
    return variant * 16777216u + kind;
}

// An overstep and where it should end up. An empty list or mark means that no provider of that
// sort gets it, and event tells whether it also adds one entry to the event strip.
struct VRoutingCase
{
    std::uint32_t code;
    std::int32_t side;
    int group;
    std::uint64_t degree;
    std::optional<VTape::VParameter> list;
    std::optional<VTape::VStripMark> mark;
    bool event;
};

TEST_F(VGeometryTapeTest, OverstepsGoToTheListOfTheirKindVariantAndSide)
{
    using P = VTape;
    // The rows pair accepted codes with near misses: kind 5 goes to the left pit with variants 0
    // and 3 but nowhere with 4. Kinds 13, 14 and 92 are split by side, -1 to the left and 1 to the
    // right. Groups 1, 3 and 8 add an event to the usual place, and the last row, of degree 1, is
    // dropped entirely, event included.
    const VRoutingCase cases[] = {
        {Code(5, 0), 0, 2, 2, P::LEFT_PIT, {}, false},
        {Code(5, 3), 0, 2, 2, P::LEFT_PIT, {}, false},
        {Code(5, 4), 0, 2, 2, {}, {}, false},
        {Code(6, 2), 0, 2, 2, P::RIGHT_PIT, {}, false},
        {Code(1, 0), 0, 2, 2, P::GAUGE, {}, false},
        {Code(2, 0), 0, 2, 2, P::GAUGE, {}, false},
        {Code(1, 1), 0, 2, 2, {}, {}, false},
        {Code(13, 0), -1, 2, 2, P::LEFT_RICH, {}, false},
        {Code(13, 1), 1, 2, 2, P::RIGHT_RICH, {}, false},
        {Code(14, 1), -1, 2, 2, P::LEFT_RICH, {}, false},
        {Code(14, 0), 0, 2, 2, {}, {}, false},
        {Code(92, 0), 1, 2, 2, P::RIGHT_RICH, {}, false},
        {Code(92, 1), 1, 2, 2, {}, {}, false},
        {Code(9, 0), 0, 2, 2, P::LEVEL, {}, false},
        {Code(9, 1), 0, 2, 2, P::LEVEL, {}, false},
        {Code(11, 0), 0, 2, 2, P::LEVEL, {}, false},
        {Code(11, 1), 0, 2, 2, P::LEVEL, {}, false},
        {Code(11, 4), 0, 2, 2, P::LEVEL, {}, false},
        {Code(11, 5), 0, 2, 2, P::LEVEL, {}, false},
        {Code(11, 2), 0, 2, 2, {}, {}, false},
        {Code(19, 0), 0, 2, 2, {}, P::ACCELERATION, false},
        {Code(56, 0), 0, 2, 2, {}, P::ACCELERATION, false},
        {Code(57, 0), 0, 2, 2, {}, P::ACCELERATION, false},
        {Code(19, 1), 0, 2, 2, {}, {}, false},
        {Code(20, 0), 0, 2, 2, {}, P::ACCELERATION_RATE, false},
        {Code(58, 0), 0, 2, 2, {}, P::ACCELERATION_RATE, false},
        {Code(59, 0), 0, 2, 2, {}, P::SLOPE, false},
        {Code(3, 0), 0, 2, 2, {}, P::GAUGE_RAMP, false},
        {Code(5, 0), 0, 1, 2, P::LEFT_PIT, {}, true},
        {Code(5, 0), 0, 3, 2, P::LEFT_PIT, {}, true},
        {Code(5, 0), 0, 8, 2, P::LEFT_PIT, {}, true},
        {Code(19, 0), 0, 1, 2, {}, P::ACCELERATION, true},
        {Code(5, 0), 0, 1, 1, {}, {}, false},
    };
    const VScopedDetectOption degree1(L"SHOW_DEGREE1_GEOMETRY", L"Нет");
    // Number of events that a short kilometre yields without an overstep. It is measured after the
    // degree option is set, so that the baseline and the cases run under the same settings.
    const std::size_t commonEvents = [this] {
        const auto tape = MakeTape();
        tape->DrawKm(*ShortKm(situation), situation);
        return tape->GetEventProvider()->GetCount();
    }();
    for (const VRoutingCase& c : cases)
    {
        // A fresh tape: the events a page has not drawn stay for the next one.
        const auto tape = MakeTape();
        SCOPED_TRACE(testing::Message() << "kind " << (c.code & 0xffffff) << " variant " << (c.code >> 24) << " side "
                                        << c.side << " group " << c.group << " degree " << c.degree);
        const double x = situation.GetKmRecord(12).base + 104;
        const auto overstep = VKmTestOverstep(c.code, c.degree, x).Side(c.side).Group(c.group).Share();
        tape->DrawKm(*ShortKm(situation, {overstep}), situation);
        // Looks at every list and not just the expected one, so an overstep that is put into two
        // lists fails. An empty optional equals no index, which makes the expected count zero
        // everywhere.
        for (int p = 0; p < P::PARAMETER_COUNT; ++p)
            EXPECT_EQ(tape->GetOversteps(static_cast<P::VParameter>(p))->GetCount(), c.list == p ? 1u : 0u) << p;
        for (int m = 0; m < P::STRIP_MARK_COUNT; ++m)
        {
            const VDequeData& marks = *tape->GetStripMarks(static_cast<P::VStripMark>(m));
            ASSERT_EQ(marks.GetCount(), c.mark == m ? 1u : 0u) << m;
            if (c.mark == m) {
                EXPECT_EQ(marks.GetX(0), x);
            }
        }
        EXPECT_EQ(tape->GetEventProvider()->GetCount(), commonEvents + (c.event ? 1 : 0));
    }
}

TEST_F(VGeometryTapeTest, ClearKmEmptiesEveryOwnProviderAndAKilometreWithoutFramesFillsNone)
{
    // The second series fill only under 436 and the diagnostics only in developer mode, so both
    // are switched on to give ClearKm as much as possible to empty.
    const VScopedDetectOption document(L"INSTRUCTION", UNDER_436);
    const VScopedDeveloperMode developer(true);
    const auto tape = MakeTape();
    // Sums the points of the tape's own providers, so that one zero proves them all empty. It
    // captures the tape by reference and counts afresh at each call.
    const auto count = [&tape] {
        std::size_t points = 0;
        for (int p = 0; p < VTape::PARAMETER_COUNT; ++p)
        {
            const auto parameter = static_cast<VTape::VParameter>(p);
            points += tape->GetSeries(parameter)->GetCount() + tape->GetOversteps(parameter)->GetCount();
            // The getter can return null for a parameter without a second series, so it is checked
            // before use.
            if (tape->GetSecondSeries(parameter))
                points += tape->GetSecondSeries(parameter)->GetCount();
        }
        for (int r = 0; r < VTape::REFERENCE_COUNT; ++r)
            points += tape->GetReference(static_cast<VTape::VReference>(r))->GetCount();
        for (int d = 0; d < VTape::DIAGNOSTIC_COUNT; ++d)
            points += tape->GetDiagnostic(static_cast<VTape::VDiagnostic>(d))->GetCount();
        for (int m = 0; m < VTape::STRIP_MARK_COUNT; ++m)
            points += tape->GetStripMarks(static_cast<VTape::VStripMark>(m))->GetCount();
        for (const int side : {-1, 1})
            points += tape->GetGapMarks(side)->GetCount() + tape->GetSwitchMarks(side)->GetCount();
        return points;
    };
    const auto km = MakeKmRecord(situation, TypicalKmRecord());
    // Added by hand so that the switch and gap marks have something to clear.
    km->GetFrame(10)->marks.flags.Set(11, true);
    km->GetFrame(10)->zazorLeft.Set(5, false);
    tape->DrawKm(*km, situation);
    // Checked separately, because the sum alone would be above zero from the series even if these
    // providers had never been filled.
    EXPECT_GT(tape->GetSwitchMarks(-1)->GetCount(), 0u);
    EXPECT_GT(tape->GetOversteps(VTape::GAUGE)->GetCount(), 0u);
    EXPECT_GT(count(), 0u);
    tape->ClearKm();
    EXPECT_EQ(count(), 0u);

    // A marker text that no drawing would produce. It has to survive DrawKm, which shows that a
    // record without frames leaves the header text alone as well as the providers.
    tape->GetHeaderProvider()->instructionText = L"прежний";
    tape->DrawKm(*MakeEmptyKmRecord(situation, 12), situation);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(tape->GetHeaderProvider()->instructionText, L"прежний");
}

} // namespace
