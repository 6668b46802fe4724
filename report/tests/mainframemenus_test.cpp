/*
 * Drives the main frame's menus by command id and by simulated keys and clicks, then checks the
 * menu state and what the frame did. A test opens the frame through the base fixture and either
 * reads items through a helper that first runs the update handlers, or sends a command and
 * compares frame state, message boxes and configuration text. Callbacks for dialogs go into the
 * setup before the frame opens, so the test decides each such dialog's result. The ids passed
 * around are the numbers in parentheses in the first test's table.
 */
#include "report/tests/mainframewindow.h"

#include "baselib/core/singleton.h"
#include "baselib/core/version.h"
#include "calclib/options/systemoptions.h"
#include "uilib/app/optionfiles.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/importexport/optionsgrid.h"
#include "baselib/text/strlib.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/reports/reportparametersgrid.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/menutext.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {

class ReportFrameMenusTest : public VReportFrameTest
{
protected:
    // The state the update rule gives the bar's item now.
    wxMenuItem& Item(int id)
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        // FindItem searches the menus of the bar alone. Ids 37 and 38 belong to the trip popup
        // menu, so asking for them here ends in the exception, which fails the test instead of
        // dereferencing null.
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        if (item == nullptr)
            throw std::logic_error("no such item");
        // The menus are updated when they open; here as if they did.
        for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            frame->GetMenuBar()->GetMenu(i)->UpdateUI(frame);
        return *item;
    }

    void Key(int key, int modifiers)
    {
        // The simulated key goes to whichever window has the focus, so callers set the focus
        // first. The flush follows before they read the result.
        wxUIActionSimulator().Char(key, modifiers);
        FlushWindows();
    }
};

} // namespace

TEST_F(ReportFrameMenusTest, TheMenuBarIsTheTableItemByItemWithoutAccelerators)
{
    ReportMainFrame& f = OpenFrame();
    const wxMenuBar& bar = *f.GetMenuBar();
    // A table entry is the item's text with its id in parentheses, entries are separated by
    // semicolons, and a lone dash is a separator. The star marks a checkable item, not a checked
    // one: 33 and 34 both carry it, though 34 starts unchecked.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"Файл", L"Подключить БД...(3);Отключить БД(4);-;Выход(5)"},
        {L"Вид", L"*Главные пути (Alt+A)(33);*Станционные пути (Alt+S)(34);-;*Показать журнал(16);"
                 L"*Показать направления без поездок(17)"},
        {L"Отчеты", L"Построить отчет(14);Построить выбранные отчеты(15)"},
        {L"Настройки", L"Настройка системы(39)"},
        {L"Справка", L"О программе...(18)"},
    };
    // Fatal on a mismatch, because the loop uses one index for both the bar and the table.
    ASSERT_EQ(bar.GetMenuCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(bar.GetMenuLabelText(i).ToStdWstring(), expected[i].first);
        EXPECT_EQ(RenderMenu(*bar.GetMenu(i)), expected[i].second);
        for (const wxMenuItem* item : bar.GetMenu(i)->GetMenuItems())
        {
            // wxWidgets reads the text after a tab in a label as an accelerator. The "(Alt+A)" in
            // the table is plain label text, so neither a tab nor a parsed accelerator may turn
            // up.
            EXPECT_EQ(item->GetItemLabel().Find(L'\t'), wxNOT_FOUND) << WStringToUtf8(item->GetItemLabel().ToStdWstring());
            EXPECT_EQ(item->GetAccel(), nullptr);
        }
    }
    EXPECT_EQ(RenderMenu(f.GetTripMenu()), L"Информация о поездке(38);Обновить список проездов в базе(37)");
}

TEST_F(ReportFrameMenusTest, TheItemsFollowThePanesTheFlagTheSelectionAndTheTicks)
{
    ReportMainFrame& f = OpenFrame();
    VReportTemplateTree& tree = *f.GetTemplateTree();
    EXPECT_TRUE(Item(33).IsChecked());
    EXPECT_FALSE(Item(34).IsChecked());
    EXPECT_TRUE(Item(16).IsChecked());
    EXPECT_TRUE(Item(17).IsChecked());
    EXPECT_FALSE(Item(14).IsEnabled());
    EXPECT_FALSE(Item(15).IsEnabled());

    const std::vector<wxTreeItemId> groups = tree.GetGroupItems();
    ASSERT_FALSE(groups.empty());
    // A selected form enables 14 and ticks nothing for 15; its parameters are shown.
    const wxTreeItemId form = tree.GetReportItems(groups.front()).front();
    tree.SelectItem(form);
    EXPECT_TRUE(Item(14).IsEnabled());
    EXPECT_FALSE(Item(15).IsEnabled());
    EXPECT_EQ(f.GetParametersGrid()->GetTemplate(), tree.GetSelectedTemplate());
    tree.Unselect();
    // Selection and ticks are independent inputs. The form is unselected before it is ticked, so
    // 14 going off and 15 coming on can each be put down to one of them.
    tree.SetChecked(form, true);
    EXPECT_FALSE(Item(14).IsEnabled());
    EXPECT_TRUE(Item(15).IsEnabled());

    Command(16);
    EXPECT_FALSE(Item(16).IsChecked());
    Command(17);
    EXPECT_FALSE(Item(17).IsChecked());
    EXPECT_FALSE(f.GetShowNoTrails());
    // 33 and 34 exclude each other: choosing 34 clears 33 and sets way mode 1.
    Command(34);
    EXPECT_FALSE(Item(33).IsChecked());
    EXPECT_TRUE(Item(34).IsChecked());
    // The checked item again changes nothing.
    Command(34);
    EXPECT_EQ(f.GetWayMode(), 1);
    EXPECT_TRUE(Item(34).IsChecked());
}

