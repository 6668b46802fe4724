#include "keeper/frame/mainframe.h"

#include "baselib/core/version.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "keeper/tests/imports/keepergolden.h"
#include "baselib/core/singleton.h"
#include "calclib/options/systemoptions.h"
#include "uilib/app/configwatcher.h"
#include "uilib/app/optionfiles.h"
#include "uilib/controls/filepicker.h"
#include "uilib/databasedialogs/restoredialog.h"
#include "uilib/importexport/optionsgrid.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/log/logviewer.h"
#include "uilib/reports/reportselectdialog.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/displayarea.h"
#include "uilib/tests/fixtures/programwindow.h"
#include "uilib/tests/fixtures/quarterpicture.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/toolbar.h>

#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class KeeperMainFrameWindowTest : public VKeeperFrameTest
{
protected:
    // The keys of ".keeper" as the frame wrote them.
    std::map<std::wstring, std::wstring> KeeperKeys() const
    {
        wxStringInputStream input(wxString::FromUTF8(ReadConfig(".keeper")));
        wxFileConfig config(input);
        std::map<std::wstring, std::wstring> keys;
        wxString key;
        long index = 0;
        for (bool more = config.GetFirstEntry(key, index); more; more = config.GetNextEntry(key, index))
            keys[key.ToStdWstring()] = config.Read(key, wxString()).ToStdWstring();
        return keys;
    }

    // The paths of the file pickers within the window, in the order of its children.
    static void PickerPaths(const wxWindow& window, std::vector<std::wstring>& paths)
    {
        for (const wxWindow* child : window.GetChildren())
            if (const auto* picker = dynamic_cast<const VFilePicker*>(child))
                paths.push_back(picker->GetPath());
            else
                PickerPaths(*child, paths);
    }

    // The labels of the menu's items, separators as "-".
    static std::vector<std::wstring> Labels(const wxMenu& menu)
    {
        std::vector<std::wstring> labels;
        for (const wxMenuItem* item : menu.GetMenuItems())
            labels.push_back(item->IsSeparator() ? L"-" : item->GetItemLabelText().ToStdWstring());
        return labels;
    }
};

} // namespace

