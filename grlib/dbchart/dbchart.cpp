/*
 * Turns a list of SQL series into a finished drawing. Build first lays out the layers, title
 * strip, frame and grids, then gives each graph a query provider and an element that draws its
 * rows. All graphs share one pair of axes, which is scaled last, when it knows every provider. The
 * graphs and grid switches are read only inside Build, so they must be set before it.
 */
#include "grlib/dbchart/dbchart.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/bargraph.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/headerelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/squaregraph.h"
#include "grlib/elements/stickgraph.h"
#include "grlib/elements/textgraph.h"
#include "grlib/providers/querydata.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>

namespace {
constexpr double RESOLUTION = 96;
// The title strip's height and the plot area's margin on the left, top and bottom, in pixels.
constexpr double MARGIN = 50;
// Line width of the frame and of every graph, in millimetres.
constexpr double LINE_WIDTH = 0.2;
constexpr std::uint32_t BACKGROUND_COLOR = 0xffffffff;
// The text graph's labels: vertical, placed as PlaceLabel's placement 5.
constexpr int TEXT_ORIENTATION = 1;
constexpr int TEXT_PLACEMENT = 5;

// Build uses these names both to add the layers and to find them again, so a layer has to be
// spelled the same in both places.
const wchar_t BACKGROUND_LAYER[] = L"Background";
const wchar_t FRAMES_LAYER[] = L"Frames";
const wchar_t GRID_LAYER[] = L"GridLines";
const wchar_t GRAPH_LAYER[] = L"Graph";
const wchar_t LEGEND_LAYER[] = L"Legend";

std::shared_ptr<VArea> MakeArea(double x, double y, double width, double height)
{
    auto area = std::make_shared<VArea>();
    area->SetPosition(x, y);
    area->SetSize(width, height);
    return area;
}

// The element of the graph's type; null for a type of none.
std::shared_ptr<VElement> MakeGraphElement(const VDBChartGraph& graph, const std::shared_ptr<VDataProvider>& provider,
                                           const std::shared_ptr<VAxes>& axes)
{
    const auto is = [&](const wchar_t* type) { return boost::algorithm::iequals(graph.type, type); };
    if (is(L"BARCHART"))
        return std::make_shared<VBarGraph>(provider, axes, graph.color, graph.fillColor, LINE_WIDTH, 0, true);
    if (is(L"SQUARE"))
        return std::make_shared<VSquareGraph>(provider, axes, graph.color, graph.fillColor, LINE_WIDTH, CLIP_AREA, true);
    // Text takes neither of the graph's colours, so for this type color shows only in the legend
    // entry and fillColor nowhere.
    if (is(L"XTEXT"))
        return std::make_shared<VTextGraph>(provider, axes, TEXT_ORIENTATION, TEXT_PLACEMENT);
    if (is(L"LINE"))
        return std::make_shared<VLineGraph>(provider, axes, graph.color, graph.fillColor, LINE_WIDTH, CLIP_AREA);
    if (is(L"STICK"))
        return std::make_shared<VStickGraph>(provider, axes, graph.color, graph.fillColor, LINE_WIDTH, CLIP_AREA, true);
    return nullptr;
}
} // namespace

VDBChart::VDBChart(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction)
    : database(std::move(database)), transaction(std::move(transaction))
{
    // The members are tested through this-> because the parameters have the same names and are
    // already moved from: an unqualified test would see null every time.
    if (!this->database || !this->transaction)
        throw NULL_POINTER_ERROR;
}

VDBChart::~VDBChart() = default;

void VDBChart::Build(const std::wstring& title, double width, double height)
{
    SetResolution(RESOLUTION, RESOLUTION);
    SetSize(width, height);
    for (const wchar_t* layer : {BACKGROUND_LAYER, FRAMES_LAYER, GRID_LAYER, GRAPH_LAYER, LEGEND_LAYER})
        AddLayer(layer);
    GetLayer(BACKGROUND_LAYER)->AddElement(std::make_shared<VBackgroundElement>(BACKGROUND_COLOR));

    const auto header = std::make_shared<VHeaderElement>(MakeArea(0, 0, width, MARGIN), GetDevice());
    header->GetLines().push_back(title);
    GetLayer(FRAMES_LAYER)->AddElement(header);

    // On a page of 800 x 600 the plot starts at 50, 50 and measures 750 x 500: it reaches the
    // right edge of the page and leaves 50 pixels free at the bottom.
    const std::shared_ptr<VArea> plot = MakeArea(MARGIN, MARGIN, width - MARGIN, height - 2 * MARGIN);
    const auto axes = std::make_shared<VAxes>(plot, GetDevice());
    GetLayer(FRAMES_LAYER)->AddElement(std::make_shared<VAreaFrameElement>(plot, GetDevice(), LINE_WIDTH, FRAME_ALL));
    const auto legend = std::make_shared<VLegendElement>(axes, false);
    GetLayer(LEGEND_LAYER)->AddElement(legend);
    // Unlike the X side, Y values appear only together with the Y lines: showYCoordinates without
    // showYLines draws nothing.
    if (showYLines)
        GetLayer(GRID_LAYER)->AddElement(std::make_shared<VGridLinesYElement>(axes, showYCoordinates, -1));
    // The X values are drawn where the X lines would stand, with the lines or without them.
    if (showXLines || showXCoordinates)
        GetLayer(GRID_LAYER)->AddElement(std::make_shared<VGridLinesXElement>(axes, showXCoordinates, showXLines));

    for (const VDBChartGraph& graph : graphs)
    {
        const auto provider = std::make_shared<VQueryData>(
            database, transaction, graph.sql, graph.parameters,
            queriesInTransaction ? VQueryData::VRun::InTransaction : VQueryData::VRun::OwnReadCommitted);
        const std::shared_ptr<VElement> element = MakeGraphElement(graph, provider, axes);
        // Tested before anything of this graph joins a layer, the legend or the axes, so a graph
        // of an unknown type leaves nothing in the chart.
        if (!element)
            throw RUNTIME_ERROR(
                (boost::format("Тип графика %1% не поддерживается") % WStringToUtf8(graph.type)).str());
        GetLayer(GRAPH_LAYER)->AddElement(element);
        if (!graph.legend.empty())
        {
            // The provider gets its name only here, so one without legend text stays unnamed. The
            // entry takes the line colour, not the fill.
            provider->SetName(graph.legend);
            legend->AddEntry(provider, graph.color);
        }
        axes->AddDataProvider(provider);
    }
    // Scaling waits for the end of the loop; done inside it, the range would fit only the graphs
    // added so far.
    axes->AutoScaleX();
    axes->AutoScaleY();
}
