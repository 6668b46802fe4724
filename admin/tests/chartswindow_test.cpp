#include "admin/chartswindow.h"

#include "admin/sample/sample.h"
#include "admin/tests/mainframewindow.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/curvemarksgraph.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "grlib/providers/dataprovider.h"
#include "t6flib/files/programfolders.h"
#include "uilib/charts/canvas.h"
#include "uilib/charts/drawingframe.h"
#include "uilib/charts/graphtreectrl.h"
#include "uilib/importexport/graphselectdialog.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/treecontrol.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(ChartFilesTest, TheKindFollowsTheViewAndTheFilesAreSortedByFolderThenName)
{
    EXPECT_EQ(ChartKind(false), L"main");
    EXPECT_EQ(ChartKind(true), L"station");
    const std::vector<VFileName> sorted =
        SortedChartFiles({VFileName(L"/b/a.t6f"), VFileName(L"/a/z.t6f"), VFileName(L"/a/b.t6f")});
    EXPECT_EQ(sorted, (std::vector<VFileName>{VFileName(L"/a/b.t6f"), VFileName(L"/a/z.t6f"), VFileName(L"/b/a.t6f")}));
}

const std::wstring STATION_TRIP = L"2026_11_17_station.r6f";

// The frame over the sample: its database, its trips, and chart layouts of the test in the
// program's graphics folder.
class AdminFrameChartsTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        made = MakeSample({folder, folder / "config" / ".databases", fs::path(SLEDIX_SOURCE_DIR) / "sql"});
        fs::create_directories(folder / "program" / "graphics");
        fs::create_directories(folder / "home");
        chartFolders = std::make_shared<VProgramFolders>(VFileName(FromFsPath(folder / "home")),
                                                         VFileName(FromFsPath(folder / "program" / "admin")));
        WriteLayout("gauge.xml", L"Ширина колеи", L"Геометрия", L"PARAMETER(WIDTH)");
        WriteLayout("stationgauge.xml", L"Ширина колеи станции", L"Геометрия", L"PARAMETER(WIDTH)", L"station");
        // A chart over several trips asks which of them is the active one: the first is taken,
        // unless the test cancels.
        activeChoice = std::make_unique<wxTimer>();
        activeChoice->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(window); dialog != nullptr && dialog->IsModal())
                {
                    activeChoiceTitles.push_back(dialog->GetTitle().ToStdWstring());
                    dialog->EndModal(activeChoiceAnswer);
                }
        });
        activeChoice->Start(50);
    }

    void TearDown() override
    {
        activeChoice.reset();
        VAdminFrameTest::TearDown();
    }

    // A layout of one area with one graph.
    void WriteLayout(const std::string& file, const std::wstring& name, const std::wstring& group,
                     const std::wstring& dataType, const std::wstring& kind = L"main")
    {
        VChartLayout layout;
        layout.SetName(name);
        layout.SetGroup(group);
        layout.SetFilter(kind);
        VAreaLayout area(L"Колея");
        VGraphLayout graph(L"Ширина");
        graph.dataType = dataType;
        area.axes.graphs.push_back(graph);
        layout.AddArea(area);
        layout.Save(FromFsPath(chartFolders->GetProgramGraphicsFolder().GetFsPath() / file));
    }

    VAdminFrameSetup ChartSetup()
    {
        VAdminFrameSetup setup = FrameSetup();
        setup.chartFolders = chartFolders;
        setup.showGraphSelect = [this](VGraphSelectDialog& dialog) {
            shownChoices.push_back(Choice(dialog));
            shownLayouts.push_back(LayoutNames(dialog));
            shownTrees.push_back(LayoutTree(dialog));
            if (chartToChoose.empty())
                return static_cast<int>(wxID_CANCEL);
            dialog.CallAfter([this, &dialog] {
                wxTreeCtrl& tree = *dialog.GetTree();
                const wxTreeItemId group = ChildItemStartingWith(tree, tree.GetRootItem(), chartGroup);
                tree.SelectItem(ChildItemStartingWith(tree, group, chartToChoose));
                Press(dialog, wxID_OK);
            });
            return ShowModalWithin(dialog);
        };
        return setup;
    }

    // The layouts the dialog offers in the group "Геометрия".
    static std::vector<std::wstring> LayoutNames(VGraphSelectDialog& dialog)
    {
        wxTreeCtrl& tree = *dialog.GetTree();
        const wxTreeItemId group = ChildItemStartingWith(tree, tree.GetRootItem(), L"Геометрия");
        std::vector<std::wstring> names;
        if (!group.IsOk())
            return names;
        tree.Expand(group);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(group, cookie); item.IsOk(); item = tree.GetNextChild(group, cookie))
            names.push_back(tree.GetItemText(item).ToStdWstring());
        return names;
    }

    // Every group the dialog offers with the layouts in it.
    static std::map<std::wstring, std::vector<std::wstring>> LayoutTree(VGraphSelectDialog& dialog)
    {
        wxTreeCtrl& tree = *dialog.GetTree();
        std::map<std::wstring, std::vector<std::wstring>> groups;
        wxTreeItemIdValue outer;
        for (wxTreeItemId group = tree.GetFirstChild(tree.GetRootItem(), outer); group.IsOk();
             group = tree.GetNextChild(tree.GetRootItem(), outer))
        {
            std::vector<std::wstring>& names = groups[tree.GetItemText(group).ToStdWstring()];
            tree.Expand(group);
            wxTreeItemIdValue inner;
            for (wxTreeItemId item = tree.GetFirstChild(group, inner); item.IsOk();
                 item = tree.GetNextChild(group, inner))
                names.push_back(tree.GetItemText(item).ToStdWstring());
        }
        return groups;
    }

    // The text of the item the dialog starts on.
    static std::wstring Choice(VGraphSelectDialog& dialog)
    {
        wxTreeCtrl& tree = *dialog.GetTree();
        return tree.GetSelection().IsOk() ? tree.GetItemText(tree.GetSelection()).ToStdWstring() : L"";
    }

    // Selects the first way of the first main-way direction.
    void SelectWay()
    {
        wxTreeCtrl& tree = *frame->GetDirectionTree();
        const wxTreeItemId group = ChildItemStartingWith(tree, tree.GetRootItem(), L"Главные пути");
        const wxTreeItemId direction = ChildItemStartingWith(tree, group, L"");
        ASSERT_TRUE(direction.IsOk());
        const wxTreeItemId way = ChildItemStartingWith(tree, direction, L"");
        ASSERT_TRUE(way.IsOk());
        tree.SelectItem(way);
        ASSERT_GT(frame->GetDirectionTree()->GetWaySelection().Count(), 0u);
    }

    void SelectTrips(const std::vector<std::wstring>& names)
    {
        std::vector<long> rows;
        const std::vector<std::wstring> shown = ShownNames(*frame->GetFileList());
        for (const std::wstring& name : names)
        {
            const auto found = std::find(shown.begin(), shown.end(), name);
            ASSERT_NE(found, shown.end()) << WStringToUtf8(name);
            rows.push_back(static_cast<long>(found - shown.begin()));
        }
        SelectRows(*frame->GetFileList(), rows);
    }

    // The station-way view with the sample's station trip selected: the first way of the first
    // park of the sample's station, which lists that trip alone.
    void SelectStationTrip()
    {
        frame->SetViewMode(2, 0);
        wxTreeCtrl& tree = *frame->GetStationTree();
        wxTreeItemId item = tree.GetRootItem();
        const auto findStation = [&](auto& self, const wxTreeItemId& parent, int depth) -> wxTreeItemId {
            if (tree.GetItemText(parent).Find(L"Сосновка") != wxNOT_FOUND)
                return parent;
            if (depth == 0)
                return {};
            if (parent != tree.GetRootItem() || !tree.HasFlag(wxTR_HIDE_ROOT))
                tree.Expand(parent);
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk(); c = tree.GetNextChild(parent, cookie))
                if (const wxTreeItemId found = self(self, c, depth - 1); found.IsOk())
                    return found;
            return {};
        };
        item = findStation(findStation, item, 3);
        ASSERT_TRUE(item.IsOk());
        for (wxTreeItemId child = ChildItemStartingWith(tree, item, L""); child.IsOk(); child = ChildItemStartingWith(tree, item, L""))
            item = child;
        tree.SelectItem(item);
        ASSERT_GT(frame->GetStationTree()->GetWaySelection().Count(), 0u);
        const auto& shown = frame->GetStationList()->GetShownRows().Items();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0]->file.GetName(), STATION_TRIP);
        SelectRows(*frame->GetStationList(), {0});
    }

    std::wstring TripPath(const std::wstring& name) const { return FromFsPath(made.folder / "trips") + L"/" + name; }

    // The chart windows open now.
    static std::vector<VDrawingFrame*> ChartWindows()
    {
        std::vector<VDrawingFrame*> charts;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* chart = dynamic_cast<VDrawingFrame*>(window); chart != nullptr && !chart->IsBeingDeleted())
                charts.push_back(chart);
        return charts;
    }

    // The size the folder list keeps for the file.
    std::int64_t ListedSize(const std::wstring& name)
    {
        const VListFiles& files = frame->GetDirectory().files;
        const auto index = files.Find(VFileName(TripPath(name)));
        return index == VListFiles::NOT_FOUND ? -1 : files.At(index)->size;
    }
    std::int64_t ListedStationSize(const std::wstring& name)
    {
        const VListStations& stations = frame->GetDirectory().stations;
        const auto index = stations.Find(VFileName(TripPath(name)));
        return index == VListStations::NOT_FOUND ? -1 : stations.At(index)->size;
    }

    // Gives the file new contents under its name, as a new file: the chart keeps the old one.
    void Regrow(const std::wstring& name)
    {
        const fs::path path = ToFsPath(TripPath(name));
        const fs::path grown = path.string() + ".new";
        fs::copy_file(path, grown);
        std::ofstream(grown, std::ios::binary | std::ios::app) << std::string(4096, '\0');
        fs::rename(grown, path);
    }

    const VNormOptions options{L"ГН-617"};
    VSampleReport made;
    std::shared_ptr<VProgramFolders> chartFolders;
    std::wstring chartToChoose;
    std::wstring chartGroup = L"Геометрия";
    std::vector<std::wstring> shownChoices;
    std::vector<std::vector<std::wstring>> shownLayouts;
    std::vector<std::map<std::wstring, std::vector<std::wstring>>> shownTrees;
    std::unique_ptr<wxTimer> activeChoice;
    int activeChoiceAnswer = wxID_OK;
    std::vector<std::wstring> activeChoiceTitles;
};

