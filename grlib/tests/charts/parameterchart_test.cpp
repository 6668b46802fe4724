// A whole trip chart as the chart window shows it: two parameters of a synthetic trip under their
// value grids and the kilometre posts, a kilometre strip with its texts, frames, legends, the page
// number and the cursor at a pointer sent through the drawing; drawn to the buffer and saved as
// PNG, PDF and SVG.

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/coordinatesgridelement.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/mousecrosselement.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tests/providers/tripdataset.h"

#include "baselib/math/interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t LEVEL_COLOR = 0x0000c0ff;
constexpr std::uint32_t WIDTH_COLOR = 0x008000ff;
constexpr std::uint32_t FLAGGED_COLOR = 0xff0000ff;
// Where the cursor stands: over the gauge area.
constexpr double POINTER_X = 430;
constexpr double POINTER_Y = 330;

std::shared_ptr<VArea> MakeArea(double x, double y, double w, double h)
{
    auto area = std::make_shared<VArea>();
    area->SetPosition(x, y);
    area->SetSize(w, h);
    return area;
}

// A 3 km trip (from 100 km, a curve over 1000 to 1600 m, a level and a gauge defect, corrupt
// stretches of both) on an 800 x 600 page: the level over 20 to 240 px, the gauge over 260 to
// 480 px, the kilometre strip over 500 to 540 px, all 700 px wide from 60 px.
class VParameterChartTest : public VTripDataSetTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(3000, 1);
        spec.aprinfoBlocks = {10};
        spec.kmPickets = true;
        ASSERT_NO_FATAL_FAILURE(Open(spec));

        drawing.SetSize(800, 600);
        for (const wchar_t* name : {L"Background", L"Grid", L"Graph", L"Frames", L"Dynamic"})
            drawing.AddLayer(name);
        drawing.AddEventHandler(EVENT_MOUSE_MOVE, mouse);
        Add(L"Background", std::make_shared<VBackgroundElement>(0xffffffff));

        ASSERT_TRUE(dataSet->Load(ABS_COORD));
        const auto& coords = dataSet->GetAbsCoord();
        first = coords.GetItem(0);
        last = coords.GetItem(coords.GetCount() - 1);
        kilometres = std::make_shared<VCoordinatesData>(dataSet->GetAprinfo(), VInterval(first, last, true, true));

        level = AddGraphArea(MakeArea(60, 20, 700, 220), LEVEL, L"Уровень", LEVEL_COLOR);
        width = AddGraphArea(MakeArea(60, 260, 700, 220), WIDTH, L"Шаблон", WIDTH_COLOR);
        cross = std::make_shared<VMouseCrossElement>(width.axes, mouse);
        Add(L"Dynamic", cross);

        auto strip = MakeArea(60, 500, 700, 40);
        stripAxes = FitAxes(strip, -1, 1);
        Add(L"Grid", std::make_shared<VCoordinatesGridElement>(kilometres, stripAxes));
        Add(L"Grid", std::make_shared<VCoordinatesTextElement>(kilometres, stripAxes, 0));
        Add(L"Frames", std::make_shared<VAreaFrameElement>(strip, drawing.GetDevice(), 0.2, FRAME_ALL));

        Add(L"Frames", std::make_shared<VPageNumberElement>(MakeArea(0, 0, 790, 590), drawing.GetDevice(),
                                                            std::make_shared<std::uint64_t>(1)));

        VMouseEvent motion(EVENT_MOUSE_MOVE, POINTER_X, POINTER_Y);
        ASSERT_TRUE(drawing.ProcessEvent(motion));
    }

    struct VGraphArea
    {
        std::shared_ptr<VParameterData> data;
        std::shared_ptr<VAxes> axes;
    };

    std::shared_ptr<VAxes> FitAxes(const std::shared_ptr<VArea>& area, double minY, double maxY)
    {
        auto axes = std::make_shared<VAxes>(area, drawing.GetDevice());
        axes->FitScaleX(first, last);
        axes->FitScaleY(minY, maxY);
        return axes;
    }

    VGraphArea AddGraphArea(const std::shared_ptr<VArea>& area, std::int32_t code, const std::wstring& name,
                            std::uint32_t color)
    {
        auto data = std::make_shared<VParameterData>(dataSet, code);
        data->SetName(name);
        auto axes = FitAxes(area, data->GetMinY(), data->GetMaxY());
        Add(L"Grid", std::make_shared<VGridLinesYElement>(axes, true, -1));
        Add(L"Grid", std::make_shared<VCoordinatesGridElement>(kilometres, axes));
        Add(L"Graph", std::make_shared<VLineGraph>(data, axes, color, FLAGGED_COLOR, 1, CLIP_AREA));
        Add(L"Frames", std::make_shared<VAreaFrameElement>(area, drawing.GetDevice(), 0.2, FRAME_ALL));
        auto legend = std::make_shared<VLegendElement>(axes, false);
        legend->AddEntry(data, color);
        Add(L"Frames", legend);
        return {data, axes};
    }

    void Add(const wchar_t* layer, const std::shared_ptr<VElement>& element)
    {
        drawing.GetLayer(layer)->AddElement(element);
    }

    // The page pixel that a line through a data point of an axes fills: the axes answer whole
    // pixels, and a line of at most a pixel on the boundary before pixel n fills pixel n - 1.
    static int PageX(const VAxes& axes, double x)
    {
        return static_cast<int>(std::lround(axes.GetArea()->GetLeft() + axes.XToPixel(x))) - 1;
    }
    static int PageY(const VAxes& axes, double y)
    {
        return static_cast<int>(std::lround(axes.GetArea()->GetTop() + axes.YToPixel(y))) - 1;
    }

    VDrawing drawing;
    std::shared_ptr<VMousePositionData> mouse = std::make_shared<VMousePositionData>();
    std::shared_ptr<VCoordinatesData> kilometres;
    VGraphArea level;
    VGraphArea width;
    std::shared_ptr<VAxes> stripAxes;
    std::shared_ptr<VMouseCrossElement> cross;
    double first = 0;
    double last = 0;
};