// The bar holds the five menus; the items whose commands are not built are left out, the
// submenu "Объекты главных путей" holds its two commands and the forty page items in the order of
// the page table.
TEST_F(KeeperMainFrameWindowTest, TheMenuBarShowsTheWorkingCommandsAndTheFortyPages)
{
    OpenFrame();
    wxMenuBar& bar = *frame->GetMenuBar();
    std::vector<std::wstring> titles;
    for (std::size_t menu = 0; menu < bar.GetMenuCount(); ++menu)
        titles.push_back(bar.GetMenuLabelText(menu).ToStdWstring());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Файл", L"Вид", L"Инструменты", L"Настройки", L"Справка"}));
    EXPECT_EQ(Labels(*bar.GetMenu(0)),
              (std::vector<std::wstring>{L"Подключить БД", L"Создать и подключить БД", L"Создать БД из резервной копии",
                                         L"Отключить БД", L"-", L"Экспорт в XML", L"Импорт из XML", L"-",
                                         L"Сохранить изменения", L"Отменить изменения", L"-", L"Информация о базе",
                                         L"Настройка базы", L"-", L"Выход"}));
    EXPECT_EQ(Labels(*bar.GetMenu(1)), (std::vector<std::wstring>{L"Главные пути (Alt+A)", L"Станционные пути (Alt+S)",
                                                                  L"-", L"Объекты главных путей", L"-", L"Журнал"}));
    ASSERT_NE(bar.FindItem(68), nullptr);
    EXPECT_EQ(bar.FindItem(68)->GetItemLabelText().ToStdWstring(), L"Импортировать из ВЕКТОН");
    ASSERT_NE(bar.FindItem(69), nullptr);
    EXPECT_EQ(bar.FindItem(69)->GetItemLabelText().ToStdWstring(), L"Импортировать из ВЕКТОН (из ZIP-архива)");
    ASSERT_NE(bar.FindItem(67), nullptr);
    EXPECT_EQ(bar.FindItem(67)->GetItemLabelText().ToStdWstring(),
              L"Конвертировать административную структуру из БД РМН-К (таблицы XML)");
    ASSERT_NE(bar.FindItem(66), nullptr);
    EXPECT_EQ(bar.FindItem(66)->GetItemLabelText().ToStdWstring(), L"Конвертировать из БД РМН-К (таблицы XML)");
    ASSERT_NE(bar.FindItem(83), nullptr);
    EXPECT_EQ(bar.FindItem(83)->GetItemLabelText().ToStdWstring(), L"Конвертировать из БД РМН-К (таблицы CSV)");
    ASSERT_NE(bar.FindItem(90), nullptr);
    EXPECT_EQ(bar.FindItem(90)->GetItemLabelText().ToStdWstring(), L"Конвертировать из CSV идентификаторы путей ВЕКТОН");
    ASSERT_NE(bar.FindItem(70), nullptr);
    EXPECT_EQ(bar.FindItem(70)->GetItemLabelText().ToStdWstring(), L"Сравнить БД ТОРВ-6 с БПД ВЕКТОН");
    ASSERT_NE(bar.FindItem(71), nullptr);
    EXPECT_EQ(bar.FindItem(71)->GetItemLabelText().ToStdWstring(), L"Импортировать из БПД РМНК");
    const wxMenuItem* objects = bar.FindItem(VKeeperMainFrame::ID_PAGES_MENU);
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(objects->GetSubMenu(), nullptr);
    const wxMenuItemList& items = objects->GetSubMenu()->GetMenuItems();
    ASSERT_EQ(items.size(), 43u);
    std::vector<int> ids;
    for (const wxMenuItem* item : items)
        ids.push_back(item->GetId());
    EXPECT_EQ(ids[0], 12);
    EXPECT_EQ(ids[1], 13);
    EXPECT_TRUE(items[2]->IsSeparator());
    const std::vector<VKeeperObjectPage>& pages = frame->GetTableEditors().pages;
    for (std::size_t page = 0; page < pages.size(); ++page)
    {
        EXPECT_EQ(ids[page + 3], pages[page].menuId);
        EXPECT_EQ(items[page + 3]->GetItemLabelText().ToStdWstring(), pages[page].caption);
        EXPECT_TRUE(items[page + 3]->IsCheckable());
    }
}

// No ".keeper": the backup folder of the program folders and level 3; at the end ".keeper"
// holds its six keys, the layout of the main ways shown, no page open.
TEST_F(KeeperMainFrameWindowTest, WithoutSettingsTheDefaultsAreTakenAndTheSixKeysWritten)
{
    VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    OpenFrame();
    EXPECT_EQ(frame->GetBackupFolder().GetPath(), Path("backup") + L"/");
    EXPECT_EQ(VLog::Instance().GetLevel(), LOG_LEVEL_INFO);
    EXPECT_EQ(frame->GetTitle(), L"Редактор БД");
    CloseFrame();
    const std::map<std::wstring, std::wstring> keys = KeeperKeys();
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys.at(L"Backup_directory"), Path("backup") + L"/");
    EXPECT_EQ(keys.at(L"log_debug"), L"0");
    EXPECT_EQ(keys.at(L"CurPerspective"), L"0");
    EXPECT_EQ(keys.at(L"Notebook"), L"");
    EXPECT_NE(keys.at(L"MainWaysPerspective_3_1_7"), L"");
    EXPECT_EQ(keys.at(L"StWaysPerspective_3_2_0"), L"");
}

