// The selection handlers on the database editor's own frame over the fixture database: the
// frame's grids drive them, its layouts hide and show their children, and an edit commits on its
// own, outside the frame's transaction.

#include "keeper/tests/frame/keeperframewindow.h"

#include "uilib/dbgrid/dbgrideditrow.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <wx/grid.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class EditorHandlersFrameWindowTest : public VKeeperFrameTest
{
protected:
    void OpenOverTheCopy()
    {
        ListTheCopy();
        OpenFrame();
        ASSERT_TRUE(frame->GetDatabase()->IsConnected()) << boxes.Texts();
    }

    // Every grid pane shown at once, so that every grid given templates reloads.
    void ShowEveryGridPane()
    {
        frame->GetLayout().ShowDefaultPanes(KeeperPaneGridCaptions());
        frame->GetPaneManager().Update();
    }

    static void Select(VDBGrid& grid, int row) { grid.SetGridCursor(row, 0); }

    // A cell-selection event of the row as the grid raises it.
    static void RaiseSelection(VDBGrid& grid, int row)
    {
        wxGridEvent event(grid.GetId(), wxEVT_GRID_SELECT_CELL, &grid, row, 0);
        grid.GetEventHandler()->ProcessEvent(event);
    }

    static std::vector<std::wstring> Column(const VDBGrid& grid, int column)
    {
        std::vector<std::wstring> texts;
        for (std::size_t row = 0; row < grid.GetModel().GetRowCount(); ++row)
            texts.push_back(grid.GetModel().GetText(row, static_cast<std::size_t>(column)));
        return texts;
    }

    static int RowOf(const VDBGrid& grid, const std::wstring& code)
    {
        const std::vector<std::wstring> codes = Column(grid, 0);
        const auto found = std::find(codes.begin(), codes.end(), code);
        EXPECT_NE(found, codes.end()) << WStringToUtf8(code);
        return found == codes.end() ? 0 : static_cast<int>(found - codes.begin());
    }

    static bool Cleared(const VDBGrid& grid)
    {
        return grid.GetSelect().empty() && grid.GetNumberCols() == 0 && grid.GetModel().GetInsertTemplate().empty();
    }
};

