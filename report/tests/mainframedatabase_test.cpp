// The report main frame over a private copy of the fixture database, and over the evaluation
// program's sample where a case needs real trips.

#include "report/tests/mainframewindow.h"

#include "baselib/core/version.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/trips/tripdeletion.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "report/repairlistctrl.h"
#include "report/reportpackages.h"
#include "report/tests/formrows.h"
#include "report/tests/samplehome.h"
#include "t6flib/files/filename.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/log/logviewer.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/displayarea.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/roadtree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/trailinfodialog.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/combobox.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>

namespace {

// Gives the texts of the root's direct children in tree order; deeper items are not visited, so
// the size of the result is the number of top entries.
std::vector<std::wstring> Children(const wxTreeCtrl& tree)
{
    std::vector<std::wstring> texts;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = tree.GetRootItem();
    // The cookie carries the position of the walk from GetFirstChild to GetNextChild, so both
    // calls must be given the same variable and the same parent.
    for (wxTreeItemId child = tree.GetFirstChild(root, cookie); child.IsOk(); child = tree.GetNextChild(root, cookie))
        texts.push_back(tree.GetItemText(child).ToStdWstring());
    return texts;
}

class ReportFrameDatabaseTest : public VReportFrameTest
{
protected:
    void SetUp() override
    {
        // The base part comes first, because the config file written below needs what it sets up.
        VReportFrameTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here or the rest would run on a half-made fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // RDB$ADMIN is Firebird's administrator role; the grant goes to the user under which the
        // application connects, and it must be there before a case opens its frame.
        db.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        // A backup of today: no reminder is due.
        db.Run({"delete from srv_backup",
                "insert into srv_backup (filename, time_backup) values ('earlier.fbk', cast(current_date as "
                "timestamp) + 1)"});
        // An entry is a name, an empty field, the database path and the trips folder, parted by
        // semicolons. The key without a number makes it the entry the frame opens by itself; a
        // numbered key such as "Database1" only lists it, as the connecting case shows.
        WriteConfig(".databases", WStringToUtf8(L"Database=Пример;;" + Utf8ToWString(db.GetPath()) + L";" +
                                                Path("trips") + L"\n"));
    }

    // The value arrives as text; stoull throws when it does not begin with a number, which fails
    // the case.
    std::uint64_t Count(const std::string& sql) const { return std::stoull(db.SelectOne(sql)); }
    // There is no where clause, so every row of srv_version takes the number. Call it before the
    // frame opens or the check runs, since the version is read then.
    void SetVersion(int version) const { db.Run({"update srv_version set version = " + std::to_string(version)}); }

    // GoogleTest constructs a new fixture object for each case, so this member is already there
    // when SetUp runs.
    VMeasurementDatabase db;
};

// The frame over a fresh copy, for each case, of the evaluation program's sample with its trips
// entered: the active entry of ".databases" names its database and its trips folder.
class ReportFrameSampleTest : public VReportFrameTest
{
protected:
    void SetUp() override
    {
        VReportFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // On an exception the assertion returns from SetUp with a null rows; the case body is then
        // not run, but TearDown still is.
        ASSERT_NO_THROW(sample = std::make_unique<VReportSampleHome>());
        // A second connection beside the frame's own. The cases use it to work out expected counts
        // and to change data behind the frame's back, so an expectation does not depend on what
        // the frame has loaded.
        rows = VReportSampleHome::Connect(sample->GetDatabase());
        WriteConfig(".databases", WStringToUtf8(L"Database=Пример;;" + FromFsPath(sample->GetDatabase()) + L";" +
                                                FromFsPath(sample->GetTrips()) + L"\n"));
    }

    void TearDown() override
    {
        VReportFrameTest::TearDown();
        // Null when SetUp returned early, by a skip, a fatal failure or a sample that could not be
        // made.
        if (rows)
            rows->Disconnect();
    }

    // Runs a query whose first column of the first row is an integer. A "select count" without
    // grouping yields exactly one row, so reading cell 0, 0 needs no check for emptiness.
    std::int64_t Count(const std::string& sql) const
    {
        // Each count has a transaction of its own, so one taken after a deletion sees the deletion
        // committed before it.
        VTransactionGuard transaction(*rows, true);
        VIBDataHandlerParameter result;
        rows->ExecuteQuery(transaction.Get(), sql, result);
        transaction.Commit();
        return result.GetValue(0, 0).GetInt64();
    }

    // Declared before the connection, hence destroyed after it: members go in reverse order, and
    // the sample's files must outlast the connection opened on them.
    std::unique_ptr<VReportSampleHome> sample;
    std::shared_ptr<VIBDatabase> rows;
};

// The form item of the name in the template tree; invalid when there is none.
wxTreeItemId FormItem(const VReportTemplateTree& tree, const std::wstring& name)
{
    // The name must match exactly. Groups are searched in tree order and the first match wins, so
    // of two forms with one name in different groups only the earlier can be reached.
    for (const wxTreeItemId& group : tree.GetGroupItems())
        for (const wxTreeItemId& form : tree.GetReportItems(group))
            if (tree.GetItemText(form) == name)
                return form;
    return wxTreeItemId();
}

// The file names of the shown rows of a trip list.
std::vector<std::wstring> ShownFiles(const VTrailListCtrl& list)
{
    // Takes the rows left by the list's filter, not all loaded rows, and keeps their order, so an
    // index into the result is also the row number in the control.
    std::vector<std::wstring> files;
    for (const auto& trail : list.GetShownRows().Items())
        files.push_back(trail->file.GetName());
    return files;
}

// What the frame held at one message of its loading window.
struct VLoadingState
{
    std::wstring message;
    // The counts stay zero until a snapshot fills them; they are sizes at one moment and do not
    // follow the frame afterwards.
    std::size_t directions = 0;
    std::size_t roads = 0;
    std::size_t stations = 0;
    std::uint64_t mainTrips = 0;
    std::uint64_t stationTrips = 0;
};

// A progress window that notes, at each message, what the frame being built holds.
class VLoadingWatch : public VRecordingProgress
{
public:
    // Keeps a reference, so the vector must outlive the watch. That is the point of it: the
    // loading window is gone by the time the case looks at the snapshots, and several windows can
    // append to one vector.
    explicit VLoadingWatch(std::vector<VLoadingState>& states) : states(states) {}

