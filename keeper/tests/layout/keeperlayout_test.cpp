/*
 * Runs a VKeeperLayout on a real, shown frame and checks the panes, tabs, status texts, menu state
 * and settings that result. The fixture opens the frame over a private database copy; a test then
 * changes panes, pages or rows, calls the layout and reads the outcome back through the helpers of
 * VLayoutTestFrame. Open may be called again with settings, which replaces the frame but keeps the
 * database copy, so saving and restoring is tested across two frames. Settings travel between them
 * in a wxFileConfig held in memory.
 */
#include "keeper/layout/keeperlayout.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/layout/statustexts.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/layout/layoutframe.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/uiaction.h>
#include <wx/sstream.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compared as whole vectors with ShownPanes, which lists the panes in the order they were added to
// the manager, so the order here matters as much as the names.
const std::vector<std::wstring> MAIN_WAYS_PANES = {L"Дороги",      L"НОД",          L"Дистанции",
                                                   L"ПЧУ",         L"ПД",           L"ПДБ",
                                                   L"Направления", L"Главные пути", L"Объекты главных путей",
                                                   L"Журнал"};
// Shares "Дороги", "НОД" and "Журнал" with the main-ways list. The log has to stay last: the test
// of stored texts drops it with pop_back to get the panes of a layout whose log is hidden.
const std::vector<std::wstring> STATION_WAYS_PANES = {L"Дороги",
                                                      L"НОД",
                                                      L"Станции",
                                                      L"Парки",
                                                      L"Объекты ст. путей",
                                                      L"Станционные пути",
                                                      L"Нестандартные пикеты",
                                                      L"Привязки объектов ст. путей",
                                                      L"Функции привязки",
                                                      L"Журнал"};

// The settings of ".keeper" as the frame keeps them, in memory.
std::unique_ptr<wxFileConfig> Settings(const std::wstring& text = L"")
{
    // wxFileConfig parses the stream in its constructor, so the stream may die with this function.
    // An empty text gives settings without any key, as at a first start.
    wxStringInputStream input(text);
    return std::make_unique<wxFileConfig>(input);
}

bool HasFocusInside(wxWindow* window)
{
    // Climbs from the focused window to the top, because a wxGrid passes the focus to a child
    // window of its own; comparing the focus with the grid itself would miss it. With no focus in
    // this application FindFocus returns null and the answer is false.
    for (wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent())
        if (focus == window)
            return true;
    return false;
}

// The layout on a shown frame over a private copy of the fixture database.
class KeeperLayoutWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        Open();
    }
    // Closes the frame while the database copy beneath it still exists.
    void TearDown() override { test.reset(); }

    // A frame, as the editor opens it, restored from the settings.
    void Open(const wxConfigBase* settings = nullptr)
    {
        // The old frame goes first. Without this line make_unique would build the new frame before
        // the assignment destroyed the old one, and two frames with their grids would live side by
        // side for a while.
        test.reset();
        test = std::make_unique<VLayoutTestFrame>(copy.Connect());
        test->frame->Show();
        // A named local, because Restore takes a reference and the settings must outlive the call.
        // It is used when the caller passes none.
        const auto empty = Settings();
        test->layout->Restore(settings != nullptr ? *settings : *empty);
        // Tests read the focus, the tab rectangles and the screen right after Open, so it returns
        // only after waiting for the frame to be painted.
        WaitForPainted(*test->frame);
    }
    VKeeperLayout& Layout() { return *test->layout; }

    // Declared before the frame, so that it is destroyed after it. It also survives a second Open,
    // which lets rows added by a test show up in the next frame.
    VAprinfoTestDatabaseCopy copy;
    std::unique_ptr<VLayoutTestFrame> test;
};

} // namespace

