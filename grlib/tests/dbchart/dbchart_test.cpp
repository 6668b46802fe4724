// The report chart over the fixture database: its layout, the graph types and their elements,
// the legend, the grids, a query that writes, and a small chart against its goldens as PNG and,
// rasterised, as SVG written through the stream operations.

#include "grlib/dbchart/dbchart.h"
#include "grlib/dbchart/dbchartnode.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/bargraph.h"
#include "grlib/elements/dataelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/squaregraph.h"
#include "grlib/elements/stickgraph.h"
#include "grlib/elements/textgraph.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The set speeds of the fixture way: km 10 to 11 at 0 (freight 80), km 11 to 13 at 120 (80),
// km 13 to 15 at 100 (70).
const wchar_t SPEED_BARS[] = L"select start_km as x, end_km - start_km as size_x, speed1 as y, speed1 as label "
                             L"from apr_speed where apr_speed_period_id = 1001 order by start_km";
const wchar_t FREIGHT_LINE[] = L"select start_km as x, speed2 as y from apr_speed "
                               L"where apr_speed_period_id = 1001 order by start_km";
const wchar_t NO_ROWS[] = L"select 1 as x, 2 as y from rdb$database where 1 = 0";

constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t BLUE = 0x0000ffff;
constexpr std::uint32_t RED_PIXEL = 0xff0000;

// A chart on the fixture database in a transaction of the test that writes nothing and is
// rolled back at the end.
class DBChartTest : public ::testing::Test
{
protected:
    DBChartTest() : database(VAprinfoTestDatabase::Get().Connect()), transaction(std::make_shared<VIBTransaction>())
    {
        database->StartTransaction(*transaction);
    }
    ~DBChartTest() override
    {
        if (transaction->handle)
            database->Rollback(*transaction);
    }

    std::unique_ptr<VDBChart> MakeChart(const std::vector<VDBChartGraph>& graphs = {}) const
    {
        auto chart = std::make_unique<VDBChart>(database, transaction);
        for (const VDBChartGraph& graph : graphs)
            chart->AddGraph(graph);
        return chart;
    }

    // The chart of one graph, built at 800 x 600 and rendered.
    VTestPicture RenderGraph(const VDBChartGraph& graph) const
    {
        const std::unique_ptr<VDBChart> chart = MakeChart({graph});
        chart->Build(L"", 800, 600);
        return RenderPicture(*chart);
    }

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
};

} // namespace

TEST_F(DBChartTest, NeedsAConnectionAndATransaction)
{
    EXPECT_THROW(VDBChart(nullptr, transaction), std::runtime_error);
    EXPECT_THROW(VDBChart(database, nullptr), std::runtime_error);
}

TEST_F(DBChartTest, StartsWithNoGraphsAndTheGridsOff)
{
    const std::unique_ptr<VDBChart> chart = MakeChart();
    EXPECT_TRUE(chart->GetGraphs().empty());
    EXPECT_EQ(chart->GetLayerCount(), 0u);
    EXPECT_FALSE(chart->GetShowXLines());
    EXPECT_FALSE(chart->GetShowXCoordinates());
    EXPECT_FALSE(chart->GetShowYLines());
    EXPECT_FALSE(chart->GetShowYCoordinates());
}

