/*
 * Drives the query window through its own controls: a test puts text in the editor, sends the tool
 * or key event, then reads back the history, the result grid and the recorded message boxes. The
 * window works on the connection attached in SetUp, so what it runs lands in the frame's
 * transaction, and a second connection to the same copy sees none of it before a commit. Events
 * are mostly handed straight to the controls' handlers, which needs no visible window. Tests that
 * depend on keyboard focus, painting or hiding show the window first and wait until it is painted.
 */
#include "keeper/query/querywindow.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/query/queryfixture.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <wx/frame.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

class QueryWindowTest : public VKeeperQueryTest
{
protected:
    // The base SetUp attaches the copy, and it has to run before the window is made because the
    // window takes the connection by reference.
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        VKeeperQueryTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, L"Редактор БД", wxDefaultPosition, wxSize(640, 480));
        window = new VQueryWindow(*connection, frame);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped early, and then there is no frame to
        // destroy.
        if (frame == nullptr)
            return;
        // The query window is a child of the frame and goes with it, so it is not deleted here.
        // wxWidgets puts off the deletion of a top-level window until events are processed, which
        // is why the flush comes after Destroy().
        frame->Destroy();
        FlushWindows();
    }

    // A tool pressed as the tool bar sends it.
    void Tool(int id)
    {
        // ProcessEvent runs the handler before it returns, so a test can check the outcome on its
        // next line. The event does not pass through the tool's enabled state: a disabled tool
        // would be handled too, and tests look at that state separately with Enabled().
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(&window->GetTools());
        window->GetTools().GetEventHandler()->ProcessEvent(event);
    }
    // The text typed into the editor and run with the tool.
    void Run(const std::wstring& text)
    {
        // ChangeValue sends no text event, unlike SetValue, so what follows comes from the tool
        // alone.
        window->GetEditor().ChangeValue(text);
        Tool(VQueryWindow::ID_EXECUTE);
    }
    // A key pressed in the editor, as the editor receives it.
    void Key(int code)
    {
        // Key-down events do not travel up to parent windows in wxWidgets, so the event must go to
        // the editor's own handler.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(&window->GetEditor());
        window->GetEditor().GetEventHandler()->ProcessEvent(event);
    }
    bool Enabled(int tool) const { return window->GetTools().GetToolEnabled(tool); }

    // Empty as long as the grid has no columns, which is its state before the first run.
    std::vector<std::wstring> Labels() const
    {
        std::vector<std::wstring> labels;
        for (int column = 0; column < window->GetResultGrid().GetNumberCols(); ++column)
            labels.push_back(window->GetResultGrid().GetColLabelValue(column).ToStdWstring());
        return labels;
    }
    // The cells as the grid displays them, row by row. A result without rows gives an empty list
    // whatever its columns are, so a check of the columns needs Labels().
    std::vector<std::vector<std::wstring>> Cells() const
    {
        const VDBGrid& grid = window->GetResultGrid();
        std::vector<std::vector<std::wstring>> rows;
        for (int row = 0; row < grid.GetNumberRows(); ++row)
        {
            rows.emplace_back();
            for (int column = 0; column < grid.GetNumberCols(); ++column)
                rows.back().push_back(grid.GetCellValue(row, column).ToStdWstring());
        }
        return rows;
    }

    // Both objects belong to wxWidgets once created. The pointers stay null until SetUp gets past
    // the start of the window test.
    wxFrame* frame = nullptr;
    VQueryWindow* window = nullptr;
};

// Two valid queries with different texts, so they make two history entries. FIRST gives a single
// cell, 17, which tells in the grid that it was FIRST that ran.
const std::wstring FIRST = L"select code from adm_road where code = '17'";
const std::wstring SECOND = L"select name from adm_road where code = '17'";

} // namespace