// With empty settings the layout must choose everything itself: the main-ways perspective, its ten
// panes, an empty notebook and the focus on the roads.
TEST_F(KeeperLayoutWindowTest, TheFirstStartShowsTheMainWaysPanesAndNoPage)
{
    EXPECT_EQ(Layout().GetPerspective(), KEEPER_MAIN_WAYS);
    EXPECT_EQ(test->ShownPanes(), MAIN_WAYS_PANES);
    EXPECT_EQ(Layout().GetDefaultPanes(KEEPER_MAIN_WAYS), MAIN_WAYS_PANES);
    EXPECT_EQ(Layout().GetDefaultPanes(KEEPER_STATION_WAYS), STATION_WAYS_PANES);
    // Hidden panes are counted too: ten of the main ways and ten of the station ways, less the
    // three that both lists share, make 17.
    EXPECT_EQ(test->panes.GetAllPanes().GetCount(), 17u);
    EXPECT_TRUE(test->Tabs().empty());
    EXPECT_EQ(Layout().GetPageList(), L"");
    EXPECT_TRUE(test->IsSubmenuEnabled());
    // Focus changes arrive through window events, so this waits for the state instead of reading
    // it once.
    EXPECT_TRUE(WaitFor([&] { return HasFocusInside(test->editors.Grid(L"Дороги")); }, "the focus on the roads"));
    EXPECT_EQ(test->editors.Grid(L"Дороги")->GetNumberRows(), 1) << "the roads loaded";
    EXPECT_EQ(test->Status(0), L"ВЕКТОН: 2.3");
    // The trailing space belongs to the text: a stretch is written with a space after it, also
    // when it is the last.
    EXPECT_EQ(test->Status(1), L"Направление 90001 путь 1 - 10 км 1 м : 15 км 500 м ");
    // One data pane and the log stand for the others. The caption has to equal the name, since the
    // name is what the perspective text and GetPane go by.
    for (const wxAuiPaneInfo* pane : {&test->panes.GetPane(L"Дороги"), &test->panes.GetPane(L"Журнал")})
    {
        EXPECT_FALSE(pane->IsFloatable());
        EXPECT_TRUE(pane->IsMovable());
        EXPECT_FALSE(pane->HasCloseButton());
        EXPECT_EQ(pane->caption, pane->name);
    }
}

TEST_F(KeeperLayoutWindowTest, TheStationWaysLayoutAndBackRestoresThePanesAsLeft)
{
    // The user's main-ways layout: one pane hidden, another moved.
    test->panes.GetPane(L"ПДБ").Hide();
    // Changes only the pane's description; the Update below applies it to the windows. The text
    // saved afterwards therefore describes the layout as the user would see it.
    test->panes.GetPane(L"Главные пути").Right();
    test->panes.Update();
    const std::wstring left = test->panes.SavePerspective().ToStdWstring();

    Layout().SelectPerspective(KEEPER_STATION_WAYS);
    EXPECT_EQ(Layout().GetPerspective(), KEEPER_STATION_WAYS);
    EXPECT_EQ(test->ShownPanes(), STATION_WAYS_PANES);
    EXPECT_FALSE(test->IsSubmenuEnabled());
    EXPECT_EQ(test->Status(1), L"");
    EXPECT_EQ(test->Status(0), L"ВЕКТОН: 2.3");
    // Leaving a perspective stores its text under that perspective's number, which is what the way
    // back relies on.
    EXPECT_EQ(Layout().GetRememberedText(KEEPER_MAIN_WAYS), left);

    // Added while the main ways are not shown. The grid held one road before, so the two rows
    // expected further down prove that coming back queries the database again and does not merely
    // show the old rows.
    copy.Run({"INSERT INTO adm_road (id, code, name) VALUES (2001, '18', 'Вторая дорога')"});
    Layout().SelectPerspective(KEEPER_MAIN_WAYS);
    // Comparing the complete perspective text covers the hidden pane, the moved one and the
    // positions of the rest at once.
    EXPECT_EQ(test->panes.SavePerspective().ToStdWstring(), left);
    EXPECT_FALSE(Layout().IsPaneShown(L"ПДБ"));
    EXPECT_TRUE(test->IsSubmenuEnabled());
    EXPECT_EQ(test->editors.Grid(L"Дороги")->GetNumberRows(), 2) << "the roads reloaded";
    EXPECT_EQ(test->Status(1), L"Направление 90001 путь 1 - 10 км 1 м : 15 км 500 м ");
}

