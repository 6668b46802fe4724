#include "live/tests/frame/liveframewindow.h"

#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "live/settings/liveconfig.h"
#include "live/frame/setupdialog.h"
#include "live/limexport/limexportdialog.h"
#include "live/windows/liveovrlist.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/app/optionfiles.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/importexport/optionsgrid.h"
#include "uilib/tests/fixtures/menutext.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/checkbox.h>
#include <wx/menu.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class LiveFrameMenusTest : public VLiveFrameTest
{
protected:
    std::vector<std::pair<std::wstring, std::wstring>> RenderBar() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> menus;
        const wxMenuBar& bar = *frame->GetMenuBar();
        for (std::size_t i = 0; i < bar.GetMenuCount(); ++i)
            menus.emplace_back(bar.GetMenuLabelText(i).ToStdWstring(), RenderMenu(*bar.GetMenu(i)));
        return menus;
    }

    // The table with every row's handler recording its id instead.
    VLiveFrameSetup RecordingSetup()
    {
        VLiveFrameSetup setup = FrameSetup();
        setup.commands = LiveCommandRows();
        for (VLiveCommandRow& row : setup.commands)
            row.handler = [this, id = row.id](VLiveMainFrame&, wxCommandEvent&) { called.push_back(id); };
        return setup;
    }

    // The state the enabled-state function gives the bar's item now, as when its menu opens.
    wxMenuItem& Item(int id)
    {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        if (item == nullptr)
            throw std::logic_error("no such item");
        for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            frame->GetMenuBar()->GetMenu(i)->UpdateUI(frame);
        return *item;
    }

    std::vector<int> called;
};

const std::vector<std::pair<std::wstring, std::wstring>> FULL_BAR = {
    {L"Управление поездкой",
     L"&Начать поездку/Чрезвычайный съезд\tF2(103);&Остановить поездку\tF3(104);&Пауза/Продолжить\tF4(105);-;"
     L"&Сохранить уведомления\tF7(122);&Экспорт ограничений скорости\tF8(124);-;&Отступления\tF9(322);"
     L"&Экспресс-оценка\tF10(323);-;&Отменить съезд\tCtrl+F11(117);&Съезд/Перезапуск регистрации\tCtrl+F12(116);-;"
     L"Выход(101)"},
    {L"Настройки", L"&Настройки программы\tAlt+S(106);-;Настройки расшифровки(107);Настройки методов расчета(125);"
                   L"Настройки методов экспорта(126);-;Подключить БД(115)"},
    {L"Помощь", L"&О программе\tF1(102)"},
};

} // namespace

TEST_F(LiveFrameMenusTest, WithEveryHandlerTheMenusAreTheTableItemByItem)
{
    VLiveMainFrame& f = OpenFrame(RecordingSetup());
    const auto bar = RenderBar();
    ASSERT_EQ(bar.size(), FULL_BAR.size());
    for (std::size_t i = 0; i < bar.size(); ++i)
    {
        EXPECT_EQ(bar[i].first, FULL_BAR[i].first);
        EXPECT_EQ(WStringToUtf8(bar[i].second), WStringToUtf8(FULL_BAR[i].second));
    }
    EXPECT_EQ(RenderMenu(f.GetListMenu()),
              L"Получить изображения подвагонной камеры(150);Получить изображение профиля рельса(151)");

    // Each item's keys are those after its tab.
    struct Key
    {
        int id;
        int flags;
        int code;
    };
    const Key keys[] = {
        {102, wxACCEL_NORMAL, WXK_F1},  {103, wxACCEL_NORMAL, WXK_F2},  {104, wxACCEL_NORMAL, WXK_F3},
        {105, wxACCEL_NORMAL, WXK_F4},  {122, wxACCEL_NORMAL, WXK_F7},  {124, wxACCEL_NORMAL, WXK_F8},
        {322, wxACCEL_NORMAL, WXK_F9},  {323, wxACCEL_NORMAL, WXK_F10}, {117, wxACCEL_CTRL, WXK_F11},
        {116, wxACCEL_CTRL, WXK_F12},   {106, wxACCEL_ALT, 'S'},
    };
    for (const Key& key : keys)
    {
        const std::unique_ptr<wxAcceleratorEntry> accel(f.GetMenuBar()->FindItem(key.id)->GetAccel());
        ASSERT_NE(accel, nullptr) << key.id;
        EXPECT_EQ(accel->GetFlags(), key.flags) << key.id;
        EXPECT_EQ(accel->GetKeyCode(), key.code) << key.id;
    }
    for (int id : {101, 107, 115, 125, 126})
        EXPECT_EQ(std::unique_ptr<wxAcceleratorEntry>(f.GetMenuBar()->FindItem(id)->GetAccel()), nullptr) << id;

    // Every item reaches its row's handler.
    std::vector<int> expected;
    for (const VLiveCommandRow& row : LiveCommandRows())
    {
        Command(row.id);
        expected.push_back(row.id);
    }
    EXPECT_EQ(called, expected);
}