const std::wstring OCTOBER = L"2026_10_13_way1.t6f";
const std::wstring NOVEMBER = L"2026_11_17_way1.t6f";

// Cancel opens no window and keeps the last choice; OK opens the chart over the sorted files,
// and the choice reaches ".admin" and the dialog of the next start.
TEST_F(AdminFrameChartsTest, TheChoiceOpensAChartWindowAndIsKept)
{
    OpenFrame(ChartSetup());
    ASSERT_TRUE(frame->GetDatabase()->IsConnected());
    SelectWay();
    SelectTrips({NOVEMBER, OCTOBER});
    Command(38);
    EXPECT_TRUE(ChartWindows().empty());
    EXPECT_TRUE(frame->GetChartWindows().empty());

    chartToChoose = L"Ширина колеи";
    Command(38);
    const std::vector<VDrawingFrame*> charts = ChartWindows();
    ASSERT_EQ(charts.size(), 1u);
    VDrawingFrame& chart = *charts[0];
    EXPECT_EQ(chart.GetName(), L"VDrawingFrame");
    EXPECT_EQ(chart.GetTitle(), L"Ширина колеи");
    EXPECT_EQ(chart.GetParent(), frame);
    ASSERT_EQ(frame->GetChartWindows().size(), 1u);
    EXPECT_EQ(frame->GetChartWindows().begin()->first, chart.GetId());
    EXPECT_FALSE(frame->GetChartWindows().begin()->second.station);
    EXPECT_EQ(frame->GetChartWindows().begin()->second.files,
              (std::vector<VFileName>{VFileName(TripPath(OCTOBER)), VFileName(TripPath(NOVEMBER))}));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(activeChoiceTitles, std::vector<std::wstring>{L"Выбор активного файла"});

    // The chart of both trips: the gauge drawn over the area, seen reduced.
    chart.SetSize(0, 0, 1024, 768);
    const VTestPicture picture = GrabPainted(chart);
    EXPECT_GT(DarkPixels(picture, wxRect(0, 0, picture.GetWidth(), picture.GetHeight())), 2000);
    EXPECT_TRUE(MatchesGolden(QuarterPicture(picture), AdminGolden("chartswindow_sample.png"), TEXT_PICTURE));

    chart.Close(true);
    EXPECT_TRUE(WaitFor([&] { return frame->GetChartWindows().empty(); }, "the chart window gone"));
    CloseFrame();
    EXPECT_NE(ReadConfig(".admin").find(WStringToUtf8(L"SelectedGraphName=Ширина колеи")), std::string::npos);
    EXPECT_NE(ReadConfig(".admin").find(WStringToUtf8(L"SelectedGraphGroup=Геометрия")), std::string::npos);

    chartToChoose.clear();
    OpenFrame(ChartSetup());
    SelectWay();
    SelectTrips({OCTOBER});
    Command(38);
    ASSERT_EQ(shownChoices.size(), 3u);
    EXPECT_EQ(shownChoices[2], L"Ширина колеи");
    EXPECT_TRUE(ChartWindows().empty());
}