// Covers two calls that must not rearrange anything: choosing the perspective already shown, and
// choosing a number that stands for none.
TEST_F(KeeperLayoutWindowTest, TheLayoutShownOrAnotherNumberChangesNothingButTheRememberedText)
{
    test->panes.GetPane(L"ПД").Hide();
    test->panes.Update();
    const std::wstring present = test->panes.SavePerspective().ToStdWstring();
    const std::vector<std::wstring> shown = test->ShownPanes();

    // Returns without storing a text, so the remembered one is still empty although a pane was
    // hidden before.
    Layout().SelectPerspective(KEEPER_MAIN_WAYS);
    EXPECT_EQ(Layout().GetRememberedText(KEEPER_MAIN_WAYS), L"") << "the layout shown is not left";

    // Here the remembered text does change: the layout stores the present panes under the main
    // ways before it finds nothing to show for 2. The perspective number stays as it was, and so
    // do the panes, the submenu and the header.
    Layout().SelectPerspective(2);
    EXPECT_EQ(Layout().GetPerspective(), KEEPER_MAIN_WAYS);
    EXPECT_EQ(Layout().GetRememberedText(KEEPER_MAIN_WAYS), present);
    EXPECT_EQ(test->ShownPanes(), shown);
    EXPECT_TRUE(test->IsSubmenuEnabled());
    EXPECT_EQ(test->Status(1), L"Направление 90001 путь 1 - 10 км 1 м : 15 км 500 м ");
}

TEST_F(KeeperLayoutWindowTest, AStoredTextThatDoesNotLoadGivesTheDefaultPanes)
{
    // A station-ways text of the user's: only the log hidden.
    Layout().SelectPerspective(KEEPER_STATION_WAYS);
    // No Update is needed here, since SavePerspective writes the pane descriptions and not the
    // state of the windows.
    test->panes.GetPane(L"Журнал").Hide();
    const std::wstring stationText = test->panes.SavePerspective().ToStdWstring();
    std::vector<std::wstring> stationPanes = STATION_WAYS_PANES;
    stationPanes.pop_back();

    struct VTextCase
    {
        // The text stored for the main ways, the stored perspective number as raw text, and the
        // panes expected after the restore.
        const wchar_t* main;
        const wchar_t* current;
        std::vector<std::wstring> panes;
    };
    // The first three rows vary the main-ways text: empty, not a layout at all, and well formed
    // but naming a pane the frame does not have. All three must end in the default panes and not
    // in an empty frame. The row with "1" checks that a good station text is used while the main
    // text is empty. The last three vary the number.
    const std::vector<VTextCase> cases = {
        {L"", L"0", MAIN_WAYS_PANES},
        {L"не раскладка", L"0", MAIN_WAYS_PANES},
        {L"layout2|name=Нет такой панели;caption=x;state=0;dir=1;layer=0;row=0;pos=0;prop=100000;|", L"0",
         MAIN_WAYS_PANES},
        {L"", L"1", stationPanes},
        // Anything but 0 or 1 is the main-ways layout.
        {L"", L"5", MAIN_WAYS_PANES},
        {L"", L"-1", MAIN_WAYS_PANES},
        {L"", L"главные", MAIN_WAYS_PANES},
    };
    // The loop variable hides the fixture's member of the same name, hence this->test in the body.
    for (const VTextCase& test : cases)
    {
        SCOPED_TRACE(std::wstring(test.main) + L" / " + test.current);
        const auto settings = Settings();
        settings->Write(KEEPER_MAIN_WAYS_KEY, wxString(test.main));
        settings->Write(KEEPER_STATION_WAYS_KEY, wxString(stationText));
        settings->Write(KEEPER_PERSPECTIVE_KEY, wxString(test.current));
        // Taken before the restore, so that only messages logged by this case are counted.
        const std::size_t mark = LogMark();
        Open(settings.get());
        EXPECT_EQ(this->test->ShownPanes(), test.panes);
        const std::wstring current = test.current;
        EXPECT_EQ(Layout().GetPerspective(), current == L"1" ? 1 : 0);
        const std::vector<std::wstring> logged = LogTextsSince(mark);
        const std::wstring bad = L"Неверное значение CurPerspective в файле настроек: \"" + current + L"\"";
        // A bad number is reported exactly once and quoted as it was read: "5" gives perspective 0
        // and one message with "5" in it, whereas "0" and "1" give no message.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), bad), current == L"0" || current == L"1" ? 0 : 1);
    }
}