    // Called by the loading code itself between its steps, so each snapshot shows what the steps
    // before the message have finished and nothing of the step it announces.
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        VRecordingProgress::SetMessage(level, text);
        // OpenFrame has not returned yet while the lists load, so the frame is looked up among the
        // top-level windows. A message that comes before all five controls exist leaves no
        // snapshot, because there is nothing to count.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<ReportMainFrame*>(window);
                frame != nullptr && frame->GetDirectionTree() != nullptr && frame->GetRoadTree() != nullptr &&
                frame->GetStationTree() != nullptr && frame->GetTrailList() != nullptr &&
                frame->GetStationTrailList() != nullptr)
                states.push_back({text, Children(*frame->GetDirectionTree()).size(),
                                  Children(*frame->GetRoadTree()).size(), Children(*frame->GetStationTree()).size(),
                                  frame->GetTrailList()->GetAllRows().Count(),
                                  frame->GetStationTrailList()->GetAllRows().Count()});
    }

private:
    std::vector<VLoadingState>& states;
};

} // namespace

TEST_F(ReportFrameSampleTest, AtStartTheFrameAttachesAndFillsTheTreesAndBothTripLists)
{
    ReportMainFrame& f = OpenFrame();
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    // The title is the program name, the version with its date and, only while attached, the
    // entry's name in brackets.
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Отчетные формы " + GetVersionWithDate() + L" [Пример]");
    EXPECT_FALSE(Children(*f.GetDirectionTree()).empty());
    // The station of the sample's station-way trips is in the station tree.
    const std::vector<std::wstring> stations = Children(*f.GetStationTree());
    // Stops the case before At(0) is asked of an empty list.
    ASSERT_FALSE(f.GetStationTrailList()->GetAllRows().Items().empty());
    const auto& stationTrip = *f.GetStationTrailList()->GetAllRows().At(0);
    // A station stands in the tree as code, " - " and name; the same text is put together here
    // from the trip's own fields.
    EXPECT_NE(std::find(stations.begin(), stations.end(), stationTrip.stationCode + L" - " + stationTrip.stationName),
              stations.end());
    // Both sides come from the same tables but by different ways: the frame's loading on one, a
    // plain count over the second connection on the other.
    EXPECT_EQ(Children(*f.GetRoadTree()).size(), std::size_t(Count("select count(*) from adm_road")));
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), std::uint64_t(Count("select count(*) from msr_trail")));
    // The opening window of the program stood over the loading.
    ASSERT_FALSE(windows.GetWindows().empty());
    // The record keeps the windows in the order of opening, so the front one is the first the
    // program showed.
    EXPECT_EQ(windows.GetWindows().front().title, L"Загрузка программы...");
    EXPECT_FALSE(windows.GetWindows().front().allowCancel);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(ReportFrameDatabaseTest, ADatabaseTheCheckRefusesIsDetachedAndFillsNothing)
{
    // One version below and one above the 1400 that the fixture is put back to: the check has to
    // refuse an older schema and a newer one, even when it differs by a single step.
    for (int version : {999, 1401})
    {
        SCOPED_TRACE(version);
        SetVersion(version);
        // The record goes on across the loop, so without clearing it the second round would count
        // the first round's box as well.
        boxes.Clear();
        ReportMainFrame& f = OpenFrame();
        EXPECT_FALSE(f.GetDatabase()->IsConnected());
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Отчетные формы " + GetVersionWithDate());
        // Without a database the direction tree may still hold up to two top entries, so it is
        // bounded here and not required to be empty like the road tree.
        EXPECT_TRUE(Children(*f.GetDirectionTree()).size() <= 2u);
        EXPECT_TRUE(Children(*f.GetRoadTree()).empty());
        EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), 0u);
        EXPECT_EQ(f.GetStationTrailList()->GetAllRows().Count(), 0u);
        // The reference f is dead after this; the next round opens a new frame, which runs the
        // check on the new version.
        CloseFrame();
    }
    SetVersion(1400);
}