// Over the listed copy: the title names it, the status bar shows the highest ВЕКТОН version, the
// root grids hold their rows and keep their templates.
TEST_F(KeeperMainFrameWindowTest, TheListedDatabaseIsAttachedWithItsTitleAndStatus)
{
    ListTheCopy();
    OpenFrame();
    ASSERT_TRUE(frame->GetDatabase()->IsConnected()) << boxes.Texts();
    EXPECT_EQ(frame->GetTitle().ToStdWstring(), L"Редактор БД " + GetVersionWithDate() + L" [Пример]");
    EXPECT_EQ(Status(0), L"ВЕКТОН: 2.3");
    EXPECT_GT(Grid(L"Дороги").GetNumberRows(), 0);
    EXPECT_GT(Grid(L"Направления").GetNumberRows(), 0);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// Closing with changes in the frame's transaction asks under "Отключение БД": Yes commits and
// closes, No rolls back and closes, Cancel keeps the frame and the transaction with its changes.
// Without changes the frame closes without a question.
TEST_F(KeeperMainFrameWindowTest, ClosingAsksAboutPendingChanges)
{
    struct Case
    {
        const char* name;
        bool change;
        int answer;
        bool closes;
        const wchar_t* seenElsewhere;
    };
    const Case cases[] = {
        {"yes", true, wxYES, true, L"1"},
        {"no", true, wxNO, true, L"0"},
        {"cancel", true, wxCANCEL, false, L"0"},
        {"no changes", false, wxYES, true, L"0"},
    };
    ListTheCopy();
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string code = "9" + std::to_string(++number);
        OpenFrame();
        if (c.change)
            ChangeInTheFrame(code);
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        frame->Close();
        FlushWindows();
        const bool asked = c.change;
        ASSERT_EQ(boxes.GetBoxes().size(), asked ? 1u : 0u) << boxes.Texts();
        if (asked)
        {
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Отключение БД");
            EXPECT_EQ(boxes.GetBoxes()[0].text, L"Есть незакрытые транзакции. Подтвердить?");
        }
        EXPECT_EQ(frame->IsBeingDeleted(), c.closes);
        if (c.closes)
            frame = nullptr;
        else
            EXPECT_TRUE(frame->GetConnection().HasChanges());
        EXPECT_EQ(RoadsSeenElsewhere(code), c.seenElsewhere);
        CloseFrame();
    }
}