// The ids are written as plain numbers and not through the window's constants, so a renumbered
// constant fails here. The history tools start disabled because there is nothing to go back or
// forward to, while the query can be run at once.
TEST_F(QueryWindowTest, TheWindowHasItsToolsEditorAndSplitter)
{
    EXPECT_EQ(window->GetTitle(), L"Произвольный запрос");
    EXPECT_EQ(window->GetParent(), frame);
    EXPECT_EQ(window->GetMinSize(), wxSize(400, 300));
    EXPECT_TRUE(window->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(window->HasFlag(wxCLOSE_BOX));
    // Inside this test the name hides the fixture's Tool() method.
    struct Tool
    {
        int id;
        std::wstring label;
        std::wstring tip;
        bool enabled;
    };
    const Tool tools[] = {
        {5, L"Выполнить", L"Выполнить запрос", true},
        {80, L"Предыдущий", L"Предыдущий запрос", false},
        {81, L"Следующий", L"Следующий запрос", false},
    };
    // Separators count as tools in wxWidgets, so this also rules out a separator between the
    // three.
    ASSERT_EQ(window->GetTools().GetToolsCount(), 3u);
    for (const Tool& tool : tools)
    {
        EXPECT_EQ(window->GetTools().GetToolShortHelp(tool.id), tool.tip) << tool.id;
        EXPECT_EQ(window->GetTools().FindById(tool.id)->GetLabel(), tool.label) << tool.id;
        EXPECT_EQ(Enabled(tool.id), tool.enabled) << tool.id;
    }
    EXPECT_TRUE(window->GetTools().HasFlag(wxTB_TEXT));
    EXPECT_EQ(window->GetEditor().GetId(), 79);
    EXPECT_TRUE(window->GetEditor().IsMultiLine());
    wxSplitterWindow& splitter = window->GetSplitter();
    EXPECT_EQ(splitter.GetName(), "splitter");
    // A horizontal split puts the panes one above the other: the editor on top, the result below.
    EXPECT_EQ(splitter.GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(splitter.GetMinimumPaneSize(), 100);
    EXPECT_EQ(splitter.GetWindow1(), &window->GetEditor());
    EXPECT_EQ(splitter.GetWindow2(), &window->GetResultGrid());
    EXPECT_FALSE(window->GetResultGrid().IsEditable());
}

// The steps share one window, and each starts from the state the one before it left, so their
// order matters. A text that differs from a stored entry only by blanks or line breaks at its ends
// counts as the same entry, while the editor keeps it exactly as typed.
TEST_F(QueryWindowTest, TheHistoryKeepsOneEntryPerTextAndTheToolsFollowIt)
{
    enum Action
    {
        RUN,
        PREVIOUS,
        NEXT,
        F9,
    };
    // The typed text is used by RUN alone. The tools follow from the index: going back needs an
    // index above 0, going forward needs an entry after it. With two entries, index 1 gives true
    // and false, index 0 gives false and true.
    struct Step
    {
        const char* name;
        Action action;
        std::wstring typed;
        std::vector<std::wstring> history;
        std::size_t index;
        std::wstring editor;
        bool previous;
        bool next;
    };
    // The last step shows that a repeated entry moves to the end and is not added again. The step
    // before it left {FIRST, SECOND} at index 0 with FIRST in the editor; F9 runs FIRST, which
    // gives {SECOND, FIRST} at index 1.
    const Step steps[] = {
        {"the first run", RUN, FIRST, {FIRST}, 0, FIRST, false, false},
        {"the same text again", RUN, FIRST, {FIRST}, 0, FIRST, false, false},
        {"with a line break more", RUN, FIRST + L"\n", {FIRST}, 0, FIRST + L"\n", false, false},
        {"blanks around it", RUN, L" \t" + FIRST + L"\r\n", {FIRST}, 0, L" \t" + FIRST + L"\r\n", false, false},
        {"the second run", RUN, SECOND, {FIRST, SECOND}, 1, SECOND, true, false},
        {"back", PREVIOUS, L"", {FIRST, SECOND}, 0, FIRST, false, true},
        {"forward", NEXT, L"", {FIRST, SECOND}, 1, SECOND, true, false},
        {"back again", PREVIOUS, L"", {FIRST, SECOND}, 0, FIRST, false, true},
        {"F9 runs the entry shown", F9, L"", {SECOND, FIRST}, 1, FIRST, true, false},
    };
    for (const Step& step : steps)
    {
        switch (step.action)
        {
        case RUN:
            Run(step.typed);
            break;
        case PREVIOUS:
            Tool(VQueryWindow::ID_PREVIOUS);
            break;
        case NEXT:
            Tool(VQueryWindow::ID_NEXT);
            break;
        case F9:
            Key(WXK_F9);
            break;
        }
        EXPECT_EQ(window->GetHistory(), step.history) << step.name;
        EXPECT_EQ(window->GetHistoryIndex(), step.index) << step.name;
        EXPECT_EQ(window->GetEditor().GetValue().ToStdWstring(), step.editor) << step.name;
        EXPECT_EQ(Enabled(VQueryWindow::ID_PREVIOUS), step.previous) << step.name;
        EXPECT_EQ(Enabled(VQueryWindow::ID_NEXT), step.next) << step.name;
    }
    // F9 ran the query: the grid shows the code.
    EXPECT_EQ(Cells(), (std::vector<std::vector<std::wstring>>{{L"17"}}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// Goes through the system's real keyboard input, where Key() calls the handler directly. It
// therefore needs a painted window with the focus in the editor, and a wait after each input
// because the keys arrive later.
TEST_F(QueryWindowTest, F9TypedInTheEditorRunsWhatWasTyped)
{
    window->Show();
    ASSERT_TRUE(WaitForPainted(*window));
    window->GetEditor().SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == &window->GetEditor(); }, "the focus in the editor"));
    wxUIActionSimulator keys;
    keys.Text("select code from adm_road");
    // F9 must not be sent before the whole text has arrived, or a part of it would be run.
    ASSERT_TRUE(WaitFor([&] { return window->GetEditor().GetValue() == "select code from adm_road"; }, "the text typed"));
    keys.Char(WXK_F9);
    ASSERT_TRUE(WaitFor([&] { return !window->GetHistory().empty(); }, "the query run"));
    EXPECT_EQ(window->GetHistory(), std::vector<std::wstring>{L"select code from adm_road"});
    EXPECT_EQ(window->GetEditor().GetValue(), "select code from adm_road");
    // The alias-free column comes back in upper case, as the database stores unquoted names.
    EXPECT_EQ(Labels(), std::vector<std::wstring>{L"CODE"});
}

TEST_F(QueryWindowTest, OtherKeysRunNothing)
{
    // A valid query is in the editor, so a key that ran it by mistake would leave a history entry
    // and a column.
    window->GetEditor().ChangeValue(FIRST);
    Key(WXK_F8);
    Key('A');
    EXPECT_TRUE(window->GetHistory().empty());
    EXPECT_EQ(window->GetResultGrid().GetNumberCols(), 0);
}

TEST_F(QueryWindowTest, ASelectShowsItsRowsReadOnly)
{
    Run(L"select code as \"Код\", name as \"Название\" from adm_road where code = '17'");
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"Код", L"Название"}));
    EXPECT_EQ(Cells(), (std::vector<std::vector<std::wstring>>{{L"17", L"Тестовая железная дорога"}}));
    // With its row selected, nothing offers to change it.
    window->GetResultGrid().SelectRow(0);
    // Without a selection the edit and delete items could be disabled for that reason alone, and
    // the checks below would prove nothing.
    ASSERT_EQ(window->GetResultGrid().GetSelectedRowIndexes(), std::vector<int>{0});
    wxMenu& menu = window->GetResultGrid().GetContextMenu();
    for (int item : {VDBGrid::ID_ADD_ROW, VDBGrid::ID_EDIT_ROW, VDBGrid::ID_DELETE_ROW, VDBGrid::ID_LOAD_CSV})
        EXPECT_FALSE(menu.IsEnabled(item)) << item;
    EXPECT_TRUE(menu.IsEnabled(VDBGrid::ID_SAVE_CSV));
    EXPECT_FALSE(connection->HasChanges());
    EXPECT_TRUE(view.reloads.empty());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(QueryWindowTest, AFailingSelectIsShownAndEntersTheHistory)
{
    // The good run fills the grid with one row and gives the history an earlier entry. The failing
    // one must then empty the grid, and it leaves the tool for going back enabled.
    Run(FIRST);
    Run(L"select no_such_column from adm_road");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    // The system's line first, the engine's words under it, no source file.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось выполнить запрос.") << boxes.Texts();
    EXPECT_NE(boxes.GetBoxes()[0].details.find(L"NO_SUCH_COLUMN"), std::wstring::npos) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].details.find(L".cpp"), std::wstring::npos) << boxes.Texts();
    EXPECT_EQ(window->GetHistory(), (std::vector<std::wstring>{FIRST, L"select no_such_column from adm_road"}));
    EXPECT_EQ(window->GetResultGrid().GetNumberRows(), 0);
    EXPECT_TRUE(Enabled(VQueryWindow::ID_PREVIOUS));
}

