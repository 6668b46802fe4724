/*
 * Builds whole charts from a description and test trips, then checks layers and elements, event
 * handlers, actions, colours, ranges, scales, log lines and database changes. A test fills the
 * layout and sets the answer of the selection dialog before it builds, because the build uses
 * both. Small helpers turn hot keys, actions and log records into text or typed lists, so that
 * content and order are compared in one expectation. Later fixtures add a UDP listener, a copy of
 * the database with its own connections, or a second chart whose picture is compared with the
 * first.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/synthetic/synthetictrip.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/actions/action.h"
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
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/coordinatesgridelement.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/dataelement.h"
#include "grlib/elements/datasetselement.h"
#include "grlib/elements/graphheaderelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/kmelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/mousecrosselement.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/elements/scaleelement.h"
#include "grlib/elements/selectionelement.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/elements/trackcoordelement.h"
#include "grlib/elements/trackvalueelement.h"
#include "grlib/paramdrawing/toolbaricons.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/providers/ravideoudpnotify.h"
#include "grlib/tests/actions/stationnetwork.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/paramdrawing/builtdrawing.h"
#include "grlib/tests/providers/udpviewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A hot key as its modifiers and its character, or its code for a key beyond the printable ones.
std::wstring KeyText(const VHotKey& key)
{
    // The modifiers come in the fixed order Alt, Ctrl, Shift, so equal keys give equal texts. The
    // plus key with Ctrl reads "Ctrl++", while code 388 lies outside 33 to 126 and is written as
    // the number; so is a space, as "32".
    std::wstring text;
    text += key.IsAlt() ? L"Alt+" : L"";
    text += key.IsCtrl() ? L"Ctrl+" : L"";
    text += key.IsShift() ? L"Shift+" : L"";
    const std::int32_t code = key.GetKey();
    return text + (code > 32 && code < 127 ? std::wstring(1, static_cast<wchar_t>(code)) : std::to_wstring(code));
}

// An action as one line: name, hot keys, icon.
std::wstring Describe(const VAction& action)
{
    // An action without a name gives a text that starts with a blank, as in " [306]". Icons are
    // matched by the address of their picture, so an action shows an icon name just when it holds
    // the very array from the table.
    std::wstring text = action.GetName();
    for (const VHotKey& key : action.GetHotkeys())
        text += L" [" + KeyText(key) + L"]";
    for (const VToolbarIcon& icon : TOOLBAR_ICONS)
        if (icon.picture == action.GetIcon())
            text += L" <" + Utf8ToWString(icon.name) + L">";
    return text;
}

// Keeps the order of the actions, which lets ElementsAre check order and content together.
std::vector<std::wstring> Describe(const std::vector<std::shared_ptr<VAction>>& actions)
{
    std::vector<std::wstring> lines;
    for (const auto& action : actions)
        lines.push_back(Describe(*action));
    return lines;
}

// Filters the recorded registrations first by event type and then by a dynamic cast to T, keeping
// the order of registration. With VAction as T it finds handlers of classes derived from it as
// well, so the selection's own actions show up beside the font and zoom ones.
template <typename T> std::vector<std::shared_ptr<T>> HandlersOf(const VBuiltDrawing& drawing, int type)
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto& registration : drawing.registered)
        if (registration.type == type)
            if (auto handler = std::dynamic_pointer_cast<T>(registration.handler))
                found.push_back(handler);
    return found;
}

// The providers of the graph elements of the layer, in their order.
std::vector<std::shared_ptr<VDataProvider>> GraphProviders(const VParameterDrawing& drawing)
{
    // Elements of the layer that are not data elements are skipped, so the size of the result can
    // be smaller than the element count of the layer.
    std::vector<std::shared_ptr<VDataProvider>> providers;
    for (const auto& element : drawing.GetLayer(LAYER_GRAPH)->GetElements())
        if (const auto data = std::dynamic_pointer_cast<VDataElement>(element))
            providers.push_back(data->GetProvider());
    return providers;
}

// The error-level log lines written since the mark (LogMark).
std::vector<std::wstring> ErrorsSince(std::size_t mark)
{
    // The log is one instance shared by the whole process, so lines of earlier tests may still be
    // in it; starting at the mark leaves them out.
    std::vector<std::wstring> lines;
    const VLog& log = VLog::Instance();
    for (std::size_t i = mark; i < log.GetRecordCount(); ++i)
        if (log.GetRecord(i).GetLevel() == LOG_LEVEL_ERROR)
            lines.push_back(log.GetRecord(i).GetText());
    return lines;
}

class ParameterDrawingBuildTest : public VBuildTest
{
};

} // namespace

// Sets the baseline for the other tests: what a drawing holds before an area adds to it. The three
// layers with elements and the six empty ones checked in the loop make up the nine layers.
TEST_F(ParameterDrawingBuildTest, ADescriptionWithoutAreasGivesTheDrawingWideObjectsAndNoAxes)
{
    Build();

    ASSERT_EQ(drawing->GetLayerCount(), 9u);
    EXPECT_TRUE(drawing->GetAxes().empty());
    EXPECT_EQ(drawing->ElementCount(LAYER_BACKGROUND), 1u);
    EXPECT_TRUE(FindElement<VBackgroundElement>(*drawing, LAYER_BACKGROUND));
    EXPECT_EQ(drawing->ElementCount(LAYER_PAGE_NUMBERS), 1u);
    EXPECT_TRUE(FindElement<VPageNumberElement>(*drawing, LAYER_PAGE_NUMBERS));
    // The page header: the chart's title and its trips.
    EXPECT_TRUE(FindElement<VGraphHeaderElement>(*drawing, LAYER_GRID_LINES));
    EXPECT_TRUE(FindElement<VDataSetsElement>(*drawing, LAYER_GRID_LINES));
    for (const auto& layer : {LAYER_FRAMES, LAYER_LEGEND, LAYER_GRAPH, LAYER_ACTIVE, LAYER_DYNAMIC, LAYER_SELECTING})
        EXPECT_EQ(drawing->ElementCount(layer), 0u) << WStringToUtf8(layer);

    ASSERT_TRUE(drawing->GetPageInfo());
    EXPECT_EQ(drawing->GetPageInfo()->pageNumber, 0u);
    ASSERT_TRUE(drawing->GetSelection());
    EXPECT_FALSE(drawing->GetSelection()->IsActive());
    ASSERT_TRUE(drawing->GetHeaderArea());
    ASSERT_TRUE(drawing->GetFooterArea());
    EXPECT_NE(drawing->GetHeaderArea(), drawing->GetFooterArea());
    EXPECT_TRUE(drawing->GetCoordinates());

    // The font size and selection actions do not appear in either list; they are reachable by
    // their keys alone, which the next test checks.
    EXPECT_THAT(Describe(drawing->DrawingActions()), IsEmpty());
    EXPECT_THAT(Describe(drawing->ToolbarActions()),
                ElementsAre(L"Сохранить изменения <save>", L"Показать/скрыть визир <cursor>",
                            L"Масштаб по оси X <scale>", L"Уменьшить масштаб по оси X [+] [=] [388] <zoom in>",
                            L"Увеличить масштаб по оси X [-] [390] <zoom out>"));
    // A smaller scale value means a closer view, so the action named for reducing the scale is the
    // zoom in action, with the plus key and the zoom in icon.
    EXPECT_TRUE(std::dynamic_pointer_cast<VSaveChangesAction>(drawing->ToolbarActions()[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VSetLayerVisible>(drawing->ToolbarActions()[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VSetScaleX>(drawing->ToolbarActions()[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VZoomInXAction>(drawing->ToolbarActions()[3]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VZoomOutXAction>(drawing->ToolbarActions()[4]));
}

// Checks the registrations by type and order, then sends real events through the drawing to show
// that they take effect.
TEST_F(ParameterDrawingBuildTest, TheKeysOfTheDrawingAreRegisteredForTheirKeyEvents)
{
    Build();

    // These lists hold the actions alone; handlers of other kinds registered for the same event
    // type are dropped by the cast.
    std::vector<std::wstring> pressed;
    for (const auto& action : HandlersOf<VAction>(*drawing, EVENT_KEY_DOWN))
        pressed.push_back(Describe(*action));
    std::vector<std::wstring> released;
    for (const auto& action : HandlersOf<VAction>(*drawing, EVENT_KEY_UP))
        released.push_back(Describe(*action));
    // The selection takes the mouse while Shift is held; the text size steps by the Ctrl keys.
    EXPECT_THAT(pressed, ElementsAre(L" [Shift+306]", L"Увеличить размер шрифта [Ctrl++] [Ctrl+=] [Ctrl+388]",
                                     L"Уменьшить размер шрифта [Ctrl+-] [Ctrl+390]",
                                     L"Уменьшить масштаб по оси X [+] [=] [388] <zoom in>",
                                     L"Увеличить масштаб по оси X [-] [390] <zoom out>"));
    EXPECT_THAT(released, ElementsAre(L" [306]"));
    const auto activate = HandlersOf<VActivateAction>(*drawing, EVENT_KEY_DOWN);
    const auto deactivate = HandlersOf<VDeactivateAction>(*drawing, EVENT_KEY_UP);
    ASSERT_EQ(activate.size(), 1u);
    ASSERT_EQ(deactivate.size(), 1u);

    // While Shift goes down the event already carries the Shift modifier, and on release it no
    // longer does. This matches the two registered keys, Shift+306 for activating and plain 306
    // for deactivating.
    VKeyEvent press(EVENT_KEY_DOWN, VHotKey(SHIFT_KEY, false, false, true));
    drawing->ProcessEvent(press);
    EXPECT_TRUE(drawing->GetSelection()->IsActive());
    VKeyEvent release(EVENT_KEY_UP, VHotKey(SHIFT_KEY, false, false, false));
    drawing->ProcessEvent(release);
    EXPECT_FALSE(drawing->GetSelection()->IsActive());
}

// One flag for each decoration an axes entry can ask for; the label becomes the suffix of the test
// name.
struct VDecorationCase
{
    const char* label;
    bool xLines, xCoord, yLines, yCoord, xScale, yScale, yLegend, locator;
};

class ParameterDrawingDecorationsTest : public ParameterDrawingBuildTest,
                                        public ::testing::WithParamInterface<VDecorationCase>
{
};

// Builds one area from the flags and counts the elements of each kind. Legend, tracked value and
// selection are expected once whatever the flags say, while the others follow their flag. The km
// flag brings two elements, the coordinate texts and the previous km; the two scale flags share a
// single scale element.
TEST_P(ParameterDrawingDecorationsTest, AnAxesWithoutGraphsOrToolsGetsTheDecorationsItsFlagsAskFor)
{
    const VDecorationCase& flags = GetParam();
    VAreaLayout area = Area(L"Ширина");
    VAxesLayout& axes = area.axes;
    axes.showXLines = flags.xLines;
    axes.showXCoord = flags.xCoord;
    axes.showYLines = flags.yLines;
    axes.showYCoord = flags.yCoord;
    axes.showXScale = flags.xScale;
    axes.showYScale = flags.yScale;
    axes.showYLegend = flags.yLegend;
    axes.showLocator = flags.locator;
    drawing->layout.areas = {area};
    Build();

    ASSERT_EQ(drawing->GetAxes().size(), 1u);
    // The legend element is there even with showYLegend off, so its count does not depend on that
    // flag.
    EXPECT_EQ(CountElements<VLegendElement>(*drawing, LAYER_LEGEND), 1u);
    EXPECT_EQ(CountElements<VCoordinatesGridElement>(*drawing, LAYER_GRID_LINES), flags.xLines ? 1u : 0u);
    EXPECT_EQ(CountElements<VCoordinatesTextElement>(*drawing, LAYER_GRID_LINES), flags.xCoord ? 1u : 0u);
    EXPECT_EQ(CountElements<VPreviousKmElement>(*drawing, LAYER_GRID_LINES), flags.xCoord ? 1u : 0u);
    EXPECT_EQ(CountElements<VGridLinesYElement>(*drawing, LAYER_GRID_LINES), flags.yLines ? 1u : 0u);
    EXPECT_EQ(CountElements<VScaleElement>(*drawing, LAYER_LEGEND), flags.xScale || flags.yScale ? 1u : 0u);
    EXPECT_EQ(CountElements<VMouseCrossElement>(*drawing, LAYER_DYNAMIC), flags.locator ? 1u : 0u);
    EXPECT_EQ(CountElements<VTrackValueElement>(*drawing, LAYER_DYNAMIC), 1u);
    // No trip: no coordinate read-out under the mouse, no video notifier, no map.
    EXPECT_EQ(CountElements<VTrackCoordElement>(*drawing, LAYER_DYNAMIC), 0u);
    EXPECT_THAT(HandlersOf<VRAVideoUDPNotify>(*drawing, EVENT_MOUSE_MOVE), IsEmpty());
    EXPECT_EQ(CountElements<VSelectionElement>(*drawing, LAYER_SELECTING), 1u);

    // The selection listens to the left button and to moves, in this order of registration, and
    // has no key events of its own: the Shift actions switch it.
    const auto selecting = FindElement<VSelectionElement>(*drawing, LAYER_SELECTING);
    EXPECT_THAT(drawing->TypesOf(selecting.get()), ElementsAre(EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE));
    EXPECT_THAT(HandlersOf<VMousePositionData>(*drawing, EVENT_MOUSE_MOVE), ::testing::SizeIs(1));
    // The axes' own actions (Part of making the axes) and nothing more.
    for (const auto& action : drawing->AxesActions(0))
        EXPECT_FALSE(std::dynamic_pointer_cast<VGoToMapAction>(action));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ParameterDrawingDecorationsTest,
    ::testing::Values(VDecorationCase{"none", false, false, false, false, false, false, false, false},
                      VDecorationCase{"all", true, true, true, true, true, true, true, true},
                      VDecorationCase{"xScaleOnly", false, false, false, false, true, false, false, false},
                      VDecorationCase{"yScaleAndLines", false, false, true, false, false, true, false, true},
                      VDecorationCase{"kmTexts", true, true, false, false, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

// A PARAMETER graph needs a trip for its provider, so with none it leaves nothing behind, while
// the constant still gives one. The tools are passed over before an error could be logged; with a
// trip loaded, the same OP_MARKS() entry does log one, as a later test shows.
TEST_F(ParameterDrawingBuildTest, WithoutTripsGraphsHaveNoTripProvidersAndToolsAreSkippedSilently)
{
    VAreaLayout area = Area(L"Ширина");
    area.axes.showXCoord = true;
    area.axes.graphs = {Graph(L"PARAMETER(WIDTH)"), Graph(L"CONSTANT(1520)", L"Норма")};
    area.axes.tools = {Tool(L"OP_MARKS()"), Tool(L"CURVES")};
    drawing->layout.areas = {area};
    // Taken right before the build, so lines logged while the test was being prepared do not
    // count.
    const std::size_t mark = LogMark();
    Build();

    const auto providers = GraphProviders(*drawing);
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0]->GetName(), L"Норма");
    EXPECT_THAT(Describe(drawing->DrawingActions()), IsEmpty());
    EXPECT_EQ(CountElements<VTrackCoordElement>(*drawing, LAYER_DYNAMIC), 0u);
    EXPECT_THAT(ErrorsSince(mark), IsEmpty());
}

// Both axes get a map action that needs an active trip, yet the user is asked once and the answer
// serves the second axes too. The copy actions come in the reverse order of the files: b.t6f, then
// a.t6f.
TEST_F(ParameterDrawingBuildTest, TwoTripsAskForTheActiveTripOnceAndGetCopyActionsLatestFirst)
{
    const VFileName early = WriteTrip("a.t6f", 9);
    const VFileName late = WriteTrip("b.t6f", 11);
    VAreaLayout first = Area(L"Ширина");
    VAreaLayout second = Area(L"Уровень");
    second.axes.showXCoord = true;
    drawing->layout.areas = {first, second};
    // The a-priori information of today: loading the trips asks nothing.
    drawing->layout.actualDate = 0;
    // The answer has to be in place before Build, since the dialog is shown in the middle of it.
    // Index 1 makes the second data set the active one.
    selectItem->ChooseIndex(1);
    Build({early, late});

    ASSERT_EQ(selectItem->shown.size(), 1u);
    EXPECT_EQ(selectItem->shown[0].title, L"Выбор активного файла");
    EXPECT_EQ(drawing->GetActiveDataSet(), drawing->GetDataSets()[1]);
    EXPECT_THAT(Describe(drawing->DrawingActions()),
                ElementsAre(L"Копировать параметры в новый файл [b.t6f]",
                            L"Копировать параметры в новый файл [a.t6f]"));
    for (const auto& action : drawing->DrawingActions())
        EXPECT_TRUE(std::dynamic_pointer_cast<VCopyParametersAction>(action));
    // The read-out and the notifier only over the axes that shows the km texts; a map on both.
    EXPECT_EQ(CountElements<VTrackCoordElement>(*drawing, LAYER_DYNAMIC), 1u);
    const auto readOut = FindElement<VTrackCoordElement>(*drawing, LAYER_DYNAMIC);
    EXPECT_THAT(drawing->TypesOf(readOut.get()), ElementsAre(EVENT_MOUSE_MOVE));
    EXPECT_THAT(HandlersOf<VRAVideoUDPNotify>(*drawing, EVENT_MOUSE_MOVE), ::testing::SizeIs(1));
    // The map action does not depend on the km texts: the first axes has none and still gets
    // exactly one.
    for (std::size_t i = 0; i < 2; ++i)
    {
        std::size_t maps = 0;
        for (const auto& action : drawing->AxesActions(i))
            maps += std::dynamic_pointer_cast<VGoToMapAction>(action) ? 1 : 0;
        EXPECT_EQ(maps, 1u) << i;
    }
}

// Cancelling surfaces as a user exception thrown out of Build, not as a chart without an active
// trip. The drawing keeps what was made up to then.
TEST_F(ParameterDrawingBuildTest, ACancelledChoiceOfTheActiveTripEndsTheBuild)
{
    const VFileName early = WriteTrip("a.t6f", 9);
    const VFileName late = WriteTrip("b.t6f", 11);
    drawing->layout.areas = {Area(L"Ширина"), Area(L"Уровень")};
    drawing->layout.actualDate = 0;
    selectItem->Cancel();
    // Stays empty if Build does not throw, so the comparison below also covers a missing
    // exception.
    std::wstring message;
    try
    {
        Build({early, late});
    }
    catch (const VUserException& e)
    {
        message = e.GetMessage();
    }
    EXPECT_EQ(message, L"Построение графика прервано пользователем");
    // It ended at the first axes' map action: the second area was never made.
    EXPECT_EQ(drawing->GetAxes().size(), 1u);
}

// The expected list has three colours, one for the provider of each of the three trips.
struct VColourCase
{
    const char* label;
    std::wstring colours;
    std::vector<std::uint32_t> expected;
};

class ParameterDrawingColoursTest : public ParameterDrawingBuildTest,
                                    public ::testing::WithParamInterface<VColourCase>
{
};

// One graph over three trips gives three providers, each taking the next colour and starting over
// at the end of the list. With two colours the third provider gets the first one again. The legend
// and the lines drawn must agree, in order as well, or the legend would name the wrong line.
TEST_P(ParameterDrawingColoursTest, TheProvidersOfAGraphTakeSuccessiveColoursOfItsList)
{
    const std::vector<VFileName> files = {WriteTrip("a.t6f", 9), WriteTrip("b.t6f", 10), WriteTrip("c.t6f", 11)};
    VAreaLayout area = Area(L"Ширина");
    VGraphLayout graph = Graph(L"PARAMETER(WIDTH)");
    // An empty text is not handed to SetColors, so the graph keeps its built-in list; the last
    // case expects the first three colours of it.
    if (!GetParam().colours.empty())
        graph.SetColors(GetParam().colours);
    area.axes.graphs = {graph};
    drawing->layout.areas = {area};
    // Several trips raise the question of the active one; taking the preselected answer lets the
    // build go on when the choice itself does not matter.
    selectItem->ChoosePreselected();
    Build(files);

    const auto legend = FindElement<VLegendElement>(*drawing, LAYER_LEGEND);
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->GetColors(), GetParam().expected);
    ASSERT_EQ(legend->GetEntries().size(), 3u);
    EXPECT_EQ(legend->GetEntries(), GraphProviders(*drawing));
    const auto tracked = FindElement<VTrackValueElement>(*drawing, LAYER_DYNAMIC);
    EXPECT_EQ(tracked->GetEntryCount(), 3u);
    // Collected from the line elements themselves, so a colour that is right in the legend but not
    // passed on to the line is noticed.
    std::vector<std::uint32_t> drawn;
    for (const auto& element : drawing->GetLayer(LAYER_GRAPH)->GetElements())
        if (const auto line = std::dynamic_pointer_cast<VLineGraph>(element))
            drawn.push_back(line->GetColor());
    EXPECT_EQ(drawn, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ParameterDrawingColoursTest,
    ::testing::Values(VColourCase{"one", L"0x112233ff", {0x112233ff, 0x112233ff, 0x112233ff}},
                      VColourCase{"two", L"0x112233ff;0x445566ff", {0x112233ff, 0x445566ff, 0x112233ff}},
                      VColourCase{"defaultTen", L"", {0x3333ffff, 0x008000ff, 0x993366ff}}),
    [](const auto& info) { return std::string(info.param.label); });

// The position in a colour list is part of the entry, so building straight from the entry would
// begin at the second colour. The build has to begin at the first one and leave the position in
// the description untouched.
TEST_F(ParameterDrawingBuildTest, EveryGraphStartsAtTheFirstColourOfItsListWhereverTheEntryStands)
{
    VAreaLayout area = Area(L"Ширина");
    VGraphLayout graph = Graph(L"PARAMETER(WIDTH)");
    graph.SetColors(L"0x112233ff;0x445566ff");
    // Moves the entry's position from 0 to 1 before the build; the last check expects to find that
    // 1 again.
    graph.NextColors();
    area.axes.graphs = {graph, graph};
    drawing->layout.areas = {area};
    selectItem->ChoosePreselected();
    Build({WriteTrip("a.t6f", 9), WriteTrip("b.t6f", 10)});

    // Each of the two graphs from the first colour; the description keeps its entry as it was.
    const auto legend = FindElement<VLegendElement>(*drawing, LAYER_LEGEND);
    // Two graphs over two trips make four providers. The third colour is the first of the list
    // because the second graph starts afresh; two colours alone would not tell this from plain
    // wrapping, but the advanced entry does, as carrying on from it would begin with 0x445566ff.
    EXPECT_EQ(legend->GetColors(), (std::vector<std::uint32_t>{0x112233ff, 0x445566ff, 0x112233ff, 0x445566ff}));
    EXPECT_EQ(drawing->GetLayout().areas[0].axes.graphs[0].GetColors().GetCurrentIndex(), 1u);
}

// Checks the range of each provider, the constant included, although it has no trip to take a
// range from.
TEST_F(ParameterDrawingBuildTest, EveryProviderEndsFiftyMetresInsideTheDrawing)
{
    const std::vector<VFileName> files = {WriteTrip("a.t6f", 9), WriteTrip("b.t6f", 10)};
    VAreaLayout area = Area(L"Ширина");
    area.axes.graphs = {Graph(L"PARAMETER(WIDTH)"), Graph(L"CONSTANT(1520)")};
    drawing->layout.areas = {area};
    selectItem->ChoosePreselected();
    Build(files);

    const auto providers = GraphProviders(*drawing);
    ASSERT_EQ(providers.size(), 3u);
    // The trips run from 10500 to 11500; the drawing reaches 100 m past them.
    ASSERT_DOUBLE_EQ(drawing->GetMinX(), 10400);
    // Built from the drawing's own limits: 10400 + 50 gives 10450 at the left, and 100 m past
    // 11500 less 50 gives 11550 at the right. Both ends belong to the interval.
    const VInterval expected(drawing->GetMinX() + 50, drawing->GetMaxX() - 50, true, true);
    // Intervals are only partially ordered, so the check asks for equivalent; a range that merely
    // overlaps the expected one would not do.
    for (const auto& provider : providers)
        EXPECT_EQ(provider->GetXRange().Compare(expected), std::partial_ordering::equivalent)
            << WStringToUtf8(provider->GetName());
}

// The actions come provider by provider, three for each: values, spectrum, statistics. Two trips
// give six, although the constant stands first in the graph list.
TEST_F(ParameterDrawingBuildTest, SaveActionsAreMadeForTheProvidersThatCanWriteThem)
{
    VAreaLayout area = Area(L"Ширина");
    area.axes.graphs = {Graph(L"CONSTANT(1520)", L"Норма"), Graph(L"PARAMETER(WIDTH)", L"Ширина")};
    drawing->layout.areas = {area};
    selectItem->ChoosePreselected();
    Build({WriteTrip("a.t6f", 9), WriteTrip("b.t6f", 10)});

    // The axes have other actions as well, so the save actions are picked out by their common base
    // class.
    std::vector<std::shared_ptr<VAction>> saves;
    for (const auto& action : drawing->AxesActions(0))
        if (std::dynamic_pointer_cast<VSaveDataAction>(action))
            saves.push_back(action);
    // One set for each trip's provider; none for the constant, which cannot write itself.
    EXPECT_THAT(Describe(saves), ElementsAre(L"Сохранить в CSV [Ширина]", L"Сохранить спектр в CSV [Ширина]",
                                             L"Сохранить статистику [Ширина]", L"Сохранить в CSV [Ширина]",
                                             L"Сохранить спектр в CSV [Ширина]", L"Сохранить статистику [Ширина]"));
    ASSERT_EQ(saves.size(), 6u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VSaveDataAsCSVAction>(saves[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VSaveSpectreAsCSVAction>(saves[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VSaveDataStatisticAction>(saves[2]));
}

// Each bad entry costs one log line and itself, no more. The order of the lines shows the order of
// work: the graphs first, then the tools as listed.
TEST_F(ParameterDrawingBuildTest, AFailingGraphOrToolIsLoggedAndTheRestOfTheAxesIsBuilt)
{
    VAreaLayout area = Area(L"Ширина");
    area.axes.showYLines = true;
    // The unknown command stands before the valid graph, so finding the constant's provider
    // afterwards shows that the loop went on.
    area.axes.graphs = {Graph(L"FOO(1)"), Graph(L"CONSTANT(1520)", L"Норма")};
    VToolLayout unnamed;
    area.axes.tools = {unnamed, Tool(L"curves"), Tool(L"OP_MARKS()")};
    // These limits serve as a marker: if the axes have limits at the end, the vertical scale was
    // still applied after three failing tools.
    area.axes.minY = L"1500";
    area.axes.maxY = L"1540";
    drawing->layout.areas = {area, Area(L"Уровень")};
    const std::size_t mark = LogMark();
    Build({WriteTrip("a.t6f", 9)});

    const auto errors = ErrorsSince(mark);
    ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
    EXPECT_THAT(WStringToUtf8(errors[0]), StartsWith("Неопределенная команда: FOO(1) ["));
    // The default data type of a tool entry names no tool either.
    EXPECT_THAT(WStringToUtf8(errors[1]), StartsWith("Инструмент на поддерживается: OP_MARKS ["));
    EXPECT_THAT(WStringToUtf8(errors[2]), StartsWith("Инструмент на поддерживается: curves ["));
    EXPECT_THAT(WStringToUtf8(errors[3]), StartsWith("Инструмент на поддерживается: OP_MARKS ["));
    // Each line ends with the source file and line number in brackets, which is why the checks
    // above compare only the beginning.
    for (const auto& error : errors)
        EXPECT_THAT(WStringToUtf8(error), ::testing::MatchesRegex(".* \\[[a-z]+\\.cpp:[0-9]+\\]"));

    const auto providers = GraphProviders(*drawing);
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0]->GetName(), L"Норма");
    EXPECT_EQ(CountElements<VGridLinesYElement>(*drawing, LAYER_GRID_LINES), 1u);
    // The vertical scale of the axes was applied after its tools, and the next area was made.
    ASSERT_EQ(drawing->GetAxes().size(), 2u);
    EXPECT_TRUE(drawing->GetAxes()[0]->HasYLimits());
    EXPECT_TRUE(FindElement<VGraphHeaderElement>(*drawing, LAYER_GRID_LINES));
}

// The text is what the description holds, the number what the axes must end up with.
struct VScaleCase
{
    const char* label;
    std::wstring text;
    double scale;
};

class ParameterDrawingScaleTest : public ParameterDrawingBuildTest, public ::testing::WithParamInterface<VScaleCase>
{
};

// Two areas are used because the scale and the origin have to reach each axes, not just the first.
// The number may be written with a comma or a point: "0,5" becomes 0.5 and "2.5" stays 2.5.
TEST_P(ParameterDrawingScaleTest, TheDescriptionsXScaleIsSelectedInEveryAxesFromTheDrawingsStart)
{
    drawing->layout.areas = {Area(L"Ширина"), Area(L"Уровень")};
    drawing->layout.scaleX = GetParam().text;
    Build({WriteTrip("a.t6f", 9)});

    ASSERT_EQ(drawing->GetAxes().size(), 2u);
    for (const auto& axes : drawing->GetAxes())
    {
        EXPECT_DOUBLE_EQ(axes->GetScaleX(), GetParam().scale);
        EXPECT_DOUBLE_EQ(axes->GetOriginValueX(), drawing->GetMinX());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParameterDrawingScaleTest,
                         ::testing::Values(VScaleCase{"decimalComma", L"0,5", 0.5}, VScaleCase{"point", L"2.5", 2.5},
                                           VScaleCase{"whole", L"1000", 1000}),
                         [](const auto& info) { return std::string(info.param.label); });

// The scale text is read after the areas are made, so a bad text does not stop them: both axes
// exist when the exception leaves Build. Message and offending text travel separately in the
// exception.
TEST_F(ParameterDrawingBuildTest, AnXScaleThatIsNoNumberEndsTheBuildAfterEveryArea)
{
    drawing->layout.areas = {Area(L"Ширина"), Area(L"Уровень")};
    drawing->layout.scaleX = L"abc";
    std::wstring message;
    std::wstring details;
    try
    {
        Build({WriteTrip("a.t6f", 9)});
    }
    catch (const VException& e)
    {
        message = e.GetMessage();
        details = e.GetDetails();
    }
    EXPECT_EQ(message, L"Неверный масштаб по оси X");
    EXPECT_EQ(details, L"abc");
    EXPECT_EQ(drawing->GetAxes().size(), 2u);
    // Nothing after the scale: no scale action, no page header.
    EXPECT_EQ(drawing->ToolbarActions().size(), 2u);
    EXPECT_FALSE(FindElement<VGraphHeaderElement>(*drawing, LAYER_GRID_LINES));
}

struct VNotifyCase
{
    const char* label;
    bool showXCoord;
    bool expected;
};

class ParameterDrawingVideoNotifyTest : public ParameterDrawingBuildTest,
                                        public ::testing::WithParamInterface<VNotifyCase>
{
protected:
    // Has to stay above the two options, because members are initialised in the order of
    // declaration and the port option reads the viewer's port number.
    VViewer viewer;
    VScopedCalcOption port{L"RA_VIDEO_PORT", std::to_wstring(viewer.GetPort())};
    // As fixture members both options are set before the test body builds the chart and stay in
    // force until the fixture is destroyed.
    VScopedCalcOption notifications{L"RA_VIDEO_NOTIFICATIONS", L"Да"};
};

// Runs the whole way from a mouse event to a datagram on a local port. The size is set first so
// that the point 600, 400, the middle of the drawing, lies over the axes.
TEST_P(ParameterDrawingVideoNotifyTest, AMouseMoveTellsTheVideoViewerOnlyOverAnAxesWithKmTexts)
{
    VAreaLayout area = Area(L"Ширина");
    area.axes.showXCoord = GetParam().showXCoord;
    drawing->layout.areas = {area};
    Build({WriteTrip("a.t6f", 9)});
    drawing->SetSize(1200, 800);

    VMouseEvent move(EVENT_MOUSE_MOVE, 600, 400);
    drawing->ProcessEvent(move);
    // A datagram comes at once; none is waited for briefly.
    const std::chrono::milliseconds wait =
        GetParam().expected ? std::chrono::seconds(2) : std::chrono::milliseconds(300);
    const auto datagram = viewer.Receive(wait);
    // Compares presence with the expectation and stops on a mismatch; in the case without km texts
    // the block below is then skipped.
    ASSERT_EQ(datagram.has_value(), GetParam().expected);
    if (datagram)
    {
        EXPECT_THAT(*datagram, StartsWith("{\"GUID\":"));
        EXPECT_THAT(*datagram, HasSubstr("\"ChartName\":\"Ширина\"}"));
        // One datagram for one move.
        EXPECT_EQ(viewer.Receive(std::chrono::milliseconds(300)), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, ParameterDrawingVideoNotifyTest,
                         ::testing::Values(VNotifyCase{"kmTexts", true, true}, VNotifyCase{"noKmTexts", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The chart of the station trip "st_attach.r6f" over a copy of the test database holding its
// station network, with its operator marks (STATION_WAY_MARKS) and a query graph of the free mark.
class ParameterDrawingTransactionTest : public ParameterDrawingBuildTest
{
protected:
    // Order matters here: the statements fill the copy first, then the trip is written and the
    // chart is built over a connection to that same copy.
    void SetUp() override
    {
        try
        {
            copy.Run(stationnetwork::Statements());
        }
        catch (const VException& e)
        {
            // Turns a database exception into a readable failure and leaves SetUp, so no chart is
            // built over an incomplete database.
            FAIL() << WStringToUtf8(e.GetFullDescription());
        }
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.header.stationCode = 123;
        spec.header.directionCode = 0;
        spec.header.stageName = L"Парк 1";
        spec.header.wayCode = "5";
        const VFileName trip = WriteTrip("st_attach.r6f", 10, spec);

        VAreaLayout area = Area(L"Метки");
        // The query graph reads the mark by its id, so it has one point as long as the row is
        // visible to it and none afterwards.
        area.axes.graphs = {Graph(L"QUERY(select abscoord as x, 0 as y from stw_opmark where id = " +
                                  std::to_wstring(stationnetwork::FREE_MARK) + L")", L"Запрос")};
        area.axes.tools = {Tool(L"STATION_WAY_MARKS")};
        drawing->layout.areas = {area};
        drawing->layout.aprinfoSource = 1;
        // Calls the drawing's own Build with a connection to the copy instead of the helper, so
        // that the chart's changes land in the copy.
        drawing->Build({trip}, copy.Connect(), VWaySectionEntry());
    }

    // The free mark's rows as a connection of its own sees them: what is committed.
    std::int64_t CommittedFreeMarks() const
    {
        const auto connection = copy.Connect();
        VIBTransaction transaction;
        connection->StartTransaction(transaction);
        VIBDataHandlerParameter rows;
        const std::string sql = "select count(*) from stw_opmark where id = " +
                                std::to_string(stationnetwork::FREE_MARK);
        connection->ExecuteQuery(transaction, sql, rows);
        // The query changed nothing, so a rollback is enough to end the transaction.
        connection->Rollback(transaction);
        return rows.GetValue(0, 0).GetInt64();
    }

    // Deletes the free mark (at 300, the first) with the chart's "Удалить метку".
    void DeleteFreeMark()
    {
        const auto marks = FindElement<VPointGraph>(*drawing, LAYER_GRAPH);
        ASSERT_TRUE(marks);
        // Makes sure that point 0 is the mark at 300, so the test does not delete another mark if
        // the order of points changes.
        ASSERT_EQ(marks->GetProvider()->GetX(0), 300);
        // Selects the mark before the action is checked and executed, as the action gets no
        // argument that says which mark is meant.
        marks->GetProvider()->SetCurrentIndex(0);
        // Stays null when no action has the name, which the check after the loop reports instead
        // of calling through a null pointer.
        std::shared_ptr<VAction> remove;
        for (const auto& action : drawing->AxesActions(0))
            if (action->GetName() == L"Удалить метку")
                remove = action;
        ASSERT_TRUE(remove);
        ASSERT_TRUE(remove->IsEnabled());
        remove->Execute();
    }

    VAprinfoTestDatabaseCopy copy;
};

// Follows the row from three sides: the chart that deletes it, a separate connection, and the
// query graph. Before saving the last two still count 1; after saving both count 0, the query once
// it is refreshed.
TEST_F(ParameterDrawingTransactionTest, ADeletedMarkIsGoneOnceSavedAndTheQueryShowsItUntilThen)
{
    ASSERT_EQ(CommittedFreeMarks(), 1);
    // The query graph is the first provider in the layer, ahead of the points the tool adds.
    const auto query = GraphProviders(*drawing).at(0);
    ASSERT_EQ(query->GetCount(), 1u);
    DeleteFreeMark();
    ASSERT_FALSE(HasFatalFailure());

    // Deleted in the chart's transaction: neither another connection nor the query sees it yet.
    EXPECT_EQ(CommittedFreeMarks(), 1);
    query->Refresh();
    EXPECT_EQ(query->GetCount(), 1u);

    // The save button comes first in the toolbar; its name is checked before it is used, as the
    // position alone would not prove it.
    const auto save = drawing->ToolbarActions().at(0);
    ASSERT_EQ(save->GetName(), L"Сохранить изменения");
    ASSERT_TRUE(save->IsEnabled());
    save->Execute();
    EXPECT_EQ(CommittedFreeMarks(), 0);
    // The query does not follow the database by itself within this test: it is asked to read again
    // before its count is compared.
    query->Refresh();
    EXPECT_EQ(query->GetCount(), 0u);
}

// The counterpart of the test above: without saving, the deletion must not outlive the chart.
TEST_F(ParameterDrawingTransactionTest, AMarkDeletedWithoutSavingIsBackOnceTheChartIsClosed)
{
    DeleteFreeMark();
    ASSERT_FALSE(HasFatalFailure());
    // Destroys the drawing inside the test, so that the count below is taken after its open
    // transaction has ended.
    drawing.reset();
    EXPECT_EQ(CommittedFreeMarks(), 1);
}

// What a chart of the curve trip with the tool entry shows and offers.
struct VToolChart
{
    // Holds plain results and no reference to the chart, so two charts can be compared after both
    // are gone.
    VTestPicture picture;
    std::vector<std::wstring> axesActions;
    std::vector<std::wstring> toolbar;
};

class ParameterDrawingToolEntryTest : public ParameterDrawingBuildTest
{
protected:
    // Makes a drawing of its own instead of using the fixture's, because one test needs two charts
    // built the same way. The tool entry is the sole difference between two calls, so a difference
    // in the results comes from it.
    VToolChart Chart(const VToolLayout& tool)
    {
        auto chart = std::make_unique<VBuiltDrawing>();
        // The fixture prepares its own drawing; this one is new and needs its dialogs before it is
        // built.
        GiveDialogs(*chart);
        VAreaLayout area = Area(L"План");
        area.axes.graphs = {Graph(L"PARAMETER(CURV)", L"Кривизна")};
        area.axes.tools = {tool};
        chart->layout.areas = {area};
        chart->layout.aprinfoSource = 1;
        // The mark is taken anew for each chart, so an error is reported for the chart that caused
        // it.
        const std::size_t mark = LogMark();
        chart->Build({trip}, database, VWaySectionEntry());
        EXPECT_THAT(ErrorsSince(mark), IsEmpty());
        // Size first, then the scales, then the picture: what is drawn depends on both, and equal
        // steps make two pictures comparable.
        chart->SetSize(400, 300);
        chart->ResetScales();
        return {RenderPicture(*chart), Describe(chart->AxesActions(0)), Describe(chart->ToolbarActions())};
    }

    // Written once for each test and shared by both charts, so the data cannot be the cause of a
    // difference.
    VFileName trip = WriteTrip("curve.t6f", 10, MakeCurveTripSpec());
};

// A tool entry has the same styling fields as its styled copy, but they must have no effect on
// buttons, actions or picture.
TEST_F(ParameterDrawingToolEntryTest, TheColoursWidthAndClipOfAToolEntryChangeNothing)
{
    const VToolLayout plain = Tool(L"CURVE_MARKS(CURVE_MARKS)");
    // Starts as a copy, so the two entries differ in the four fields set below and in nothing
    // else.
    VToolLayout styled = plain;
    styled.color = L"0xff0000ff";
    styled.fillColor = L"0x00ff00ff";
    styled.width = 3;
    styled.clip = 15;

    // A drawing without areas already has five toolbar buttons, so more than five shows that the
    // tool added its own. Without that check two charts lacking the tool would compare as equal
    // and prove nothing.
    const VToolChart before = Chart(plain);
    const VToolChart after = Chart(styled);
    // The tool made something to compare: its buttons.
    EXPECT_GT(before.toolbar.size(), 5u);
    EXPECT_EQ(after.toolbar, before.toolbar);
    EXPECT_EQ(after.axesActions, before.axesActions);
    EXPECT_TRUE(after.picture == before.picture);
}