// Saves from one frame and restores in another, with a pane hidden in each perspective and two
// pages open, so that both texts, the number and the page list must all survive.
TEST_F(KeeperLayoutWindowTest, TheSavedLayoutsAndPagesComeBackInTheNextFrame)
{
    Layout().TogglePage(34);
    Layout().TogglePage(15);
    // Tabs stand in the order they were opened: 34 is "Ремонты" and 15 is "Участки ПЧУ", although
    // the menu has them the other way round.
    EXPECT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Ремонты", L"Участки ПЧУ"}));
    test->panes.GetPane(L"Дистанции").Hide();
    Layout().SelectPerspective(KEEPER_STATION_WAYS);
    test->panes.GetPane(L"Парки").Hide();
    test->panes.Update();
    // The main-ways text comes from what was remembered on leaving, the station text from the
    // panes as they are now. Save has to combine the two sources.
    const std::wstring main = Layout().GetRememberedText(KEEPER_MAIN_WAYS);
    const std::wstring station = test->panes.SavePerspective().ToStdWstring();
    const auto settings = Settings();
    Layout().Save(*settings);
    EXPECT_EQ(settings->Read(KEEPER_MAIN_WAYS_KEY, L"").ToStdWstring(), main);
    EXPECT_EQ(settings->Read(KEEPER_STATION_WAYS_KEY, L"").ToStdWstring(), station);
    EXPECT_EQ(settings->Read(KEEPER_PERSPECTIVE_KEY, L"").ToStdWstring(), L"1");
    EXPECT_EQ(settings->Read(KEEPER_NOTEBOOK_KEY, L"").ToStdWstring(), L"'Ремонты';'Участки ПЧУ';");

    // Destroys the saving frame, so whatever is found from here on can only have come from the
    // settings.
    Open(settings.get());
    EXPECT_EQ(Layout().GetPerspective(), KEEPER_STATION_WAYS);
    EXPECT_FALSE(Layout().IsPaneShown(L"Парки"));
    EXPECT_TRUE(Layout().IsPaneShown(L"Станции"));
    EXPECT_FALSE(test->IsSubmenuEnabled());
    // The stored list says which pages are open, not where they stand. Opening goes through the
    // pages in menu order, so the two tabs change places, and the second save below writes them in
    // the new order.
    EXPECT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Участки ПЧУ", L"Ремонты"})) << "in the order of the menu";
    // The stored main-ways text takes effect only now, since the frame started in the station
    // ways.
    Layout().SelectPerspective(KEEPER_MAIN_WAYS);
    EXPECT_FALSE(Layout().IsPaneShown(L"Дистанции"));
    // A fresh object, so the values read below cannot be left over from the first save.
    const auto again = Settings();
    Layout().Save(*again);
    EXPECT_EQ(again->Read(KEEPER_PERSPECTIVE_KEY, L"").ToStdWstring(), L"0");
    EXPECT_EQ(again->Read(KEEPER_NOTEBOOK_KEY, L"").ToStdWstring(), L"'Участки ПЧУ';'Ремонты';");
}

