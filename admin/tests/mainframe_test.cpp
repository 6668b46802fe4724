#include "admin/tests/mainframewindow.h"

#include "baselib/core/version.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "uilib/tests/fixtures/displayarea.h"
#include "uilib/tests/fixtures/quarterpicture.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

using AdminMainFrameTest = VAdminFrameTest;

bool Holds(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

wxAuiPaneInfo& Pane(VAdminMainFrame& f, const wchar_t* name)
{
    return f.GetPaneManager().GetPane(name);
}

} // namespace

TEST_F(AdminMainFrameTest, FirstStartShowsTheMainWaysInTheNormalLayoutWithoutTimeLimitOrLog)
{
    VAdminMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetViewMode(), 0);
    EXPECT_EQ(f.GetLayout(), 0);
    EXPECT_FALSE(f.GetTimeLimitBox()->GetValue());
    EXPECT_FALSE(f.GetDateFrom()->IsShown());
    EXPECT_FALSE(f.GetDateTo()->IsShown());
    EXPECT_TRUE(f.GetDateFrom()->GetValue().IsSameDate(wxDateTime::Today()));
    EXPECT_TRUE(f.GetDateTo()->GetValue().IsSameDate(wxDateTime::Today()));
    EXPECT_EQ(f.GetRoadBox()->GetValue().ToStdWstring(), L"Все дороги");
    EXPECT_EQ(VLog::Instance().GetLevel(), LOG_LEVEL_INFO);
    // The built layouts do not name the log pane, and loading one hides what it does not name.
    EXPECT_FALSE(Pane(f, L"LogText").IsShown());
    for (const wchar_t* name : {L"DirectionTree", L"FileListCtrl", L"TrailListCtrl"})
        EXPECT_TRUE(Pane(f, name).IsShown()) << WStringToUtf8(name);
    for (const wchar_t* name : {L"StationTree", L"StationListCtrl", L"StTrailListCtrl"})
        EXPECT_FALSE(Pane(f, name).IsShown()) << WStringToUtf8(name);
    // Without a database list there is no folder to read and nothing to say about it.
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 0);
}

TEST_F(AdminMainFrameTest, TheLogBeginsWithTheProgramTheComputerTheServerAndTheClient)
{
    OpenFrame();
    // The frame sets the level of its settings, which numbers the records anew: the lines are
    // looked for from the last start on.
    const VLog& log = VLog::Instance();
    std::vector<VLogRecord> records;
    for (std::size_t i = log.GetFirstRecordIndex(); i < log.GetRecordCount(); ++i)
    {
        VLogRecord record = log.GetRecord(i);
        if (record.GetText().rfind(L"Начало работы (Следикс: ", 0) == 0)
            records.clear();
        records.push_back(std::move(record));
    }
    const std::vector<std::wstring> starts = {L"Начало работы (Следикс: ", L"Компьютер: ", L"Локальный сервер: ",
                                              L"Клиент: "};
    ASSERT_GE(records.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        EXPECT_EQ(records[i].GetText().rfind(starts[i], 0), 0u) << WStringToUtf8(records[i].GetText());
        EXPECT_EQ(records[i].GetLevel(), LOG_LEVEL_INFO);
    }
    EXPECT_EQ(records[0].GetText(), L"Начало работы (Следикс: " + GetVersionWithBuild() + L")");
}