// "Сохранить изменения" and "Отменить изменения" (menu and toolbar) are enabled only while the
// frame's transaction holds changes: saved, another connection sees them; cancelled, they are gone.
TEST_F(KeeperMainFrameWindowTest, SaveAndCancelAreEnabledByChangesAndEndThem)
{
    ListTheCopy();
    OpenFrame();
    for (const int id : {6, 7})
        EXPECT_FALSE(Update(id).GetEnabled()) << id;
    ChangeInTheFrame("81");
    for (const int id : {6, 7})
        EXPECT_TRUE(Update(id).GetEnabled()) << id;
    Command(6);
    EXPECT_EQ(RoadsSeenElsewhere("81"), L"1");
    for (const int id : {6, 7})
        EXPECT_FALSE(Update(id).GetEnabled()) << id;
    ChangeInTheFrame("82");
    EXPECT_TRUE(Update(7).GetEnabled());
    Command(7);
    EXPECT_EQ(RoadsSeenElsewhere("82"), L"0");
    for (const int id : {6, 7})
        EXPECT_FALSE(Update(id).GetEnabled()) << id;
    // The tools share the items' identifiers.
    EXPECT_NE(frame->GetChangesToolBar()->FindById(6), nullptr);
    EXPECT_NE(frame->GetChangesToolBar()->FindById(7), nullptr);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The frame's attachment ended by the server (as an engine shut down by a signal ends it): the
// grids that then fail are said in one box, with the pending changes lost, and the frame is left
// detached; Yes in that box attaches it again. Closing after a loss asks nothing about changes
// that are gone and closes.
TEST_F(KeeperMainFrameWindowTest, ALostConnectionIsSaidOnceAndTheFrameOffersToAttachAgain)
{
    ListTheCopy();
    OpenFrame();
    const auto endTheFramesAttachment = [this] {
        copy.Run({"delete from mon$attachments where mon$attachment_id <> current_connection"});
    };
    const auto lostBoxes = [this] {
        std::vector<VMessageBox> found;
        for (const VMessageBox& box : boxes.GetBoxes())
            if (box.caption == LOST_CONNECTION_CAPTION)
                found.push_back(box);
        return found;
    };

    ChangeInTheFrame("83");
    endTheFramesAttachment();
    boxes.Clear();
    boxes.SetAnswerFor(LOST_CONNECTION_CAPTION, wxNO);
    frame->ReloadMasterGrids();
    FlushWindows();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    ASSERT_EQ(lostBoxes().size(), 1u) << boxes.Texts();
    const std::wstring said = lostBoxes()[0].text;
    EXPECT_EQ(said.rfind(LOST_CONNECTION_TEXT, 0), 0u) << WStringToUtf8(said);
    EXPECT_NE(said.find(LOST_CHANGES_TEXT), std::wstring::npos) << WStringToUtf8(said);
    EXPECT_NE(said.find(ATTACH_AGAIN_QUESTION), std::wstring::npos) << WStringToUtf8(said);
    EXPECT_EQ(lostBoxes()[0].style, wxYES_NO | wxICON_ERROR);
    EXPECT_FALSE(frame->GetDatabase()->IsConnected());
    EXPECT_FALSE(frame->GetConnection().HasOpenTransaction());
    EXPECT_EQ(frame->GetTitle().ToStdWstring(), KeeperFrameTitle());
    EXPECT_EQ(Grid(L"Дороги").GetNumberRows(), 0);
    EXPECT_EQ(RoadsSeenElsewhere("83"), L"0");

    // Attached again, lost again: Yes attaches it to the same database.
    AttachCurrentKeeperDatabase(frame->GetConnection());
    ASSERT_TRUE(frame->GetDatabase()->IsConnected()) << boxes.Texts();
    endTheFramesAttachment();
    boxes.Clear();
    boxes.SetAnswerFor(LOST_CONNECTION_CAPTION, wxYES);
    Command(VKeeperMainFrame::ID_CANCEL_CHANGES);
    FlushWindows();
    ASSERT_EQ(lostBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(lostBoxes()[0].text.find(LOST_CHANGES_TEXT), std::wstring::npos) << boxes.Texts();
    EXPECT_TRUE(frame->GetDatabase()->IsConnected());
    EXPECT_GT(Grid(L"Дороги").GetNumberRows(), 0);

    // Closing with changes of an attachment that is gone: said once, no question, closed.
    ChangeInTheFrame("84");
    endTheFramesAttachment();
    boxes.Clear();
    frame->Close();
    FlushWindows();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, LOST_CONNECTION_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(frame->IsBeingDeleted());
    frame = nullptr;
    EXPECT_EQ(RoadsSeenElsewhere("84"), L"0");
}

// Alt+S shows the station ways: the submenu of the pages disabled, the way header empty; Alt+D
// changes nothing shown; Alt+A brings the main-ways panes back exactly as left; Alt+A in the
// main-ways layout changes nothing.
TEST_F(KeeperMainFrameWindowTest, TheLayoutKeysSwitchTheLayouts)
{
    ListTheCopy();
    OpenFrame();
    wxMenuBar& bar = *frame->GetMenuBar();
    const wxString mainWays = frame->GetPaneManager().SavePerspective();
    AltKey('A');
    EXPECT_EQ(frame->GetLayout().GetPerspective(), KEEPER_MAIN_WAYS);
    EXPECT_EQ(frame->GetPaneManager().SavePerspective(), mainWays);

    AltKey('S');
    EXPECT_EQ(frame->GetLayout().GetPerspective(), KEEPER_STATION_WAYS);
    EXPECT_FALSE(bar.IsEnabled(VKeeperMainFrame::ID_PAGES_MENU));
    EXPECT_EQ(Status(1), L"");
    EXPECT_TRUE(Update(9).GetChecked());
    EXPECT_FALSE(Update(8).GetChecked());
    const wxString stationWays = frame->GetPaneManager().SavePerspective();

    AltKey('D');
    EXPECT_EQ(frame->GetLayout().GetPerspective(), KEEPER_STATION_WAYS);
    EXPECT_EQ(frame->GetPaneManager().SavePerspective(), stationWays);
    EXPECT_EQ(frame->GetLayout().GetRememberedText(KEEPER_STATION_WAYS), stationWays.ToStdWstring());

    AltKey('A');
    EXPECT_EQ(frame->GetLayout().GetPerspective(), KEEPER_MAIN_WAYS);
    EXPECT_TRUE(bar.IsEnabled(VKeeperMainFrame::ID_PAGES_MENU));
    EXPECT_EQ(frame->GetPaneManager().SavePerspective(), mainWays);
    EXPECT_TRUE(Update(8).GetChecked());
    // The same through the menu.
    Command(9);
    EXPECT_EQ(frame->GetLayout().GetPerspective(), KEEPER_STATION_WAYS);
    Command(8);
    EXPECT_EQ(frame->GetLayout().GetPerspective(), KEEPER_MAIN_WAYS);
}

// Pages opened from the menu ("Ремонты", then "Участки ПЧУ") come back after a restart in the
// order of the page table, and so are written; "Показать все" opens thirty-nine pages, "Убрать все"
// leaves the pane shown with an empty notebook; the items are checked by their pages.
TEST_F(KeeperMainFrameWindowTest, OpenPagesAreKeptAndTheAllCommandsOpenAndCloseThem)
{
    OpenFrame();
    Command(34);
    Command(15);
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Ремонты", L"Участки ПЧУ"}));
    EXPECT_TRUE(Update(34).GetChecked());
    EXPECT_TRUE(Update(15).GetChecked());
    EXPECT_FALSE(Update(14).GetChecked());
    CloseFrame();
    OpenFrame();
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Участки ПЧУ", L"Ремонты"}));
    CloseFrame();
    EXPECT_EQ(KeeperKeys().at(L"Notebook"), L"'Участки ПЧУ';'Ремонты';");

    OpenFrame();
    Command(12);
    EXPECT_EQ(Tabs().size(), 39u);
    EXPECT_FALSE(Update(42).GetChecked());
    Command(13);
    EXPECT_TRUE(Tabs().empty());
    EXPECT_TRUE(frame->GetLayout().IsPaneShown(KEEPER_OBJECTS_PANE));
    // "Журнал" hides and shows the log pane.
    EXPECT_TRUE(Update(54).GetChecked());
    Command(54);
    EXPECT_FALSE(Update(54).GetChecked());
}

// "Информация о базе" shows the database's description, "О программе" the about box of the
// editor, and "Настройка системы" the report options while the watcher keeps its events away from
// the frame.
TEST_F(KeeperMainFrameWindowTest, TheFramesOwnCommandsShowTheirBoxesAndDialog)
{
    ListTheCopy();
    PrepareOptionSets(VFileName(Path("config") + L"/"));
    VKeeperFrameSetup setup = FrameSetup();
    std::wstring optionsTitle;
    bool watcherAway = false;
    setup.showOptions = [&](VOptionsDialog& dialog) {
        optionsTitle = dialog.GetTitle().ToStdWstring();
        EXPECT_EQ(dialog.GetGrid()->GetOptions().GetCount(), VSingleton<VSystemOptions>::Instance().GetCount());
        watcherAway = !frame->GetConfigWatcher().IsWatcherOwnedByFrame();
        return wxID_CANCEL;
    };
    OpenFrame(setup);
    // The watcher needs a running event loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    frame->GetConfigWatcher().StartConfigWatcher();
    ASSERT_TRUE(frame->GetConfigWatcher().IsWatcherOwnedByFrame());
    boxes.Clear();
    Command(76);
    Command(92);
    Command(74);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Информация о базе данных");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(Utf8ToWString(fs::path(copy.GetPath()).filename().string())),
              std::wstring::npos)
        << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"О программе");
    EXPECT_EQ(boxes.GetBoxes()[1].text.rfind(L"Редактор БД\n", 0), 0u) << boxes.Texts();
    EXPECT_EQ(optionsTitle, L"Настройка системы");
    EXPECT_TRUE(watcherAway);
    EXPECT_TRUE(frame->GetConfigWatcher().IsWatcherOwnedByFrame());
}