TEST_F(ReportFrameDatabaseTest, WithTheDatabaseTheSelectionsComeBackInTheSecondFrame)
{
    std::wstring checked;
    std::wstring selected;
    {
        // The references to the frame and its tree live only in this block, since CloseFrame at
        // its end destroys what they refer to.
        ReportMainFrame& f = OpenFrame();
        ASSERT_TRUE(f.GetDatabase()->IsConnected());
        VReportTemplateTree& tree = *f.GetTemplateTree();
        const std::vector<wxTreeItemId> groups = tree.GetGroupItems();
        // Two groups are needed so that the ticked form and the selected form are different items;
        // a mix-up of ticks and selection on restoring would then show.
        ASSERT_GE(groups.size(), 2u);
        tree.SetChecked(tree.GetReportItems(groups.back()).front(), true);
        tree.SelectItem(tree.GetReportItems(groups.front()).front());
        // Both texts are taken before closing and are compared with the second frame's, so the
        // case does not depend on the names of the forms.
        checked = tree.GetCheckedText().ToStdWstring();
        selected = GetTreeItemPath(tree);
        ASSERT_TRUE(f.GetPackages().Save(L"Акт", checked, &f));
        f.GetNotebook()->SetSelection(1);
        const std::vector<std::wstring> roads = Children(*f.GetRoadTree());
        ASSERT_FALSE(roads.empty());
        wxTreeItemIdValue cookie;
        // SelectItem needs a real item, which the assertion on a non-empty road list above has
        // made sure of.
        f.GetRoadTree()->SelectItem(f.GetRoadTree()->GetFirstChild(f.GetRoadTree()->GetRootItem(), cookie));
        CloseFrame();
    }
    // The added line break lets the first line of the file match too. Each search text has a break
    // on both sides, so whole lines are compared: "SelectedPage=1" does not match
    // "SelectedPage=10".
    const std::string report = "\n" + ReadConfig(".report");
    const std::vector<std::string> lines = {"SelectedPage=1", "SelectedPackage=Акт",
                                            "Package1=Акт|" + WStringToUtf8(checked)};
    for (const std::string& line : lines)
        EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << line << report;

    // The second frame has nothing from the first but the config files, so all that is checked
    // below must have come through them.
    ReportMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetNotebook()->GetSelection(), 1);
    EXPECT_EQ(f.GetPackageList()->GetStringSelection().ToStdWstring(), L"Акт");
    EXPECT_TRUE(f.GetDeletePackageButton()->IsEnabled());
    EXPECT_EQ(f.GetTemplateTree()->GetCheckedText().ToStdWstring(), checked);
    EXPECT_EQ(GetTreeItemPath(*f.GetTemplateTree()), selected);
    // Only a selection is required here, not which road, so this does not prove that the same road
    // came back.
    EXPECT_NE(GetTreeItemPath(*f.GetRoadTree()), L"");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(ReportFrameSampleTest, UpdatingTheTripsReloadsTheMainListUnderItsOwnWindow)
{
    ReportMainFrame& f = OpenFrame();
    // Remembered so that the window of the update can be told from the ones the start already
    // opened.
    const std::size_t before = windows.GetWindows().size();
    const std::uint64_t stationRows = f.GetStationTrailList()->GetAllRows().Count();
    const std::int64_t tripsBefore = Count("select count(*) from msr_trail");
    // The first trip, which the sample's repair names as its trip before: its rows go with it.
    ASSERT_FALSE(f.GetTrailList()->GetAllRows().Items().empty());
    // A copy and not a reference, because the reload below replaces the rows it was taken from.
    const VFileName first = f.GetTrailList()->GetAllRows().At(0)->file;
    // An empty text is the result of a successful deletion. It runs over the second connection, so
    // the frame goes on showing the trip until it is told to reload.
    ASSERT_EQ(DeleteTrailFromDatabase(rows, first), L"");
    // Exactly one trip has gone; otherwise the equal counts at the end could also come from a
    // reload that did nothing.
    ASSERT_EQ(Count("select count(*) from msr_trail"), tripsBefore - 1);
    Command(37);
    ASSERT_EQ(windows.GetWindows().size(), before + 1);
    EXPECT_EQ(windows.GetWindows().back().title, L"Обновление поездок в базе");
    EXPECT_FALSE(windows.GetWindows().back().allowCancel);
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), std::uint64_t(Count("select count(*) from msr_trail")));
    // The command reloads the main list only; the station list keeps its rows.
    EXPECT_EQ(f.GetStationTrailList()->GetAllRows().Count(), stationRows);
}

TEST_F(ReportFrameDatabaseTest, BothWayModesLookAsReviewed)
{
    ReportMainFrame& f = OpenFrame();
    f.SetPosition(wxPoint(0, 0));
    // A fixed size keeps the picture's size, and with it the comparison with the stored one, the
    // same from run to run.
    f.SetSize(1280, 1024);
    // The log's times and versions change from run to run; it is hidden in both modes.
    Command(16);
    struct VCase
    {
        int command;
        const char* golden;
    };
    // Command 33 switches to main ways and 34 to station ways; the order matters only in that the
    // second picture is taken after a real change of mode.
    for (const VCase& c : {VCase{33, "frame_mainways.png"}, VCase{34, "frame_stationways.png"}})
    {
        SCOPED_TRACE(c.golden);
        Command(c.command);
        // A change of mode can bring the log pane back. Command 16 toggles it, so it is sent only
        // when the pane is visible; sent blindly it would show a hidden log.
        if (f.GetPaneManager().GetPane(L"LogText").IsShown())
            Command(16);
        f.Layout();
        const VTestPicture picture = GrabPainted(f);
        // The picture covers the client area alone, without the frame's border and title.
        EXPECT_EQ(picture.GetWidth(), f.GetClientSize().x);
        EXPECT_TRUE(MatchesGolden(QuarterPicture(picture), ReportGolden(c.golden), TEXT_PICTURE));
    }
}

// Without remembered geometry and without a window manager, the frame takes its own size where the
// display holds it, centred; its panes as the built layout gives them, the first trip chosen in
// the focused list, the pointer off the frame.
TEST_F(ReportFrameDatabaseTest, TheFrameOnEachDisplay)
{
    struct VCase
    {
        wxSize display;
        wxRect place;
        const char* golden;
    };
    // The expected place is the centred 1280 by 960 frame. On 1280 by 1024 the left is (1280 -
    // 1280) / 2 = 0 and the top (1024 - 960) / 2 = 32; on 1920 by 1080 they are (1920 - 1280) / 2
    // = 320 and (1080 - 960) / 2 = 60.
    const VCase cases[] = {
        {{1280, 1024}, {0, 32, 1280, 960}, "frame_1280.png"},
        {{1920, 1080}, {320, 60, 1280, 960}, "frame_1920.png"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.golden);
        // Has to exist before the frame opens, since the frame works out its place from the
        // display, and it lasts until the end of the round.
        const VDisplayWorkArea area(c.display);
        ReportMainFrame& f = OpenPlacedFrame();
        EXPECT_EQ(f.GetScreenRect(), c.place);
        // The log view shows none of the process's lines, whose times change.
        VLog::Instance().SetLevel(0);
        f.GetLogViewer()->Update();
        VTrailListCtrl& list = *f.GetTrailList();
        ASSERT_GT(list.GetItemCount(), 0);
        // Selected and focused are separate states in a wxListCtrl and are drawn differently, so
        // both are set to get the look of a row chosen by the user.
        list.SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        FocusInActiveWindow(list);
        // A pointer left over a control could draw it highlighted and spoil the comparison.
        MovePointerOffTheWindows();
        // The place is checked on every run, the picture only where the screen can hold this
        // display.
        if (ScreenHolds(c.display, c.golden))
        {
            EXPECT_TRUE(MatchesGolden(QuarterPicture(GrabScreenWhenStill(f.GetScreenRect())), ReportGolden(c.golden),
                                      TEXT_PICTURE));
        }
        // Closing comes before the file is removed, because the frame leaves its arrangement on
        // closing and would otherwise write the file again.
        CloseFrame();
        // The next display's frame starts without the arrangement this one left.
        std::filesystem::remove(folder / "config" / ".report");
    }
}

