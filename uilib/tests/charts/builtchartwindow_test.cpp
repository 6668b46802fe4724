/*
 * Opens a real chart window over synthetic trip files and a test database, then checks its tool
 * bar, keys, context menu and painted picture. A test fills a VChartLayout and passes it to
 * OpenChart, which saves it, writes the trips, builds the drawing and shows the frame around it.
 * The test then compares what the toolkit's window holds with fixed names or with what the drawing
 * itself reports. The frame, the recorded message boxes and the pointer and key helpers come from
 * ChartWindowTest. OpenChart has to run before drawing or frame is used, and the pointer is parked
 * outside the frame before a picture is taken.
 */
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/actions/action.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/charts/chartwindowtest.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tool bar is drawn by the toolkit's theme, whose shading may move by a step between versions.
constexpr VPictureTolerance WINDOW_PICTURE = {64, 0.02};

// The chart opens its action lists to the test, to compare the window's buttons and menu with.
class VShownDrawing : public VParameterDrawing
{
public:
    const std::vector<std::shared_ptr<VAction>>& DrawingActions() const { return GetAllActions(); }
    const std::vector<std::shared_ptr<VAction>>& AxesActions(std::size_t axesIndex) const
    {
        // The lists are keyed by the axes object, so the index is first turned into that object.
        // at() throws on an unknown index or key, and unlike a map's operator[] it can be called
        // in a const method.
        return axesActions.at(GetAxes().at(axesIndex));
    }
};

// Keeps the order and any duplicates, so comparing two results also compares the order of the
// entries.
std::vector<std::wstring> Names(const std::vector<std::shared_ptr<VAction>>& actions)
{
    std::vector<std::wstring> names;
    for (const auto& action : actions)
        names.push_back(action->GetName());
    return names;
}

// The graph command's way of opening a chart: the drawing loads its description file, the frame
// is made and frozen, the chart is built over the trip and the database, and the frame shows it.
class BuiltChartWindowTest : public ChartWindowTest
{
protected:
    // One trip a start hour, all of the fixture way, named a.t6f, b.t6f and so on.
    void OpenChart(const VChartLayout& layout, const std::vector<int>& startHours = {MeasurementTripSpec().header.start.hour})
    {
        const std::wstring description = (folder / "geometry.xml").wstring();
        layout.Save(description);
        std::vector<VFileName> trips;
        for (const int hour : startHours)
        {
            // The letter comes from the number of trips already added: 0 gives a.t6f, 1 gives
            // b.t6f. This holds for up to 26 trips, and the path must be added to trips before the
            // next name is made.
            const std::string name = std::string(1, static_cast<char>('a' + trips.size())) + ".t6f";
            // A fresh copy for each trip, so that the trips differ in nothing but the start hour.
            VSyntheticTripSpec spec = MeasurementTripSpec();
            spec.header.start.hour = static_cast<std::uint16_t>(hour);
            const std::wstring trip = (folder / name).wstring();
            WriteSyntheticTrip(trip, spec);
            trips.emplace_back(trip);
        }

        drawing = std::make_shared<VShownDrawing>();
        drawing->SetLayoutFile(description);
        // Has to be in place before Build, which asks through it for the active trip when there
        // are several. The fake records what it was shown, and a test can read that afterwards.
        drawing->SetSelectItemDialog(selectItem);
        frame = new VDrawingFrame(nullptr, wxID_ANY, L"График", wxPoint(0, 0), wxSize(FRAME_WIDTH, FRAME_HEIGHT));
        // Holds back painting until Thaw, so the window is not drawn while it has no chart yet.
        frame->Freeze();
        VWaySectionEntry way;
        way.dirCode = L"90001";
        way.wayCode = L"1";
        way.section = FixtureWaySection();
        drawing->Build(trips, VAprinfoTestDatabase::Get().Connect(), way);
        frame->SetDrawing(drawing);
        frame->Thaw();
        frame->Show();
        // A maximized window does not keep a size given to it, so that state is lifted first. The
        // golden pictures need the frame at exactly this size.
        frame->Maximize(false);
        frame->SetSize(wxRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT));
        // The window manager may apply the new size later than the call returns. Waiting for the
        // size and then for the paint keeps a picture from being taken of an earlier state.
        WaitFor([this] { return frame->GetSize() == wxSize(FRAME_WIDTH, FRAME_HEIGHT); }, "the frame at its size");
        WaitForPainted(*frame);
    }

    VScratchFolder folder;
    std::shared_ptr<VFakeSelectItemDialog> selectItem = std::make_shared<VFakeSelectItemDialog>();
    std::shared_ptr<VShownDrawing> drawing;
};

} // namespace