// The frame of the highest value of a parameter over the trip.
std::size_t HighestFrame(const VParameter& parameter)
{
    std::size_t highest = 0;
    for (std::size_t i = 1; i < parameter.GetCount(); ++i)
        if (parameter.GetItem(i) > parameter.GetItem(highest))
            highest = i;
    return highest;
}

constexpr std::uint32_t WHITE = 0xffffff;
constexpr std::uint32_t BLACK = 0x000000;
// Black at a quarter over white: the value grid.
constexpr std::uint32_t GRID_GREY = 0xbfbfbf;
constexpr std::uint32_t CURSOR_GREY = 0x808080;

bool RowHas(const VTestPicture& picture, int y, int fromX, int toX, std::uint32_t color)
{
    for (int x = fromX; x <= toX; ++x)
        if (picture.At(x, y) == color)
            return true;
    return false;
}

bool ColumnHas(const VTestPicture& picture, int x, int fromY, int toY, std::uint32_t color)
{
    for (int y = fromY; y <= toY; ++y)
        if (picture.At(x, y) == color)
            return true;
    return false;
}

} // namespace

TEST_F(VParameterChartTest, TheBufferMatchesItsGoldenWithPointsAtTheirCoordinatesAndValues)
{
    const VTestPicture picture = RenderPicture(drawing);

    // The value grid of the level at 20 mm: a dashed row left of the trip, clear rows beside it.
    const int grid20 = PageY(*level.axes, 20);
    EXPECT_TRUE(RowHas(picture, grid20, 62, 120, GRID_GREY));
    EXPECT_FALSE(RowHas(picture, grid20 - 2, 62, 120, GRID_GREY));
    EXPECT_FALSE(RowHas(picture, grid20 + 2, 62, 120, GRID_GREY));

    // The kilometre strip: solid lines where the first kilometre starts (100 000 m) and the last
    // ends, a dashed line at 101 000 m; nothing black beside them below the numbers.
    for (const double x : {100000.0, 103000.0})
    {
        const int column = PageX(*stripAxes, x);
        for (int y = 501; y < 538; ++y)
            EXPECT_EQ(picture.At(column, y), BLACK) << x << " " << y;
        EXPECT_FALSE(ColumnHas(picture, column - 1, 515, 538, BLACK)) << x;
    }
    const int km102 = PageX(*stripAxes, 101000);
    EXPECT_TRUE(ColumnHas(picture, km102, 501, 538, BLACK));
    EXPECT_TRUE(ColumnHas(picture, km102, 501, 538, WHITE));
    EXPECT_FALSE(ColumnHas(picture, km102 - 1, 501, 538, BLACK));
    EXPECT_FALSE(ColumnHas(picture, km102 + 1, 515, 538, BLACK));
    // The same kilometre line in the graph areas, in the same column.
    EXPECT_TRUE(ColumnHas(picture, km102, 21, 238, BLACK));
    EXPECT_TRUE(ColumnHas(picture, km102, 261, 478, BLACK));

    // The gauge's highest frame (its defect) is the top of the green line, at that frame's
    // coordinate and value: the line ends on the boundary above the point's row.
    const std::size_t peak = HighestFrame(dataSet->GetParameter(WIDTH));
    const int peakX = PageX(*width.axes, dataSet->GetAbsCoord().GetItem(peak));
    const int peakY = PageY(*width.axes, dataSet->GetParameter(WIDTH).GetItem(peak));
    // Right of the legend, which is written in the line's colour.
    int topY = 261;
    while (topY < 479 && !RowHas(picture, topY, 120, 758, WIDTH_COLOR >> 8))
        ++topY;
    EXPECT_EQ(topY, peakY + 1);
    EXPECT_EQ(picture.At(peakX, topY), WIDTH_COLOR >> 8);
    EXPECT_FALSE(RowHas(picture, topY, 120, peakX - 3, WIDTH_COLOR >> 8));
    EXPECT_FALSE(RowHas(picture, topY, peakX + 3, 758, WIDTH_COLOR >> 8));

    // The level's corrupt stretch (from 102 400 m) in the flagged colour, at its coordinate.
    const int corrupt = PageX(*level.axes, 102401);
    EXPECT_TRUE(ColumnHas(picture, corrupt, 21, 238, FLAGGED_COLOR >> 8));
    EXPECT_FALSE(ColumnHas(picture, PageX(*level.axes, 102300), 21, 238, FLAGGED_COLOR >> 8));

    // The cursor's cross through the pointer, over the gauge area only.
    const int pointerX = static_cast<int>(POINTER_X), pointerY = static_cast<int>(POINTER_Y);
    for (int y : {262, 400, 477})
        EXPECT_EQ(picture.At(pointerX - 1, y), CURSOR_GREY) << y;
    for (int x : {62, 100, 700})
        EXPECT_EQ(picture.At(x, pointerY - 1), CURSOR_GREY) << x;
    EXPECT_FALSE(ColumnHas(picture, pointerX - 1, 21, 238, CURSOR_GREY));
    EXPECT_FALSE(RowHas(picture, pointerY - 1, 0, 58, CURSOR_GREY));

    EXPECT_TRUE(MatchesGolden(picture, "parameterchart.png", TEXT_PICTURE));
}