TEST_F(ReportFrameDatabaseTest, TheBuildCommandsRunTheFormsOverTheSelection)
{
    ReportMainFrame& f = OpenFrame();
    VReportTemplateTree& tree = *f.GetTemplateTree();
    const std::size_t before = windows.GetWindows().size();
    // No form selected: the folder is asked for and made, the progress opens and closes, nothing
    // is built.
    Command(14);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "reports"));
    ASSERT_EQ(windows.GetWindows().size(), before + 1);
    EXPECT_EQ(windows.GetWindows().back().title, L"Построение отчета");
    EXPECT_TRUE(windows.GetWindows().back().allowCancel);
    // Counts the progress windows still open; zero means that the command has closed its own even
    // though there was nothing to build.
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_TRUE(views.empty());

    // The selected form, shown in the program's view under its name.
    const wxTreeItemId sections = FormItem(tree, L"Выбранные участки пути");
    ASSERT_TRUE(sections.IsOk());
    // Command 14 builds the form selected in the tree, so the selection has to be made before it
    // is sent.
    tree.SelectItem(sections);
    Command(14);
    // Each entry is the address handed to the viewer and the title it is shown under. Any message
    // boxes are printed on failure, since they would say why no report appeared.
    ASSERT_EQ(views.size(), 1u) << boxes.Texts();
    // rfind with position 0 can match only at the very start, so this asks whether the address
    // begins with the reports folder.
    EXPECT_EQ(views[0].first.rfind(L"file://" + Path("reports") + L"/", 0), 0u) << WStringToUtf8(views[0].first);
    EXPECT_EQ(views[0].second, L"Выбранные участки пути");
    EXPECT_TRUE(std::filesystem::is_regular_file(ToFsPath(views[0].first.substr(7))));

    // Station ways without a selected station trip: refused once, nothing built.
    Command(34);
    ASSERT_FALSE(tree.GetGroupItems().empty());
    // Command 15 is tried with a ticked form, so the refusal below is due to the missing station
    // trip and not to a lack of forms.
    tree.SetChecked(tree.GetReportItems(tree.GetGroupItems().front()).front(), true);
    boxes.Clear();
    Command(15);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Должен быть выделен проезд по станции");
    // Still the one view from the earlier build: the refused command has added none.
    EXPECT_EQ(views.size(), 1u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ReportFrameDatabaseTest, TheServerCheckWarnsBeforeFirebird21AndChecksTheSchemaOtherwise)
{
    // Not connected at this point. The call for generation 2 needs no connection: it only shows
    // the warning and returns true.
    auto database = std::make_shared<VIBDatabase>();
    VConnectionContext context;
    // The address is part of the context because the warning quotes it in its last line.
    context.makerAddress = L"https://пример.рф";
    context.newProgress = windows.Factory();
    // The description is parsed from the same text as a line of ".databases", without the key and
    // the equals sign.
    const VDatabaseDescription description(L"Пример;;" + Utf8ToWString(db.GetPath()) + L";" + Path("trips"));
    EXPECT_TRUE(WarnFirebird21(2, database, description, context));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Прекращение поддержки Firebird 2.1");
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Обновление БД возможно только в Firebird 3!\n\nПоддержка Firebird 2.1 скоро будет прекращена.\nВсе "
              L"используемые БД необходимо конвертировать в формат Firebird 3\nв соответствии с инструкцией, "
              L"опубликованной на сайте https://пример.рф");
    // Tests one bit of the style, so the buttons and other flags of the box may be anything.
    EXPECT_NE(boxes.GetBoxes()[0].style & wxICON_WARNING, 0);

    // Generation 3: the schema check, which refuses a schema of 999 and detaches.
    boxes.Clear();
    SetVersion(999);
    // Connecting does not look at the schema version, as the next assertion shows: the refusal has
    // to come from the check that follows.
    ReconnectDatabase(*database, description, context);
    ASSERT_TRUE(database->IsConnected());
    // False on this branch even though the schema was refused, so the outcome is read from the
    // connection, which the check has closed.
    EXPECT_FALSE(WarnFirebird21(3, database, description, context));
    EXPECT_FALSE(database->IsConnected());
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    SetVersion(1400);
}

TEST_F(ReportFrameDatabaseTest, TheDeleteButtonRemovesTheSelectedPackageAndSelectsTheFreeChoice)
{
    // Written before the frame opens, which is when the packages are read. Nothing follows the
    // bar, so these packages have no forms; only their names and order matter here.
    WriteConfig(".report", "Package1=Акт|\nPackage2=Баланс|\nPackage3=Сводка|\n");
    ReportMainFrame& f = OpenFrame();
    // The three packages and, at index 0, the free choice, so package N stands at index N.
    ASSERT_EQ(f.GetPackageList()->GetCount(), 4u);
    EXPECT_FALSE(f.GetDeletePackageButton()->IsEnabled());
    // In wxWidgets SetSelection changes the box without sending an event, so the event a user's
    // choice would send is made and processed by hand below.
    f.GetPackageList()->SetSelection(2);
    wxCommandEvent chosen(wxEVT_COMBOBOX, ReportMainFrame::ID_PACKAGE_LIST);
    chosen.SetInt(2);
    chosen.SetEventObject(f.GetPackageList());
    f.GetPackageList()->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_TRUE(f.GetDeletePackageButton()->IsEnabled());
    // The answer must be set before the press, because the question comes up inside the handling
    // of the press.
    boxes.SetAnswer(wxYES);
    wxCommandEvent pressed(wxEVT_BUTTON, ReportMainFrame::ID_DELETE_PACKAGE);
    pressed.SetEventObject(f.GetDeletePackageButton());
    f.GetDeletePackageButton()->GetEventHandler()->ProcessEvent(pressed);
    ASSERT_EQ(f.GetPackageList()->GetCount(), 3u);
    EXPECT_EQ(f.GetPackageList()->GetString(1).ToStdWstring(), L"Акт");
    EXPECT_EQ(f.GetPackageList()->GetString(2).ToStdWstring(), L"Сводка");
    EXPECT_EQ(f.GetPackageList()->GetSelection(), 0);
    EXPECT_FALSE(f.GetDeletePackageButton()->IsEnabled());
    // Read while the frame is still open: the deletion itself writes the file and does not wait
    // for closing.
    const std::string report = "\n" + ReadConfig(".report");
    // The packages are numbered anew without a gap. With the second of three removed, "Сводка"
    // moves from Package3 to Package2, and no Package3 line may stay behind.
    EXPECT_NE(report.find("\nPackage2=Сводка|\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Package3"), std::string::npos) << report;
}