TEST_F(DBChartTest, BuildsItsLayersAtNinetySixPixelsAnInch)
{
    const std::unique_ptr<VDBChart> chart = MakeChart();
    chart->SetResolution(300, 300);
    chart->Build(L"Заголовок", 800, 600);
    EXPECT_EQ(chart->GetWidth(), 800);
    EXPECT_EQ(chart->GetHeight(), 600);
    EXPECT_DOUBLE_EQ(chart->GetDevice()->CmToPixelsX(2.54), 96);
    EXPECT_DOUBLE_EQ(chart->GetDevice()->CmToPixelsY(2.54), 96);
    EXPECT_EQ(chart->GetLayerCount(), 5u);
    for (const wchar_t* name : {L"Background", L"Frames", L"GridLines", L"Graph", L"Legend"})
        EXPECT_EQ(chart->GetLayer(name)->GetName(), name);
    EXPECT_EQ(chart->GetLayer(L"Background")->GetElements().size(), 1u);
    // The title and the frame.
    EXPECT_EQ(chart->GetLayer(L"Frames")->GetElements().size(), 2u);
    EXPECT_TRUE(chart->GetLayer(L"GridLines")->GetElements().empty());
    EXPECT_TRUE(chart->GetLayer(L"Graph")->GetElements().empty());
    EXPECT_EQ(chart->GetLayer(L"Legend")->GetElements().size(), 1u);
}

TEST_F(DBChartTest, TitleStripAndFramedPlotAreaLieWhereThePageSizeSays)
{
    const std::unique_ptr<VDBChart> chart = MakeChart();
    chart->Build(L"Заголовок графика", 800, 600);
    const VTestPicture picture = RenderPicture(*chart);
    ASSERT_EQ(picture.GetWidth(), 800);
    ASSERT_EQ(picture.GetHeight(), 600);

    // The frame of the plot area (50, 50), 750 x 500, a pixel wide on its edges, which it covers
    // on the row and column before them: its top and bottom across a column left of the title,
    // its left and right sides across the middle row.
    EXPECT_EQ(InkedRows(picture, 100, 100), (std::vector<int>{49, 549}));
    EXPECT_EQ(InkedRows(picture, 50, 300), (std::vector<int>{49, 549}));
    EXPECT_EQ(InkedColumns(picture, 300, 300), (std::vector<int>{49, 799}));
    EXPECT_EQ(InkedColumns(picture, 50, 548), (std::vector<int>{49, 799}));
    // Nothing else below the title strip: the white background.
    EXPECT_TRUE(FindInk(picture, 0, 49, 49, 600).IsEmpty());
    EXPECT_TRUE(FindInk(picture, 50, 50, 799, 549).IsEmpty());
    EXPECT_TRUE(FindInk(picture, 0, 550, 800, 600).IsEmpty());

    // The title inside the strip (0, 0), 800 x 50, centred across it.
    const VInkBox title = FindInk(picture, 0, 0, 800, 49);
    ASSERT_FALSE(title.IsEmpty());
    EXPECT_GT(title.top, 0);
    EXPECT_LT(title.bottom, 49);
    EXPECT_NEAR((title.left + title.right) / 2.0, 400, 2);
    EXPECT_GT(title.right - title.left, 50);
}