TEST_F(KeeperLayoutWindowTest, ShowAllOpensEveryPageButTheCrossingsInMenuOrder)
{
    // The 39 captions that "show all" must open, in menu order. "Глухие пересечения" is left out
    // on purpose and checked separately.
    const std::vector<std::wstring> all = {L"Участки дистанций",
                                           L"Участки ПЧУ",
                                           L"Участки ПД",
                                           L"Участки ПДБ",
                                           L"Участки станций",
                                           L"Скорости по приказу",
                                           L"Временные ограничения",
                                           L"Планируемые скорости",
                                           L"Ширина колеи в прямых",
                                           L"Возвышение в прямых",
                                           L"Категория",
                                           L"Класс пути",
                                           L"Нестандартные километры",
                                           L"Опорные отметки профиля",
                                           L"Контрольные участки",
                                           L"Тип шпал",
                                           L"Переезды",
                                           L"Тип рельсов",
                                           L"Тип скреплений",
                                           L"Бесстыковые пути",
                                           L"Ремонты",
                                           L"Класс линии",
                                           L"Участки мостов",
                                           L"Участки туннелей",
                                           L"Диаметр отверстий в рельсах",
                                           L"Рихтовочная нить",
                                           L"Грузонапряженность",
                                           L"Стрелки",
                                           L"Уравнительные приборы",
                                           L"Изолирующие стыки",
                                           L"Скорости по приказу (скоростные поезда)",
                                           L"RFID метки",
                                           L"Кривые ТОРВ-6",
                                           L"Кривые ОИ",
                                           L"Объекты на профиле",
                                           L"Земляное полотно",
                                           L"ГНСС",
                                           L"Точки излома кривых (план)",
                                           L"Точки излома кривых (уровень)"};
    // Item 42 is toggled before 47, yet after ShowAllPages the curves of 47 must be the first tab
    // and 42 must count as not open.
    Layout().TogglePage(42);
    Layout().TogglePage(47);
    test->panes.GetPane(KEEPER_OBJECTS_PANE).Hide();
    test->panes.Update();
    // Kept to show later that the tab still holds the same window, not a new one with the same
    // caption.
    wxWindow* curves = test->Page(L"Кривые ТОРВ-6").window;

    Layout().ShowAllPages();
    EXPECT_TRUE(Layout().IsPaneShown(KEEPER_OBJECTS_PANE));
    std::vector<std::wstring> tabs = test->Tabs();
    ASSERT_EQ(tabs.size(), 39u);
    // An open page stays where it was; the others follow the menu.
    EXPECT_EQ(tabs.front(), L"Кривые ТОРВ-6");
    EXPECT_EQ(test->editors.objectNotebook->GetPage(0), curves);
    // The curves are taken out of both lists, since their place differs: first among the tabs, but
    // late in the menu. The 38 captions left must then agree in order.
    tabs.erase(tabs.begin());
    std::vector<std::wstring> others = all;
    others.erase(std::find(others.begin(), others.end(), L"Кривые ТОРВ-6"));
    EXPECT_EQ(tabs, others);
    EXPECT_FALSE(Layout().IsPageOpen(42));
    EXPECT_FALSE(test->Page(L"Глухие пересечения").window->IsShown());

    // With no page open beforehand there is no tab to keep in place, so this time the tabs equal
    // the full menu order.
    Layout().RemoveAllPages();
    Layout().ShowAllPages();
    EXPECT_EQ(test->Tabs(), all);
}

// Removing the pages must also bring the object pane back when it was hidden, even though its
// notebook ends up empty.
TEST_F(KeeperLayoutWindowTest, RemoveAllLeavesTheObjectPaneWithAnEmptyNotebook)
{
    Layout().RestorePages(L"'Категория';'Ремонты';'Класс линии';");
    test->panes.GetPane(KEEPER_OBJECTS_PANE).Hide();
    test->panes.Update();
    Layout().RemoveAllPages();
    EXPECT_TRUE(Layout().IsPaneShown(KEEPER_OBJECTS_PANE));
    EXPECT_EQ(test->editors.objectNotebook->GetPageCount(), 0u);
    // Goes through all pages, not just the three opened. The windows must stay children of the
    // notebook because the page records keep pointing to them and open them again later.
    for (const VKeeperObjectPage& page : test->editors.pages)
    {
        EXPECT_FALSE(page.window->IsShown()) << page.caption;
        EXPECT_EQ(page.window->GetParent(), test->editors.objectNotebook) << "kept, not destroyed";
    }
}

