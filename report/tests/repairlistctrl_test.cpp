// The repairs page's list over a copy of the fixture database: its rows and columns on the
// screen, the header clicks, the selection by identifier with the statements it gives, and where
// the mouse, the keys and the focus go.

#include "report/repairlistctrl.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "report/reportparameters.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/listcontrol.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

VTime NewYear(int year)
{
    VTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = 1;
    time.day = 1;
    return time;
}

class RepairListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // 2002 estimated: the trip before and the one after it, entered on 3 July 2022.
        copy.Run({
            "insert into msr_trail (id, adm_way_id, filename) values (9001, 1001, '2022_04_20_way1.t6f')",
            "insert into msr_trail (id, adm_way_id, filename) values (9002, 1001, '2022_07_01_way1.t6f')",
            "insert into repair_estim (id, repair_project_id) values (9001, 2002)",
            "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, msr_trail_id) "
            "values (9001, 9001, -1, 9001)",
            "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, msr_trail_id, date_estim) "
            "values (9002, 9001, 1, 9002, '2022-07-03 09:00:00')",
        });
        frame = new wxFrame(nullptr, wxID_ANY, L"Ремонты", wxPoint(0, 0), wxSize(900, 300));
        panel = new wxPanel(frame);
        list = new VRepairListCtrl(panel, 9);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        panel->SetSizer(sizer);
        panel->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { keysAbove.push_back(event.GetKeyCode()); });
        panel->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { rightClicksAbove.push_back(event.GetId()); });
        list->LoadRepairs(*copy.GetDatabase(), ALL_ROADS);
        list->ApplyFilter(VDateFilter{}, L"");
        frame->Show();
        WaitForPainted(*list);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    std::vector<long> Selected() const
    {
        std::vector<long> rows;
        for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(row);
        return rows;
    }

    VMeasurementDatabase copy;
    VMessageBoxRecorder boxes;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    VRepairListCtrl* list = nullptr;
    std::vector<int> keysAbove;
    std::vector<int> rightClicksAbove;
};

} // namespace

TEST_F(RepairListWindowTest, TheRowsOfWayOneByStartDateOnTheScreen)
{
    EXPECT_TRUE(list->HasFlag(wxLC_SINGLE_SEL));
    const struct
    {
        std::wstring title;
        int width;
    } columns[] = {{L"Напр.", 60},
                   {L"Путь", 40},
                   {L"Тип", 160},
                   {L"Дата начала", 100},
                   {L"Дата конца", 100},
                   {L"Начало", 100},
                   {L"Конец", 100},
                   {L"База", 50},
                   {L"Файл до ремонта", 150},
                   {L"Файл после ремонта", 150},
                   {L"Файл через год после ремонта", 120},
                   {L"Дата оценки", 100}};
    ASSERT_EQ(list->GetColumnCount(), 12);
    for (int i = 0; i < 12; ++i)
    {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        ASSERT_TRUE(list->GetColumn(i, column));
        EXPECT_EQ(column.GetText().ToStdWstring(), columns[i].title) << i;
        // Wider where the title needs more ("Файл через год после ремонта"): headers show whole.
        EXPECT_GE(column.GetWidth(), columns[i].width) << i;
        EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_LEFT) << i;
    }
    EXPECT_EQ(list->GetItemCount(), 11);
    EXPECT_EQ(list->OnGetItemText(11, 0), L"");
    EXPECT_EQ(list->OnGetItemText(-1, 0), L"");
    EXPECT_EQ(list->OnGetItemText(0, 12), L"");

    list->ApplyFilter(VDateFilter{}, L"90001-1");
    ClickColumnHeader(*list, 3);
    EXPECT_EQ(ColumnTexts(*list, 3), (std::vector<std::wstring>{L"01.01.2019", L"01.05.2020", L"01.01.2021", L"01.05.2022",
                                                    L"01.01.2023", L"01.01.2024"}));
    EXPECT_EQ(ColumnTexts(*list, 7), (std::vector<std::wstring>{L"", L"", L"", L"\u2713", L"", L""}));
    EXPECT_EQ(list->GetItemText(3, 8), L"2022_04_20_way1.t6f");
    EXPECT_EQ(list->GetItemText(3, 9), L"2022_07_01_way1.t6f");
    EXPECT_EQ(list->GetItemText(3, 11), L"03.07.2022");
    list->Refresh();
    const VTestPicture shot = GrabPainted(*list);
    const std::filesystem::path golden = std::filesystem::path(SLEDIX_SOURCE_DIR) / "report/tests/golden/repairlist.png";
    EXPECT_TRUE(MatchesGolden(shot, golden.string(), TEXT_PICTURE));
}

