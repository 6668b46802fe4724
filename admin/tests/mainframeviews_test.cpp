/*
 * Checks the frame's views, layouts, lists, filter bar and status bar by sending it the keys,
 * commands and events of a user and reading back its state. View 0 shows the main ways, view 2 the
 * station ways, and -1 stands for no view yet; layout 0 is the normal one and 1 the wide one.
 * Trips and configuration are written before OpenFrame when the frame is to find them at its
 * start. What changes later reaches the list controls only with a refresh, which several tests
 * rely on to tell the directory's contents from the rows shown.
 */
#include "admin/tests/mainframewindow.h"

#include "baselib/core/version.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/toolbar.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {

// The helpers that read the frame use the fixture's pointer to it, so they can be called only
// after OpenFrame.
class AdminFrameViewsTest : public VAdminFrameTest
{
protected:
    // Asks the pane manager, not the window, and so tells what the arrangement holds. The name
    // must be that of a pane the manager knows.
    bool Shown(const wchar_t* pane) { return frame->GetPaneManager().GetPane(pane).IsShown(); }

    // Field 0 holds the folder's total, 1 the rows shown, 2 the trips in the database.
    std::wstring Status(int field) const { return frame->GetStatusBar()->GetStatusText(field).ToStdWstring(); }

    // The folder's own time, which tells the folder list whether to look for new files.
    void SetFolderTime(std::int64_t seconds)
    {
        // Access and modification time alike, with no nanoseconds: setting the same second twice
        // gives exactly the same time, which the refresh test needs.
        const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "trips").c_str(), times, 0), 0);
    }

    // Ticks or clears the time limit as a click does.
    void SetTimeLimit(bool on)
    {
        // Setting the value sends no event in wxWidgets, so the click's event is made by hand. The
        // box is changed first, as with a real click, so a handler finds the same state in the box
        // and in the event.
        frame->GetTimeLimitBox()->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, VAdminMainFrame::ID_TIME_LIMIT);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(frame->GetTimeLimitBox());
        frame->GetTimeLimitBox()->GetEventHandler()->ProcessEvent(event);
    }

    // Creating the file moves the folder's own modification time as well; a test that depends on
    // that time must set it after this call.
    void WriteTrip(const std::string& name, std::uint64_t seed)
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.seed = seed;
        spec.aprinfoBlocks = {10};
        WriteSyntheticTrip(Path("trips/" + name), spec);
    }

    // An entry for the folder list with no file behind it, enough for counting and filtering. The
    // day is one of May 2024, so 1 to 31.
    static std::shared_ptr<VFileDescription> Described(const std::wstring& name, std::int64_t size, int day)
    {
        auto d = std::make_shared<VFileDescription>();
        d->file = VFileName(L"/trips/" + name);
        d->size = size;
        d->tripDate.year = 2024;
        d->tripDate.month = 5;
        d->tripDate.day = static_cast<std::uint16_t>(day);
        return d;
    }
};

} // namespace

TEST_F(AdminFrameViewsTest, TheSameViewAndLayoutAgainChangesNothing)
{
    WriteTrips(3, 1);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame();
    // A copy, to be compared after the frame has saved a new arrangement in its place.
    const std::wstring kept = f.GetPerspectives(0).at(0);
    // An arrangement changed by hand and a folder list that moved on: neither is saved nor shown.
    f.GetPaneManager().GetPane(L"TrailListCtrl").Hide();
    f.GetPaneManager().Update();
    // Goes into the directory alone: the list control keeps its 3 rows until something refreshes
    // it.
    f.GetDirectory().files.Add(Described(L"extra.t6f", 10, 15));
    // The flags after the key are Ctrl, Alt and Shift, so this is Alt+A, the key of the view
    // already shown.
    PressKey(*f.GetFileList(), 'A', false, true, false);
    EXPECT_EQ(f.GetPerspectives(0).at(0), kept);
    EXPECT_FALSE(Shown(L"TrailListCtrl"));
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 3);
    // Another view saves the arrangement left and refreshes.
    PressKey(*f.GetFileList(), 'S', false, true, false);
    EXPECT_EQ(f.GetViewMode(), 2);
    EXPECT_NE(f.GetPerspectives(0).at(0), kept);
    EXPECT_EQ(f.GetStationList()->GetItemCount(), 1);
    PressKey(*f.GetStationList(), 'A', false, true, false);
    // Coming back refreshes: the 3 trips of the folder and the added entry make 4 rows. The pane
    // hidden by hand stays hidden, as the arrangement saved on leaving is the one loaded again.
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 4);
    EXPECT_FALSE(Shown(L"TrailListCtrl"));
}