TEST_F(KeeperLayoutWindowTest, AListOpensExactlyThePagesItNames)
{
    struct VListCase
    {
        const wchar_t* list;
        std::vector<std::wstring> tabs;
    };
    // An entry counts only with both quotes and a known caption. In the third row the unknown
    // name, the bare word and the empty entry are skipped and "Категория" still opens. A list
    // whose closing quote is missing, or that has no quotes, opens nothing.
    const std::vector<VListCase> cases = {
        {L"", {}},
        {L"'Ремонты';'Участки ПЧУ';", {L"Участки ПЧУ", L"Ремонты"}},
        {L"'Нет такой';'Категория';мусор;'';", {L"Категория"}},
        // A caption inside a longer one names no page.
        {L"'Скорости по приказу (скоростные поезда)';", {L"Скорости по приказу (скоростные поезда)"}},
        {L"'Участки ПЧУ", {}},
        {L"Участки ПЧУ;", {}},
    };
    for (const VListCase& test : cases)
    {
        SCOPED_TRACE(test.list);
        const auto settings = Settings();
        settings->Write(KEEPER_NOTEBOOK_KEY, wxString(test.list));
        Open(settings.get());
        EXPECT_EQ(this->test->Tabs(), test.tabs);
        // The list is built anew from the tabs, so rubbish in the stored text does not survive:
        // the third case gives just 'Категория'; back.
        EXPECT_EQ(Layout().GetPageList(), MakeKeeperPageList(test.tabs));
    }
    // The loop takes its expected value from MakeKeeperPageList itself; this literal pins down the
    // actual format.
    EXPECT_EQ(MakeKeeperPageList({L"Участки ПЧУ", L"Ремонты"}), L"'Участки ПЧУ';'Ремонты';");
}

TEST_F(KeeperLayoutWindowTest, APageItemOpensItsPageLastUnselectedAndClosesIt)
{
    // Hidden first, so that the check below shows TogglePage bringing the pane back as well as
    // adding the tab.
    test->panes.GetPane(KEEPER_OBJECTS_PANE).Hide();
    test->panes.Update();
    Layout().TogglePage(23);
    EXPECT_TRUE(Layout().IsPaneShown(KEEPER_OBJECTS_PANE));
    Layout().TogglePage(15);
    EXPECT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Категория", L"Участки ПЧУ"}));
    // "Категория" was opened first and stays selected when the second page is added behind it.
    EXPECT_EQ(test->editors.objectNotebook->GetSelection(), 0) << "a new tab is not selected";
    EXPECT_TRUE(Layout().IsPageOpen(15));
    EXPECT_TRUE(Layout().IsPageOpen(23));
    EXPECT_FALSE(Layout().IsPageOpen(14));
    EXPECT_FALSE(Layout().IsPageOpen(54)) << "no page has it";

    // The same call closes a page that is open. The other tab stays, and the window is hidden
    // rather than left over the notebook.
    Layout().TogglePage(23);
    EXPECT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Участки ПЧУ"}));
    EXPECT_FALSE(test->Page(L"Категория").window->IsShown());
    // A number without a page changes nothing and raises no error.
    Layout().TogglePage(99);
    EXPECT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Участки ПЧУ"}));
}

TEST_F(KeeperLayoutWindowTest, ACompositePageShowsOnlyItsSelectedInnerTab)
{
    const VKeeperObjectPage& repairs = test->Page(L"Ремонты");
    // Chosen while the page is still closed, so opening it has to respect a selection that is not
    // the first tab.
    repairs.inner->SetSelection(1);
    Layout().TogglePage(34);
    ASSERT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Ремонты"}));
    FlushWindows();
    EXPECT_TRUE(repairs.window->IsShown());
    EXPECT_TRUE(repairs.top->IsShown());
    EXPECT_TRUE(repairs.inner->IsShown());
    // The trains' tab: its splitter with both grids; the other tabs stay hidden.
    for (std::size_t grid = 1; grid < repairs.grids.size(); ++grid)
        EXPECT_EQ(repairs.grids[grid]->IsShown(), grid == 2 || grid == 3) << grid;
    EXPECT_TRUE(repairs.inner->GetPage(1)->IsShown());
    EXPECT_FALSE(repairs.inner->GetPage(0)->IsShown());

    // IsShown reports a window's own flag, whatever its parents do. The checks below therefore
    // require the page, its top grid, the inner notebook and all grids to be hidden one by one,
    // not merely covered by a hidden parent.
    Layout().TogglePage(34);
    EXPECT_TRUE(test->Tabs().empty());
    for (wxWindow* window : {repairs.window, static_cast<wxWindow*>(repairs.top), static_cast<wxWindow*>(repairs.inner)})
        EXPECT_FALSE(window->IsShown());
    for (VDBGrid* grid : repairs.grids)
        EXPECT_FALSE(grid->IsShown());
}