TEST_F(ReportFrameDatabaseTest, ThePackageListOpenAndTheSaveDialogLookAsReviewed)
{
    WriteConfig(".report", "Package1=Акт|\nPackage2=Баланс|\n");
    ReportMainFrame& f = OpenFrame();
    f.SetPosition(wxPoint(0, 0));
    f.SetSize(1280, 1024);
    Command(16);
    f.Layout();
    WaitForPainted(f);
    // The same rectangle as the frame, which stands at 0, 0 with this size.
    const wxRect screen(0, 0, 1280, 1024);

    // The list open under its box: the free choice and the two packages.
    f.GetPackageList()->Popup();
    // The open list is a window of its own above the frame, so it is taken from the screen and not
    // painted from the frame.
    const VTestPicture open = GrabScreenWhenStill(screen);
    // Closed before anything else is done, so that the list cannot stay over the dialog in the
    // next picture.
    f.GetPackageList()->Dismiss();
    FlushWindows();
    EXPECT_TRUE(MatchesGolden(QuarterPicture(open), ReportGolden("frame_packagelist.png"), TEXT_PICTURE));

    // The name dialog of "Сохранить пакет" over the frame.
    bool met = false;
    // The press blocks until the dialog ends, so the step for the dialog is registered first and
    // runs inside the modal loop, found by the dialog's title.
    RunShownModalSteps({{L"Сохранение",
                         [&](wxDialog& dialog) {
                             met = true;
                             WaitForPainted(dialog);
                             const VTestPicture shown = GrabScreenWhenStill(screen);
                             EXPECT_TRUE(MatchesGolden(QuarterPicture(shown), ReportGolden("frame_savepackage.png"),
                                                       TEXT_PICTURE));
                             // Cancelling saves nothing, which is why the list has 3 entries at
                             // the end: the free choice and the two packages from the file.
                             dialog.EndModal(wxID_CANCEL);
                         }}},
                       [&] {
                           wxCommandEvent pressed(wxEVT_BUTTON, ReportMainFrame::ID_SAVE_PACKAGE);
                           pressed.SetEventObject(f.GetSavePackageButton());
                           f.GetSavePackageButton()->GetEventHandler()->ProcessEvent(pressed);
                       });
    // Without this the case would pass when the dialog never opened, since the checks within its
    // step would simply not run.
    EXPECT_TRUE(met);
    EXPECT_EQ(f.GetPackageList()->GetCount(), 3u);
}

TEST_F(ReportFrameSampleTest, TheSelectionGivesTheFormsTheSelectedTripsAndTheDates)
{
    ReportMainFrame& f = OpenFrame();
    VTrailListCtrl& list = *f.GetTrailList();
    ASSERT_GE(list.GetItemCount(), 3);
    // Rows 0 and 2 with row 1 left out, so a query built from a range and not from the selected
    // rows would give itself away.
    for (long row : {0L, 2L})
        list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const std::wstring first = list.GetShownRows().At(0)->file.GetName();
    const std::wstring third = list.GetShownRows().At(2)->file.GetName();
    // The two dates count only while this box is ticked; further down it is cleared and the dates
    // stay set without effect.
    f.GetTimeLimitBox()->SetValue(true);
    f.GetDateFrom()->SetValue(wxDateTime(1, wxDateTime::Mar, 2024));
    f.GetDateTo()->SetValue(wxDateTime(31, wxDateTime::Mar, 2024));

    VSelectionParameters selection = f.GetSelectionParameters();
    EXPECT_EQ(selection.wayMode, 0);
    // The names are quoted one by one and listed in row order.
    EXPECT_EQ(selection.trailsSql, L"select id from MSR_TRAIL where filename in ('" + first + L"','" + third + L"')");
    EXPECT_EQ(selection.dates.start, L"2024-03-01");
    // The end is the day after the chosen one: 31 March becomes 1 April, so that as an open bound
    // it takes in all of the last day.
    EXPECT_EQ(selection.dates.end, L"2024-04-01");
    // Page 0: the sections and the text of the direction tree's selection.
    EXPECT_EQ(selection.waySectionsSql, f.GetDirectionTree()->GetWaysQuery());
    EXPECT_EQ(selection.description, f.GetDirectionTree()->GetSelectionText());
    EXPECT_FALSE(selection.waySectionsSql.empty());

    // The list hidden: every trip, whatever is selected in it.
    f.GetPaneManager().GetPane(L"TrailListCtrl").Hide();
    f.GetTimeLimitBox()->SetValue(false);
    selection = f.GetSelectionParameters();
    EXPECT_EQ(selection.trailsSql, L"select id from msr_trail");
    // Without the limit the range is not left empty but set so wide that the same query works,
    // from 1970-01-01 to 9999-12-31.
    EXPECT_EQ(selection.dates.start, L"1970-01-01");
    EXPECT_EQ(selection.dates.end, L"9999-12-31");

    // Station ways: only the station trips, none selected here.
    Command(34);
    selection = f.GetSelectionParameters();
    // The mode is 0 for main ways and 1 for station ways.
    EXPECT_EQ(selection.wayMode, 1);
    EXPECT_TRUE(selection.stationTrips.empty());
}