TEST_F(RepairListWindowTest, HeaderClicksSortTheShownRowsAndTheLastFourChangeNothing)
{
    list->ApplyFilter(VDateFilter{}, L"90001-1");
    const struct
    {
        int column;
        std::vector<std::wstring> firstColumnTexts;
        int firstColumn;
        std::int32_t state;
    } clicks[] = {
        {5, {L"10 км 101 м", L"10 км 501 м", L"13 км 1 м", L"13 км 501 м", L"14 км 101 м", L"14 км 301 м"}, 5, 6},
        {5, {L"14 км 301 м", L"14 км 101 м", L"13 км 501 м", L"13 км 1 м", L"10 км 501 м", L"10 км 101 м"}, 5, -6},
        {9, {L"14 км 301 м", L"14 км 101 м", L"13 км 501 м", L"13 км 1 м", L"10 км 501 м", L"10 км 101 м"}, 5, -6},
        {11, {L"14 км 301 м", L"14 км 101 м", L"13 км 501 м", L"13 км 1 м", L"10 км 501 м", L"10 км 101 м"}, 5, -6},
        {7, {L"", L"", L"", L"", L"", L"\u2713"}, 7, 8},
        {4, {L"01.02.2019", L"01.06.2020", L"01.02.2021", L"01.06.2022", L"01.02.2023", L"01.02.2024"}, 4, 5},
    };
    for (const auto& c : clicks)
    {
        ClickColumnHeader(*list, c.column);
        EXPECT_EQ(ColumnTexts(*list, c.firstColumn), c.firstColumnTexts) << c.column;
        EXPECT_EQ(list->GetSortState(), c.state) << c.column;
    }
    // A date range refilters and keeps the direction: after 1 January 2020, before 1 January 2024.
    ClickColumnHeader(*list, 4);
    list->ApplyFilter(VDateFilter{true, NewYear(2020), NewYear(2024)}, L"");
    EXPECT_EQ(ColumnTexts(*list, 4), (std::vector<std::wstring>{L"01.08.2023", L"01.02.2023", L"01.06.2022", L"01.02.2021",
                                                    L"01.06.2020"}));
}

TEST_F(RepairListWindowTest, ARepairSelectedByItsIdentifierGivesItsSectionAndStatement)
{
    // Nothing selected yet.
    EXPECT_EQ(list->GetSelectedRepair()->id, -1);
    EXPECT_EQ(list->GetSelectedRepairId(), L"-1");
    EXPECT_EQ(list->GetSelection().Count(), 0u);
    EXPECT_EQ(list->GetWaySectionsSql(), DefaultWaySectionsSql());

    list->SelectRepair(L"5003");
    const std::vector<long> rows = Selected();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), rows[0]);
    EXPECT_EQ(list->GetItemText(rows[0], 3), L"02.04.2024");
    EXPECT_EQ(list->GetSelectedRepair()->id, 5003);
    EXPECT_EQ(list->GetSelectedRepairId(), L"5003");
    EXPECT_EQ(list->GetWaySectionsSql(), RepairWaySectionsSql(5003));
    const VWaySelection selection = list->GetSelection();
    ASSERT_EQ(selection.Count(), 1u);
    EXPECT_EQ(selection.At(0).dirCode, L"90001");
    EXPECT_EQ(selection.At(0).wayCode, L"3");
    EXPECT_EQ(selection.At(0).section, (VWaySection{20, VWayCoord(11, 100), VWayCoord(12, 600)}));

    // An identifier no repair has, or a text that is none, selects nothing and gives the default
    // statement; only the text that is no identifier is logged.
    const struct
    {
        std::wstring text;
        bool logged;
    } cases[] = {{L"4711", false}, {L"-1", false}, {L"abc", true}, {L"5003 ", true}, {L"", true},
                 {L"99999999999", true}};
    for (const auto& c : cases)
    {
        list->SelectRepair(L"5003");
        ASSERT_EQ(Selected().size(), 1u);
        VDebugLogCapture log;
        list->SelectRepair(c.text);
        EXPECT_TRUE(Selected().empty()) << c.text;
        EXPECT_EQ(list->GetSelectedRepairId(), L"-1") << c.text;
        EXPECT_EQ(list->GetWaySectionsSql(), DefaultWaySectionsSql()) << c.text;
        EXPECT_EQ(list->GetSelection().Count(), 0u) << c.text;
        EXPECT_EQ(log.Has(LOG_LEVEL_WARN, L"Выделенный ремонт не восстановлен: \"" + c.text +
                                              L"\" не является идентификатором ремонта"),
                  c.logged)
            << c.text;
    }

    // A repair the filter hides cannot be selected.
    list->ApplyFilter(VDateFilter{}, L"90001-1");
    list->SelectRepair(L"5003");
    EXPECT_TRUE(Selected().empty());
    list->SelectRepair(L"2002");
    EXPECT_EQ(list->GetSelectedRepair()->fileBefore.GetName(), L"2022_04_20_way1.t6f");
}