// The marks of the trip's curves: the plan marks, then the level marks.
std::pair<std::size_t, std::size_t> CurveMarkCounts(const std::wstring& trip)
{
    VDataSet dataSet;
    dataSet.Open(VFileName(trip), 1);
    EXPECT_TRUE(dataSet.Load(CURVE_MARKS));
    std::pair<std::size_t, std::size_t> counts;
    const VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        counts.first += curves.GetItem(i).GetPlanMarkCount();
        counts.second += curves.GetItem(i).GetLevelMarkCount();
    }
    dataSet.CloseFile();
    return counts;
}

// The marks that each curve marking graph of the window's chart drew at its last paint, in the
// order of its areas.
std::vector<std::size_t> DrawnCurveMarks(VDrawingFrame& chart)
{
    std::vector<std::size_t> drawn;
    const auto drawing = std::dynamic_pointer_cast<VParameterDrawing>(chart.GetCanvas()->GetDrawing());
    if (!drawing)
        return drawn;
    for (const auto& element : drawing->GetLayer(LAYER_GRAPH)->GetElements())
        if (const auto marks = std::dynamic_pointer_cast<VCurveMarksGraph>(element))
            drawn.push_back(marks->GetProvider()->GetCount());
    return drawn;
}

// Where the km texts of each area of the window's chart stand, in the order of its areas.
std::vector<int> KmTextPositions(VDrawingFrame& chart)
{
    std::vector<int> positions;
    const auto drawing = std::dynamic_pointer_cast<VParameterDrawing>(chart.GetCanvas()->GetDrawing());
    if (!drawing)
        return positions;
    for (const auto& element : drawing->GetLayer(LAYER_GRID_LINES)->GetElements())
        if (const auto texts = std::dynamic_pointer_cast<VCoordinatesTextElement>(element))
            positions.push_back(texts->GetPosition());
    return positions;
}