TEST_F(DBChartTest, GridsAndTheirValuesShowWhenSwitchedOn)
{
    struct Case
    {
        bool xLines, xCoordinates, yLines, yCoordinates;
        // Ink inside the plot area, in the left margin (Y values) and below the area (X values).
        bool inside, left, below;
    };
    // The X values stand where the X lines would, also without the lines (a form may ask for
    // the values alone); the Y values only with their lines.
    const Case cases[] = {
        {false, false, false, false, false, false, false}, {false, true, false, true, false, false, true},
        {true, false, false, false, true, false, false},   {true, true, false, false, true, false, true},
        {false, false, true, false, true, false, false},   {false, false, true, true, true, true, false},
        {true, true, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<VDBChart> chart = MakeChart();
        chart->SetShowXLines(c.xLines);
        chart->SetShowXCoordinates(c.xCoordinates);
        chart->SetShowYLines(c.yLines);
        chart->SetShowYCoordinates(c.yCoordinates);
        chart->Build(L"", 400, 300);
        EXPECT_EQ(chart->GetLayer(L"GridLines")->GetElements().size(),
                  (c.xLines || c.xCoordinates ? 1u : 0u) + (c.yLines ? 1u : 0u));
        const VTestPicture picture = RenderPicture(*chart);
        const std::string what = ::testing::PrintToString(std::vector<bool>{c.xLines, c.xCoordinates, c.yLines, c.yCoordinates});
        // The frame lies on rows 49 and 249 and columns 49 and 399.
        EXPECT_EQ(!FindInk(picture, 50, 50, 399, 249).IsEmpty(), c.inside) << what;
        EXPECT_EQ(!FindInk(picture, 0, 50, 49, 249).IsEmpty(), c.left) << what;
        EXPECT_EQ(!FindInk(picture, 50, 250, 400, 300).IsEmpty(), c.below) << what;
    }
}

TEST_F(DBChartTest, EachTypeInAnyCaseMakesItsElement)
{
    struct Case
    {
        const wchar_t* type;
        std::function<bool(const VElement*)> is;
    };
    const auto bar = [](const VElement* e) { return dynamic_cast<const VBarGraph*>(e) != nullptr; };
    const auto square = [](const VElement* e) { return dynamic_cast<const VSquareGraph*>(e) != nullptr; };
    const auto text = [](const VElement* e) { return dynamic_cast<const VTextGraph*>(e) != nullptr; };
    const auto line = [](const VElement* e) { return dynamic_cast<const VLineGraph*>(e) != nullptr; };
    const auto stick = [](const VElement* e) { return dynamic_cast<const VStickGraph*>(e) != nullptr; };
    const Case cases[] = {{L"BARCHART", bar}, {L"barchart", bar}, {L"SQUARE", square}, {L"Square", square},
                          {L"XTEXT", text},   {L"xText", text},   {L"LINE", line},     {L"line", line},
                          {L"STICK", stick},  {L"stick", stick}};
    for (const Case& c : cases)
    {
        const std::unique_ptr<VDBChart> chart = MakeChart({{SPEED_BARS, c.type, L"", RED, BLUE}});
        chart->Build(L"", 400, 300);
        const auto& elements = chart->GetLayer(L"Graph")->GetElements();
        ASSERT_EQ(elements.size(), 1u) << c.type;
        EXPECT_TRUE(c.is(elements[0].get())) << c.type;
        const auto* data = dynamic_cast<const VDataElement*>(elements[0].get());
        ASSERT_NE(data, nullptr) << c.type;
        EXPECT_EQ(data->GetProvider()->GetCount(), 3u) << c.type;
    }
}

TEST_F(DBChartTest, ALowerCaseTypeIsDrawnLikeItsUpperCaseType)
{
    for (const auto& [upper, lower] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"LINE", L"line"}, {L"BARCHART", L"BarChart"}, {L"STICK", L"stick"}, {L"SQUARE", L"square"}, {L"XTEXT", L"xtext"}})
    {
        const VTestPicture expected = RenderGraph({SPEED_BARS, upper, L"Скорость", RED, BLUE});
        EXPECT_FALSE(FindInk(expected, 51, 51, 800, 550).IsEmpty()) << upper;
        EXPECT_TRUE(RenderGraph({SPEED_BARS, lower, L"Скорость", RED, BLUE}) == expected) << lower;
    }
}

TEST_F(DBChartTest, AnUnsupportedTypeStopsTheBuildAfterTheGraphsBeforeIt)
{
    for (const wchar_t* type : {L"PIE", L"", L"LINES", L"ЛИНИЯ"})
    {
        const std::unique_ptr<VDBChart> chart = MakeChart(
            {{SPEED_BARS, L"LINE", L"", RED, BLUE}, {FREIGHT_LINE, type, L"", RED, BLUE}, {SPEED_BARS, L"BARCHART", L"", RED, BLUE}});
        try
        {
            chart->Build(L"", 400, 300);
            ADD_FAILURE() << "type " << type << " was built";
        }
        catch (const std::runtime_error& e)
        {
            const std::regex form("Тип графика " + WStringToUtf8(type) + " не поддерживается \\[dbchart\\.cpp:[0-9]+\\]");
            EXPECT_TRUE(std::regex_match(e.what(), form)) << e.what();
        }
        const auto& elements = chart->GetLayer(L"Graph")->GetElements();
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_NE(dynamic_cast<const VLineGraph*>(elements[0].get()), nullptr);
    }
}