TEST_F(AdminFrameViewsTest, EachViewKeepsItsArrangementInEachLayout)
{
    // Two views with two layouts make four arrangements. The test hides the database list in both
    // normal ones, then walks through all four and expects it hidden in those two and shown in the
    // wide ones.
    VAdminMainFrame& f = OpenFrame();
    Command(12); // main ways, normal: without the database list
    Command(4);
    Command(12); // station ways, normal: the same
    // Switches between the normal and the wide layout and leaves the view alone. The wide
    // arrangement of the station ways has not been touched, so its database list is there.
    Command(116);
    EXPECT_EQ(f.GetLayout(), 1);
    EXPECT_TRUE(Shown(L"StTrailListCtrl"));
    EXPECT_TRUE(f.GetPaneManager().GetPane(L"StationTree").IsLeftDockable());
    EXPECT_EQ(f.GetPaneManager().GetPane(L"StationTree").dock_direction, wxAUI_DOCK_LEFT);
    // Changes the view and keeps the layout: this is the wide one of the main ways, also untouched
    // so far.
    Command(2);
    EXPECT_TRUE(Shown(L"TrailListCtrl"));
    EXPECT_EQ(f.GetPaneManager().GetPane(L"DirectionTree").dock_direction, wxAUI_DOCK_LEFT);
    // Back to the normal layout, where the first command of the test hid the list. The tree's dock
    // side changes with it, from left to centre.
    Command(116);
    EXPECT_FALSE(Shown(L"TrailListCtrl"));
    EXPECT_EQ(f.GetPaneManager().GetPane(L"DirectionTree").dock_direction, wxAUI_DOCK_CENTER);
    Command(4);
    EXPECT_FALSE(Shown(L"StTrailListCtrl"));
    EXPECT_TRUE(Shown(L"StationListCtrl"));
    // The wide layout of the station ways was left with its database list.
    Command(116);
    EXPECT_TRUE(Shown(L"StTrailListCtrl"));
}

TEST_F(AdminFrameViewsTest, ViewKeysWorkWithShiftAndFromTheListsAsWellAsTheFrame)
{
    struct Case
    {
        const char* name;
        int key;
        bool shift;
        bool fromFrame;
        int view;
    };
    // The order matters: each case starts from the view that the one before it left, beginning
    // with view 0, so every key press has to change the view.
    const Case cases[] = {
        {"Alt+S from the folder list", 'S', false, false, 2},
        {"Alt+Shift+A from the station list", 'A', true, false, 0},
        {"Alt+Shift+S at the frame", 'S', true, true, 2},
        {"Alt+A at the frame", 'A', false, true, 0},
    };
    VAdminMainFrame& f = OpenFrame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For the cases sent from a list, the target is the list of the view now shown. The casts
        // give both branches the common window type.
        wxWindow& target =
            c.fromFrame ? static_cast<wxWindow&>(f)
                        : (f.GetViewMode() == 0 ? static_cast<wxWindow&>(*f.GetFileList()) : *f.GetStationList());
        PressKey(target, c.key, false, true, c.shift);
        EXPECT_EQ(f.GetViewMode(), c.view);
        // The view keys must not change the layout.
        EXPECT_EQ(f.GetLayout(), 0);
    }
}

