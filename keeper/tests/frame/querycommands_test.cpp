#include "keeper/frame/mainframe.h"

#include "keeper/query/querywindow.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/toolwindowcheck.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// "Выполнить произвольный запрос" and "Выполнить запрос из файла" of the frame over the copy.
class KeeperQueryCommandsWindowTest : public VKeeperFrameTest
{
protected:
    void SetUp() override
    {
        VKeeperFrameTest::SetUp();
        ListTheCopy();
        OpenFrame();
    }

    VQueryWindow* Window() const { return frame->GetTableEditors().queryWindow; }

    // The text run from the query window's tool.
    void RunInTheWindow(const std::wstring& text)
    {
        VQueryWindow& window = *Window();
        window.GetEditor().ChangeValue(text);
        wxCommandEvent event(wxEVT_TOOL, VQueryWindow::ID_EXECUTE);
        event.SetEventObject(&window.GetTools());
        window.GetTools().GetEventHandler()->ProcessEvent(event);
    }

    // The bytes as a script file, chosen in the next file dialog.
    void ChooseScript(const std::string& bytes)
    {
        const std::filesystem::path path = folder / "script.sql";
        std::ofstream(path, std::ios::binary) << bytes;
        files.answers.push_back(VChosenFile{FromFsPath(path), 0});
    }

    // The codes "Дороги" shows.
    std::vector<std::wstring> RoadCodes() const
    {
        const VDBGrid& roads = Grid(L"Дороги");
        std::vector<std::wstring> codes;
        for (int row = 0; row < roads.GetNumberRows(); ++row)
            codes.push_back(roads.GetCellValue(row, 0).ToStdWstring());
        return codes;
    }
    bool ListsRoad(const std::wstring& code) const
    {
        const std::vector<std::wstring> codes = RoadCodes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // "Сохранить изменения" and "Отменить изменения" as the update rule leaves them.
    std::vector<bool> SaveAndCancel()
    {
        return {Update(VKeeperMainFrame::ID_SAVE_CHANGES).GetEnabled(),
                Update(VKeeperMainFrame::ID_CANCEL_CHANGES).GetEnabled()};
    }

    VFileChooserRecorder files;
};

const std::vector<bool> BOTH_ENABLED{true, true};
const std::vector<bool> BOTH_DISABLED{false, false};

int QueryWindowCount()
{
    int count = 0;
    for (const wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<const VQueryWindow*>(window) != nullptr)
            ++count;
    return count;
}

} // namespace

// The two items stand under "Инструменты" after the report forms.
TEST_F(KeeperQueryCommandsWindowTest, BothItemsAreInTheToolsMenu)
{
    wxMenuBar& bar = *frame->GetMenuBar();
    const wxMenu& tools = *bar.GetMenu(2);
    std::vector<std::wstring> labels;
    for (const wxMenuItem* item : tools.GetMenuItems())
        labels.push_back(item->IsSeparator() ? L"-" : item->GetItemLabelText().ToStdWstring());
    ASSERT_GE(labels.size(), 5u);
    EXPECT_EQ(std::vector<std::wstring>(labels.begin(), labels.begin() + 5),
              (std::vector<std::wstring>{L"Отчетные формы", L"-", L"Выполнить произвольный запрос",
                                         L"Выполнить запрос из файла", L"-"}));
    EXPECT_EQ(tools.FindItemByPosition(2)->GetId(), 55);
    EXPECT_EQ(tools.FindItemByPosition(3)->GetId(), 56);
}

// The frame makes its one query window hidden; the command shows it modeless, and after the window
// is closed it shows the same window again with its text and history.
TEST_F(KeeperQueryCommandsWindowTest, TheQueryCommandShowsTheSameModelessWindowEachTime)
{
    VQueryWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), frame);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(QueryWindowCount(), 1);

    Command(55);
    ASSERT_TRUE(window->IsShown());
    EXPECT_FALSE(window->IsModal());
    ASSERT_TRUE(WaitForPainted(*window));
    RunInTheWindow(L"select code from adm_road where code = '17'");
    window->Close();
    FlushWindows();
    EXPECT_FALSE(window->IsShown());

    Command(55);
    EXPECT_EQ(Window(), window);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(QueryWindowCount(), 1);
    EXPECT_EQ(window->GetHistory(), std::vector<std::wstring>{L"select code from adm_road where code = '17'"});
    EXPECT_EQ(window->GetResultGrid().GetCellValue(0, 0), L"17");
    // Shown again while shown: still the one window.
    Command(55);
    EXPECT_EQ(QueryWindowCount(), 1);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// Without a window manager the query window closes by its "Закрыть" and by Escape, and its command