// The frame binds the handlers: a road loads its divisions down to "ПДБ" before its stations,
// each grid as its handler hands it the templates (a shown grid reloads at once).
TEST_F(EditorHandlersFrameWindowTest, TheRoadOfTheFrameLoadsItsDivisionsDownToTheLastBeforeItsStations)
{
    copy.Run({"update adm_station set enu_station_type_id = 1, adm_nod_id = 1001 where id = 1002"});
    OpenOverTheCopy();
    ShowEveryGridPane();
    std::vector<std::wstring> order;
    for (const wchar_t* caption : {L"НОД", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ", L"Станции"})
        Grid(caption).Bind(wxEVT_GRID_SELECT_CELL, [&order, caption](wxGridEvent& event) {
            if (std::find(order.begin(), order.end(), caption) == order.end())
                order.push_back(caption);
            event.Skip();
        });
    RaiseSelection(Grid(L"Дороги"), RowOf(Grid(L"Дороги"), L"17"));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"НОД", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ", L"Станции"}));

    EXPECT_EQ(Column(Grid(L"НОД"), 0), std::vector<std::wstring>{L"3"});
    EXPECT_EQ(Column(Grid(L"НОД"), 1), std::vector<std::wstring>{L"Тестовый узел"});
    EXPECT_EQ(Column(Grid(L"Дистанции"), 0), (std::vector<std::wstring>{L"7", L"8"}));
    EXPECT_EQ(Column(Grid(L"Дистанции"), 1), (std::vector<std::wstring>{L"Первая", L"Вторая"}));
    EXPECT_EQ(Column(Grid(L"ПЧУ"), 0), std::vector<std::wstring>{L"5"});
    EXPECT_EQ(Column(Grid(L"ПД"), 0), (std::vector<std::wstring>{L"21", L"22"}));
    EXPECT_EQ(Column(Grid(L"ПДБ"), 0), std::vector<std::wstring>{L"31"});
    EXPECT_EQ(Column(Grid(L"Станции"), 0), std::vector<std::wstring>{L"456"}) << "only the station with a type";
    EXPECT_EQ(Column(Grid(L"Станции"), 3), std::vector<std::wstring>{L"Тестовый узел"});
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The child keeps its cursor's row index where the new rows allow it; a selection of no row
// clears every child and, shown, theirs; "ПЧУ" loads its child while a row is being added.
TEST_F(EditorHandlersFrameWindowTest, TheChainFollowsTheCursorAndClearsWithoutASelection)
{
    OpenOverTheCopy();
    ASSERT_EQ(Column(Grid(L"ПД"), 0), (std::vector<std::wstring>{L"21", L"22"}));
    Select(Grid(L"ПД"), 1);
    ASSERT_EQ(Column(Grid(L"ПДБ"), 0), std::vector<std::wstring>{L"32"});
    Select(Grid(L"ПЧУ"), 0);
    RaiseSelection(Grid(L"ПЧУ"), 0);
    EXPECT_EQ(Grid(L"ПД").GetWorkingRow(), 1);
    EXPECT_EQ(Column(Grid(L"ПДБ"), 0), std::vector<std::wstring>{L"32"}) << "the grandchild follows that row";

    bool seen = false;
    RunShownModalSteps({{L"Добавление записи",
                         [&](wxDialog& dialog) {
                             seen = true;
                             EXPECT_FALSE(Cleared(Grid(L"ПД"))) << "\"ПЧУ\" loads its child while adding";
                             ::Press(dialog, wxID_CANCEL);
                         }}},
                       [&] { Grid(L"ПЧУ").AddRow(); });
    EXPECT_TRUE(seen);

    RaiseSelection(Grid(L"НОД"), 5);
    for (const wchar_t* caption : {L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ"})
        EXPECT_TRUE(Cleared(Grid(caption))) << WStringToUtf8(caption);
    EXPECT_FALSE(Cleared(Grid(L"НОД"))) << "the parent keeps its rows";
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// "Станции" is hidden in the main-ways layout: a road chosen there shows its stations as soon as
// the station-ways layout shows the pane.
TEST_F(EditorHandlersFrameWindowTest, AHiddenPaneShowsTheRowsOfItsNewParentWhenShown)
{
    copy.Run({"insert into adm_road (id, code, name) values (2001, '18', 'Вторая дорога')",
              "insert into adm_station (id, adm_road_id, code, name, enu_station_type_id) values (2001, 2001, '777', "
              "'Дельта', 1)"});
    OpenOverTheCopy();
    ASSERT_EQ(frame->GetLayout().GetPerspective(), KEEPER_MAIN_WAYS);
    ASSERT_FALSE(frame->GetLayout().IsPaneShown(L"Станции"));
    Select(Grid(L"Дороги"), RowOf(Grid(L"Дороги"), L"18"));
    EXPECT_TRUE(Column(Grid(L"Станции"), 0).empty()) << "a hidden grid only keeps its templates";
    Command(VKeeperMainFrame::ID_STATION_WAYS);
    ASSERT_TRUE(frame->GetLayout().IsPaneShown(L"Станции"));
    EXPECT_EQ(Column(Grid(L"Станции"), 0), std::vector<std::wstring>{L"777"});
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A row changed in a grid of the frame is committed at once: another connection sees it and the
// frame's transaction holds no change to save or cancel.
TEST_F(EditorHandlersFrameWindowTest, AnEditOnTheFrameCommitsOnItsOwn)
{
    OpenOverTheCopy();
    VDBGrid& pdb = Grid(L"ПДБ");
    ASSERT_EQ(Column(pdb, 0), std::vector<std::wstring>{L"31"});
    Select(pdb, 0);
    RunShownModalSteps({{L"Изменение записи",
                         [&](wxDialog& dialog) {
                             auto& shown = dynamic_cast<VDBGrid::VDBGridEditRow&>(dialog);
                             wxGrid* cells = shown.GetFields();
                             cells->SetCellValue(1, 0, L"Иванов");
                             wxGridEvent changed(cells->GetId(), wxEVT_GRID_CELL_CHANGED, cells, 1, 0);
                             cells->GetEventHandler()->ProcessEvent(changed);
                             ::Press(dialog, wxID_OK);
                         }}},
                       [&] { pdb.EditRow(); });
    EXPECT_EQ(Column(pdb, 1), std::vector<std::wstring>{L"Иванов"});
    EXPECT_EQ(SingleText(*copy.Connect(), "select fio from adm_pdb where code = '31'"), L"Иванов");
    EXPECT_FALSE(frame->GetConnection().HasChanges());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

} // namespace
