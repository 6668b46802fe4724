#include "grlib/tapes/livegeometrygraph.h"

#include "baselib/text/strlib.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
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
#include "grlib/tapes/tapepage.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/tapes/pageinventory.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using VTape = VLiveGeometryGraph;

constexpr const wchar_t* UNDER_436 = L"УТН-436/р";
constexpr const wchar_t* UNDER_617 = L"ГН-617";

// The tape test way as the process-wide situation, and the margins of the rectangles below.
class VGeometryTapeTest : public ::testing::Test
{
protected:
    VGeometryTapeTest() : situation(VTapeTestWay::MakeSituation()), current(situation) {}

    static std::unique_ptr<VTape> MakeTape() { return std::make_unique<VTape>(L"out", L"", L"B"); }

    // The tape's developer mode for the object's life.
    class VScopedDeveloperMode
    {
    public:
        explicit VScopedDeveloperMode(bool on) : saved(VLiveGraph::DeveloperMode().value)
        {
            VLiveGraph::DeveloperMode().value = on;
        }
        ~VScopedDeveloperMode() { VLiveGraph::DeveloperMode().value = saved; }

    private:
        bool saved;
    };

    VSituation situation;
    VScopedCurrentSituation current;
    VScopedDetectOption margin{L"LARGE_LEFT_MARGIN", L"Нет"};
};

struct VRect
{
    double left, top, width, height;
};

void ExpectRect(const VArea& area, const VRect& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(area.GetLeft(), expected.left);
    EXPECT_EQ(area.GetTop(), expected.top);
    EXPECT_EQ(area.GetWidth(), expected.width);
    EXPECT_EQ(area.GetHeight(), expected.height);
}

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
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Background", L"Summary", L"Frames", L"Graphs", L"Events", L"Debug"}));
    EXPECT_TRUE(tape->GetLayer(TAPE_LAYER_DEBUG)->GetElements().empty());
}

TEST_F(VGeometryTapeTest, CommonStripsFillTheWidthAndTheRightAreasGoUpUnder436)
{
    for (const wchar_t* instruction : {UNDER_617, UNDER_436})
    {
        SCOPED_TRACE(testing::Message() << (instruction == UNDER_436 ? "436" : "617"));
        const VScopedDetectOption document(L"INSTRUCTION", instruction);
        const auto tape = MakeTape();
        ExpectRect(*tape->GetKmStripArea(), {118, 47, 3212, 121}, "km strip");
        ExpectRect(*tape->GetGraphFrameArea(), {118, 168, 3212, 1670}, "graph frame");
        // Down to the bottom margin: the strip ends where the space inside the margins does.
        ExpectRect(*tape->GetEventStripArea(), {118, 1838, 3212, 630}, "event strip");
        const double leftPit = tape->GetArea(VTape::LEFT_PIT)->GetTop();
        const double rightPit = tape->GetArea(VTape::RIGHT_PIT)->GetTop();
        const double leftRich = tape->GetArea(VTape::LEFT_RICH)->GetTop();
        const double rightRich = tape->GetArea(VTape::RIGHT_RICH)->GetTop();
        const bool under436 = instruction == UNDER_436;
        EXPECT_EQ(rightPit < leftPit, under436);
        EXPECT_EQ(rightRich < leftRich, under436);
        EXPECT_EQ(std::min(leftPit, rightPit), 168);
        EXPECT_EQ(AreaNames(*tape), (std::vector<std::wstring>{L"Км", L"Пр. лв.", L"Пр. пр.", L"Шаблон", L"Рихтовка л.",
                                                               L"Рихтовка пр.", L"Уровень"}));
        // The acceleration strip lies over the bottom of the level area.
        const VArea& level = *tape->GetArea(VTape::LEVEL);
        const VArea& strip = *tape->GetAccelerationArea();
        EXPECT_GT(strip.GetTop(), level.GetTop());
        EXPECT_LT(strip.GetTop() + strip.GetHeight(), level.GetTop() + level.GetHeight());
    }
}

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
        EXPECT_EQ(gauge.GetOriginValueY(), 1520);
        EXPECT_EQ(gauge.GetOriginY(), 75);
        EXPECT_EQ(tape->GetAxes(VTape::LEFT_RICH)->GetOriginY(), under436 ? 25 : 90);
        EXPECT_EQ(tape->GetAxes(VTape::RIGHT_RICH)->GetOriginY(), under436 ? 90 : 25);
        EXPECT_EQ(tape->GetAxes(VTape::LEFT_RICH)->IsReversedY(), under436);
        EXPECT_EQ(tape->GetAxes(VTape::RIGHT_RICH)->IsReversedY(), under436);
        EXPECT_EQ(tape->GetAxes(VTape::LEVEL)->IsReversedY(), under436);
        EXPECT_FALSE(tape->GetAxes(VTape::LEFT_PIT)->IsReversedY());

        ASSERT_EQ(tape->GetAxesList().size(), 12u);
        for (const auto& axes : tape->GetAxesList())
        {
            EXPECT_EQ(axes->GetScaleX(), c.metresPerCm);
            EXPECT_TRUE(axes->IsReversedX());
        }
        const VAxes& strip = *tape->GetAxesList().front();
        EXPECT_NEAR(strip.GetVisibleMaxX() - strip.GetVisibleMinX(), c.pageMetres, 0.5);
    }
}