// The frame at 1280 × 1024 over the sample with "Участки ПЧУ" and "Ремонты" open, in the
// main-ways layout (its panes as wide as their grids' columns) and, after Alt+S, in the
// station-ways layout.
TEST_F(KeeperMainFrameWindowTest, TheFrameOverTheSampleInBothLayouts)
{
    RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, {"HOME=" + folder.string()});
    VKeeperFrameSetup setup = FrameSetup();
    setup.configFolder = VFileName(FromFsPath(folder / "Sledix3" / "config") + L"/");
    WriteBytes(FromFsPath(folder / "Sledix3" / "config" / ".keeper"), "Notebook='Участки ПЧУ';'Ремонты';\n");
    OpenFrame(setup);
    ASSERT_TRUE(frame->GetDatabase()->IsConnected()) << boxes.Texts();
    // The first road chosen as a click on it chooses it, whichever row the frame's start left
    // current: its divisions load, whatever the earlier cases of the process did.
    VDBGrid& roads = Grid(L"Дороги");
    ASSERT_GT(roads.GetNumberRows(), 0);
    roads.SetGridCursor(0, 1);
    roads.SetGridCursor(0, 0);
    FlushWindows();
    // The log view shows none of the process's lines, whose times change.
    VLog::Instance().SetLevel(0);
    frame->GetLogViewer()->Update();
    const auto shot = [this] { return QuarterPicture(GrabScreenWhenStill(frame->GetScreenRect())); };
    ExpectPaneGridsWhole();
    EXPECT_TRUE(MatchesGolden(shot(), KeeperGolden("mainframe_mainways.png"), TEXT_PICTURE));
    AltKey('S');
    // The sample's two stations, each with its type.
    VDBGrid& stations = Grid(L"Станции");
    std::vector<std::wstring> listed;
    for (std::size_t row = 0; row < stations.GetModel().GetRowCount(); ++row)
        listed.push_back(stations.GetModel().GetText(row, 1) + L" " + stations.GetModel().GetText(row, 2));
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Озёрная Станция", L"Сосновка Станция"}));
    stations.SetGridCursor(0, 0);
    FlushWindows();
    EXPECT_TRUE(MatchesGolden(shot(), KeeperGolden("mainframe_stationways.png"), TEXT_PICTURE));
}