// The short helps of the chart window's tool buttons.
std::vector<std::wstring> ToolHelps(VDrawingFrame& chart)
{
    std::vector<std::wstring> helps;
    if (wxToolBar* tools = chart.GetToolBar())
        for (std::size_t i = 0; i < tools->GetToolsCount(); ++i)
            helps.push_back(tools->GetToolByPos(static_cast<int>(i))->GetShortHelp().ToStdWstring());
    return helps;
}

// In a fresh home, with only the layouts that ship beside the program: the choice offers every
// shipped layout under its group, and each draws a trip of the sample: the geometry layout its
// gauge, level, pits and alignments; the curve marking layout the curvature and the level with
// the trip's marked curves on both, and the buttons of the marking.
TEST_F(AdminFrameChartsTest, TheShippedLayoutsAreOfferedAndDrawASampleTrip)
{
    chartFolders = std::make_shared<VProgramFolders>(VFileName(FromFsPath(folder / "fresh") + L"/"),
                                                     VFileName(GetProgramFileName().GetFolder() + L"admin"));
    OpenFrame(ChartSetup());
    ASSERT_TRUE(frame->GetDatabase()->IsConnected());
    SelectWay();
    SelectTrips({OCTOBER});
    const std::map<std::wstring, std::vector<std::wstring>> shipped = {
        {L"Геометрия", {L"Геометрия рельсовой колеи"}},
        {L"Обработка файла", {L"Разметка кривых"}},
    };
    struct Case
    {
        std::wstring group;
        std::wstring name;
        std::string golden;
        std::size_t areas;
    };
    const Case cases[] = {
        {L"Геометрия", L"Геометрия рельсовой колеи", "chartswindow_shipped.png", 4},
        {L"Обработка файла", L"Разметка кривых", "chartswindow_curvemarks.png", 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(WStringToUtf8(test.name));
        chartGroup = test.group;
        chartToChoose = test.name;
        shownTrees.clear();
        Command(38);
        ASSERT_EQ(shownTrees.size(), 1u);
        EXPECT_EQ(shownTrees[0], shipped);
        const std::vector<VDrawingFrame*> charts = ChartWindows();
        ASSERT_EQ(charts.size(), 1u);
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        VDrawingFrame& chart = *charts[0];
        EXPECT_EQ(chart.GetTitle(), test.name);
        chart.SetSize(0, 0, 1024, 768);
        const VTestPicture picture = GrabPainted(chart);
        EXPECT_GT(DarkPixels(picture, wxRect(0, 0, picture.GetWidth(), picture.GetHeight())), 2000);
        EXPECT_TRUE(MatchesGolden(QuarterPicture(picture), AdminGolden(test.golden), TEXT_PICTURE));
        // Every area lies right on the one below it: the km texts of each but the last stand
        // inside it, clear of the next area's legend.
        std::vector<int> positions = KmTextPositions(chart);
        ASSERT_EQ(positions.size(), test.areas);
        positions.pop_back();
        EXPECT_EQ(positions, std::vector<int>(test.areas - 1, VCoordinatesTextElement::insideBottom));
        if (test.name == L"Разметка кривых")
        {
            const auto [plan, level] = CurveMarkCounts(TripPath(OCTOBER));
            EXPECT_GT(plan, 0u);
            EXPECT_EQ(DrawnCurveMarks(chart), (std::vector<std::size_t>{plan, level}));
            const std::vector<std::wstring> helps = ToolHelps(chart);
            for (const wchar_t* marking : {L"Удалить все кривые", L"Автоматическая разметка", L"Разметка по паспорту",
                                           L"Разметка по нулевым линиям", L"Оптимизация кривых"})
                EXPECT_NE(std::find(helps.begin(), helps.end(), marking), helps.end()) << WStringToUtf8(marking);
        }
        chart.Close(true);
        EXPECT_TRUE(WaitFor([&] { return frame->GetChartWindows().empty(); }, "the chart window gone"));
    }
}

// In the station-way view of a fresh home the choice offers the shipped curve marking alone, and
// it draws the sample's station trip with the marks of its curves.
TEST_F(AdminFrameChartsTest, TheShippedCurveMarkingDrawsTheSampleStationTrip)
{
    chartFolders = std::make_shared<VProgramFolders>(VFileName(FromFsPath(folder / "fresh") + L"/"),
                                                     VFileName(GetProgramFileName().GetFolder() + L"admin"));
    OpenFrame(ChartSetup());
    ASSERT_NO_FATAL_FAILURE(SelectStationTrip());
    chartGroup = L"Обработка файла";
    chartToChoose = L"Разметка кривых";
    Command(38);
    ASSERT_EQ(shownTrees.size(), 1u);
    EXPECT_EQ(shownTrees[0], (std::map<std::wstring, std::vector<std::wstring>>{
                                 {L"Обработка файла", {L"Разметка кривых"}}}));
    const std::vector<VDrawingFrame*> charts = ChartWindows();
    ASSERT_EQ(charts.size(), 1u) << boxes.Texts();
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    VDrawingFrame& chart = *charts[0];
    chart.SetSize(0, 0, 1024, 768);
    const VTestPicture picture = GrabPainted(chart);
    EXPECT_GT(DarkPixels(picture, wxRect(0, 0, picture.GetWidth(), picture.GetHeight())), 2000);
    const auto [plan, level] = CurveMarkCounts(TripPath(STATION_TRIP));
    EXPECT_GT(plan, 0u);
    EXPECT_EQ(DrawnCurveMarks(chart), (std::vector<std::size_t>{plan, level}));
    chart.Close(true);
    EXPECT_TRUE(WaitFor([&] { return frame->GetChartWindows().empty(); }, "the chart window gone"));
}

// Two windows over different files: the one that closes re-reads only its own files under
// "Обновление файлов" and leaves the registry; the other refreshes its own when it goes.
TEST_F(AdminFrameChartsTest, AClosingWindowReReadsOnlyItsOwnFiles)
{
    OpenFrame(ChartSetup());
    SelectWay();
    chartToChoose = L"Ширина колеи";
    SelectTrips({OCTOBER});
    Command(38);
    SelectTrips({NOVEMBER});
    Command(38);
    ASSERT_EQ(frame->GetChartWindows().size(), 2u);
    std::map<std::wstring, VDrawingFrame*> byFile;
    for (VDrawingFrame* chart : ChartWindows())
        byFile[frame->GetChartWindows().at(chart->GetId()).files.front().GetName()] = chart;
    ASSERT_EQ(byFile.size(), 2u);

    const std::int64_t october = ListedSize(OCTOBER);
    const std::int64_t november = ListedSize(NOVEMBER);
    Regrow(OCTOBER);
    Regrow(NOVEMBER);
    const std::size_t windowsBefore = windows.GetWindows().size();
    byFile.at(OCTOBER)->Close(true);
    ASSERT_TRUE(WaitFor([&] { return frame->GetChartWindows().size() == 1; }, "the first chart window gone"));
    EXPECT_EQ(ListedSize(OCTOBER), october + 4096);
    EXPECT_EQ(ListedSize(NOVEMBER), november);
    ASSERT_EQ(windows.GetWindows().size(), windowsBefore + 1);
    EXPECT_EQ(windows.GetWindows().back().title, L"Обновление файлов");
    EXPECT_FALSE(windows.GetWindows().back().allowCancel);

    byFile.at(NOVEMBER)->Close(true);
    ASSERT_TRUE(WaitFor([&] { return frame->GetChartWindows().empty(); }, "the second chart window gone"));
    EXPECT_EQ(ListedSize(NOVEMBER), november + 4096);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A main-way chart closed in the station-way view re-reads its file in the main-way list and
// adds nothing to the station-way list; after a change of the working folder it reads nothing.
TEST_F(AdminFrameChartsTest, AClosingWindowReReadsTheListOfItsOwnKindAndFolder)
{
    OpenFrame(ChartSetup());
    SelectWay();
    chartToChoose = L"Ширина колеи";
    SelectTrips({OCTOBER});
    Command(38);
    SelectTrips({NOVEMBER});
    Command(38);
    ASSERT_EQ(frame->GetChartWindows().size(), 2u);
    std::map<std::wstring, VDrawingFrame*> byFile;
    for (VDrawingFrame* chart : ChartWindows())
        byFile[frame->GetChartWindows().at(chart->GetId()).files.front().GetName()] = chart;
    ASSERT_EQ(byFile.size(), 2u);
    const std::int64_t october = ListedSize(OCTOBER);
    const std::int64_t november = ListedSize(NOVEMBER);
    ASSERT_GT(october, 0);

    frame->SetViewMode(2, 0);
    const std::size_t stations = frame->GetDirectory().stations.Count();
    Regrow(OCTOBER);
    byFile.at(OCTOBER)->Close(true);
    ASSERT_TRUE(WaitFor([&] { return frame->GetChartWindows().size() == 1; }, "the first chart window gone"));
    EXPECT_EQ(frame->GetDirectory().stations.Count(), stations);
    EXPECT_EQ(ListedStationSize(OCTOBER), -1);
    EXPECT_EQ(ListedSize(OCTOBER), october + 4096);

    // Another working folder with a file of the same name: the chart's file is not read into it.
    frame->SetViewMode(0, 0);
    const fs::path other = folder / "other";
    fs::create_directories(other);
    fs::copy_file(ToFsPath(TripPath(NOVEMBER)), other / ToFsPath(NOVEMBER));
    ASSERT_TRUE(frame->GetDirectory().UpdateFiles(FromFsPath(other), VListTrails(), true));
    ASSERT_EQ(frame->GetDirectory().files.Count(), 1u);
    ASSERT_EQ(ListedSize(NOVEMBER), november);
    Regrow(NOVEMBER);
    const std::size_t windowsBefore = windows.GetWindows().size();
    byFile.at(NOVEMBER)->Close(true);
    ASSERT_TRUE(WaitFor([&] { return frame->GetChartWindows().empty(); }, "the second chart window gone"));
    ASSERT_EQ(frame->GetDirectory().files.Count(), 1u);
    EXPECT_EQ(frame->GetDirectory().files.At(0)->file, VFileName(FromFsPath(other / ToFsPath(NOVEMBER))));
    EXPECT_EQ(ListedSize(NOVEMBER), november);
    EXPECT_EQ(windows.GetWindows().size(), windowsBefore);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A chart that fails to build closes its window and is shown; no way chosen in the tree is said
// as such; a build the user stops closes its window without a box. None leaves a registry entry
// or a window.
TEST_F(AdminFrameChartsTest, FailuresCloseTheWindowAndAreShown)
{
    OpenFrame(ChartSetup());
    SelectTrips({OCTOBER});
    chartToChoose = L"Ширина колеи";
    frame->GetDirectionTree()->SelectItem(frame->GetDirectionTree()->GetRootItem());
    ASSERT_EQ(frame->GetDirectionTree()->GetWaySelection().Count(), 0u);
    Command(38);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не выбран путь в дереве: графики строятся по выбранному пути");
    EXPECT_TRUE(frame->GetChartWindows().empty());
    EXPECT_TRUE(ChartWindows().empty());

    boxes.Clear();
    SelectWay();
    // A file gone since it was listed cannot be opened for the chart.
    SelectTrips({OCTOBER});
    fs::rename(ToFsPath(TripPath(OCTOBER)), ToFsPath(TripPath(OCTOBER)) += ".away");
    Command(38);
    fs::rename(ToFsPath(TripPath(OCTOBER)) += ".away", ToFsPath(TripPath(OCTOBER)));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(TripPath(OCTOBER)), std::wstring::npos)
        << WStringToUtf8(boxes.GetBoxes()[0].text);
    FlushWindows();
    EXPECT_TRUE(ChartWindows().empty());
    EXPECT_TRUE(frame->GetChartWindows().empty());

    // The choice of the active trip cancelled stops the build: the window goes, quietly.
    boxes.Clear();
    SelectTrips({OCTOBER, NOVEMBER});
    activeChoiceAnswer = wxID_CANCEL;
    Command(38);
    EXPECT_EQ(activeChoiceTitles, std::vector<std::wstring>{L"Выбор активного файла"});
    EXPECT_TRUE(boxes.GetBoxes().empty());
    FlushWindows();
    EXPECT_TRUE(ChartWindows().empty());
    EXPECT_TRUE(frame->GetChartWindows().empty());
}

// In the station-way view the station file of a closing window is read again.
TEST_F(AdminFrameChartsTest, TheStationViewReReadsTheStationFile)
{
    OpenFrame(ChartSetup());
    ASSERT_NO_FATAL_FAILURE(SelectStationTrip());
    const std::wstring station = STATION_TRIP;
    chartToChoose = L"Ширина колеи станции";
    Command(38);
    const std::vector<VDrawingFrame*> charts = ChartWindows();
    ASSERT_EQ(charts.size(), 1u) << WStringToUtf8(boxes.GetBoxes().empty() ? L"" : boxes.GetBoxes()[0].text);
    // The dialog was asked for the station-way layouts: the main-way one is not offered.
    ASSERT_EQ(shownLayouts.size(), 1u);
    EXPECT_EQ(shownLayouts[0], std::vector<std::wstring>{L"Ширина колеи станции"});
    const std::int64_t before = ListedStationSize(station);
    Regrow(station);
    // Stale mark counts: the sample's station trip has two operator marks, bound to the start
    // and the end point of its way, both with a height, so the database's counts, read again at
    // the close, are 2 and 2.
    VListStations& stations = frame->GetDirectory().stations;
    const std::uint64_t entry = stations.Find(VFileName(TripPath(station)));
    ASSERT_NE(entry, VListStations::NOT_FOUND);
    stations.SetAttachCounts(entry, 7, 9);
    charts[0]->Close(true);
    ASSERT_TRUE(WaitFor([&] { return frame->GetChartWindows().empty(); }, "the chart window gone"));
    EXPECT_EQ(ListedStationSize(station), before + 4096);
    EXPECT_EQ(windows.GetWindows().back().title, L"Обновление файлов");
    const auto& counted = *stations.At(stations.Find(VFileName(TripPath(station))));
    EXPECT_EQ(counted.attachedToKnown, 2);
    EXPECT_EQ(counted.attached, 2);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

} // namespace