// Each norm line of an area as "value label", "clip" when its clip flags are not 3.
std::map<std::wstring, std::vector<std::string>> NormLines(const VTape& tape)
{
    const std::vector<std::pair<VTape::VParameter, std::wstring>> areas = {
        {VTape::LEFT_PIT, L"Пр. лв."},        {VTape::RIGHT_PIT, L"Пр. пр."}, {VTape::GAUGE, L"Шаблон"},
        {VTape::LEFT_RICH, L"Рихтовка л."}, {VTape::RIGHT_RICH, L"Рихтовка пр."}, {VTape::LEVEL, L"Уровень"}};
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
        EXPECT_EQ(line->GetDashOn(), constant->GetY(0) == 0 ? 1 : 0.25);
        EXPECT_EQ(line->GetDashOff(), 1);
        std::wstring area;
        for (const auto& [parameter, name] : areas)
            if (tape.GetAxes(parameter) == line->GetAxes())
                area = name;
        std::string text =
            std::to_string(static_cast<int>(constant->GetY(0))) + " " + WStringToUtf8(constant->GetLabel(0));
        if (line->GetClipMode() != 3)
            text += " clip " + std::to_string(line->GetClipMode());
        lines[area].push_back(text);
    }
    return lines;
}

struct VNormCase
{
    const wchar_t* scale;
    const wchar_t* instruction;
    std::map<std::wstring, std::vector<std::string>> lines;
};

TEST_F(VGeometryTapeTest, NormLinesFollowTheScaleAndTheNormDocument)
{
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
        SCOPED_TRACE(testing::Message() << c.lines.at(L"Пр. лв.").front() << " 436 " << (c.instruction == UNDER_436));
        const VScopedDetectOption scale(L"SCALE", c.scale);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const auto tape = MakeTape();
        EXPECT_EQ(NormLines(*tape), c.lines);
    }
}

struct VInventoryCase
{
    const char* golden;
    const wchar_t* scale;
    const wchar_t* instruction;
    bool developer;
};

TEST_F(VGeometryTapeTest, PageInventoryMatchesTheReviewedGoldens)
{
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
    const VScopedDetectOption corrupt(L"SHOW_CORRUPT_GRAPH", L"Нет");
    const auto tape = MakeTape();
    EXPECT_TRUE(InventoryMatchesGolden(PageInventory(*tape), "tapes/geometry_436_no_corrupt.txt"));
}

} // namespace
