// The build of a parameter chart from its description: the drawing-wide objects and actions, every
// area with its axes, decorations, graphs and tools, the X scale and the page header.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "grlib/actions/activateaction.h"
#include "grlib/actions/changefontsize.h"
#include "grlib/actions/copyparametersaction.h"
#include "grlib/actions/gotomapaction.h"
#include "grlib/actions/keycodes.h"
#include "grlib/actions/savechangesaction.h"
#include "grlib/actions/savedataaction.h"
#include "grlib/actions/setlayervisible.h"
#include "grlib/actions/zoomaction.h"
#include "grlib/axes/axes.h"
#include "grlib/axes/scalelist.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/coordinatesgridelement.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/kmelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/mousecrosselement.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/elements/scaleelement.h"
#include "grlib/elements/selectionelement.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/elements/trackcoordelement.h"
#include "grlib/elements/trackvalueelement.h"
#include "grlib/paramdrawing/toolbaricons.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/providers/ravideoudpnotify.h"
#include "t6flib/files/filename.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace {

// A step of the text size, cm.
constexpr double FONT_SIZE_STEP = 0.025;
// How far inside the chart's X range the graphs' data end, metres.
constexpr double GRAPH_X_INSET = 50;
// The text mode of the km texts: the km number and the picket marks.
constexpr int KM_TEXT_MODE = 5;
// The height the km ticks and texts take below an area, mm.
constexpr double KM_TEXT_HEIGHT = 8;
// The grid line values stand inside the area.
constexpr int GRID_LABEL_SIDE = -1;
constexpr std::uint32_t OPAQUE_WHITE = 0xffffffff;

// Whether the strip below the area is free for its km texts: no other area of the layout lies
// across the area's lower edge, and an area at the foot of the page has a bottom margin that holds
// the texts.
bool HasRoomBelow(const VAreaLayout& entry, const VChartLayout& layout)
{
    const std::uint64_t end = std::uint64_t{entry.relPos} + entry.relSize;
    if (end >= 100)
        return layout.bottomMargin >= KM_TEXT_HEIGHT;
    return std::none_of(layout.areas.begin(), layout.areas.end(), [&](const VAreaLayout& other) {
        return &other != &entry && other.relPos <= end && end < std::uint64_t{other.relPos} + other.relSize;
    });
}

std::wstring Format(const wchar_t* format, const std::wstring& value)
{
    return (boost::wformat(format) % value).str();
}

// The same data set for the elements that keep it under a standard pointer; the boost pointer
// held inside keeps it alive.
std::shared_ptr<VDataSet> ShareDataSet(const boost::shared_ptr<VDataSet>& dataSet)
{
    return std::shared_ptr<VDataSet>(dataSet.get(), [dataSet](VDataSet*) {});
}

std::shared_ptr<VAction> WithHotkeys(std::shared_ptr<VAction> action, std::initializer_list<VHotKey> keys)
{
    for (const VHotKey& key : keys)
        action->AddHotkey(key);
    return action;
}

// Runs one entry of the description; a failure is logged and ends that entry alone. The user's
// cancelling is neither kind and leaves the build.
template <typename Step> void Guarded(Step&& step)
{
    try
    {
        step();
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.what();
    }
}

} // namespace