TEST_F(ReportFrameSampleTest, ConnectingOpensTheChosenEntryAndFillsTheListsUnderItsWindow)
{
    // Replaces the file from SetUp. With the numbered key the entry is only offered in the list,
    // so the frame starts without a database.
    WriteConfig(".databases", WStringToUtf8(L"Database1=Пример;;" + FromFsPath(sample->GetDatabase()) + L";" +
                                            FromFsPath(sample->GetTrips()) + L"\n"));
    VReportFrameSetup setup = FrameSetup();
    setup.showDatabaseList = [](VOpenBaseDialog& dialog) {
        // Queued before the dialog is shown, because showing it blocks; the lambda then runs
        // inside the dialog's own event loop.
        dialog.CallAfter([&dialog] {
            WaitForPainted(dialog);
            dialog.GetList()->Select(0);
            // Update handlers normally run in idle time. Running them now brings the state of the
            // dialog's controls up to date with the new selection before the button is used.
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            wxCommandEvent event(wxEVT_BUTTON, wxID_OPEN);
            event.SetEventObject(dialog.FindWindow(wxID_OPEN));
            dialog.FindWindow(wxID_OPEN)->GetEventHandler()->ProcessEvent(event);
        });
        return ShowModalWithin(dialog);
    };
    ReportMainFrame& f = OpenFrame(setup);
    ASSERT_FALSE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), 0u);
    const std::size_t before = windows.GetWindows().size();
    Command(3);
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Отчетные формы " + GetVersionWithDate() + L" [Пример]");
    // Opening may show more than one window; the first new one stands at the old count and is the
    // one whose title is checked.
    ASSERT_GT(windows.GetWindows().size(), before);
    EXPECT_EQ(windows.GetWindows()[before].title, L"Открытие базы данных");
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), std::uint64_t(Count("select count(*) from msr_trail")));
    EXPECT_EQ(Children(*f.GetRoadTree()).size(), std::size_t(Count("select count(*) from adm_road")));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    // Disconnected: the title loses the database, the lists keep the trips.
    Command(4);
    EXPECT_FALSE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Отчетные формы " + GetVersionWithDate());
    // Only the connection is closed. The expected count still works, as it goes over the case's
    // own connection.
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), std::uint64_t(Count("select count(*) from msr_trail")));
}

TEST_F(ReportFrameSampleTest, OnTheRoadPageTheTripListFollowsTheSelectedRoadByItsCode)
{
    ReportMainFrame& f = OpenFrame();
    VTrailListCtrl& list = *f.GetTrailList();
    const std::uint64_t all = list.GetAllRows().Count();
    ASSERT_GT(all, 0u);
    f.GetNotebook()->SetSelection(1);
    FlushWindows();
    // Nothing selected on the road page: every trip.
    EXPECT_EQ(list.GetShownRows().Count(), all);

    VRoadTree& roads = *f.GetRoadTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId road = roads.GetFirstChild(roads.GetRootItem(), cookie);
    ASSERT_TRUE(road.IsOk());
    // The code is read from the data attached to the item and not from its text; the filter works
    // by this code.
    const std::wstring code = dynamic_cast<VRoadTree::VRoadItemData*>(roads.GetItemData(road))->GetValues().code;
    ASSERT_FALSE(code.empty());
    roads.SelectItem(road);
    // Lets the pending events run, so that the list has applied its filter before it is read.
    FlushWindows();
    std::uint64_t onTheRoad = 0;
    for (const auto& trail : list.GetAllRows().Items())
        onTheRoad += std::count(trail->roadCodes.begin(), trail->roadCodes.end(), code) > 0 ? 1 : 0;
    // The fixture's trips lie on its road: a filter given no code would show none of them.
    ASSERT_GT(onTheRoad, 0u);
    EXPECT_EQ(list.GetShownRows().Count(), onTheRoad);
    // Equal counts alone could hide wrong rows. Since each shown trip lies on the road and their
    // number is that of all such trips, the shown set is exactly the right one.
    for (const auto& trail : list.GetShownRows().Items())
        EXPECT_NE(std::find(trail->roadCodes.begin(), trail->roadCodes.end(), code), trail->roadCodes.end());
}

