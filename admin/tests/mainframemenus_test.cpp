#include "admin/tests/mainframewindow.h"

#include "admin/commandtable.h"
#include "admin/tests/menulists.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/trees/directiontree.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <set>

namespace {

class AdminFrameMenusTest : public VAdminFrameTest
{
protected:
    VAdminFrameSetup RecordingSetup(bool developerMode)
    {
        VAdminFrameSetup setup = FrameSetup();
        setup.developerMode = developerMode;
        setup.commandRecorder = [this](int id) { commands.push_back(id); };
        return setup;
    }

    // The menu in the text form of the command table's lists.
    static std::wstring RenderMenu(const wxMenu& menu)
    {
        std::wstring text;
        for (const wxMenuItem* item : menu.GetMenuItems())
        {
            if (!text.empty())
                text += L";";
            if (item->IsSeparator())
                text += L"-";
            else if (item->IsSubMenu())
                text += item->GetItemLabel().ToStdWstring() + L"{" + RenderMenu(*item->GetSubMenu()) + L"}";
            else
                text += (item->IsCheckable() ? L"*" : L"") + item->GetItemLabel().ToStdWstring() + L"(" +
                        std::to_wstring(item->GetId()) + L")";
        }
        return text;
    }

    static std::wstring RenderBar(const wxMenuBar& bar)
    {
        std::wstring text;
        for (std::size_t i = 0; i < bar.GetMenuCount(); ++i)
            text += (i > 0 ? L";" : L"") + bar.GetMenuLabel(i).ToStdWstring() + L"{" + RenderMenu(*bar.GetMenu(i)) +
                    L"}";
        return text;
    }

    // Every item's identifier, depth first; and those of the sub-menus apart.
    static void CollectIds(const wxMenu& menu, std::vector<int>& items, std::vector<int>& submenus)
    {
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (item->IsSubMenu())
            {
                submenus.push_back(item->GetId());
                CollectIds(*item->GetSubMenu(), items, submenus);
            }
            else if (!item->IsSeparator())
                items.push_back(item->GetId());
    }

    std::vector<wxMenu*> AllMenus(VAdminMainFrame& f)
    {
        std::vector<wxMenu*> menus;
        for (std::size_t i = 0; i < f.GetMenuBar()->GetMenuCount(); ++i)
            menus.push_back(f.GetMenuBar()->GetMenu(i));
        menus.push_back(&f.GetFolderPopup());
        menus.push_back(&f.GetStationPopup());
        menus.push_back(&f.GetTripPopup());
        return menus;
    }

    // Records which popup of the frame opens.
    void WatchPopups(VAdminMainFrame& f)
    {
        const std::pair<wxMenu*, const char*> popups[] = {
            {&f.GetFolderPopup(), "folder"}, {&f.GetStationPopup(), "station"}, {&f.GetTripPopup(), "trip"}};
        for (const auto& [menu, name] : popups)
            menu->Bind(wxEVT_MENU_OPEN, [this, name = name](wxMenuEvent& event) {
                opened.push_back(name);
                event.Skip();
            });
    }

    // A right click of the user in the middle of the window; a popup that opens is closed with
    // Escape.
    void RightClick(wxWindow& window)
    {
        const std::size_t before = opened.size();
        const wxPoint point = window.GetScreenRect().GetPosition() + wxPoint(window.GetSize().x / 2, 40);
        wxTimer escape;
        escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (opened.size() > before)
                wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        escape.Start(100);
        MovePointerTo(point);
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        // The click's popup, if it opens one, runs its own loop until Escape closes it.
        FlushWindows();
        escape.Stop();
    }

