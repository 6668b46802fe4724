#include "grlib/paramdrawing/parameterdrawing.h"

#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/kmelement.h"
#include "grlib/layout/layoutedits.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/paramdrawing/builtdrawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

class BuiltChartTest : public VBuildTest
{
};

} // namespace

// The chart window's picture of a description of three areas over two trips: framed areas with
// their names, km lines and texts, value lines, legends and scales, one curve a trip in the
// graph's colours, a constant line, and the page header above.
TEST_F(BuiltChartTest, ADescriptionOfThreeAreasOverTwoTripsLooksAsTheOperatorKnowsIt)
{
    VAreaLayout width = Area(L"Ширина");
    width.relPos = 0;
    width.relSize = 40;
    width.showName = true;
    width.axes.showXLines = width.axes.showXCoord = width.axes.showYLines = width.axes.showYCoord = true;
    width.axes.showYLegend = true;
    width.axes.legendY = L"мм";
    width.axes.graphs = {Graph(L"PARAMETER(WIDTH)", L"Ширина"), Graph(L"CONSTANT(1520)", L"Норма")};
    width.axes.graphs[1].SetColors(L"0xff0000ff");

    VAreaLayout level = Area(L"Уровень");
    level.relPos = 40;
    level.relSize = 30;
    level.showName = true;
    level.axes.showXLines = level.axes.showYLines = level.axes.showYCoord = true;
    level.axes.showXScale = level.axes.showYScale = true;
    level.axes.graphs = {Graph(L"PARAMETER(LEVEL)", L"Уровень")};

    VAreaLayout plan = Area(L"План");
    plan.relPos = 70;
    plan.relSize = 30;
    plan.axes.showYLines = true;
    plan.axes.graphs = {Graph(L"PARAMETER(CURV)", L"Кривизна")};

    drawing->layout.name = L"Геометрия";
    drawing->layout.areas = {width, level, plan};
    drawing->layout.scaleX = L"40";
    selectItem->ChoosePreselected();
    Build({WriteTrip("a.t6f", 9), WriteTrip("b.t6f", 11, MeasurementTripSpec(1000, 2))});
    // As the chart window shows it first: sized, then every axes at its default Y scale.
    drawing->SetSize(1200, 800);
    drawing->ResetScales();

    EXPECT_TRUE(MatchesGolden(*drawing, "builtchart.png", TEXT_PICTURE));
}

// A new layout as the layout tree makes it (two empty areas, a graph in each), written and read
// back: only its last area shows the X coordinates, and that area ends at the foot of a page
// without a bottom margin. Its km texts stand inside it along its bottom edge, where texts
// hanging below it would be cut off; so do those of the area above it, which would otherwise
// cover the legend of the area below.
TEST_F(BuiltChartTest, ANewLayoutShowsTheKmTextsOfItsLastAreaAtTheFootOfThePage)
{
    VChartLayout made;
    made.SetName(L"График");
    ASSERT_TRUE(AppendEmptyAreas(made, 2));
    ASSERT_TRUE(AppendNewGraph(made, 0) && AppendNewGraph(made, 1));
    VChartLayout read;
    read.LoadText(made.SaveText(), L"График.xml");
    ASSERT_EQ(read.areas.size(), 2u);
    EXPECT_FALSE(read.areas[0].axes.showXCoord);
    EXPECT_TRUE(read.areas[1].axes.showXCoord);
    EXPECT_EQ(read.areas[1].relPos + read.areas[1].relSize, 100u);
    EXPECT_EQ(read.bottomMargin, 0);

    drawing->layout = read;
    // The first area shows its km texts too: the second one lies right below it.
    drawing->layout.areas[0].axes.showXCoord = true;
    selectItem->ChoosePreselected();
    Build({WriteTrip("a.t6f", 9)});
    drawing->SetSize(1200, 800);
    drawing->ResetScales();
    std::vector<int> positions;
    for (const auto& element : drawing->GetLayer(LAYER_GRID_LINES)->GetElements())
        if (const auto texts = std::dynamic_pointer_cast<VCoordinatesTextElement>(element))
            positions.push_back(texts->GetPosition());
    EXPECT_EQ(positions,
              (std::vector<int>{VCoordinatesTextElement::insideBottom, VCoordinatesTextElement::insideBottom}));
    EXPECT_TRUE(MatchesGolden(*drawing, "newlayoutchart.png", TEXT_PICTURE));
}

// The km texts of an area hang below it only into a strip that nothing else takes: not where
// another area begins at its lower edge or lies across it, not at the foot of a page whose
// bottom margin cannot hold them (8 mm).
TEST_F(BuiltChartTest, AnAreasKmTextsStayOutOfTheAreaBelowIt)
{
    constexpr int below = VCoordinatesTextElement::belowArea;
    constexpr int inside = VCoordinatesTextElement::insideBottom;
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> areas;
        double bottomMargin;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {"adjacent areas", {{0, 50}, {50, 50}}, 10, {inside, below}},
        {"a gap between them", {{0, 40}, {50, 50}}, 10, {below, below}},
        {"the lower one starts inside the upper one", {{0, 60}, {50, 50}}, 10, {inside, below}},
        {"the lower one listed first", {{50, 50}, {0, 50}}, 10, {below, inside}},
        {"a bottom margin too small", {{0, 50}, {50, 50}}, 7.9, {inside, inside}},
        {"a bottom margin that holds them", {{0, 100}}, 8, {below}},
    };
    const VFileName trip = WriteTrip("a.t6f", 9);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        drawing->layout = VChartLayout();
        drawing->layout.bottomMargin = c.bottomMargin;
        for (const auto& [relPos, relSize] : c.areas)
        {
            VAreaLayout area = Area(L"Область " + std::to_wstring(relPos));
            area.relPos = relPos;
            area.relSize = relSize;
            area.axes.showXCoord = true;
            drawing->layout.areas.push_back(area);
        }
        selectItem->ChoosePreselected();
        Build({trip});
        std::vector<int> positions;
        for (const auto& element : drawing->GetLayer(LAYER_GRID_LINES)->GetElements())
            if (const auto texts = std::dynamic_pointer_cast<VCoordinatesTextElement>(element))
                positions.push_back(texts->GetPosition());
        EXPECT_EQ(positions, c.positions);
    }
}