TEST_F(KeeperLayoutWindowTest, APageClosedByItsTabIsTheSameWindowWithItsRowsWhenOpenedAgain)
{
    const VKeeperObjectPage& page = test->Page(L"Участки ПЧУ");
    // Gives the page known contents: one row in the top grid and two in the grid of the inner tab.
    page.top->SetQueries(L"select code as \"Код\" from ADM_PCHU order by code", L"", L"", L"");
    page.grids[1]->SetQueries(L"select code as \"Код\" from ADM_PD order by code", L"", L"", L"");
    // Opened first, so that the page under test is the second tab and has to be selected
    // explicitly before its close button can be used.
    Layout().TogglePage(23);
    Layout().TogglePage(15);
    test->editors.objectNotebook->SetSelection(1);
    ASSERT_EQ(page.grids[1]->GetNumberRows(), 2);

    // The close button of the active tab, clicked.
    WaitForPainted(*test->frame);
    // The tab strip is an internal child of wxAuiNotebook, so it is found by its type among the
    // children.
    wxAuiTabCtrl* tabs = nullptr;
    for (wxWindow* child : test->editors.objectNotebook->GetChildren())
        if (auto* found = dynamic_cast<wxAuiTabCtrl*>(child))
            tabs = found;
    ASSERT_NE(tabs, nullptr);
    // This rectangle is set when the strip is drawn, which is why the frame had to be painted
    // first.
    const wxRect tab = tabs->GetPage(1).rect;
    wxAuiTabContainerButton* button = nullptr;
    // Steps along the middle of the tab, pixel by pixel, until the hit test reports a close
    // button. This avoids assuming where the tab art puts it.
    for (int x = tab.GetLeft(); x <= tab.GetRight(); ++x)
        if (tabs->ButtonHitTest(x, tab.y + tab.height / 2, &button) && button->id == wxAUI_BUTTON_CLOSE)
            break;
    // The search may also end without a hit, or with a button of another kind. Checked before the
    // button's rectangle is used.
    ASSERT_TRUE(button != nullptr && button->id == wxAUI_BUTTON_CLOSE) << "no close button on the tab";
    ASSERT_TRUE(MovePointerTo(tabs->ClientToScreen(wxPoint(button->rect.x + button->rect.width / 2,
                                                             button->rect.y + button->rect.height / 2))));
    wxUIActionSimulator().MouseClick();
    // The simulated click travels through the event queue, so the tab is still there when
    // MouseClick returns.
    ASSERT_TRUE(WaitFor([&] { return !Layout().IsPageOpen(15); }, "the page to close"));
    EXPECT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Категория"}));
    EXPECT_FALSE(page.window->IsShown());
    EXPECT_FALSE(Layout().IsPageOpen(15));

    Layout().TogglePage(15);
    ASSERT_EQ(test->Tabs(), (std::vector<std::wstring>{L"Категория", L"Участки ПЧУ"}));
    // The same pointer as in the page record, with the rows of both grids in place: the tab's own
    // button must not destroy the window.
    EXPECT_EQ(test->editors.objectNotebook->GetPage(1), page.window);
    EXPECT_EQ(page.top->GetNumberRows(), 1);
    EXPECT_EQ(page.grids[1]->GetNumberRows(), 2);
    EXPECT_EQ(page.grids[1]->GetCellValue(1, 0), L"22");
}