TEST_F(ReportFrameSampleTest, TheTripMenuOpensOverTheRowTheRightButtonSelected)
{
    ReportMainFrame& f = OpenFrame();
    VTrailListCtrl& list = *f.GetTrailList();
    ASSERT_GE(list.GetItemCount(), 2);
    // Another row is selected beforehand, so the click must both select its own row and drop this
    // one.
    list.SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxRect second;
    ASSERT_TRUE(list.GetItemRect(1, second));
    std::vector<long> selectedWhenOpen;
    // The selection is noted at the moment the menu opens; looking after it has closed could not
    // tell whether the row was selected in time. Skip passes the event on to the other handlers.
    f.GetTripMenu().Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        for (long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = list.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            selectedWhenOpen.push_back(row);
        event.Skip();
    });
    bool opened = false;
    // wxWidgets calls the handler bound last first, so this one runs before the one above and must
    // skip the event, or the rows would never be noted.
    f.GetTripMenu().Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        event.Skip();
    });
    // A point 20 pixels into the second row at half its height, turned into screen coordinates
    // because the pointer is moved on the screen.
    const wxPoint point = list.ClientToScreen(second.GetPosition() + wxPoint(20, second.height / 2));
    // An open menu holds the program until it is closed, so there are three parts: open it, tell
    // when it is open, and close it with Escape.
    WithMenuOpen(
        [&] {
            MovePointerTo(point);
            wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        },
        [&] { return opened; }, [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    FlushWindows();
    ASSERT_TRUE(opened);
    // The row under the button alone, selected before the menu opened.
    EXPECT_EQ(selectedWhenOpen, std::vector<long>{1});
}

// Two names that differ only in case are two packages: saved one after the other from the frame's
// button and its name dialog, neither replaces the other and no question is asked.
TEST_F(ReportFrameDatabaseTest, NamesDifferingOnlyInCaseAreTwoPackages)
{
    ReportMainFrame& f = OpenFrame();
    VReportTemplateTree& tree = *f.GetTemplateTree();
    const std::vector<wxTreeItemId> groups = tree.GetGroupItems();
    ASSERT_GE(groups.size(), 2u);
    // Saves the present ticks under a name the way a user does: the button opens the dialog, the
    // step types the name and presses OK.
    const auto saveAs = [&](const std::wstring& name) {
        bool named = false;
        RunShownModalSteps({{L"Сохранение",
                             [&](wxDialog& dialog) {
                                 // The cast to a reference throws if the dialog is of another
                                 // type, so a wrong window cannot pass unnoticed.
                                 dynamic_cast<wxTextEntryDialog&>(dialog).SetValue(name);
                                 Press(dialog, wxID_OK);
                                 named = true;
                             }}},
                           [&] { Press(f, ReportMainFrame::ID_SAVE_PACKAGE); });
        EXPECT_TRUE(named) << WStringToUtf8(name);
    };
    tree.SetChecked(tree.GetReportItems(groups.front()).front(), true);
    const std::wstring first = tree.GetCheckedText().ToStdWstring();
    saveAs(L"Акт");
    // The first form is unticked before another is ticked, so the two packages have different
    // contents and it can be seen which one a name holds.
    tree.SetChecked(tree.GetReportItems(groups.front()).front(), false);
    tree.SetChecked(tree.GetReportItems(groups.back()).front(), true);
    const std::wstring second = tree.GetCheckedText().ToStdWstring();
    ASSERT_NE(first, second);
    saveAs(L"акт");

    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_EQ(f.GetPackageList()->GetCount(), 3u);
    EXPECT_EQ(f.GetPackageList()->GetString(1).ToStdWstring(), L"Акт");
    EXPECT_EQ(f.GetPackageList()->GetString(2).ToStdWstring(), L"акт");
    // The package just saved becomes the selected one; with the free choice at 0 it is at index 2.
    EXPECT_EQ(f.GetPackageList()->GetSelection(), 2);
    const std::string report = "\n" + ReadConfig(".report");
    // Each line keeps its own forms; had the second name replaced the first, one of the two lines
    // would be missing.
    EXPECT_NE(report.find("\nPackage1=Акт|" + WStringToUtf8(first) + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nPackage2=акт|" + WStringToUtf8(second) + "\n"), std::string::npos) << report;

    // Choosing the first ticks its own forms again.
    f.GetPackageList()->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, ReportMainFrame::ID_PACKAGE_LIST);
    chosen.SetInt(1);
    chosen.SetEventObject(f.GetPackageList());
    f.GetPackageList()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(tree.GetCheckedText().ToStdWstring(), first);
}


// The selection lists are filled in their order: the direction tree under the loading window,
// the road and station trees, then the main trip list and last the station trip list.
TEST_F(ReportFrameSampleTest, TheSelectionListsAreLoadedInTheirOrder)
{
    std::vector<VLoadingState> states;
    VReportFrameSetup setup = FrameSetup();
    // Takes the place of the fixture's own progress windows and ignores the arguments, so each
    // window opened during loading writes to the same vector.
    setup.progress = [&states](unsigned, const std::wstring&, bool) -> std::unique_ptr<VProgressInterface> {
        return std::make_unique<VLoadingWatch>(states);
    };
    ReportMainFrame& f = OpenFrame(setup);
    // Finds the earliest snapshot whose message starts with the text, since a message may go on
    // after it.
    const auto first = [&states](const std::wstring& text) {
        return std::find_if(states.begin(), states.end(),
                            [&text](const VLoadingState& state) { return state.message.rfind(text, 0) == 0; });
    };
    const auto directions = first(L"Загрузка главных путей");
    const auto trips = first(L"Получение списка проездов из базы");
    // Both must be found before they are dereferenced or advanced; std::next on the end would be
    // undefined.
    ASSERT_NE(directions, states.end());
    ASSERT_NE(trips, states.end());
    // Both trip lists announce themselves with the same text, so the second one is looked for
    // after the first, and by the whole message.
    const auto stationTrips = std::find_if(std::next(trips), states.end(), [](const VLoadingState& state) {
        return state.message == L"Получение списка проездов из базы";
    });
    ASSERT_NE(stationTrips, states.end());
    // Iterators of one vector compare by position, so this says that the trees were announced
    // before the trips.
    EXPECT_LT(directions, trips);
    // The direction tree first: nothing else loaded yet.
    EXPECT_EQ(directions->roads, 0u);
    EXPECT_EQ(directions->stations, 0u);
    EXPECT_EQ(directions->mainTrips, 0u);
    // The trees before the trip lists.
    EXPECT_GT(trips->directions, 0u);
    EXPECT_EQ(trips->roads, std::size_t(Count("select count(*) from adm_road")));
    EXPECT_GT(trips->stations, 0u);
    EXPECT_EQ(trips->mainTrips, 0u);
    EXPECT_EQ(trips->stationTrips, 0u);
    // The main list before the station list.
    EXPECT_EQ(stationTrips->mainTrips, std::uint64_t(Count("select count(*) from msr_trail")));
    EXPECT_EQ(stationTrips->stationTrips, 0u);
    EXPECT_EQ(f.GetStationTrailList()->GetAllRows().Count(), std::uint64_t(Count("select count(*) from stw_trail")));
}

// Over the sample the lists hold its trips: every main-way trip in the main list, the station
// trip in the station list; the road page follows the selected road by its code.
TEST_F(ReportFrameSampleTest, TheListsHoldTheSampleTripsAndTheRoadPageFollowsTheRoad)
{
    ReportMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    std::vector<std::wstring> main;
    std::vector<std::wstring> station;
    // Names ending in ".r6f" are station trips; every other name counts as a main-way trip.
    for (const std::string& name : SampleTripNames())
        (name.ends_with(".r6f") ? station : main).push_back(Utf8ToWString(name));
    std::vector<std::wstring> listed = ShownFiles(*f.GetTrailList());
    // Both sides are sorted because the order of the list is not what is checked here.
    std::sort(listed.begin(), listed.end());
    std::sort(main.begin(), main.end());
    EXPECT_EQ(listed, main);
    EXPECT_EQ(f.GetStationTrailList()->GetAllRows().Count(), station.size());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    // The road of the first trip, selected on the road page.
    ASSERT_FALSE(f.GetTrailList()->GetAllRows().Items().empty());
    ASSERT_FALSE(f.GetTrailList()->GetAllRows().Items().front()->roadCodes.empty());
    // Taken from a trip and not from the tree, so there is sure to be at least one trip for the
    // road selected below.
    const std::wstring code = f.GetTrailList()->GetAllRows().Items().front()->roadCodes.front();
    f.GetNotebook()->SetSelection(1);
    FlushWindows();
    VRoadTree& roads = *f.GetRoadTree();
    wxTreeItemIdValue cookie;
    wxTreeItemId road = roads.GetFirstChild(roads.GetRootItem(), cookie);
    // The walk ends at the road with this code or at an invalid item. IsOk is tested first, so no
    // data is asked of an invalid item; a road that is not found fails the assertion after the
    // loop.
    while (road.IsOk() && dynamic_cast<VRoadTree::VRoadItemData*>(roads.GetItemData(road))->GetValues().code != code)
        road = roads.GetNextChild(roads.GetRootItem(), cookie);
    ASSERT_TRUE(road.IsOk()) << WStringToUtf8(code);
    roads.SelectItem(road);
    FlushWindows();
    std::size_t onTheRoad = 0;
    for (const auto& trail : f.GetTrailList()->GetAllRows().Items())
        onTheRoad += std::count(trail->roadCodes.begin(), trail->roadCodes.end(), code) > 0 ? 1 : 0;
    // The sample's track lies on one road: the main trips are all there.
    EXPECT_EQ(onTheRoad, main.size());
    EXPECT_EQ(f.GetTrailList()->GetShownRows().Count(), onTheRoad);
}

// "Информация о поездке" over one selected trip of the sample shows the trip's information with
// the count of its joint ratings, "Комплексная оценка стыка: N записей".
TEST_F(ReportFrameSampleTest, TheTripInformationCountsTheJointRatingsOfTheTrip)
{
    const std::wstring file = L"2026_11_17_way1_wear.t6f";
    ReportMainFrame& f = OpenFrame();
    VTrailListCtrl& list = *f.GetTrailList();
    const std::vector<std::wstring> shown = ShownFiles(list);
    const auto row = std::find(shown.begin(), shown.end(), file);
    ASSERT_NE(row, shown.end());
    // The position in the shown names is the row number, because both follow the shown rows.
    list.SetItemState(long(row - shown.begin()), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const std::int64_t ratings =
        Count("select count(g.id) from msr_railgap g join msr_trail t on t.id = g.msr_trail_id where t.filename = '" +
              WStringToUtf8(file) + "'");
    VInfoRows info;
    RunShownModalSteps({{L"Информация о проезде: " + file,
                         [&](wxDialog& dialog) {
                             // The rows are copied out before the dialog ends, since it is gone
                             // when they are compared.
                             info = dynamic_cast<VTrailInfoDialog&>(dialog).GetRows();
                             dialog.EndModal(wxID_CANCEL);
                         }}},
                       [&] { Command(38); });
    // CountText chooses among the three Russian forms by the number, as in 1 запись, 2 записи, 5
    // записей, so the expected text stays right if the sample's count changes.
    const std::wstring expected =
        L"Комплексная оценка стыка: " + CountText(ratings, {L"запись", L"записи", L"записей"});
    EXPECT_NE(std::find_if(info.begin(), info.end(), [&](const auto& line) { return line.text == expected; }),
              info.end())
        << WStringToUtf8(expected);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(ReportFrameSampleTest, TheRepairFormFromTheRepairsPageHoldsTheRepairsTripsBeforeAndAfter)
{
    // Kilometre and metre are joined into one number so that places compare in order along the
    // way: 12 km 345 m gives 12 * 10000 + 345 = 120345, which lies before 13 km 0 m at 130000.
    const VRows repair = Rows(*rows, "select id, start_km * 10000 + start_m, end_km * 10000 + end_m from "
                                     "repair_project where enu_repair_type_id = 5");
    // Exactly one such repair, so row 0 is the only choice and the case cannot pick another by
    // accident.
    ASSERT_EQ(repair.size(), 1u);
    ReportMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    f.GetNotebook()->SetSelection(ReportMainFrame::REPAIRS_PAGE);
    // The id is passed on as the text the query returned and must be selected before the build,
    // since the form takes its repair from this page.
    f.GetRepairList()->SelectRepair(repair[0][0]);
    ASSERT_EQ(f.GetRepairList()->GetSelectedRepairId(), repair[0][0]);
    VReportTemplateTree& tree = *f.GetTemplateTree();
    const wxTreeItemId form = FormItem(tree, L"Проезды до и после ремонта");
    ASSERT_TRUE(form.IsOk());
    tree.SelectItem(form);
    Command(14);
    ASSERT_EQ(views.size(), 1u) << boxes.Texts();
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    const std::string page = ReadBytes(views[0].first.substr(7));

    // The test's own reading of the repair's estimate: each trip with its counts of degrees 2, 3
    // and 4 over the repair's section.
    const std::string counts = " and o.km * 10000 + o.m between " + WStringToUtf8(repair[0][1]) + " and " +
                               WStringToUtf8(repair[0][2]) + ")";
    // Builds a subquery that counts one degree for the trip of the outer row. Its closing bracket
    // is at the end of the shared text, after the repair's bounds; "between" includes both of
    // them.
    const auto degree = [&](int value) {
        return "(select count(*) from msr_oversteps o where o.msr_trail_id = t.id and o.degree = " +
               std::to_string(value) + counts;
    };
    // Type -1 marks the trip before the repair and any other type the trip after it. Ordering by
    // the type puts -1 ahead of the greater ids, which has to agree with the order of rows on the
    // page.
    VRows expected = Rows(*rows, "select case when s.enu_repair_section_type_id = -1 then 'До ремонта' else "
                                 "'После ремонта' end, t.filename, t.date_trail, " +
                                     degree(2) + ", " + degree(3) + ", " + degree(4) +
                                     " from repair_sections s join repair_estim e on e.id = s.repair_estim_id "
                                     "join msr_trail t on t.id = s.msr_trail_id where e.repair_project_id = " +
                                     WStringToUtf8(repair[0][0]) + " order by s.enu_repair_section_type_id");
    ASSERT_EQ(expected.size(), 2u);
    // Column 2 holds the trip's date as the database gives it; it is turned into the form the
    // report prints, so that the rows can be compared cell by cell.
    for (auto& row : expected)
        row[2] = TripTime(row[2]);
    EXPECT_EQ(TableRows(page, "rows"), expected);
}