// Without remembered geometry and without a window manager, the frame over the sample takes most
// of each display, or as much of its width as the top row needs, centred, with "Участки ПЧУ" and
// "Ремонты" open: each grid of the top row and of the left column shows its columns, headers
// whole; the first road current in the focused grid, the pointer off the frame.
TEST_F(KeeperMainFrameWindowTest, TheFrameOverTheSampleOnEachDisplay)
{
    RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, {"HOME=" + folder.string()});
    VKeeperFrameSetup setup = FrameSetup();
    setup.configFolder = VFileName(FromFsPath(folder / "Sledix3" / "config") + L"/");
    struct Case
    {
        wxSize display;
        wxRect place;
        const char* golden;
    };
    const Case cases[] = {
        // Most of the display would cut the grids of the top row.
        {{1280, 1024}, {0, 51, 1280, 921}, "mainframe_1280.png"},
        {{1920, 1080}, {96, 54, 1728, 972}, "mainframe_1920.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        const VDisplayWorkArea area(c.display);
        // Each display's frame starts without the arrangement the one before left.
        WriteBytes(FromFsPath(folder / "Sledix3" / "config" / ".keeper"), "Notebook='Участки ПЧУ';'Ремонты';\n");
        OpenPlacedFrame(setup);
        ASSERT_TRUE(frame->GetDatabase()->IsConnected()) << boxes.Texts();
        EXPECT_EQ(frame->GetScreenRect(), c.place);
        VDBGrid& roads = Grid(L"Дороги");
        ASSERT_GT(roads.GetNumberRows(), 0);
        roads.SetGridCursor(0, 1);
        roads.SetGridCursor(0, 0);
        FocusInActiveWindow(roads);
        MovePointerOffTheWindows();
        // The log view shows none of the process's lines, whose times change.
        VLog::Instance().SetLevel(0);
        frame->GetLogViewer()->Update();
        ExpectPaneGridsWhole();
        if (ScreenHolds(c.display, c.golden))
        {
            EXPECT_TRUE(MatchesGolden(QuarterPicture(GrabScreenWhenStill(frame->GetScreenRect())),
                                      KeeperGolden(c.golden), TEXT_PICTURE));
        }
        CloseFrame();
    }
}