// The program's own table gives every item a handler: its menus are the whole table.
TEST_F(LiveFrameMenusTest, TheProgramsMenusAreTheWholeTable)
{
    OpenFrame();
    const auto bar = RenderBar();
    ASSERT_EQ(bar.size(), FULL_BAR.size());
    for (std::size_t i = 0; i < bar.size(); ++i)
        EXPECT_EQ(WStringToUtf8(bar[i].second), WStringToUtf8(FULL_BAR[i].second));
    EXPECT_EQ(RenderMenu(frame->GetListMenu()),
              L"Получить изображения подвагонной камеры(150);Получить изображение профиля рельса(151)");
}

TEST_F(LiveFrameMenusTest, TheItemsFollowTheRideAndThePendingExit)
{
    VLiveMainFrame& f = OpenFrame(RecordingSetup());
    for (int id : {101, 103, 106, 107, 115, 102, 124, 125, 126, 322, 323})
        EXPECT_TRUE(Item(id).IsEnabled()) << id;
    for (int id : {104, 105, 116, 117, 122})
        EXPECT_FALSE(Item(id).IsEnabled()) << id;

    auto replay = std::make_shared<VLiveRideDescr>();
    replay->dataSource = LIVE_SOURCE_NETWORK + 1;
    ASSERT_TRUE(f.GetRideControl().StartRide(replay));
    for (int id : {101, 106, 107, 115, 117})
        EXPECT_FALSE(Item(id).IsEnabled()) << id;
    for (int id : {103, 104, 105, 116, 122, 102, 124, 125, 126, 322, 323})
        EXPECT_TRUE(Item(id).IsEnabled()) << id;
    f.GetRideControl().exitPending.Set();
    EXPECT_TRUE(Item(117).IsEnabled());

    f.GetRideControl().StopRide();
    f.GetRideControl().exitPending.Set();
    EXPECT_FALSE(Item(117).IsEnabled());
    EXPECT_FALSE(Item(105).IsEnabled());
    EXPECT_TRUE(Item(101).IsEnabled());

    ASSERT_TRUE(f.GetRideControl().StartRide(std::make_shared<VLiveRideDescr>()));
    EXPECT_FALSE(Item(105).IsEnabled());
}