TEST_F(KeeperLayoutWindowTest, APageOpenedAgainShowsWhatTheDatabaseHoldsThen)
{
    const VKeeperObjectPage& page = test->Page(L"Бесстыковые пути");
    const std::wstring select = L"select code as \"Код\" from ADM_PD order by code";
    // All three grids get the same select, so one inserted row must raise each count from two to
    // three as soon as that grid is loaded again.
    page.top->SetQueries(select, L"", L"", L"");
    page.grids[1]->SetQueries(select, L"", L"", L"");
    page.grids[2]->SetQueries(select, L"", L"", L"");
    Layout().TogglePage(33);
    ASSERT_EQ(page.top->GetNumberRows(), 2);
    Layout().TogglePage(33);

    // Inserted while the page is closed, so only a new query on opening can find it.
    copy.Run({"INSERT INTO adm_pd (id, adm_pchu_id, code, fio) VALUES (2001, 1001, '23', 'Новиков Н.Н.')"});
    Layout().TogglePage(33);
    EXPECT_EQ(page.top->GetNumberRows(), 3);
    EXPECT_EQ(page.grids[1]->GetNumberRows(), 3) << "the selected inner tab";
    // The third grid is on the inner tab that was not selected, so its count is read only after
    // that tab has been chosen.
    page.inner->SetSelection(1);
    EXPECT_EQ(page.grids[2]->GetNumberRows(), 3) << "the other tab as it is chosen";
}

TEST_F(KeeperLayoutWindowTest, TheLogItemShowsAndHidesTheLog)
{
    EXPECT_TRUE(Layout().IsPaneShown(KEEPER_LOG_PANE));
    Layout().ToggleLog();
    EXPECT_FALSE(Layout().IsPaneShown(KEEPER_LOG_PANE));
    EXPECT_FALSE(test->log->IsShown());
    Layout().ToggleLog();
    EXPECT_TRUE(Layout().IsPaneShown(KEEPER_LOG_PANE));
    // An unknown name answers false instead of failing.
    EXPECT_FALSE(Layout().IsPaneShown(L"Нет такой панели"));
}

TEST_F(KeeperLayoutWindowTest, TheWayHeaderFollowsTheChosenWay)
{
    VDBGrid& directions = *test->editors.Grid(L"Направления");
    VDBGrid& ways = *test->editors.Grid(L"Главные пути");
    // Moves to the second way. The header is then updated by an explicit call, so the test does
    // not depend on cursor events.
    ways.SetGridCursor(1, 0);
    ASSERT_EQ(ways.GetCurrentValue(0), L"2");
    Layout().UpdateWayHeader();
    EXPECT_EQ(test->Status(1), L"Направление 90001 путь 2 - 20 км 0 м : 22 км 0 м 30 км 0 м : 32 км 0 м ");
    EXPECT_EQ(MakeWayHeaderText(directions, ways), test->Status(1));

    // No way: the grid empty, then without columns.
    ways.SetQueries(FIXTURE_WAYS_SELECT + std::wstring(L" rows 0"), L"", L"", L"");
    ASSERT_EQ(ways.GetNumberRows(), 0);
    Layout().UpdateWayHeader();
    EXPECT_EQ(test->Status(1), L"");
    ways.SetQueries(FIXTURE_WAYS_SELECT, L"", L"", L"");
    // Now the columns are gone as well, so the text has to be built without reading any cell.
    ways.ClearAll();
    EXPECT_EQ(MakeWayHeaderText(directions, ways), L"");
    // The ways are filled again afterwards, so the missing direction is the only reason left for
    // an empty text.
    directions.ClearAll();
    ways.SetQueries(FIXTURE_WAYS_SELECT, L"", L"", L"");
    EXPECT_EQ(MakeWayHeaderText(directions, ways), L"") << "no direction";

    // Without a connection the update must not throw. It empties the header and cuts the version
    // field down to its prefix.
    test->database->Disconnect();
    Layout().UpdateWayHeader();
    EXPECT_EQ(test->Status(0), L"ВЕКТОН: ");
    EXPECT_EQ(test->Status(1), L"");
}

TEST_F(KeeperLayoutWindowTest, TheMainWaysLayoutWithTwoPagesLooksAsReviewed)
{
    Layout().TogglePage(15);
    Layout().TogglePage(34);
    // Pending events and painting are finished first, and the grab waits for the screen to stand
    // still; a half-drawn frame would differ from run to run. The picture also depends on the
    // default size in VLayoutTestFrame.
    FlushWindows();
    WaitForPainted(*test->frame);
    const VTestPicture picture = GrabScreenWhenStill(test->frame->GetScreenRect());
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("layout_mainways.png"), TEXT_PICTURE));
}