TEST_F(VParameterChartTest, SavedPngPdfAndSvgMatchTheirGoldens)
{
    const VScratchFolder out;
    drawing.SavePNG((out / "chart.png").string());
    drawing.SavePDF((out / "chart.pdf").string());
    drawing.SaveSVG((out / "chart.svg").string());
    // The saved picture is smoothed, unlike the window's buffer.
    EXPECT_TRUE(PngMatchesGolden(out / "chart.png", "parameterchart_saved.png", TEXT_PICTURE));
    EXPECT_TRUE(PdfPageMatchesGolden(out / "chart.pdf", 1, "parameterchart_96dpi.png", RASTERISED_PICTURE));
    EXPECT_TRUE(SvgMatchesGolden(out / "chart.svg", "parameterchart_96dpi.png", RASTERISED_PICTURE));
}

TEST_F(VParameterChartTest, ThePdfHoldsTheLegendsKilometresPageAndCursorPosition)
{
    const VScratchFolder out;
    drawing.SavePDF((out / "chart.pdf").string());
    const std::wstring text = ReadPdfText(out / "chart.pdf", 1);

    // What the cross writes: the data position under the pointer of the gauge axes.
    const double dataX = width.axes->PixelToX(POINTER_X - 60);
    const double dataY = width.axes->PixelToY(POINTER_Y - 260);
    EXPECT_DOUBLE_EQ(cross->GetCursorDataX(), dataX);
    EXPECT_DOUBLE_EQ(cross->GetCursorDataY(), dataY);
    wchar_t position[64];
    std::swprintf(position, std::size(position), L"%0.2f:%0.2f", dataX, dataY);

    for (const std::wstring& expected : {std::wstring(L"Уровень"), std::wstring(L"Шаблон"), std::wstring(L"101"),
                                         std::wstring(L"102"), std::wstring(L"103"), std::wstring(L"Л: 1"),
                                         std::wstring(L"100.0"), std::wstring(L"1520.0"), std::wstring(position)})
        EXPECT_NE(text.find(expected), std::wstring::npos) << WStringToUtf8(expected) << " in " << WStringToUtf8(text);
}