TEST_F(ReportFrameMenusTest, AltSInAnyControlSwitchesToStationWaysAndAltABackAPlainSDoesNot)
{
    ReportMainFrame& f = OpenFrame();
    for (wxWindow* control : std::initializer_list<wxWindow*>{f.GetTemplateTree(), f.GetTrailList()})
    {
        control->SetFocus();
        FlushWindows();
        Key('S', wxMOD_NONE);
        EXPECT_EQ(f.GetWayMode(), 0);
        Key('S', wxMOD_ALT);
        EXPECT_EQ(f.GetWayMode(), 1);
        // Alt+A is sent from the tree in both rounds. It also brings the mode back to 0, which the
        // plain S check of the next round starts from.
        f.GetTemplateTree()->SetFocus();
        FlushWindows();
        Key('A', wxMOD_ALT);
        EXPECT_EQ(f.GetWayMode(), 0);
    }
}

TEST_F(ReportFrameMenusTest, ConnectCancelledChangesNothingAndDisconnectKeepsTheLists)
{
    VReportFrameSetup setup = FrameSetup();
    int shown = 0;
    setup.showDatabaseList = [&](VOpenBaseDialog&) {
        ++shown;
        return wxID_CANCEL;
    };
    ReportMainFrame& f = OpenFrame(setup);
    // Read after the frame has opened, so that the comparison covers the cancelled command and not
    // the start.
    const std::string databases = ReadConfig(".databases");
    Command(3);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Построение отчетных форм");
    EXPECT_EQ(ReadConfig(".databases"), databases);
    const std::size_t groups = f.GetTemplateTree()->GetGroupItems().size();
    Command(4);
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Отчетные формы " + GetVersionWithDate());
    EXPECT_EQ(f.GetTemplateTree()->GetGroupItems().size(), groups);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(ReportFrameMenusTest, AboutNamesTheProgram)
{
    OpenFrame();
    Command(18);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Программа построения отчетных форм"), std::wstring::npos)
        << boxes.Texts();
}

TEST_F(ReportFrameMenusTest, TrailInformationWantsExactlyOneTrip)
{
    VReportFrameSetup setup = FrameSetup();
    int opened = 0;
    setup.showTrailInfo = [&](wxWindow*, const std::shared_ptr<VIBDatabase>&, const std::wstring&) { ++opened; };
    OpenFrame(setup);
    // The test selects no trip, so this is the zero case: one message appears and the information
    // callback stays uncalled.
    Command(38);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить одну поездку");
    EXPECT_EQ(opened, 0);
}

TEST_F(ReportFrameMenusTest, TheRightButtonOverTheMainTripListPopsTheTripMenu)
{
    ReportMainFrame& f = OpenFrame();
    bool opened = false;
    f.GetTripMenu().Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        event.Skip();
    });
    VTrailListCtrl& list = *f.GetTrailList();
    // A point in screen coordinates, as the pointer needs: halfway across the list and 40 pixels
    // below its top edge.
    const wxPoint point = list.GetScreenRect().GetPosition() + wxPoint(list.GetSize().x / 2, 40);
    WithMenuOpen(
        [&] {
            MovePointerTo(point);
            wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        },
        [&] { return opened; }, [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    FlushWindows();
    EXPECT_TRUE(opened);
}

TEST_F(ReportFrameMenusTest, SystemSettingsOpensTheReportOptionsWithTheWatcherAway)
{
    PrepareOptionSets(Config());
    VReportFrameSetup setup = FrameSetup();
    int shown = 0;
    setup.showOptions = [&](VOptionsDialog& dialog) {
        ++shown;
        EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Настройка системы");
        EXPECT_EQ(dialog.GetParent(), frame);
        // The frame gives up the watcher while the dialog is shown. The checks before and after
        // the command show that it owned the watcher and has it back even after Cancel.
        EXPECT_FALSE(frame->GetConfigWatcher().IsWatcherOwnedByFrame());
        EXPECT_EQ(dialog.GetGrid()->GetOptions().GetCount(), VSingleton<VSystemOptions>::Instance().GetCount());
        return wxID_CANCEL;
    };
    ReportMainFrame& f = OpenFrame(setup);
    // The watcher needs a running event loop.
    wxGUIEventLoop loop;
    // The activator makes this loop the active one and restores the former one when it is
    // destroyed. Declared after the loop, it is destroyed first.
    wxEventLoopActivator active(&loop);
    f.GetConfigWatcher().StartConfigWatcher();
    ASSERT_TRUE(f.GetConfigWatcher().IsWatcherOwnedByFrame());
    Command(39);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(f.GetConfigWatcher().IsWatcherOwnedByFrame());
}