TEST_F(DBChartTest, AFailingQueryStopsTheBuildWithTheProvidersError)
{
    struct Case
    {
        const wchar_t* sql;
        // The provider's own error; else the database layer's.
        const char* providerError;
    };
    const Case cases[] = {
        {L"select from nowhere", nullptr},
        {L"crossings", nullptr},
        {L"select 1 as x from rdb$database", "Ошибка в запросе: select 1 as x from rdb$database ["},
        {L"select 'Тест' as x from rdb$database", "Ошибка в запросе: select 'Тест' as x from rdb$database ["},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<VDBChart> chart =
            MakeChart({{SPEED_BARS, L"BARCHART", L"", RED, BLUE}, {c.sql, L"LINE", L"", RED, BLUE}});
        std::string error = "no error";
        try
        {
            chart->Build(L"", 400, 300);
        }
        catch (const VException& e)
        {
            error = "database layer: " + WStringToUtf8(e.GetMessage());
        }
        catch (const std::runtime_error& e)
        {
            error = e.what();
        }
        if (c.providerError)
            EXPECT_TRUE(StartsWith(error, c.providerError)) << error;
        else
            EXPECT_TRUE(StartsWith(error, "database layer: ")) << error;
        EXPECT_EQ(chart->GetLayer(L"Graph")->GetElements().size(), 1u) << c.sql;
    }
}

TEST_F(DBChartTest, OnlyAGraphWithALegendTextAndRowsHasALegendEntry)
{
    struct Case
    {
        const wchar_t* sql;
        const wchar_t* legend;
        bool entry;
        bool labels;
    };
    // The text graph writes its labels in black: red ink is the legend's alone.
    const Case cases[] = {
        {SPEED_BARS, L"Скорость", true, true}, {SPEED_BARS, L"", false, true}, {NO_ROWS, L"Скорость", false, false}};
    for (const Case& c : cases)
    {
        const std::unique_ptr<VDBChart> chart = MakeChart({{c.sql, L"XTEXT", c.legend, RED, BLUE}});
        chart->Build(L"", 800, 600);
        const auto* element = dynamic_cast<const VDataElement*>(chart->GetLayer(L"Graph")->GetElements().at(0).get());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetProvider()->GetName(), c.legend);
        const VTestPicture picture = RenderPicture(*chart);
        const VInkBox red = FindColor(picture, RED_PIXEL);
        EXPECT_EQ(!red.IsEmpty(), c.entry) << c.legend;
        // The graph is drawn whatever its legend: its black labels, which stand on the bottom
        // edge of the area, hang below it.
        EXPECT_EQ(CountColor(picture, 0x000000, 50, 550, 800, 600) > 0, c.labels) << c.legend;
        if (c.entry)
        {
            // At the top left of the plot area.
            EXPECT_GE(red.left, 50);
            EXPECT_LT(red.right, 200);
            EXPECT_GE(red.top, 50);
            EXPECT_LT(red.bottom, 80);
        }
    }
}

// Points whose span fits no scale: at the largest one the first lies 25 pixels left of the plot
// area, in the margin, so a graph drawn without clipping to the area leaves ink there; the middle
// one lies inside the area.
TEST_F(DBChartTest, BarsAreNotClippedToThePlotAreaAndTheOtherTypesAre)
{
    const wchar_t sql[] = L"select 0 as x, 50 as y, 100 as size_x, 10 as size_y, 'A' as label from rdb$database "
                          L"union all select 10533, 55, 100, 10, 'B' from rdb$database "
                          L"union all select 21067, 60, 100, 10, 'C' from rdb$database";
    struct Case
    {
        const wchar_t* type;
        bool outside;
    };
    const Case cases[] = {{L"BARCHART", true}, {L"SQUARE", false}, {L"XTEXT", false}, {L"LINE", false}, {L"STICK", false}};
    for (const Case& c : cases)
    {
        const VTestPicture picture = RenderGraph({sql, c.type, L"", RED, RED});
        EXPECT_EQ(!FindInk(picture, 0, 52, 49, 549).IsEmpty(), c.outside) << c.type;
        EXPECT_FALSE(FindInk(picture, 51, 51, 800, 550).IsEmpty()) << c.type;
    }
}