TEST_F(AdminMainFrameTest, SettingsOfTheFirstFrameComeBackInTheSecond)
{
    WriteTrips(3, 2);
    NameTripFolder(Trips());
    // The deletion question's box state, which the frame writes back with the rest.
    WriteBytes(ConfigFile(".admin"), "delete_to_recycle_bin=1\n");
    {
        VAdminMainFrame& f = OpenFrame();
        f.GetDateFrom()->SetValue(wxDateTime(10, wxDateTime::May, 2024));
        f.GetDateTo()->SetValue(wxDateTime(20, wxDateTime::May, 2024));
        f.GetTimeLimitBox()->SetValue(true);
        wxCommandEvent checked(wxEVT_CHECKBOX, VAdminMainFrame::ID_TIME_LIMIT);
        checked.SetInt(1);
        checked.SetEventObject(f.GetTimeLimitBox());
        f.GetTimeLimitBox()->GetEventHandler()->ProcessEvent(checked);
        // Main ways, normal layout: without the database list; sorted by file name.
        Command(12);
        ClickColumnHeader(*f.GetFileList(), 7);
        // Station ways, wide layout: without the database list, with the log; sorted by file
        // name in reverse.
        Command(4);
        ClickColumnHeader(*f.GetStationList(), 6);
        ClickColumnHeader(*f.GetStationList(), 6);
        Command(116);
        Command(12);
        Command(11);
        ASSERT_EQ(f.GetViewMode(), 2);
        ASSERT_EQ(f.GetLayout(), 1);
        ASSERT_TRUE(Pane(f, L"LogText").IsShown());
        CloseFrame();
    }

    const std::string admin = ReadConfig(".admin");
    for (const char* line : {"DateFrom=05.10.2024", "DateTo=05.20.2024", "Checked=1", "mainSortType=8",
                             "stSortType=-6", "CurLayout=1", "CurPerspective=2", "ShowLog=1", "log_debug=0",
                             "ShowNoParks=1", "delete_to_recycle_bin=1"})
        EXPECT_TRUE(Holds(admin, line)) << line << "\n" << admin;
    for (const char* key : {"MainWaysPerspective=", "MainWaysPerspective_20190523=", "StWaysPerspective=",
                            "StWaysPerspective_20190523="})
        EXPECT_NE(admin.find(std::string("\n") + key + "layout2|"), std::string::npos) << key;

    VAdminMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetViewMode(), 2);
    EXPECT_EQ(f.GetLayout(), 1);
    EXPECT_TRUE(f.GetTimeLimitBox()->GetValue());
    EXPECT_TRUE(f.GetDateFrom()->IsShown());
    EXPECT_TRUE(f.GetDateFrom()->GetValue().IsSameDate(wxDateTime(10, wxDateTime::May, 2024)));
    EXPECT_TRUE(f.GetDateTo()->GetValue().IsSameDate(wxDateTime(20, wxDateTime::May, 2024)));
    EXPECT_TRUE(Pane(f, L"LogText").IsShown());
    EXPECT_FALSE(Pane(f, L"StTrailListCtrl").IsShown());
    EXPECT_TRUE(Pane(f, L"StationListCtrl").IsShown());
    EXPECT_EQ(ShownNames(*f.GetStationList()), (std::vector<std::wstring>{L"station2.r6f", L"station1.r6f"}));
    // The other view's layouts come back as they were left, each on its own.
    Command(2);
    EXPECT_TRUE(Pane(f, L"TrailListCtrl").IsShown());
    Command(116);
    EXPECT_EQ(f.GetLayout(), 0);
    EXPECT_FALSE(Pane(f, L"TrailListCtrl").IsShown());
    EXPECT_TRUE(Pane(f, L"FileListCtrl").IsShown());
    EXPECT_EQ(ShownNames(*f.GetFileList()),
              (std::vector<std::wstring>{L"main1.t6f", L"main2.t6f", L"main3.t6f"}));
}

// A start without the database of the remembered tree selections cannot show them: they are kept
// as they were for the next start, in both trees, and the start after it keeps them too.
TEST_F(AdminMainFrameTest, RememberedTreeSelectionsThatCannotBeShownAreKept)
{
    NameTripFolder(Trips());
    const std::string way = "SelectedDirectionWay=90001 - Тестовое направление;Главные пути";
    const std::string station = "SelectedStation=1;Парк А;Альфа";
    WriteBytes(ConfigFile(".admin"), way + "\n" + station + "\n");
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        VAdminMainFrame& f = OpenFrame();
        // The trees show what they fell back to.
        EXPECT_EQ(GetTreeItemPath(*f.GetDirectionTree()), L"Главные пути");
        EXPECT_EQ(GetTreeItemPath(*f.GetStationTree()), L"");
        CloseFrame();
        const std::string admin = ReadConfig(".admin");
        EXPECT_TRUE(Holds(admin, way)) << admin;
        EXPECT_TRUE(Holds(admin, station)) << admin;
    }
}