TEST_F(QueryWindowTest, AnUpdateStaysPendingReloadsTheMasterGridsAndIsAskedAboutOnClosing)
{
    // The grid has no rows because an update returns none. The one reload recorded below is what
    // refreshes the master grids.
    Run(L"update adm_road set name = 'Изменённая' where code = '17'");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(window->GetResultGrid().GetNumberRows(), 0);
    EXPECT_TRUE(connection->HasChanges());
    EXPECT_EQ(view.reloads, std::vector<bool>{true});
    // The same select is read twice: the frame's transaction sees the new name, a connection of
    // its own still sees the committed old one. Together they show that the update ran and was not
    // committed.
    EXPECT_EQ(FrameTexts("select name from adm_road where code = '17'"), std::vector<std::wstring>{L"Изменённая"});
    EXPECT_EQ(SingleText(*copy.Connect(), "select name from adm_road where code = '17'"), L"Тестовая железная дорога");

    // Closing the frame asks about the open transaction; Cancel keeps it with the change.
    boxes.SetAnswer(wxCANCEL);
    EXPECT_FALSE(CloseKeeperConnection(*connection));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, DISCONNECT_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].text, PENDING_CHANGES_QUESTION);
    EXPECT_TRUE(connection->HasChanges());
}

TEST_F(QueryWindowTest, ClosingOnlyHidesTheWindowWithItsTextResultAndHistory)
{
    window->Show();
    ASSERT_TRUE(WaitForPainted(*window));
    Run(FIRST);
    // The editor is given a text that was never run, so finding it again later shows that the
    // editor itself was kept and not refilled from the history.
    window->GetEditor().ChangeValue(SECOND);
    // By default wxWidgets destroys a closed frame. The flush gives such a deletion time to happen
    // before the window is used again.
    window->Close();
    FlushWindows();
    EXPECT_FALSE(window->IsShown());
    window->Show();
    ASSERT_TRUE(WaitForPainted(*window));
    EXPECT_EQ(window->GetEditor().GetValue().ToStdWstring(), SECOND);
    EXPECT_EQ(window->GetHistory(), std::vector<std::wstring>{FIRST});
    EXPECT_EQ(Cells(), (std::vector<std::vector<std::wstring>>{{L"17"}}));
}

TEST_F(QueryWindowTest, AResultLooksAsReviewed)
{
    // The picture is compared with a stored one, so the size is fixed before the window is
    // painted.
    window->SetSize(wxSize(520, 360));
    window->Show();
    Run(L"select code as \"Код\", name as \"Название\" from adm_road where code = '17'");
    ASSERT_TRUE(WaitForPainted(*window));
    EXPECT_TRUE(MatchesGolden(GrabPainted(*window), KeeperGolden("query_window.png"), TEXT_PICTURE));
}