TEST_F(AdminFrameViewsTest, RefreshReadsTheFolderWithoutForceAndRereadForces)
{
    WriteTrips(2, 0);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame();
    ASSERT_EQ(f.GetFileList()->GetItemCount(), 2);

    // The times set below are counted from here, so that they differ from the one the folder had
    // when the frame read it.
    const std::int64_t base = ::time(nullptr);
    // A new file that changed the folder's time: Ctrl+R (with Shift as well) finds it.
    WriteTrip("noticed.t6f", 7);
    // Set after the writing, which moved the time itself: the refresh must see a time other than
    // the last one it knew.
    SetFolderTime(base + 10);
    PressKey(*f.GetFileList(), 'R', true, false, true);
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 3);

    // One the folder's time does not tell of: only the forced search finds it.
    SetFolderTime(base + 20);
    // The refresh without force takes note of base + 20. The next file is written and the time put
    // back to the same second, so for the folder list nothing has changed.
    Command(18);
    WriteTrip("unnoticed.t6f", 8);
    SetFolderTime(base + 20);
    PressKey(*f.GetFileList(), 'R', true, false, false);
    // The key and the command are both tried before the count: had either found the file, there
    // would be 4 rows.
    Command(18);
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 3);
    // The forced search reads the folder whatever its time says.
    Command(19);
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 4);
}

TEST_F(AdminFrameViewsTest, AMissingWorkingFolderIsReportedAndLeavesTheListsEmpty)
{
    // The configuration names this folder, but nothing creates it.
    NameTripFolder(Path("missing"));
    VAdminMainFrame& f = OpenFrame();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не существует папка файлов с поездками " + Path("missing"));
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 0);
    EXPECT_EQ(Status(0), L"Всего: 0.00 МБ в 0 файлах");
    EXPECT_EQ(Status(1), L"В списке: 0.00 МБ в 0 файлах");
    EXPECT_EQ(Status(2), L"В базе: 0 проездов");
}

TEST_F(AdminFrameViewsTest, StatusBarCountsTheFolderTheShownRowsAndTheDatabaseTrips)
{
    VAdminMainFrame& f = OpenFrame();
    // The sizes are 1 MB, 2 MB and 0.5 MB, together the 3.50 MB of the first field.
    f.GetDirectory().files.Add(Described(L"a.t6f", 1 << 20, 15));
    f.GetDirectory().files.Add(Described(L"b.t6f", 2 << 20, 16));
    f.GetDirectory().files.Add(Described(L"c.t6f", 512 << 10, 17));
    // Neither the box nor the dates send an event when set like this, so RefreshLists is called
    // below to apply them.
    f.GetTimeLimitBox()->SetValue(true);
    f.GetDateFrom()->SetValue(wxDateTime(15, wxDateTime::May, 2024));
    // Both ends count: from 15 to 15 May keeps the one trip of that day, a.t6f with its 1.00 MB.
    // The first field still counts all three.
    f.GetDateTo()->SetValue(wxDateTime(15, wxDateTime::May, 2024));
    f.RefreshLists();
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 1);
    EXPECT_EQ(Status(0), L"Всего: 3.50 МБ в 3 файлах");
    EXPECT_EQ(Status(1), L"В списке: 1.00 МБ в 1 файле");
    EXPECT_EQ(Status(2), L"В базе: 0 проездов");
    // The station view counts its own lists.
    f.SetViewMode(2, 0);
    // The three entries were added to the main-way files, so the station view has nothing to
    // count.
    EXPECT_EQ(Status(0), L"Всего: 0.00 МБ в 0 файлах");
    EXPECT_EQ(Status(1), L"В списке: 0.00 МБ в 0 файлах");
}