TEST_F(RepairListWindowTest, AnEmptyRepairTableShowsNoRowsAndSelectsNothing)
{
    copy.Run({"delete from repair_project"});
    list->LoadRepairs(*copy.GetDatabase(), ALL_ROADS);
    list->ApplyFilter(VDateFilter{}, L"");
    EXPECT_EQ(list->GetItemCount(), 0);
    list->SelectRepair(L"5001");
    EXPECT_EQ(list->GetSelection().Count(), 0u);
    EXPECT_EQ(list->GetWaySectionsSql(), DefaultWaySectionsSql());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(RepairListWindowTest, MouseButtonsAndKeysGoToTheWindowsAboveAndLosingTheFocusDoesNothing)
{
    list->SelectRepair(L"2002");
    const std::vector<long> selected = Selected();
    ASSERT_EQ(selected.size(), 1u);

    // The window above handles the right button, so the list's own handling does not run.
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetEventObject(list);
    right.SetId(list->GetId());
    right.SetPosition(wxPoint(5, list->GetClientSize().GetHeight() - 3));
    EXPECT_TRUE(list->GetEventHandler()->ProcessEvent(right));
    EXPECT_EQ(rightClicksAbove, std::vector<int>{9});
    EXPECT_EQ(Selected(), selected);

    // Nothing above handles the left button: it goes on to the list.
    wxMouseEvent left(wxEVT_LEFT_DOWN);
    left.SetEventObject(list);
    left.SetId(list->GetId());
    EXPECT_FALSE(list->GetEventHandler()->ProcessEvent(left));

    // A key is seen above and still goes on, Ctrl+A included, which selects nothing more.
    for (const int code : {static_cast<int>('A'), static_cast<int>(WXK_DELETE), static_cast<int>(WXK_F2)})
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(code == 'A');
        key.SetEventObject(list);
        key.SetId(list->GetId());
        EXPECT_FALSE(list->GetEventHandler()->ProcessEvent(key)) << code;
    }
    EXPECT_EQ(keysAbove, (std::vector<int>{'A', WXK_DELETE, WXK_F2}));
    EXPECT_EQ(Selected(), selected);

    wxFocusEvent lost(wxEVT_KILL_FOCUS, list->GetId());
    lost.SetEventObject(list);
    EXPECT_TRUE(list->GetEventHandler()->ProcessEvent(lost));
    EXPECT_EQ(Selected(), selected);
}

// The selection is a row of the control: a sort or a filter that moved another repair into that row
// would hand out that repair's trips and statement.
TEST_F(RepairListWindowTest, TheSelectedRepairStaysSelectedWhileTheRowsMoveUnderIt)
{
    list->SelectRepair(L"5003");
    const struct
    {
        std::function<void()> step;
        std::int32_t selected;
    } steps[] = {
        {[this] { ClickColumnHeader(*list, 3); }, 5003},
        {[this] { ClickColumnHeader(*list, 3); }, 5003},
        {[this] { ClickColumnHeader(*list, 9); }, 5003},
        {[this] { ClickColumnHeader(*list, 0); }, 5003},
        // After 1 January 2024, before 1 January 2025: 5001, 5003, 5004, 5005 and 2006 stay.
        {[this] { list->ApplyFilter(VDateFilter{true, NewYear(2024), NewYear(2025)}, L""); }, 5003},
        {[this] { list->ApplyFilter(VDateFilter{}, L"90001-1"); }, -1},
        {[this] { list->ApplyFilter(VDateFilter{}, L""); }, -1},
    };
    int number = 0;
    for (const auto& s : steps)
    {
        s.step();
        ++number;
        EXPECT_EQ(list->GetSelectedRepair()->id, s.selected) << number;
        if (s.selected == -1)
        {
            EXPECT_TRUE(Selected().empty()) << number;
            EXPECT_EQ(list->GetWaySectionsSql(), DefaultWaySectionsSql()) << number;
            continue;
        }
        const std::vector<long> rows = Selected();
        ASSERT_EQ(rows.size(), 1u) << number;
        EXPECT_EQ(list->GetItemText(rows[0], 3), L"02.04.2024") << number;
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), rows[0]) << number;
        EXPECT_EQ(list->GetWaySectionsSql(), RepairWaySectionsSql(s.selected)) << number;
    }
}
