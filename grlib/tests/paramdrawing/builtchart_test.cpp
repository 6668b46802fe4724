#include "grlib/paramdrawing/parameterdrawing.h"

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/paramdrawing/builtdrawing.h"

#include <gtest/gtest.h>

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