void VParameterDrawing::Build(const std::vector<VFileName>& files, std::shared_ptr<VIBDatabase> db,
                              const VWaySectionEntry& entry)
{
    ClearLayers();
    ClearAxes();
    dataSets.clear();
    activeDataSet.reset();
    referenceDataSet.reset();
    CreateLayers();

    pageInfo = std::make_shared<VPageInfo>();
    selection = std::make_shared<VSelectionInfo>();
    selection->SetActive(false);
    AddShiftActivation(*this, selection, VShiftBinding::ACTIVE_WHILE_HELD);

    headerArea = std::make_shared<VArea>();
    footerArea = std::make_shared<VArea>();
    GetLayer(LAYER_BACKGROUND)->AddElement(std::make_shared<VBackgroundElement>(OPAQUE_WHITE));
    GetLayer(LAYER_PAGE_NUMBERS)
        ->AddElement(std::make_shared<VPageNumberElement>(footerArea, GetDevice(), SharePageNumber(pageInfo)));

    LoadDataSets(files, std::move(db), entry);
    coordinates = std::make_shared<VCoordinatesData>(*aprinfo, VInterval::All());

    const auto larger = WithHotkeys(std::make_shared<VChangeFontSize>(FONT_SIZE_STEP, L"Увеличить размер шрифта"),
                                    {VHotKey(PLUS_KEY, false, true, false), VHotKey(EQUALS_KEY, false, true, false),
                                     VHotKey(NUMPAD_ADD_KEY, false, true, false)});
    const auto smaller = WithHotkeys(std::make_shared<VChangeFontSize>(-FONT_SIZE_STEP, L"Уменьшить размер шрифта"),
                                     {VHotKey(MINUS_KEY, false, true, false),
                                      VHotKey(NUMPAD_SUBTRACT_KEY, false, true, false)});
    AddEventHandler(EVENT_KEY_DOWN, larger);
    AddEventHandler(EVENT_KEY_DOWN, smaller);

    for (const auto& dataSet : dataSets)
        AddAction(std::make_shared<VCopyParametersAction>(
            dataSet, selection, saveFileDialog,
            Format(L"Копировать параметры в новый файл [%s]", dataSet->GetFileName().GetName())));
    AddToolbarAction(std::make_shared<VSaveChangesAction>(dataSets, database, transaction, L"Сохранить изменения"),
                     SAVE_ICON);
    AddToolbarAction(std::make_shared<VSetLayerVisible>(GetLayer(LAYER_DYNAMIC), L"Показать/скрыть визир"),
                     CURSOR_ICON);

    for (const VAreaLayout& area : layout.areas)
        BuildArea(area);

    double scale = 0;
    try
    {
        scale = WStringToDouble(layout.scaleX);
    }
    catch (const boost::bad_lexical_cast&)
    {
        throw VSimpleException(L"Неверный масштаб по оси X", layout.scaleX, V_SOURCE);
    }
    SetScaleX(scale);
    SetOriginValueX(GetMinX());

    AddToolbarAction(std::make_shared<VSetScaleX>(axes, VScaleList(X_SCALES), selectItemDialog,
                                                  L"Масштаб по оси X"),
                     SCALE_ICON);
    const auto zoomIn = WithHotkeys(std::make_shared<VZoomInXAction>(axes, L"Уменьшить масштаб по оси X"),
                                    {VHotKey(PLUS_KEY, false, false, false), VHotKey(EQUALS_KEY, false, false, false),
                                     VHotKey(NUMPAD_ADD_KEY, false, false, false)});
    AddEventHandler(EVENT_KEY_DOWN, zoomIn);
    AddToolbarAction(zoomIn, ZOOM_IN_ICON);
    const auto zoomOut = WithHotkeys(
        std::make_shared<VZoomOutXAction>(axes, L"Увеличить масштаб по оси X"),
        {VHotKey(MINUS_KEY, false, false, false), VHotKey(NUMPAD_SUBTRACT_KEY, false, false, false)});
    AddEventHandler(EVENT_KEY_DOWN, zoomOut);
    AddToolbarAction(zoomOut, ZOOM_OUT_ICON);

    CreateHeader();
}