// A damaged trip file in the working folder is named in a box by the start only; "Обновить
// список" (Ctrl+R) and "Перечитать папку с файлами" afterwards log it instead.
TEST_F(AdminMainFrameTest, TheDamagedFilesBoxComesOncePerFile)
{
    WriteTrips(1, 0);
    NameTripFolder(Trips());
    WriteBytes(Path("trips/damaged.t6f"), std::string(300, 'x'));
    VAdminMainFrame& f = OpenFrame();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(Path("trips/damaged.t6f")), std::wstring::npos);
    boxes.Clear();
    const VDebugLogCapture log;
    PressKey(*f.GetFileList(), 'R', true, false, false);
    Command(18);
    Command(19);
    Command(19);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
    EXPECT_GE(std::count(warnings.begin(), warnings.end(),
                         L"Не удалось прочитать файл с поездкой: " + Path("trips/damaged.t6f") +
                             L" (файл повреждён или не является файлом поездки)"),
              2);
    EXPECT_EQ(ShownNames(*f.GetFileList()), std::vector<std::wstring>{L"main1.t6f"});
}

TEST_F(AdminMainFrameTest, StartUpSettingsThatTheFileCannotChangeOrDamage)
{
    struct Case
    {
        const char* admin;
        int level;
        std::vector<std::wstring> names;
        const wchar_t* logged;
    };
    // Unsorted, the list keeps the folder's own order, the newest trip first.
    const std::vector<std::wstring> unsorted = {L"main3.t6f", L"main2.t6f", L"main1.t6f"};
    const std::vector<Case> cases = {
        // The log pane's visibility comes from the layout alone.
        {"ShowLog=1\n", LOG_LEVEL_INFO, unsorted, nullptr},
        {"log_debug=1\n", LOG_LEVEL_DEBUG, unsorted, nullptr},
        {"mainSortType=8\n", LOG_LEVEL_INFO, {L"main1.t6f", L"main2.t6f", L"main3.t6f"}, nullptr},
        // A damaged sort state starts the frame all the same, with the list unsorted.
        {"mainSortType=abc\n", LOG_LEVEL_INFO, unsorted, L"Неверное значение mainSortType в файле настроек: \"abc\""},
        {"mainSortType=8x\nstSortType=\n", LOG_LEVEL_INFO, unsorted,
         L"Неверное значение mainSortType в файле настроек: \"8x\""},
        // An arrangement the docking manager refuses: the built one stands in its place.
        {"MainWaysPerspective=панели\n", LOG_LEVEL_INFO, unsorted,
         L"Неверное значение MainWaysPerspective в файле настроек: \"панели\""},
    };
    WriteTrips(3, 0);
    NameTripFolder(Trips());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.admin);
        WriteBytes(ConfigFile(".admin"), c.admin);
        const std::size_t before = VLog::Instance().GetRecordCount();
        VAdminMainFrame& f = OpenFrame();
        EXPECT_EQ(VLog::Instance().GetLevel(), c.level);
        EXPECT_FALSE(Pane(f, L"LogText").IsShown());
        EXPECT_TRUE(Pane(f, L"FileListCtrl").IsShown());
        EXPECT_FALSE(Pane(f, L"StationListCtrl").IsShown());
        EXPECT_EQ(ShownNames(*f.GetFileList()), c.names);
        bool logged = false;
        for (std::size_t i = before; i < VLog::Instance().GetRecordCount(); ++i)
            logged = logged || (c.logged && VLog::Instance().GetRecord(i).GetText() == c.logged);
        EXPECT_EQ(logged, c.logged != nullptr);
        CloseFrame();
        const std::string admin = "\n" + ReadConfig(".admin");
        EXPECT_NE(admin.find("\nMainWaysPerspective=layout2|"), std::string::npos) << admin;
    }
}

TEST_F(AdminMainFrameTest, SettingsThatCannotBeWrittenAreLoggedAsAnError)
{
    OpenFrame();
    // The configuration folder is gone and a file stands in its place: nothing can be written.
    std::filesystem::remove_all(folder / "config");
    WriteBytes(Path("config"), "");
    const std::size_t before = VLog::Instance().GetRecordCount();
    CloseFrame();
    bool logged = false;
    for (std::size_t i = before; i < VLog::Instance().GetRecordCount(); ++i)
    {
        const VLogRecord record = VLog::Instance().GetRecord(i);
        logged = logged || (record.GetLevel() == LOG_LEVEL_ERROR &&
                            record.GetText().find(L"Не удалось записать файл настроек") != std::wstring::npos);
    }
    EXPECT_TRUE(logged);
}