namespace {

struct VDocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::unique_ptr<xmlDoc, VDocFree> ParseTemplate(const std::string& text)
{
    std::unique_ptr<xmlDoc, VDocFree> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8", XML_PARSE_NONET));
    if (!doc)
        throw std::runtime_error("test template does not parse: " + text);
    return doc;
}

} // namespace

// A report template's graph whose SQL writes, run as the report builder runs it, in a writable
// transaction of the builder that is committed afterwards: the database stays as it was.
TEST(DBChartWriteTest, AGraphThatWritesChangesNothingAndFails)
{
    const char* const statements[] = {
        "delete from apr_rfid",
        "update apr_rfid set name = 'X'",
        "execute block returns (x integer, y integer) as begin delete from apr_rfid; x = 1; y = 2; suspend; end",
    };
    for (const char* sql : statements)
    {
        const VMeasurementDatabase db;
        const auto transaction = std::make_shared<VIBTransaction>();
        db.GetDatabase()->StartTransaction(*transaction);
        const auto doc = ParseTemplate(std::string("<chart title=\"t\" width=\"300\" height=\"200\">"
                                                   "<graph sql=\"select 1 as x, 2 as y from rdb$database\"/>"
                                                   "<graph type=\"LINE\" sql=\"") +
                                       sql + "\"/></chart>");
        VDBChart chart(db.GetDatabase(), transaction);
        bool failed = false;
        try
        {
            BuildDBChart(chart, ReadDBChartNode(xmlDocGetRootElement(doc.get())));
        }
        catch (const VException&)
        {
            failed = true;
        }
        catch (const std::runtime_error&)
        {
            failed = true;
        }
        EXPECT_TRUE(failed) << sql;
        db.GetDatabase()->Commit(*transaction);
        EXPECT_EQ(db.Select("select id, name from apr_rfid order by id"),
                  (std::vector<std::vector<std::string>>{{"1001", "RF-1"}, {"1002", "RF-2"}}))
            << sql;
    }
}

TEST_F(DBChartTest, ANodeSetsOnlyTheSwitchesItNames)
{
    const auto doc = ParseTemplate("<chart show_x_lines=\"0\" show_y_coord=\"yes\"/>");
    const std::unique_ptr<VDBChart> chart = MakeChart();
    chart->SetShowXLines(true);
    chart->SetShowXCoordinates(true);
    chart->SetShowYLines(true);
    chart->SetShowYCoordinates(true);
    BuildDBChart(*chart, ReadDBChartNode(xmlDocGetRootElement(doc.get())));
    EXPECT_FALSE(chart->GetShowXLines());
    EXPECT_TRUE(chart->GetShowXCoordinates());
    EXPECT_TRUE(chart->GetShowYLines());
    EXPECT_FALSE(chart->GetShowYCoordinates());
    EXPECT_EQ(chart->GetWidth(), 800);
    EXPECT_EQ(chart->GetHeight(), 600);
    // The Y lines, and the X values without their lines.
    EXPECT_EQ(chart->GetLayer(L"GridLines")->GetElements().size(), 2u);
}