void VParameterDrawing::BuildArea(const VAreaLayout& entry)
{
    const auto area = CreateArea(VAreaLayout(entry));
    const VAxesLayout& axesEntry = entry.axes;
    VAxesBuildState state;
    state.axes = CreateAxes(VAxesLayout(axesEntry), area);

    state.legend = std::make_shared<VLegendElement>(state.axes, axesEntry.showYLegend);
    GetLayer(LAYER_LEGEND)->AddElement(state.legend);
    const auto gridLayer = GetLayer(LAYER_GRID_LINES);
    if (axesEntry.showXLines)
        gridLayer->AddElement(std::make_shared<VCoordinatesGridElement>(coordinates, state.axes));
    if (axesEntry.showXCoord)
    {
        // The km texts hang below their area where nothing else stands there; an area with
        // another right below it, or at the foot of the page without a margin to take them, keeps
        // them inside along its bottom edge, so that they never cover the next area's legend.
        const bool atFoot = !HasRoomBelow(entry, layout);
        gridLayer->AddElement(std::make_shared<VCoordinatesTextElement>(
            coordinates, state.axes, atFoot ? VCoordinatesTextElement::insideBottom : KM_TEXT_MODE));
        gridLayer->AddElement(std::make_shared<VPreviousKmElement>(state.axes, coordinates, atFoot));
    }
    if (axesEntry.showYLines)
        gridLayer->AddElement(
            std::make_shared<VGridLinesYElement>(state.axes, axesEntry.showYCoord, GRID_LABEL_SIDE));
    if (axesEntry.showXScale || axesEntry.showYScale)
        GetLayer(LAYER_LEGEND)
            ->AddElement(std::make_shared<VScaleElement>(state.axes, axesEntry.showXScale, axesEntry.showYScale));

    state.mousePosition = std::make_shared<VMousePositionData>();
    AddEventHandler(EVENT_MOUSE_MOVE, state.mousePosition);
    const auto dynamicLayer = GetLayer(LAYER_DYNAMIC);
    if (axesEntry.showLocator)
        dynamicLayer->AddElement(std::make_shared<VMouseCrossElement>(state.axes, state.mousePosition));
    state.trackValue = std::make_shared<VTrackValueElement>(state.axes, state.mousePosition);
    dynamicLayer->AddElement(state.trackValue);

    if (axesEntry.showXCoord)
        if (const auto active = GetActiveDataSet())
        {
            const auto readOut =
                std::make_shared<VTrackCoordElement>(state.axes, state.mousePosition, ShareDataSet(active));
            dynamicLayer->AddElement(readOut);
            AddEventHandler(EVENT_MOUSE_MOVE, readOut);
            AddEventHandler(EVENT_MOUSE_MOVE, std::make_shared<VRAVideoUDPNotify>(active, state.axes, axesEntry.name));
        }

    const auto selecting = std::make_shared<VSelectionElement>(state.axes, selection);
    GetLayer(LAYER_SELECTING)->AddElement(selecting);
    for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
        AddEventHandler(type, selecting);

    if (const auto active = GetActiveDataSet())
        AddAxesAction(std::make_shared<VGoToMapAction>(state.axes, active, state.mousePosition, webView), state.axes);

    for (const VGraphLayout& graph : axesEntry.graphs)
        Guarded([&] { BuildGraph(graph, state); });
    for (const VToolLayout& tool : axesEntry.tools)
        Guarded([&] {
            // Without a trip there is nothing to edit: the tool is left out silently.
            if (GetActiveDataSet())
                CreateTool(tool, state);
        });

    ApplyScalesY(axesEntry, state.axes);
}

void VParameterDrawing::BuildGraph(const VGraphLayout& entry, const VAxesBuildState& state)
{
    VGraphLayout graph(entry);
    graph.RewindColors();
    const auto providers = CreateDataProviders(state.axes, graph);
    const VInterval range(GetMinX() + GRAPH_X_INSET, GetMaxX() - GRAPH_X_INSET, true, true);
    for (const auto& provider : providers)
    {
        state.axes->AddDataProvider(provider);
        provider->SetXRange(range);
        GetLayer(LAYER_GRAPH)->AddElement(CreateGraphElement(provider, state.axes, graph));
        if (graph.showLegend)
            state.legend->AddEntry(provider, graph.GetColors().GetCurrent());
        if (provider->CanSaveCSV())
            AddAxesAction(std::make_shared<VSaveDataAsCSVAction>(provider, selection, saveFileDialog,
                                                                 Format(L"Сохранить в CSV [%s]", graph.name)),
                          state.axes);
        if (provider->CanSaveSpectrum())
            AddAxesAction(std::make_shared<VSaveSpectreAsCSVAction>(
                              provider, selection, saveFileDialog, Format(L"Сохранить спектр в CSV [%s]", graph.name)),
                          state.axes);
        if (provider->CanSaveStatistics())
            AddAxesAction(std::make_shared<VSaveDataStatisticAction>(provider, selection, saveFileDialog,
                                                                     Format(L"Сохранить статистику [%s]", graph.name)),
                          state.axes);
        if (graph.trackMouse)
            state.trackValue->AddEntry(provider, graph.GetColors().GetCurrent());
        graph.NextColors();
    }
}