TEST_F(AdminMainFrameTest, ClosingAsksEachChildWindowThenTheFrameGoesAndSavesItsSettings)
{
    VAdminMainFrame& f = OpenFrame();
    std::vector<bool> asked;
    for (int i = 0; i < 2; ++i)
    {
        auto* child = new wxFrame(&f, wxID_ANY, L"График");
        child->Bind(wxEVT_CLOSE_WINDOW, [&asked](wxCloseEvent& event) {
            asked.push_back(event.CanVeto());
            // The frame goes whatever its children answer.
            event.Veto();
        });
        child->Show();
    }
    FlushWindows();
    wxWeakRef<wxWindow> alive(&f);
    ASSERT_TRUE(f.Close(false));
    frame = nullptr;
    WaitFor([&] { return !alive; }, "the frame to close");
    EXPECT_EQ(asked, (std::vector<bool>{true, true}));
    EXPECT_FALSE(alive);
    EXPECT_TRUE(Holds(ReadConfig(".admin"), "CurPerspective=0"));
}

TEST_F(AdminMainFrameTest, ExitClosesTheFrameWithForce)
{
    VAdminMainFrame& f = OpenFrame();
    std::vector<bool> canVeto;
    f.Bind(wxEVT_CLOSE_WINDOW, [&canVeto](wxCloseEvent& event) {
        canVeto.push_back(event.CanVeto());
        event.Skip();
    });
    wxWeakRef<wxWindow> alive(&f);
    Command(6);
    frame = nullptr;
    WaitFor([&] { return !alive; }, "the frame to close");
    EXPECT_EQ(canVeto, (std::vector<bool>{false}));
    EXPECT_FALSE(alive);
}

TEST_F(AdminMainFrameTest, BothViewsOverAFolderOfThreeMainWayAndTwoStationWayTrips)
{
    WriteTrips(3, 2);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame();
    struct Case
    {
        int view;
        int layout;
        const char* golden;
    };
    for (const Case& c : {Case{0, 0, "mainframe_mainways.png"}, Case{2, 0, "mainframe_stationways.png"},
                          Case{2, 1, "mainframe_stationways_wide.png"}})
    {
        SCOPED_TRACE(c.golden);
        f.SetViewMode(c.view, c.layout);
        WaitForPainted(f);
        const VTestPicture picture = GrabScreen(f.GetScreenRect());
        ASSERT_EQ(picture.GetWidth(), 1280);
        ASSERT_EQ(picture.GetHeight(), 1024);
        EXPECT_TRUE(MatchesGolden(QuarterPicture(picture), AdminGolden(c.golden), TEXT_PICTURE));
    }
}

// Without remembered geometry and without a window manager, the frame takes most of each display,
// centred; its panes share it as the built layout gives them, the first trip chosen in the focused
// list, the pointer off the frame.
TEST_F(AdminMainFrameTest, TheFrameOnEachDisplay)
{
    WriteTrips(3, 2);
    NameTripFolder(Trips());
    struct Case
    {
        wxSize display;
        wxRect place;
        const char* golden;
    };
    const Case cases[] = {
        {{1280, 1024}, {64, 51, 1152, 921}, "mainframe_1280.png"},
        {{1920, 1080}, {96, 54, 1728, 972}, "mainframe_1920.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        const VDisplayWorkArea area(c.display);
        VAdminMainFrame& f = OpenPlacedFrame();
        EXPECT_EQ(f.GetScreenRect(), c.place);
        ASSERT_EQ(f.GetFileList()->GetItemCount(), 3);
        SelectRows(*f.GetFileList(), {0});
        f.GetFileList()->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        FocusInActiveWindow(*f.GetFileList());
        MovePointerOffTheWindows();
        if (ScreenHolds(c.display, c.golden))
        {
            EXPECT_TRUE(MatchesGolden(QuarterPicture(GrabScreenWhenStill(f.GetScreenRect())), AdminGolden(c.golden),
                                      TEXT_PICTURE));
        }
        CloseFrame();
        // The next display's frame starts without the arrangement this one left.
        std::filesystem::remove(folder / "config" / ".admin");
    }
}