// The report chart of a template: the set speeds of the fixture way as bars and the freight
// speeds as a line, with their legend and both grids with their values, 400 x 300, built through
// the chart's calls and as the report builder builds it from the chart node. The graph added
// first lies on top: the line over the bars.
TEST_F(DBChartTest, ASmallReportChartMatchesItsGoldenAsPngAndAsSvg)
{
    const auto byCalls = [](VDBChart& chart) {
        chart.AddGraph({FREIGHT_LINE, L"LINE", L"Грузовые", 0xc00000ff, 0x00c000ff});
        chart.AddGraph({SPEED_BARS, L"BARCHART", L"Пассажирские", 0x000080ff, 0x8080ffff});
        chart.SetShowXLines(true);
        chart.SetShowXCoordinates(true);
        chart.SetShowYLines(true);
        chart.SetShowYCoordinates(true);
        chart.Build(L"Установленные скорости", 400, 300);
    };
    const auto byNode = [](VDBChart& chart) {
        const auto doc = ParseTemplate(
            "<report><chart title=\"Установленные скорости\" width=\"400\" height=\"300\" show_x_lines=\"1\""
            " show_x_coord=\"1\" show_y_lines=\"1\" show_y_coord=\"1\">"
            "<graph type=\"line\" legend=\"Грузовые\" color=\"0xc00000ff\" fill_color=\"0x00c000ff\" sql=\"" +
            WStringToUtf8(FREIGHT_LINE) +
            "\"/><GRAPH type=\"BarChart\" legend=\"Пассажирские\" color=\"0x000080ff\" fill_color=\"0x8080ffff\" sql=\"" +
            WStringToUtf8(SPEED_BARS) + "\"/></chart></report>");
        BuildDBChart(chart, ReadDBChartNode(xmlDocGetRootElement(doc.get())->children));
    };
    for (const auto& [how, build] : std::vector<std::pair<std::string, std::function<void(VDBChart&)>>>{
             {"calls", byCalls}, {"node", byNode}})
    {
        const std::unique_ptr<VDBChart> chart = MakeChart();
        build(*chart);
        const VScratchFolder out;
        std::ostringstream png;
        chart->SavePNGToStream(png);
        std::ostringstream svg;
        chart->SaveSVGToStream(svg);
        ASSERT_TRUE(IsPng(png.str())) << how;
        ASSERT_TRUE(IsSvg(svg.str())) << how;
        std::ofstream(out / "chart.png", std::ios::binary) << png.str();
        std::ofstream(out / "chart.svg", std::ios::binary) << svg.str();
        EXPECT_TRUE(PngMatchesGolden(out / "chart.png", "dbchart_speeds.png", TEXT_PICTURE)) << how;
        // The SVG page is 400 x 300 points, rasterised at 96 dpi.
        EXPECT_TRUE(SvgMatchesGolden(out / "chart.svg", "dbchart_speeds_96dpi.png", RASTERISED_PICTURE)) << how;
    }
}

// Pages smaller than the margins leave the plot area no room; the chart still builds and paints.
TEST_F(DBChartTest, PagesSmallerThanTheMarginsStillPaint)
{
    for (const auto& [width, height] : std::vector<std::pair<double, double>>{{1, 1}, {40, 90}, {50, 100}, {20000, 1}})
    {
        const std::unique_ptr<VDBChart> chart =
            MakeChart({{SPEED_BARS, L"BARCHART", L"Скорость", RED, BLUE}, {FREIGHT_LINE, L"LINE", L"", RED, BLUE}});
        chart->SetShowXLines(true);
        chart->SetShowXCoordinates(true);
        chart->SetShowYLines(true);
        chart->SetShowYCoordinates(true);
        chart->Build(L"Заголовок", width, height);
        const VTestPicture picture = RenderPicture(*chart);
        EXPECT_EQ(picture.GetWidth(), width);
        EXPECT_EQ(picture.GetHeight(), height);
        std::ostringstream svg;
        chart->SaveSVGToStream(svg);
        EXPECT_TRUE(IsSvg(svg.str())) << width << " x " << height;
    }
}