// brings the open window in front of the frame. Over the frame as the program places it, it opens
// at a size of its own, inside the frame and below its menus, which stay in reach.
TEST_F(KeeperQueryCommandsWindowTest, TheQueryWindowClosesWithoutAWindowManagerAndLeavesTheMenusInSight)
{
    OpenPlacedFrame(FrameSetup());
    ExpectClosableWithoutWindowManager({"Произвольный запрос", [this] { Command(55); }}, frame);
    Command(55);
    ASSERT_TRUE(WaitForPainted(*Window()));
    const wxRect shown = Window()->GetScreenRect();
    const wxRect main = frame->GetScreenRect();
    EXPECT_TRUE(main.Contains(shown)) << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
    EXPECT_GT(shown.GetTop(), frame->GetClientAreaOrigin().y + frame->GetScreenPosition().y);
    EXPECT_LT(shown.GetWidth(), main.GetWidth());
    EXPECT_LT(shown.GetHeight(), main.GetHeight());
}

// A change run from the window waits in the frame's transaction: "Дороги" shows it, save and
// cancel are enabled, closing the frame asks about it, and "Отменить изменения" drops it; the
// next change saved is seen by another connection.
TEST_F(KeeperQueryCommandsWindowTest, AChangeRunFromTheWindowWaitsForSaveOrCancel)
{
    Command(55);
    EXPECT_EQ(SaveAndCancel(), BOTH_DISABLED);
    RunInTheWindow(L"insert into adm_road (code, name) values ('83', 'Из запроса')");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(SaveAndCancel(), BOTH_ENABLED);
    EXPECT_TRUE(ListsRoad(L"83"));
    EXPECT_EQ(RoadsSeenElsewhere("83"), L"0");

    boxes.SetAnswer(wxCANCEL);
    frame->Close();
    FlushWindows();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, PENDING_CHANGES_QUESTION);
    ASSERT_FALSE(frame->IsBeingDeleted());

    boxes.Clear();
    Command(VKeeperMainFrame::ID_CANCEL_CHANGES);
    EXPECT_EQ(SaveAndCancel(), BOTH_DISABLED);
    EXPECT_EQ(RoadsSeenElsewhere("83"), L"0");

    RunInTheWindow(L"insert into adm_road (code, name) values ('84', 'Из запроса')");
    EXPECT_EQ(SaveAndCancel(), BOTH_ENABLED);
    Command(VKeeperMainFrame::ID_SAVE_CHANGES);
    EXPECT_EQ(RoadsSeenElsewhere("84"), L"1");
    EXPECT_EQ(SaveAndCancel(), BOTH_DISABLED);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A script chosen with "Выполнить запрос из файла" runs in the frame's transaction: nothing is
// committed, "Дороги" shows what it left and save and cancel are enabled; a script that is not
// UTF-8 runs nothing.
TEST_F(KeeperQueryCommandsWindowTest, AScriptFileRunsInTheFramesTransaction)
{
    const std::string insert = "insert into adm_road (code, name) values ('85', 'Из файла');\n";
    struct Case
    {
        const char* name;
        std::string bytes;
        // The start of the box shown, empty when none.
        std::wstring box;
        bool pending;
    };
    const Case cases[] = {
        {"utf-8", insert, L"", true},
        {"not utf-8", WStringToCp1251(Utf8ToWString(insert)), L"Требуется файл SQL в UTF-8 (", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        files.choices.clear();
        ChooseScript(c.bytes);
        Command(56);
        ASSERT_EQ(files.choices.size(), 1u);
        EXPECT_EQ(files.choices[0].message, L"Открыть файл...");
        EXPECT_EQ(files.choices[0].fileTypes, L"Файлы sql|*.sql");
        if (c.box.empty())
            EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        else
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
            EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(c.box)) << boxes.Texts();
        }
        EXPECT_EQ(ListsRoad(L"85"), c.pending);
        EXPECT_EQ(SaveAndCancel(), c.pending ? BOTH_ENABLED : BOTH_DISABLED);
        EXPECT_EQ(RoadsSeenElsewhere("85"), L"0");
        Command(VKeeperMainFrame::ID_CANCEL_CHANGES);
        EXPECT_FALSE(ListsRoad(L"85"));
    }
}

// With no database attached, a query run from the window and a script chosen are refused with a
// box each, and nothing waits for saving.
TEST_F(KeeperQueryCommandsWindowTest, WithoutADatabaseBothAreRefusedWithABox)
{
    Command(3);
    ASSERT_FALSE(frame->GetDatabase()->IsConnected());
    boxes.Clear();
    Command(55);
    RunInTheWindow(L"select code from adm_road");
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(Window()->GetHistory(), std::vector<std::wstring>{L"select code from adm_road"});

    boxes.Clear();
    ChooseScript("insert into adm_road (code, name) values ('86', 'Из файла');\n");
    Command(56);
    EXPECT_GE(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(SaveAndCancel(), BOTH_DISABLED);
    EXPECT_EQ(RoadsSeenElsewhere("86"), L"0");
}