TEST_F(AdminFrameViewsTest, SelectionIsThatOfTheCurrentViewsFolderList)
{
    WriteTrips(3, 2);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame();
    EXPECT_TRUE(f.GetSelectedFiles().empty());
    SelectRows(*f.GetFileList(), {0, 2});
    // Takes the rows selected in the list over into the files that the frame gives out.
    f.UpdateSelection();
    ASSERT_EQ(f.GetSelectedFiles().size(), 2u);
    EXPECT_EQ(f.GetSelectedFiles()[0].GetName(), L"main3.t6f");
    EXPECT_EQ(f.GetSelectedFiles()[1].GetName(), L"main1.t6f");
    EXPECT_EQ(f.GetSelectedFiles()[0].GetPath(), Path("trips/main3.t6f"));
    EXPECT_EQ(f.GetDirectory().selectedFiles.Count(), 2u);
    // The index counts within the selection, not the rows: item 1 is the second selected one,
    // which stands in row 2.
    EXPECT_EQ(f.GetFileList()->GetSelectedItem(1)->file.GetName(), L"main1.t6f");
    // With two rows selected, 2 is the first index past the end.
    EXPECT_THROW(f.GetFileList()->GetSelectedItem(2), std::out_of_range);
    EXPECT_THROW(f.GetFileList()->GetSelectedItem(-1), std::out_of_range);

    f.SetViewMode(2, 0);
    // No row of the station list is selected yet, and the main-way selection does not show
    // through.
    EXPECT_TRUE(f.GetSelectedFiles().empty());
    SelectRows(*f.GetStationList(), {1});
    f.UpdateSelection();
    ASSERT_EQ(f.GetSelectedFiles().size(), 1u);
    EXPECT_EQ(f.GetSelectedFiles()[0].GetName(), f.GetStationList()->GetShownRows().At(1)->file.GetName());
    // The main-way selection stays as the main view left it.
    EXPECT_EQ(f.GetDirectory().selectedFiles.Count(), 2u);
}

TEST_F(AdminFrameViewsTest, BeforeTheFirstViewNothingIsSelectedOrCounted)
{
    WriteTrips(2, 0);
    NameTripFolder(Trips());
    // Written before the frame opens, as it takes its view from here. The folder does hold trips,
    // so the empty results below come from the missing view.
    WriteBytes(ConfigFile(".admin"), "CurPerspective=-1\n");
    VAdminMainFrame& f = OpenFrame();
    ASSERT_EQ(f.GetViewMode(), -1);
    f.UpdateSelection();
    EXPECT_TRUE(f.GetSelectedFiles().empty());
    EXPECT_EQ(f.GetDirectory().selectedFiles.Count(), 0u);
    for (int field = 0; field < 3; ++field)
        EXPECT_EQ(Status(field), L"");
}

TEST_F(AdminFrameViewsTest, DatesFilterTheListsOnlyWhileTheTimeLimitIsOn)
{
    WriteTrips(3, 0);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame();
    // The trips are of 15, 16 and 17 May 2024.
    const auto pick = [&f](int from, int to) {
        f.GetDateFrom()->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(from), wxDateTime::May, 2024));
        f.GetDateTo()->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(to), wxDateTime::May, 2024));
        // One event, from the end date, is sent after both dates are set. The filter must
        // therefore read both pickers and not only the one that sent it.
        wxDateEvent event(f.GetDateTo(), f.GetDateTo()->GetValue(), wxEVT_DATE_CHANGED);
        f.GetDateTo()->GetEventHandler()->ProcessEvent(event);
    };
    // With the limit off the dates are set but not applied, so all three rows stay. Ticking the
    // box then leaves the trip of 16 May.
    pick(16, 16);
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 3);
    SetTimeLimit(true);
    EXPECT_TRUE(f.GetDateFrom()->IsShown());
    EXPECT_EQ(ShownNames(*f.GetFileList()), (std::vector<std::wstring>{L"main2.t6f"}));
    pick(16, 17);
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 2);
    SetTimeLimit(false);
    EXPECT_FALSE(f.GetDateFrom()->IsShown());
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 3);
}