    std::vector<int> commands;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(AdminFrameMenusTest, WithEveryCommandRecordedTheMenusAreThePartsListsAndReachTheirCommands)
{
    for (const bool developer : {false, true})
    {
        SCOPED_TRACE(developer ? "developer mode" : "plain");
        VAdminMainFrame& f = OpenFrame(RecordingSetup(developer));
        const std::wstring bar = FILE_MENU + VIEW_MENU + SETTINGS_MENU + (developer ? TOOLS_MENU : L"") + HELP_MENU;
        EXPECT_EQ(RenderBar(*f.GetMenuBar()), bar);
        EXPECT_EQ(RenderMenu(f.GetFolderPopup()), FOLDER_POPUP + (developer ? DEVELOPER_TAIL : L""));
        EXPECT_EQ(RenderMenu(f.GetStationPopup()), STATION_POPUP);
        EXPECT_EQ(RenderMenu(f.GetTripPopup()), TRIP_POPUP);

        std::vector<int> items;
        std::vector<int> submenus;
        CollectIds(f.GetFolderPopup(), items, submenus);
        EXPECT_EQ(submenus, (std::vector<int>{21, 29, 46, 46, 46, 46, 37}));
        submenus.clear();
        CollectIds(f.GetStationPopup(), items, submenus);
        EXPECT_EQ(submenus, (std::vector<int>{21, 29, 37, 63}));

        // Each item reaches the command of its identifier.
        items.clear();
        for (wxMenu* menu : AllMenus(f))
            CollectIds(*menu, items, submenus);
        commands.clear();
        for (int id : items)
            Command(id);
        EXPECT_EQ(commands, items);
        CloseFrame();
    }
}

TEST_F(AdminFrameMenusTest, OnlyTheBuiltCommandsAppear)
{
    for (const bool developer : {false, true})
    {
        SCOPED_TRACE(developer ? "developer mode" : "plain");
        VAdminFrameSetup setup = FrameSetup();
        setup.developerMode = developer;
        VAdminMainFrame& f = OpenFrame(setup);
        EXPECT_EQ(RenderBar(*f.GetMenuBar()), FILE_MENU + VIEW_MENU + SETTINGS_MENU + HELP_MENU);
        EXPECT_EQ(RenderMenu(f.GetFolderPopup()),
                  L"Обновить список\tCtrl+R(18);Перечитать папку с файлами(19);-;"
                  L"Постобработка{Переставить местами параметры(101);Коррекция информации о поездке(44);"
                  L"Загрузить коды файлов ППР из другого проезда(45);-;Корректировка отступлений(167);"
                  L"Корректировка зазоров и длин рельсов(85);-;Подвагонные камеры(153);-;"
                  L"Комплексная оценка стыка(120)};Графики параметров(38);-;"
                  L"Занесение или обновление поездки в БД(80);Удаление поездки из БД(54);-;Оценка ГРК(86)");
        EXPECT_EQ(RenderMenu(f.GetStationPopup()),
                  L"Обновить список                      Ctrl+R(18);Перечитать папку с файлами(19);-;"
                  L"Постобработка{Коррекция информации о поездке(44)};"
                  L"Кривые{Занесение кривых в базу(60);Удаление кривых из базы(61)};Графики параметров(38);-;"
                  L"Занесение поездки в базу(53);Удаление поездки из базы(54)");
        EXPECT_EQ(RenderMenu(f.GetTripPopup()),
                  L"Удаление поездок из базы(57);Частичное удаление измерительных данных(88);"
                  L"Обновление поездки в базе(66);Обновление списка поездок в базе(81)");
        CloseFrame();
    }
}

TEST_F(AdminFrameMenusTest, RightClickOverEachListShowsItsPopup)
{
    WriteTrips(1, 1);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame(RecordingSetup(false));
    WatchPopups(f);
    RightClick(*f.GetFileList());
    RightClick(*f.GetTrailList());
    f.SetViewMode(2, 0);
    WaitForPainted(*f.GetStationList());
    RightClick(*f.GetStationList());
    RightClick(*f.GetStationTrailList());
    EXPECT_EQ(opened, (std::vector<std::string>{"folder", "trip", "station", "trip"}));
}

TEST_F(AdminFrameMenusTest, RightButtonElsewhereShowsNothingAndGoesOn)
{
    VAdminMainFrame& f = OpenFrame(RecordingSetup(false));
    WatchPopups(f);
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    event.SetEventObject(f.GetDirectionTree());
    event.SetId(f.GetDirectionTree()->GetId());
    f.GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(event.GetSkipped());
    EXPECT_TRUE(opened.empty());
}

TEST_F(AdminFrameMenusTest, AnEmptyPopupIsNotShown)
{
    // Every popup holds built commands: the trip popup is emptied here.
    VAdminMainFrame& f = OpenFrame();
    while (f.GetTripPopup().GetMenuItemCount() > 0)
        f.GetTripPopup().Destroy(f.GetTripPopup().FindItemByPosition(0));
    WatchPopups(f);
    RightClick(*f.GetTrailList());
    EXPECT_TRUE(opened.empty());
}

TEST_F(AdminFrameMenusTest, ItemsFollowTheUpdateRule)
{
    WriteTrips(3, 0);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame(RecordingSetup(false));
    const auto operations = [&f] { return f.GetFolderPopup().FindItem(21)->GetSubMenu(); };
    struct Case
    {
        std::vector<long> rows;
        bool info;   // 16
        bool remove; // 25
    };
    for (const Case& c : {Case{{}, false, false}, Case{{1}, true, true}, Case{{0, 2}, false, true}})
    {
        SelectRows(*f.GetFileList(), c.rows);
        f.GetFolderPopup().UpdateUI(&f);
        operations()->UpdateUI(&f);
        EXPECT_EQ(f.GetFolderPopup().FindItem(16)->IsEnabled(), c.info) << c.rows.size();
        EXPECT_EQ(operations()->FindItem(25)->IsEnabled(), c.remove) << c.rows.size();
    }
    // Check marks of the bar follow the view and the panes (the commands here only record).
    wxMenuBar& bar = *f.GetMenuBar();
    f.GetPaneManager().GetPane(L"LogText").Show();
    f.GetPaneManager().Update();
    bar.GetMenu(1)->UpdateUI(&f);
    EXPECT_TRUE(bar.FindItem(2)->IsChecked());
    EXPECT_FALSE(bar.FindItem(4)->IsChecked());
    EXPECT_TRUE(bar.FindItem(11)->IsChecked());
    EXPECT_TRUE(bar.FindItem(12)->IsChecked());
    EXPECT_FALSE(bar.FindItem(116)->IsChecked());
    EXPECT_FALSE(bar.FindItem(13)->IsEnabled());
    f.SetViewMode(2, 1);
    bar.GetMenu(1)->UpdateUI(&f);
    EXPECT_FALSE(bar.FindItem(2)->IsChecked());
    EXPECT_TRUE(bar.FindItem(4)->IsChecked());
    EXPECT_TRUE(bar.FindItem(116)->IsChecked());
    EXPECT_TRUE(bar.FindItem(13)->IsEnabled());
    EXPECT_TRUE(bar.FindItem(13)->IsChecked());
}
