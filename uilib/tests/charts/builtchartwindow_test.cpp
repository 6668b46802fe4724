#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/synthetictrip.h"
#include "grlib/axes/axes.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/charts/chartwindowtest.h"

#include <gtest/gtest.h>

#include <wx/toolbar.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The tool bar is drawn by the toolkit's theme, whose shading may move by a step between versions.
constexpr VPictureTolerance WINDOW_PICTURE = {64, 0.02};

// The graph command's way of opening a chart: the drawing loads its description file, the frame
// is made and frozen, the chart is built over the trip and the database, and the frame shows it.
class BuiltChartWindowTest : public ChartWindowTest
{
protected:
    void OpenChart(const VChartLayout& layout)
    {
        const std::wstring description = (folder / "geometry.xml").wstring();
        layout.Save(description);
        VSyntheticTripSpec spec = MeasurementTripSpec();
        const std::wstring trip = (folder / "a.t6f").wstring();
        WriteSyntheticTrip(trip, spec);

        drawing = std::make_shared<VParameterDrawing>();
        drawing->SetLayoutFile(description);
        drawing->SetSelectItemDialog(std::make_shared<VFakeSelectItemDialog>());
        frame = new VDrawingFrame(nullptr, wxID_ANY, L"График", wxPoint(0, 0), wxSize(FRAME_WIDTH, FRAME_HEIGHT));
        frame->Freeze();
        VWaySectionEntry way;
        way.dirCode = L"90001";
        way.wayCode = L"1";
        way.section = FixtureWaySection();
        drawing->Build({VFileName(trip)}, VAprinfoTestDatabase::Get().Connect(), way);
        frame->SetDrawing(drawing);
        frame->Thaw();
        frame->Show();
        frame->Maximize(false);
        frame->SetSize(wxRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT));
        SettleWindows(300);
    }

    VScratchFolder folder;
    std::shared_ptr<VParameterDrawing> drawing;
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
    ASSERT_EQ(toolBar->GetToolsCount(), names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i + 1));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetShortHelp(), names[i]);
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(22, 22));
    }
    EXPECT_TRUE(boxes->GetBoxes().empty());

    // Away from the buttons, so that none is pictured lit.
    const wxRect frameRect = frame->GetScreenRect();
    wxUIActionSimulator().MouseMove(frameRect.GetBottomRight() + wxPoint(20, 20));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    SettleWindows(200);
    EXPECT_TRUE(MatchesGolden(GrabScreen(frameRect), UiGolden("builtchart.png"), WINDOW_PICTURE));

    // The keys the build registered reach the chart through the window: "=" zooms in along X,
    // "-" back out.
    ASSERT_EQ(drawing->GetAxes().size(), 1u);
    SendKey(Canvas(), '=', 0);
    EXPECT_DOUBLE_EQ(drawing->GetAxes()[0]->GetScaleX(), 45);
    SendKey(Canvas(), '-', 0);
    EXPECT_DOUBLE_EQ(drawing->GetAxes()[0]->GetScaleX(), 50);
    EXPECT_TRUE(boxes->GetBoxes().empty());
}
