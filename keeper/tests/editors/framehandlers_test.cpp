// The selection handlers on the database editor's own frame over the fixture database: the
// frame's grids drive them, its layouts hide and show their children, and their edits wait in the
// frame's transaction.

#include "keeper/tests/editors/editorframe.h"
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

// Edits of two grids of the frame wait in the frame's transaction: another connection sees none of
// them, "Сохранить изменения" and "Отменить изменения" are enabled; cancelled, the grids show the
// database as it was and the other connection still sees nothing; made again and saved, it sees
// the inserted road, the changed direction and the deleted one.
TEST_F(EditorHandlersFrameWindowTest, EditsOfTheGridsWaitForTheSaveAndGoWithTheCancel)
{
    copy.Run({"insert into adm_direction (id, code, name, enu_dir_type_id) values (9901, '90099', 'Запасное', 0)"});
    OpenOverTheCopy();
    VDBGrid& roads = Grid(L"Дороги");
    VDBGrid& directions = Grid(L"Направления");
    const auto seen = [this](const std::string& condition) {
        return SingleText(*copy.Connect(), "select count(*) from " + condition);
    };
    struct Seen
    {
        std::wstring road;
        std::wstring changed;
        std::wstring spare;
    };
    const auto seenElsewhere = [&] {
        return Seen{seen("adm_road where code = '77'"), seen("adm_direction where name = 'Изменённое'"),
                    seen("adm_direction where code = '90099'")};
    };
    const auto edit = [&] {
        ASSERT_TRUE(EditGridRow(roads, true, {{0, L"77"}, {1, L"Новая дорога"}})) << boxes.Texts();
        Select(directions, RowOf(directions, L"90001"));
        ASSERT_TRUE(EditGridRow(directions, false, {{1, L"Изменённое"}})) << boxes.Texts();
        Select(directions, RowOf(directions, L"90099"));
        boxes.SetAnswer(wxYES);
        directions.DeleteRow();
        boxes.SetAnswer(wxNO);
        // The frame reads its own changes.
        const std::vector<std::wstring> roadsShown = Column(roads, 0);
        EXPECT_NE(std::find(roadsShown.begin(), roadsShown.end(), L"77"), roadsShown.end());
        const std::vector<std::wstring> codes = Column(directions, 0);
        EXPECT_EQ(std::find(codes.begin(), codes.end(), L"90099"), codes.end());
        for (const int id : {VKeeperMainFrame::ID_SAVE_CHANGES, VKeeperMainFrame::ID_CANCEL_CHANGES})
            EXPECT_TRUE(Update(id).GetEnabled()) << id;
        const Seen pending = seenElsewhere();
        EXPECT_EQ(pending.road, L"0");
        EXPECT_EQ(pending.changed, L"0");
        EXPECT_EQ(pending.spare, L"1");
    };

    edit();
    Command(VKeeperMainFrame::ID_CANCEL_CHANGES);
    const Seen cancelled = seenElsewhere();
    EXPECT_EQ(cancelled.road, L"0");
    EXPECT_EQ(cancelled.changed, L"0");
    EXPECT_EQ(cancelled.spare, L"1");
    const std::vector<std::wstring> roadCodes = Column(roads, 0);
    EXPECT_EQ(std::find(roadCodes.begin(), roadCodes.end(), L"77"), roadCodes.end());
    EXPECT_EQ(Column(directions, 1).at(static_cast<std::size_t>(RowOf(directions, L"90001"))), L"Тестовое направление");
    RowOf(directions, L"90099");
    for (const int id : {VKeeperMainFrame::ID_SAVE_CHANGES, VKeeperMainFrame::ID_CANCEL_CHANGES})
        EXPECT_FALSE(Update(id).GetEnabled()) << id;

    edit();
    Command(VKeeperMainFrame::ID_SAVE_CHANGES);
    const Seen saved = seenElsewhere();
    EXPECT_EQ(saved.road, L"1");
    EXPECT_EQ(saved.changed, L"1");
    EXPECT_EQ(saved.spare, L"0");
    for (const int id : {VKeeperMainFrame::ID_SAVE_CHANGES, VKeeperMainFrame::ID_CANCEL_CHANGES})
        EXPECT_FALSE(Update(id).GetEnabled()) << id;
    // The delete questions only.
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_EQ(box.caption, L"Удалить запись") << boxes.Texts();
}

} // namespace