// The filter bar as it reads: its shown controls and its separators ("|"), left to right; the
// separators of the date controls go and come back with them, so that none stands empty.
TEST_F(AdminFrameViewsTest, TheFilterBarShowsNoEmptySeparators)
{
    VAdminMainFrame& f = OpenFrame();
    wxToolBar& bar = *f.GetFilterBar();
    // The pictures show these, not today.
    f.GetDateFrom()->SetValue(wxDateTime(15, wxDateTime::May, 2024));
    f.GetDateTo()->SetValue(wxDateTime(17, wxDateTime::May, 2024));
    // Hidden controls are passed over while separators are always written, so one left behind by a
    // hidden date control would show as "||" or as a "|" at the end.
    const auto reads = [&bar, &f] {
        std::wstring text;
        for (std::size_t i = 0; i < bar.GetToolsCount(); ++i)
        {
            const wxToolBarToolBase* tool = bar.GetToolByPos(static_cast<int>(i));
            if (tool->IsSeparator())
                text += L"|";
            else if (wxControl* control = tool->GetControl(); control != nullptr && control->IsShown())
                text += control == f.GetRoadBox()           ? L"дороги"
                        : control == f.GetTimeLimitBox()    ? L"ограничение"
                        : dynamic_cast<wxDatePickerCtrl*>(control) ? L"дата"
                                                                   : control->GetLabel().ToStdWstring();
        }
        return text;
    };
    EXPECT_EQ(reads(), L"дороги|ограничение");
    SetTimeLimit(true);
    EXPECT_EQ(reads(), L"дороги|ограничение|С|дата|До|дата");
    // The same state a second time must not insert the separators again.
    SetTimeLimit(true);
    EXPECT_EQ(reads(), L"дороги|ограничение|С|дата|До|дата");
    // The left half of the bar, where its controls stand, once the check box's transition has
    // ended.
    const auto picture = [&bar] {
        // Taken at each call, so the second picture uses the place the bar has then.
        wxRect rect = bar.GetScreenRect();
        rect.width = 640;
        return GrabScreenWhenStill(rect);
    };
    EXPECT_TRUE(MatchesGolden(picture(), AdminGolden("filterbar_dates.png"), TEXT_PICTURE));
    SetTimeLimit(false);
    EXPECT_EQ(reads(), L"дороги|ограничение");
    SetTimeLimit(false);
    EXPECT_EQ(reads(), L"дороги|ограничение");
    EXPECT_TRUE(MatchesGolden(picture(), AdminGolden("filterbar.png"), TEXT_PICTURE));
}

// An entry that names no database: the frame is without one, and so is its title.
TEST_F(AdminFrameViewsTest, WithoutADatabaseTheTitleNamesNoEntryAndAnUnknownRoadGivesEveryRoad)
{
    NameTripFolder(Trips());
    WriteBytes(ConfigFile(".admin"), WStringToUtf8(L"SelectedRoad=Северная\n"));
    VAdminMainFrame& f = OpenFrame();
    // The configured road is not one the frame knows, and the box falls back to the entry for all
    // roads.
    EXPECT_EQ(f.GetRoadBox()->GetValue().ToStdWstring(), L"Все дороги");
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Следикс " + GetVersionWithDate() + L" []");
    EXPECT_EQ(f.GetWorkingFolder(), Trips());
}

TEST_F(AdminFrameViewsTest, PanesFollowTheFramesSize)
{
    VAdminMainFrame& f = OpenFrame();
    f.SetSize(0, 0, 900, 700);
    // The new size and the panes' places come with later window events, so events are handled
    // until both have arrived.
    WaitFor([&f] { return f.GetSize() == wxSize(900, 700) && f.GetFileList()->GetRect().GetRight() <= f.GetClientSize().x; },
            "the panes to follow the frame's size");
    const wxRect list = f.GetFileList()->GetRect();
    EXPECT_LE(list.GetRight(), f.GetClientSize().x);
    EXPECT_GT(list.GetWidth(), 600);
    EXPECT_LE(f.GetTrailList()->GetRect().GetBottom(), f.GetClientSize().y);
}

// Delete pressed in the list reaches the frame, which asks first; "No" keeps the files.
TEST_F(AdminFrameViewsTest, DeleteInTheListAsksBeforeDeleting)
{
    WriteTrips(2, 0);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame();
    // Answers the question with "No". It must exist before the key is pressed, as the question
    // comes up while the key is being handled.
    VRichMessageBoxRecorder questions({{wxNO, true}});
    SelectRows(*f.GetFileList(), {0});
    PressKey(*f.GetFileList(), WXK_DELETE, false, false, false);
    ASSERT_EQ(questions.GetQuestions().size(), 1u);
    EXPECT_EQ(questions.GetQuestions()[0].text, L"Удалить 1 файл?");
    // The file of the selected row and the other one are both still there, and so are their rows.
    EXPECT_TRUE(std::filesystem::exists(folder / "trips" / "main1.t6f"));
    EXPECT_TRUE(std::filesystem::exists(folder / "trips" / "main2.t6f"));
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 2);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