// On the sample as the run command makes it, a road added in "Дороги" without an id goes in (the
// sample's identities start past its rows) and waits: another attachment does not see it,
// "Отменить изменения" takes it away, "Сохранить изменения" keeps it.
TEST_F(KeeperMainFrameWindowTest, OnTheFreshSampleARoadAddedWaitsForTheSave)
{
    RunProgram({ADMIN_SAMPLE_PROGRAM}, 2 * PROGRAM_BUSY_LIMIT, {"HOME=" + folder.string()});
    VKeeperFrameSetup setup = FrameSetup();
    setup.configFolder = VFileName(FromFsPath(folder / "Sledix3" / "config") + L"/");
    OpenFrame(setup);
    ASSERT_TRUE(frame->GetDatabase()->IsConnected()) << boxes.Texts();
    const std::string sample = frame->GetDatabase()->GetDatabasePath();
    const auto seenElsewhere = [&sample] {
        VIBDatabase other("", sample.c_str(), "SYSDBA", "");
        other.Open(true);
        return SingleText(other, "select count(*) from adm_road where code = '29'");
    };
    VDBGrid& roads = Grid(L"Дороги");
    const auto shown = [&roads] {
        for (std::size_t row = 0; row < roads.GetModel().GetRowCount(); ++row)
            if (roads.GetModel().GetText(row, 0) == L"29")
                return true;
        return false;
    };
    for (const int end : {VKeeperMainFrame::ID_CANCEL_CHANGES, VKeeperMainFrame::ID_SAVE_CHANGES})
    {
        SCOPED_TRACE(end);
        ASSERT_TRUE(EditGridRow(roads, true, {{0, L"29"}, {1, L"Вторая учебная"}})) << boxes.Texts();
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        EXPECT_TRUE(shown());
        EXPECT_EQ(seenElsewhere(), L"0");
        Command(end);
        const bool saved = end == VKeeperMainFrame::ID_SAVE_CHANGES;
        EXPECT_EQ(seenElsewhere(), saved ? L"1" : L"0");
        EXPECT_EQ(shown(), saved);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A pane closed by its close button is marked hidden: "Журнал" is then unchecked.
TEST_F(KeeperMainFrameWindowTest, APaneClosedByItsButtonIsHidden)
{
    OpenFrame();
    wxAuiPaneInfo& log = frame->GetPaneManager().GetPane(KEEPER_LOG_PANE);
    ASSERT_TRUE(log.IsShown());
    wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
    close.SetManager(&frame->GetPaneManager());
    close.SetPane(&log);
    frame->GetPaneManager().ProcessEvent(close);
    EXPECT_FALSE(log.IsShown());
    EXPECT_FALSE(Update(54).GetChecked());
}

// "Экспорт в XML" offers the templates of the export folders and "Отчетные формы" those of the
// report folders; the restore's dialog starts in the user's backup folder, not in the folder of
// the backups that ".keeper" names.
TEST_F(KeeperMainFrameWindowTest, TheTemplateCommandsAndTheRestoreStartInTheirOwnFolders)
{
    ListTheCopy();
    const fs::path exports = folder / "exports";
    const fs::path forms = folder / "forms";
    fs::create_directories(exports);
    fs::create_directories(forms);
    WriteBytes(FromFsPath(exports / "roads.xml"),
               "<export><report name='Дороги' group='Выгрузка' out_file='roads.xml'/></export>");
    WriteBytes(FromFsPath(forms / "echo.xml"), "<form><report name='Эхо' group='Формы' out_file='echo.xml'/></form>");
    WriteConfig(".keeper", "Backup_directory=" + (folder / "elsewhere").string() + "/\n");
    VKeeperFrameSetup setup = FrameSetup();
    setup.exportTemplates = {FromFsPath(folder / "none"), FromFsPath(exports)};
    setup.reportFormTemplates = {FromFsPath(folder / "none"), FromFsPath(forms)};
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> offered;
    setup.xmlReports.showTemplates = [&](VReportSelectDialog& dialog) {
        std::vector<std::wstring> names;
        const VReportTemplateTree& tree = *dialog.GetTree();
        for (const wxTreeItemId& group : tree.GetGroupItems())
            for (const wxTreeItemId& item : tree.GetReportItems(group))
                names.push_back(tree.GetItemText(item).ToStdWstring());
        offered.emplace_back(dialog.GetTitle().ToStdWstring(), names);
        return false;
    };
    std::vector<std::wstring> restorePickers;
    setup.maintenance.showRestoreDialog = [&](VRestoreDatabaseDialog& dialog) {
        PickerPaths(dialog, restorePickers);
        return wxID_CANCEL;
    };
    OpenFrame(setup);
    ASSERT_EQ(fs::path(frame->GetBackupFolder().GetPath()).lexically_normal(),
              (folder / "elsewhere" / "").lexically_normal());
    Command(62);
    Command(63);
    Command(61);
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> expected = {
        {L"Экспорт", {L"Дороги"}}, {L"Отчеты", {L"Эхо"}}};
    EXPECT_EQ(offered, expected);
    ASSERT_FALSE(restorePickers.empty());
    EXPECT_EQ(fs::path(restorePickers[0]).lexically_normal(), (folder / "backup" / "").lexically_normal());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A main way clicked in the frame's "Главные пути" gives the main-way pages their period
// statements, keyed by the way's id, and names the way in the status bar.
TEST_F(KeeperMainFrameWindowTest, AWayChosenLoadsThePagesPeriodsAndTheWayHeader)
{
    ListTheCopy();
    OpenFrame();
    ASSERT_TRUE(frame->GetDatabase()->IsConnected()) << boxes.Texts();
    ASSERT_TRUE(SelectCode(Grid(L"Направления"), L"90001"));
    ASSERT_TRUE(SelectCode(Grid(L"Главные пути"), L"1"));
    // The pages hidden in this layout load their rows when they are shown.
    for (const wchar_t* caption : {L"RFID метки", L"Диаметр отверстий в рельсах", L"Ремонты"})
    {
        const VKeeperObjectPage& page = *frame->GetTableEditors().FindPage(caption);
        EXPECT_FALSE(page.grids.at(0)->GetSelect().empty());
        EXPECT_EQ(page.grids.at(0)->GetModel().GetKeys(), std::vector<std::wstring>{L"1001"});
    }
    EXPECT_EQ(Status(1), L"Направление 90001 путь 1 - 10 км 1 м : 15 км 500 м ");
}