TEST_F(LiveFrameMenusTest, TheOptionsDialogsEditTheirSetsWithTheWatcherAway)
{
    PrepareOptionSets(Config());
    struct Shown
    {
        std::wstring title;
        std::size_t count;
        bool watcherAway;
    };
    std::vector<Shown> shown;
    VLiveFrameSetup setup = FrameSetup();
    setup.showOptions = [&](VOptionsDialog& dialog) {
        EXPECT_EQ(dialog.GetParent(), frame);
        shown.push_back({dialog.GetTitle().ToStdWstring(), dialog.GetGrid()->GetOptions().GetCount(),
                         !frame->GetConfigWatcher().IsWatcherOwnedByFrame()});
        return wxID_CANCEL;
    };
    VLiveMainFrame& f = OpenFrame(setup);
    // The watcher needs a running event loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    f.GetConfigWatcher().StartConfigWatcher();
    ASSERT_TRUE(f.GetConfigWatcher().IsWatcherOwnedByFrame());
    for (int id : {107, 125, 126})
    {
        Command(id);
        EXPECT_TRUE(f.GetConfigWatcher().IsWatcherOwnedByFrame()) << id;
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, L"Настройка расшифровки");
    EXPECT_EQ(shown[0].count, VSingleton<VDetectOptions>::Instance().GetCount());
    EXPECT_EQ(shown[1].title, L"Настройка методов расчета");
    EXPECT_EQ(shown[1].count, VSingleton<VCalcOptions>::Instance().GetCount());
    EXPECT_EQ(shown[2].title, L"Настройка методов экспорта");
    EXPECT_EQ(shown[2].count, VSingleton<VExportOptions>::Instance().GetCount());
    for (const Shown& s : shown)
        EXPECT_TRUE(s.watcherAway) << WStringToUtf8(s.title);
}

TEST_F(LiveFrameMenusTest, TheDialogsAndAboutOpenFromTheirItems)
{
    VLiveMainFrame& f = OpenFrame();
    Command(VLiveMainFrame::ID_OVERSTEPS);
    Command(VLiveMainFrame::ID_EXPRESS);
    ASSERT_EQ(shownDialogs.size(), 2u);
    EXPECT_EQ(shownDialogs[0], f.GetOverstepDialog());
    EXPECT_EQ(shownDialogs[0]->GetTitle().ToStdWstring(), L"Отступления");
    EXPECT_EQ(shownDialogs[1], f.GetExpressDialog());
    EXPECT_EQ(shownDialogs[1]->GetTitle().ToStdWstring(), L"Экспресс-оценка");
    EXPECT_EQ(shownDialogs[0]->GetParent(), &f);

    // The export dialog is shown without a modal loop.
    ASSERT_FALSE(f.GetLimExportDialog()->IsShown());
    Command(VLiveMainFrame::ID_LIMIT_EXPORT);
    EXPECT_TRUE(f.GetLimExportDialog()->IsShown());
    EXPECT_FALSE(f.GetLimExportDialog()->IsModal());
    EXPECT_EQ(f.GetLimExportDialog()->GetParent(), &f);
    f.GetLimExportDialog()->Hide();

    Command(VLiveMainFrame::ID_ABOUT);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(L"Бортлайн\n")) << boxes.Texts();
}

// "Настройки программы" shows the setup dialog over the frame and hands what it stored to the next
// ride; "Подключить БД" cancelled changes neither the title nor the database list.
TEST_F(LiveFrameMenusTest, TheSetupAndTheDatabaseListOpenFromTheirItems)
{
    VLiveFrameSetup setup = FrameSetup();
    int setups = 0;
    setup.showSetup = [&](VLiveSetupDialog& dialog) {
        ++setups;
        EXPECT_EQ(dialog.GetParent(), frame);
        // As the operator would: the immediate exit ticked, then OK.
        auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(VLiveSetupDialog::ID_IMMEDIATE_CHROUTE));
        box->SetValue(!box->GetValue());
        StoreSetupChoices(dialog.GetChoices(), VSingleton<VLiveConfig>::Instance());
        return wxID_OK;
    };
    int lists = 0;
    setup.database.showDatabaseList = [&](VOpenBaseDialog&) {
        ++lists;
        return wxID_CANCEL;
    };
    VLiveMainFrame& f = OpenFrame(setup);
    const bool immediateBefore = f.GetRideControl().GetSettings().immediateChroute;
    Command(VLiveMainFrame::ID_SETUP);
    EXPECT_EQ(setups, 1);
    EXPECT_NE(f.GetRideControl().GetSettings().immediateChroute, immediateBefore);

    const wxString title = f.GetTitle();
    Command(VLiveMainFrame::ID_CONNECT_DATABASE);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(f.GetTitle(), title);
    EXPECT_FALSE(std::filesystem::exists(folder / "config" / ".databases"));
}