TEST_F(BuiltChartWindowTest, TheChartOfADescriptionOpensWithItsButtonsAndItsCurves)
{
    VChartLayout layout;
    layout.name = L"Геометрия";
    layout.scaleX = L"50";
    VAreaLayout area;
    area.name = L"Ширина";
    area.showName = true;
    area.axes.showXScale = true;
    VGraphLayout graph;
    graph.name = L"Ширина";
    area.axes.graphs = {graph};
    layout.areas = {area};
    OpenChart(layout);
    ASSERT_TRUE(frame);

    wxToolBar* toolBar = frame->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    const std::vector<std::wstring> names = {L"Сохранить изменения", L"Показать/скрыть визир", L"Масштаб по оси X",
                                             L"Уменьшить масштаб по оси X", L"Увеличить масштаб по оси X"};
    // One more item stands between the fixed tools and the chart's buttons. With five names the
    // bar holds FIXED_TOOLS + 6 items, and the first chart button is at position FIXED_TOOLS + 1,
    // which is why the loop adds 1 to its index.
    ASSERT_EQ(toolBar->GetToolsCount(), FIXED_TOOLS + names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(FIXED_TOOLS + i + 1));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetShortHelp(), names[i]);
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(22, 22));
    }
    EXPECT_TRUE(boxes->GetBoxes().empty());

    // Away from the buttons, so that none is pictured lit.
    const wxRect frameRect = frame->GetScreenRect();
    MovePointerTo(frameRect.GetBottomRight() + wxPoint(20, 20));
    // Brings the enabled and checked states of the tools up to date now, rather than at some later
    // idle moment that could fall after the picture.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    WaitForPainted(*frame);
    EXPECT_TRUE(MatchesGolden(GrabScreen(frameRect), UiGolden("builtchart.png"), WINDOW_PICTURE));

    // The keys the build registered reach the chart through the window: "=" zooms in along X,
    // "-" back out.
    ASSERT_EQ(drawing->GetAxes().size(), 1u);
    // One step takes the scale from the layout's 50 to 45, and the opposite key brings it back to
    // 50.
    SendKey(Canvas(), '=', 0);
    EXPECT_DOUBLE_EQ(drawing->GetAxes()[0]->GetScaleX(), 45);
    SendKey(Canvas(), '-', 0);
    EXPECT_DOUBLE_EQ(drawing->GetAxes()[0]->GetScaleX(), 50);
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(BuiltChartWindowTest, TheChartOfTwoTripsOffersTheCurveToolsOnItsButtonsAndInTheCurvatureMenu)
{
    VChartLayout layout;
    layout.name = L"План";
    layout.scaleX = L"50";
    VAreaLayout width;
    width.name = L"Ширина";
    VGraphLayout norm;
    norm.name = L"Норма";
    norm.type = L"CONSTANT";
    norm.dataType = L"CONSTANT(1520)";
    VGraphLayout grid;
    grid.name = L"Сетка";
    grid.type = L"GRID_LINE";
    grid.dataType = L"CONSTANT(1530)";
    width.axes.graphs = {norm, grid};
    width.relSize = 30;
    VAreaLayout curvature;
    curvature.name = L"Кривизна";
    VGraphLayout curv;
    curv.name = L"Кривизна";
    curv.dataType = L"PARAMETER(CURV)";
    curvature.axes.graphs = {curv};
    // Each area begins where the one before it ends: the first takes 30, this one runs from 30 to
    // 75, and the strip from 75 to 100.
    curvature.relPos = 30;
    curvature.relSize = 45;
    VToolLayout marks;
    marks.dataType = L"CURVE_MARKS(CURVE_MARKS)";
    curvature.axes.tools = {marks};
    VAreaLayout strip;
    strip.name = L"Паспорт";
    strip.axes.showXScale = true;
    VGraphLayout curves;
    curves.name = L"Кривые";
    curves.dataType = L"APRINFO_CURVES";
    // The kilometre and picket graphs are copies that share the data type of the curves and differ
    // in name and type, so the data type must be set before the copy.
    VGraphLayout km = curves;
    km.name = L"Километры";
    km.type = L"KM";
    VGraphLayout pk = curves;
    pk.name = L"Пикеты";
    pk.type = L"PK";
    strip.axes.graphs = {curves, km, pk};
    strip.relPos = 75;
    strip.relSize = 25;
    layout.areas = {width, curvature, strip};
    OpenChart(layout, {9, 11});
    ASSERT_TRUE(frame);
    // Of two trips the build asked which one is active.
    ASSERT_EQ(selectItem->shown.size(), 1u);
    EXPECT_EQ(selectItem->shown[0].items.size(), 2u);
    ASSERT_EQ(drawing->GetAxes().size(), 3u);

    // The five buttons of every chart, then those of the curve marking, each with its picture.
    wxToolBar* toolBar = frame->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    const std::size_t count = drawing->GetToolActionCount();
    // More than the five common buttons shows that the marking tool added its own; without this
    // check the loop below could pass on the common ones alone.
    EXPECT_GT(count, 5u);
    ASSERT_EQ(toolBar->GetToolsCount(), FIXED_TOOLS + count + 1);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto action = drawing->GetToolAction(i);
        SCOPED_TRACE(testing::PrintToString(action->GetName()));
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(FIXED_TOOLS + i + 1));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetShortHelp(), action->GetName());
        ASSERT_NE(action->GetIcon(), nullptr);
        const wxImage shown = tool->GetNormalBitmap().ConvertToImage();
        const wxImage icon = wxBitmap(action->GetIcon()).ConvertToImage();
        // Both sizes are asserted first because std::equal below reads 22 * 22 * 3 = 1452 bytes,
        // three colour bytes a pixel, from each image without knowing where it ends.
        ASSERT_EQ(shown.GetSize(), wxSize(22, 22));
        ASSERT_EQ(icon.GetSize(), shown.GetSize());
        EXPECT_TRUE(std::equal(shown.GetData(), shown.GetData() + 22 * 22 * 3, icon.GetData()));
    }

    // A right click of the user over the curvature: the chart's own entries, then the curvature's.
    const auto& area = *drawing->GetAxes()[1]->GetArea();
    // The middle of the second area, in canvas pixels, turned into screen coordinates because the
    // simulated pointer moves on the screen.
    const wxPoint click = Canvas().ClientToScreen(wxPoint(static_cast<int>(area.GetLeft() + area.GetWidth() / 2),
                                                          static_cast<int>(area.GetTop() + area.GetHeight() / 2)));
    // An open popup menu holds the calling code until it closes. So the click, the check that the
    // menu is filled and the Escape that closes it are passed as three separate steps.
    WithMenuOpen(
        [&] {
            wxUIActionSimulator mouse;
            MovePointerTo(click);
            mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        },
        [&] { return frame->GetContextMenu()->GetMenuItemCount() > 0; },
        [&] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    // The drawing-wide entries copy the parameters of a trip, which waits for a selection: none
    // was made, so they are left out.
    const auto& drawingWide = drawing->DrawingActions();
    EXPECT_EQ(Names(drawingWide),
              (std::vector<std::wstring>{L"Копировать параметры в новый файл [b.t6f]",
                                         L"Копировать параметры в новый файл [a.t6f]"}));
    // Built by the menu's rule, enabled drawing-wide entries first and then those of the clicked
    // axes, so that the order is compared too.
    std::vector<std::wstring> expected;
    for (const auto& action : drawingWide)
        if (action->IsEnabled())
            expected.push_back(action->GetName());
    EXPECT_TRUE(expected.empty());
    const std::vector<std::wstring> ofCurvature = Names(drawing->AxesActions(1));
    // Guards the comparison below: with no curvature actions, an empty menu would match an empty
    // list.
    EXPECT_FALSE(ofCurvature.empty());
    expected.insert(expected.end(), ofCurvature.begin(), ofCurvature.end());
    std::vector<std::wstring> labels;
    wxMenu* menu = frame->GetContextMenu();
    for (std::size_t i = 0; i < menu->GetMenuItemCount(); ++i)
        labels.push_back(menu->FindItemByPosition(i)->GetItemLabelText().ToStdWstring());
    EXPECT_EQ(labels, expected);

    const wxRect frameRect = frame->GetScreenRect();
    MovePointerTo(frameRect.GetBottomRight() + wxPoint(20, 20));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    WaitForPainted(*frame);
    EXPECT_TRUE(MatchesGolden(GrabScreen(frameRect), UiGolden("twotripchart.png"), WINDOW_PICTURE));
    EXPECT_TRUE(boxes->GetBoxes().empty());
}
