// The main frame's repairs and routes pages: the route files loaded at start and written at close,
// the route commands through the keys, the route menu and its dialogs, and the repairs page over
// a private copy of the fixture database with its selection, marked trips and report parameters.

#include "report/tests/mainframewindow.h"

#include "report/repairlist.h"
#include "report/repairlistctrl.h"
#include "report/routenamedialog.h"
#include "report/routesectiondialog.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/accounts.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/trees/routetree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::wstring> RouteNames(const VRouteTree& tree)
{
    // Keeps the order of the tree's own list, which lets a test see that a new route was appended.
    // A caller that doesn't care about the order sorts the result itself.
    std::vector<std::wstring> names;
    for (std::uint64_t i = 0; i < tree.GetRoutes().GetCount(); ++i)
        names.push_back(tree.GetRoutes().At(i).GetName());
    return names;
}

// The names of the route files in the folder, sorted.
std::vector<std::wstring> RouteFiles(const std::filesystem::path& folder)
{
    // The standard leaves the order of directory entries open, so without the sort the equality
    // checks could fail by chance. The iterator throws when the folder doesn't exist, hence the
    // folder is created in SetUp.
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(FromFsPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// The log records written since the index, joined by newlines.
std::wstring LogSince(std::size_t first)
{
    std::wstring text;
    const VLog& log = VLog::Instance();
    // Takes the record count noted before the action as its start. The start is raised to the
    // log's first index when that is higher: with first = 5 and a first index of 8, reading begins
    // at 8.
    for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
        text += log.GetRecord(i).GetText() + L"\n";
    return text;
}

// A key of the user while the route tree has the focus: the tree passes it on to the frame.
void PressInRouteTree(VRouteTree& tree, int key)
{
    // The event is built by hand and processed at once, so the handlers, and any dialog they run,
    // have finished when this returns. Callers can check the result without waiting.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetEventObject(&tree);
    event.SetId(tree.GetId());
    tree.ProcessWindowEvent(event);
}

// Types the name into the route name dialog and presses OK.
std::function<int(VRouteNameDialog&)> AnswerName(const std::wstring& name, std::vector<std::wstring>* titles)
{
    // The name is copied into the closure, but the titles are kept by pointer, so the vector has
    // to outlive every dialog that is answered this way.
    return [name, titles](VRouteNameDialog& dialog) {
        return RunModalSteps(dialog, {[&dialog, name, titles] {
                                 // The title is noted because the same dialog serves both creating
                                 // and renaming a route, and the title tells the two apart.
                                 titles->push_back(dialog.GetTitle().ToStdWstring());
                                 for (wxWindow* child : dialog.GetChildren())
                                     if (auto* field = wxDynamicCast(child, wxTextCtrl))
                                         field->ChangeValue(name);
                                 Press(dialog, wxID_OK);
                             }});
    };
}

class ReportFrameRoutesTest : public VReportFrameTest
{
protected:
    // Creates the routes folder before the test body runs, so that WriteRoute has a place to write
    // to and RouteFiles can list an empty folder.
    void SetUp() override
    {
        VReportFrameTest::SetUp();
        std::filesystem::create_directories(Routes());
    }

    std::filesystem::path Routes() const { return folder / "routes"; }
    void WriteRoute(const std::string& file, const std::string& text) const
    {
        // The name comes as UTF-8 and is widened before it becomes a path, which keeps the
        // Cyrillic file names intact. The text goes in unchecked, so a test can also plant a
        // broken file such as "<route".
        WriteBytes(FromFsPath(Routes() / ToFsPath(Utf8ToWString(file))), text);
    }

    // Route files must be written before this call, because the frame loads them as it opens. The
    // tree gets the focus after its page is selected, as a user working on the routes would have
    // it.
    ReportMainFrame& OpenOnRoutesPage(const VReportFrameSetup& setup)
    {
        ReportMainFrame& f = OpenFrame(setup);
        f.GetNotebook()->SetSelection(ReportMainFrame::ROUTES_PAGE);
        f.GetRouteTree()->SetFocus();
        return f;
    }
};

} // namespace

TEST_F(ReportFrameRoutesTest, AtStartEveryRouteFileLoadsABrokenOneIsLoggedAndAtCloseEachIsWritten)
{
    WriteRoute("Весна.xml", "<route name=\"Весна\"><section direction=\"90001\" way=\"1\" start_km=\"10\" "
                            "start_m=\"0\" end_km=\"11\" end_m=\"0\"/></route>");
    WriteRoute("Лето.xml", "<route name=\"Лето\"/>");
    WriteRoute("Сломанный.xml", "<route");
    // Taken before the frame opens, so that the search below covers the messages of the start and
    // leaves out those of earlier tests.
    const std::size_t first = VLog::Instance().GetRecordCount();
    ReportMainFrame& f = OpenFrame();
    std::vector<std::wstring> names = RouteNames(*f.GetRouteTree());
    // The order in which the files were loaded isn't part of this check, so the names are sorted
    // first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Весна", L"Лето"}));
    EXPECT_NE(LogSince(first).find(L"Не удалось загрузить маршрут " + FromFsPath(Routes() / ToFsPath(L"Сломанный.xml"))),
              std::wstring::npos)
        << WStringToUtf8(LogSince(first));
    EXPECT_EQ(f.GetNotebook()->GetPageCount(), 4u);
    EXPECT_EQ(f.GetNotebook()->GetPageText(2), L"Ремонты");
    EXPECT_EQ(f.GetNotebook()->GetPageText(3), L"Маршруты");
    EXPECT_EQ(f.GetNotebook()->GetPage(2)->GetId(), 9);
    EXPECT_EQ(f.GetNotebook()->GetPage(3)->GetId(), 10);

    // A file lost behind the program's back is written again at close.
    std::filesystem::remove(Routes() / ToFsPath(L"Лето.xml"));
    CloseFrame();
    VXMLRouteList written;
    // Read back with the program's own route list: what counts is that the file holds the route
    // again, not its exact bytes.
    written.Load(FromFsPath(Routes() / ToFsPath(L"Лето.xml")));
    ASSERT_EQ(written.GetCount(), 1u);
    EXPECT_EQ(written.At(0).GetName(), L"Лето");
    // The broken file gave no route in the tree, so closing must leave its bytes alone. Writing
    // over it would destroy what the user might still repair.
    EXPECT_EQ(ReadBytes(FromFsPath(Routes() / ToFsPath(L"Сломанный.xml"))), "<route");
}

TEST_F(ReportFrameRoutesTest, TheKeysCreateRenameAndDeleteARouteAndItsFile)
{
    std::vector<std::wstring> titles;
    VReportFrameSetup setup = FrameSetup();
    std::wstring answer = L"A/B";
    // The answer is captured by reference and a new answering function is made for each dialog.
    // Assigning to answer before a key press therefore sets the name that the next dialog gets.
    setup.showRouteName = [&](VRouteNameDialog& dialog) { return AnswerName(answer, &titles)(dialog); };
    ReportMainFrame& f = OpenOnRoutesPage(setup);
    VRouteTree& tree = *f.GetRouteTree();

    // Nothing selected: F2 and Delete do nothing, Insert creates a route and writes its file at once.
    PressInRouteTree(tree, WXK_F2);
    PressInRouteTree(tree, WXK_DELETE);
    EXPECT_TRUE(titles.empty());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    PressInRouteTree(tree, WXK_INSERT);
    EXPECT_EQ(titles, std::vector<std::wstring>{L"Создание маршрута"});
    EXPECT_EQ(RouteNames(tree), std::vector<std::wstring>{L"A/B"});
    // The slash can't stand in a file name, so it becomes an underscore there: route "A/B" is
    // stored in "A_B.xml", while the tree keeps the name as typed.
    EXPECT_EQ(RouteFiles(Routes()), std::vector<std::wstring>{L"A_B.xml"});

    // "A_B" would take the other route's file.
    answer = L"A_B";
    PressInRouteTree(tree, WXK_INSERT);
    // The two route names differ, yet the second is refused, because both lead to "A_B.xml".
    // Comparing names alone would let one route overwrite the other's file.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Маршрут с таким именем уже есть.");
    EXPECT_EQ(RouteNames(tree), std::vector<std::wstring>{L"A/B"});

    // F2 on the route renames it and moves its file.
    tree.SelectItem(tree.FindRouteItem(L"A/B"));
    answer = L"Осень";
    PressInRouteTree(tree, WXK_F2);
    // The vector also holds the titles of the two Insert dialogs before this one, so the last
    // entry is the one to check.
    EXPECT_EQ(titles.back(), L"Переименование маршрута");
    EXPECT_EQ(RouteNames(tree), std::vector<std::wstring>{L"Осень"});
    EXPECT_EQ(RouteFiles(Routes()), std::vector<std::wstring>{L"Осень.xml"});

    // Delete asks first: No keeps the route, Yes deletes it and its file.
    boxes.Clear();
    tree.SelectItem(tree.FindRouteItem(L"Осень"));
    PressInRouteTree(tree, WXK_DELETE);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Удалить маршрут?");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Удаление");
    EXPECT_EQ(RouteNames(tree), std::vector<std::wstring>{L"Осень"});
    // The first question ran without an answer being set, and the route stayed. From here on the
    // boxes are answered with Yes, so the second Delete goes through.
    boxes.SetAnswer(wxYES);
    PressInRouteTree(tree, WXK_DELETE);
    EXPECT_TRUE(RouteNames(tree).empty());
    EXPECT_TRUE(RouteFiles(Routes()).empty());
}

TEST_F(ReportFrameRoutesTest, ExportProposesTheSectionsLabelAndImportTakesOnlyARoute)
{
    WriteRoute("Весна.xml", "<route name=\"Весна\"><section direction=\"90001\" way=\"1\" start_km=\"10\" "
                            "start_m=\"0\" end_km=\"11\" end_m=\"0\"/></route>");
    ReportMainFrame& f = OpenOnRoutesPage(FrameSetup());
    VRouteTree& tree = *f.GetRouteTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId route = tree.FindRouteItem(L"Весна");
    ASSERT_TRUE(route.IsOk());
    // Selects the section and not the route. The proposed file name comes from this selection,
    // while the export still writes the whole route around it.
    tree.SelectItem(tree.GetFirstChild(route, cookie));

    std::filesystem::create_directories(folder / "out");
    VFileChooserRecorder chooser;
    // The answer has to be queued before the command, because the command asks for the file while
    // it runs.
    chooser.answers.push_back(VChosenFile{Path("out/весна копия.xml"), 0});
    Command(23);
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Экспортировать файл");
    // The section's label with the extension added: direction 90001, way 1, start_km 10 and
    // start_m 0, then end_km 11 and end_m 0.
    EXPECT_EQ(chooser.choices[0].fileName, L"90001 - 1 - 10 км 0 м : 11 км 0 м.xml");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы xml|*.xml");
    EXPECT_NE(chooser.choices[0].style & wxFD_OVERWRITE_PROMPT, 0);
    VXMLRouteList exported;
    // Loading the file back shows that it is a complete route, with its name and its one section,
    // though a section was selected.
    exported.Load(Path("out/весна копия.xml"));
    ASSERT_EQ(exported.GetCount(), 1u);
    EXPECT_EQ(exported.At(0).GetName(), L"Весна");
    EXPECT_EQ(exported.At(0).Count(), 1u);

    // A file that is no route is refused and leaves the folder and the tree as they were.
    WriteBytes(Path("out/Зима.xml"), "no xml");
    chooser.answers.push_back(VChosenFile{Path("out/Зима.xml"), 0});
    Command(22);
    EXPECT_EQ(chooser.choices.back().message, L"Импортировать файл");
    EXPECT_EQ(chooser.choices.back().style & wxFD_OPEN, wxFD_OPEN);
    // The boxes haven't been cleared since the start of the test, so a count of one also shows
    // that the export before it raised no message.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(RouteNames(tree), std::vector<std::wstring>{L"Весна"});
    // The refused file must not be left in the routes folder, where the next start would try to
    // load it.
    EXPECT_EQ(RouteFiles(Routes()), std::vector<std::wstring>{L"Весна.xml"});

    // A route is copied in and appended.
    WriteBytes(Path("out/Зима.xml"), "<route name=\"Зима\"/>");
    chooser.answers.push_back(VChosenFile{Path("out/Зима.xml"), 0});
    Command(22);
    // This comparison is unsorted on purpose: the imported route has to stand after the one
    // already loaded.
    EXPECT_EQ(RouteNames(tree), (std::vector<std::wstring>{L"Весна", L"Зима"}));
    EXPECT_EQ(RouteFiles(Routes()), (std::vector<std::wstring>{L"Весна.xml", L"Зима.xml"}));
}

TEST_F(ReportFrameRoutesTest, TheRightButtonOverTheRoutesPagePopsTheRouteMenuByDepth)
{
    WriteRoute("Весна.xml", "<route name=\"Весна\"><section direction=\"90001\" way=\"1\" start_km=\"10\" "
                            "start_m=\"0\" end_km=\"11\" end_m=\"0\"/></route>");
    ReportMainFrame& f = OpenOnRoutesPage(FrameSetup());
    // Position and size are fixed because the picture is taken from the screen area that begins at
    // 0, 0 and measures 1280 by 1024. The frame has to fill that area for the picture to match.
    f.SetPosition(wxPoint(0, 0));
    f.SetSize(1280, 1024);
    // Item 16 is the log's switch and starts checked, so this hides the log. It comes before the
    // layout and the painting that the positions below are measured from.
    Command(16);
    f.Layout();
    WaitForPainted(f);
    VRouteTree& tree = *f.GetRouteTree();
    wxMenu& menu = f.GetRouteMenu();
    bool opened = false;
    menu.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        event.Skip();
    });
    // Gives the ids that can be chosen at this moment, in menu order and without separators. It is
    // called while the menu is open, when the items show the state for the clicked place.
    const auto enabled = [&] {
        std::vector<int> ids;
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator() && item->IsEnabled())
                ids.push_back(item->GetId());
        return ids;
    };
    struct Case
    {
        const char* name;
        wxPoint point;
        std::vector<int> enabled;
    };
    wxRect routeRect;
    ASSERT_TRUE(tree.GetBoundingRect(tree.FindRouteItem(L"Весна"), routeRect, true));
    // The rectangle covers the label alone and is in client coordinates. The point lies 5 pixels
    // inside it at half its height: a label at 20, 2 that is 18 high gives 25, 11 before the
    // conversion to the screen.
    const wxPoint onRoute = tree.ClientToScreen(routeRect.GetPosition() + wxPoint(5, routeRect.height / 2));
    // Halfway across and 20 pixels above the lower edge, which is below the last item as long as
    // the few items don't fill the tree.
    const wxPoint empty = tree.ClientToScreen(wxPoint(tree.GetClientSize().x / 2, tree.GetClientSize().y - 20));
    VTestPicture shot;
    // The route comes second because the checks after the loop rely on it: they expect the route
    // to be selected and use the picture taken in that round.
    for (const Case& c : {Case{"empty area", empty, {22, 23, 24}}, Case{"route", onRoute, {22, 23, 24, 25, 26, 27}}})
    {
        SCOPED_TRACE(c.name);
        // The handler sets this flag in both rounds. Without the reset the second round would take
        // the first menu for its own.
        opened = false;
        std::vector<int> seen;
        if (std::string(c.name) == "empty area")
            tree.UnselectAll();
        WithMenuOpen(
            [&] {
                MovePointerTo(c.point);
                wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
            },
            [&] { return opened; },
            [&] {
                // The ids and the picture are taken before Escape is sent, since the menu is gone
                // afterwards.
                seen = enabled();
                if (std::string(c.name) == "route")
                    shot = GrabScreenWhenStill(wxRect(0, 0, 1280, 1024));
                wxUIActionSimulator().Char(WXK_ESCAPE);
            });
        FlushWindows();
        EXPECT_TRUE(opened);
        EXPECT_EQ(seen, c.enabled);
    }
    // Depth 1 is a route. The first round cleared the selection, so it was the right click that
    // selected the item under the pointer.
    EXPECT_EQ(GetTreeItemDepth(tree, tree.GetSelection()), 1);
    EXPECT_TRUE(MatchesGolden(QuarterPicture(shot), ReportGolden("frame_routemenu.png"), TEXT_PICTURE));
}

namespace {

// The frame over a private copy of the fixture database. Repair 2002 of way "1" of "90001" is
// estimated with its trips before and after; a third trip over the same section is not its own.
class ReportFrameRepairsTest : public ReportFrameRoutesTest
{
protected:
    void SetUp() override
    {
        ReportFrameRoutesTest::SetUp();
        // GoogleTest lets a derived SetUp continue after the called one has skipped or failed
        // fatally. Without this return the statements below would run against a database that may
        // not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        db.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        // The table is emptied and gets a single row. In Firebird, adding 1 to a timestamp adds a
        // day, so the row is stamped with the midnight that ends the current day.
        db.Run({"delete from srv_backup",
                "insert into srv_backup (filename, time_backup) values ('earlier.fbk', cast(current_date as "
                "timestamp) + 1)"});
        // Trips come first, then the estimate of repair 2002, then the sections that tie the two
        // together. Trips 9001 of April and 9002 of July are linked through estimate 9001. Trip
        // 9003 of August covers the same metres but has no such row, which is what makes it
        // foreign to the repair.
        db.Run({
            "insert into msr_trail (id, adm_way_id, filename, date_trail, start_km, start_m, end_km, end_m) values "
            "(9001, 1001, '2022_04_20_way1.t6f', '2022-04-20', 10, 1, 12, 1)",
            "insert into msr_trail (id, adm_way_id, filename, date_trail, start_km, start_m, end_km, end_m) values "
            "(9002, 1001, '2022_07_01_way1.t6f', '2022-07-01', 10, 1, 12, 1)",
            "insert into msr_trail (id, adm_way_id, filename, date_trail, start_km, start_m, end_km, end_m) values "
            "(9003, 1001, '2022_08_01_way1.t6f', '2022-08-01', 10, 1, 12, 1)",
            "insert into repair_estim (id, repair_project_id) values (9001, 2002)",
            "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, msr_trail_id) "
            "values (9001, 9001, -1, 9001)",
            "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, msr_trail_id, date_estim) "
            "values (9002, 9001, 1, 9002, '2022-07-03 09:00:00')",
        });
        // The frame connects from this file when it opens, so it is written here, ahead of any
        // test body. The line names the base, leaves the second field empty, and gives the
        // database path and the trips folder.
        WriteConfig(".databases", WStringToUtf8(L"Database=Пример;;" + Utf8ToWString(db.GetPath()) + L";" +
                                                Path("trips") + L"\n"));
    }

    // The row of the repair in the repairs list; -1 when it is not shown.
    static long RepairRow(const VRepairListCtrl& list, std::int32_t id)
    {
        // The position among the shown rows doubles as the row number of the control, which is
        // what GetItemRect takes.
        for (std::uint64_t i = 0; i < list.GetShownRows().Count(); ++i)
            if (list.GetShownRows().At(i)->id == id)
                return static_cast<long>(i);
        return -1;
    }

    static std::vector<std::wstring> SelectedTrips(VTrailListCtrl& list)
    {
        // Brings the list of selected rows up to date with the control before it is read, which is
        // also why the parameter isn't const. The names are sorted so that the row order doesn't
        // matter to the comparison.
        list.CollectSelection();
        std::vector<std::wstring> names;
        for (std::uint64_t i = 0; i < list.GetSelectedRows().Count(); ++i)
            names.push_back(list.GetSelectedRows().At(i)->file.GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The copy that SetUp fills and whose path goes into the configuration, so the frame opens the
    // same file.
    VMeasurementDatabase db;
};

} // namespace

TEST_F(ReportFrameRepairsTest, ARightClickOnARepairSelectsItMarksItsTripsAndSetsItsParameters)
{
    ReportMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    f.SetPosition(wxPoint(0, 0));
    f.SetSize(1280, 1024);
    Command(16);
    f.GetNotebook()->SetSelection(ReportMainFrame::REPAIRS_PAGE);
    f.Layout();
    WaitForPainted(f);
    VRepairListCtrl& list = *f.GetRepairList();
    ASSERT_GT(list.GetShownRows().Count(), 2u);

    // No repair selected: the forms are refused.
    VSelectionParameters none = f.GetSelectionParameters();
    // On the repairs page the parameter is present even without a selection and holds -1. Off the
    // page it is absent altogether, as the end of this test checks. The two must not be mixed up:
    // the first stops a build, the second means that no repair is involved.
    EXPECT_EQ(none.repairId, std::optional<std::int32_t>(-1));
    EXPECT_EQ(f.GetWaySectionsDescription(), L"Ремонт - ");

    bool tripMenu = false;
    // A right click over the trip list pops this menu. The handler is there to show that the same
    // click over the repairs does not.
    f.GetTripMenu().Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        tripMenu = true;
        event.Skip();
    });
    const long row = RepairRow(list, 2002);
    ASSERT_GE(row, 0);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(row, rect));
    MovePointerTo(list.ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    // The click travels through the system's event queue, so the selection changes some time after
    // the call. Checking at once could still see the old one.
    WaitFor([&] { return list.GetSelectedRepair()->id == 2002; }, "the repair to be selected");
    FlushWindows();
    EXPECT_FALSE(tripMenu);
    EXPECT_EQ(list.GetSelectedRepairId(), L"2002");
    EXPECT_EQ(f.GetWaySectionsSql(), RepairWaySectionsSql(2002));
    // The text before the dash is the same as without a selection; direction 90001 and way 1 of
    // the repair are added to it.
    EXPECT_EQ(f.GetWaySectionsDescription(), L"Ремонт - 90001-1");
    EXPECT_EQ(f.GetSelectionParameters().repairId, std::optional<std::int32_t>(2002));
    // The trip list shows the trips over the repair's section, and exactly its own two are marked.
    std::vector<std::wstring> shown;
    for (std::uint64_t i = 0; i < f.GetTrailList()->GetShownRows().Count(); ++i)
        shown.push_back(f.GetTrailList()->GetShownRows().At(i)->file.GetName());
    // The August trip must be in the list yet missing from the marked ones. If it weren't shown,
    // the next check would pass without proving that the marks are limited to the repair's own
    // trips.
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"2022_08_01_way1.t6f"), shown.end());
    EXPECT_EQ(SelectedTrips(*f.GetTrailList()),
              (std::vector<std::wstring>{L"2022_04_20_way1.t6f", L"2022_07_01_way1.t6f"}));
    const VTestPicture picture = GrabPainted(f);
    EXPECT_TRUE(MatchesGolden(QuarterPicture(picture), ReportGolden("frame_repairs.png"), TEXT_PICTURE));

    // Off the page the marks go and the repair's parameters with them.
    f.GetNotebook()->SetSelection(ReportMainFrame::DIRECTIONS_PAGE);
    EXPECT_TRUE(SelectedTrips(*f.GetTrailList()).empty());
    EXPECT_EQ(f.GetSelectionParameters().repairId, std::nullopt);
}

// A left click selects the repair of its row, the first one included, whose row lies at the height
// of a pane's caption in the frame.
TEST_F(ReportFrameRepairsTest, ALeftClickSelectsTheRepairOfEveryRow)
{
    ReportMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    f.SetPosition(wxPoint(0, 0));
    f.SetSize(1280, 1024);
    f.GetNotebook()->SetSelection(ReportMainFrame::REPAIRS_PAGE);
    f.Layout();
    WaitForPainted(f);
    VRepairListCtrl& list = *f.GetRepairList();
    ASSERT_GT(list.GetShownRows().Count(), 2u);
    // Row 0 is clicked twice, the second time coming from row 1. That makes the click change an
    // existing selection and not just set the first one.
    for (const long row : {0L, 1L, 0L, 2L})
    {
        SCOPED_TRACE(row);
        // The expected id is read from the shown rows before the click, so the test depends on no
        // particular order of the repairs.
        const std::int32_t id = list.GetShownRows().At(static_cast<std::uint64_t>(row))->id;
        wxRect rect;
        ASSERT_TRUE(list.GetItemRect(row, rect));
        MovePointerTo(list.ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        wxUIActionSimulator().MouseClick();
        WaitFor([&] { return list.GetSelectedRepair()->id == id; }, "the repair to be selected");
        EXPECT_EQ(f.GetSelectionParameters().repairId, std::optional<std::int32_t>(id));
    }
}

TEST_F(ReportFrameRepairsTest, WithoutASelectedRepairABuildStopsWithItsReason)
{
    ReportMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    f.GetNotebook()->SetSelection(ReportMainFrame::REPAIRS_PAGE);
    VReportTemplateTree& tree = *f.GetTemplateTree();
    const std::vector<wxTreeItemId> groups = tree.GetGroupItems();
    ASSERT_FALSE(groups.empty());
    // A form is selected so that the build command has something to build and the missing repair
    // is what stops it.
    tree.SelectItem(tree.GetReportItems(groups.front()).front());
    const std::size_t before = windows.GetWindows().size();
    Command(14);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Должен быть выделен ремонт");
    // No report view was opened and nothing was launched: the build stopped before it had any
    // result.
    EXPECT_TRUE(views.empty());
    EXPECT_TRUE(launches.empty());
    // The progress window of the run was opened and is closed again.
    ASSERT_EQ(windows.GetWindows().size(), before + 1);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ReportFrameRepairsTest, TheSelectedRepairAndRouteComeBackAndABadRepairSettingIsLogged)
{
    WriteRoute("Весна.xml", "<route name=\"Весна\"><section direction=\"90001\" way=\"1\" start_km=\"10\" "
                            "start_m=\"0\" end_km=\"11\" end_m=\"0\"/></route>");
    {
        // The reference is confined to this block because CloseFrame ends the frame's life.
        // Closing is also what writes the settings that are read next.
        ReportMainFrame& f = OpenFrame();
        ASSERT_TRUE(f.GetDatabase()->IsConnected());
        f.GetRepairList()->SelectRepair(L"2003");
        VRouteTree& tree = *f.GetRouteTree();
        wxTreeItemIdValue cookie;
        tree.SelectItem(tree.GetFirstChild(tree.FindRouteItem(L"Весна"), cookie));
        f.GetNotebook()->SetSelection(ReportMainFrame::ROUTES_PAGE);
        CloseFrame();
    }
    const std::string settings = ReadConfig(".report");
    EXPECT_NE(settings.find("SelectedRepair=2003"), std::string::npos) << settings;
    // The path of the selected item runs from the item up to its route: the section's label first,
    // then a semicolon and the route's name.
    EXPECT_NE(settings.find(WStringToUtf8(L"SelectedRoute=90001 - 1 - 10 км 0 м : 11 км 0 м;Весна")), std::string::npos)
        << settings;
    {
        ReportMainFrame& f = OpenFrame();
        EXPECT_EQ(f.GetRepairList()->GetSelectedRepairId(), L"2003");
        EXPECT_EQ(GetTreeItemPath(*f.GetRouteTree()), L"90001 - 1 - 10 км 0 м : 11 км 0 м;Весна");
        EXPECT_EQ(f.GetNotebook()->GetSelection(), ReportMainFrame::ROUTES_PAGE);
        // With the routes page restored as the current one, the frame takes its way sections from
        // the route tree and not from the restored repair.
        EXPECT_EQ(f.GetWaySectionsSql(), f.GetRouteTree()->GetWaySectionsSql());
        CloseFrame();
    }
    std::string text = ReadConfig(".report");
    const std::size_t at = text.find("SelectedRepair=2003");
    // Stops the test here if the setting is missing, because replace throws when it is given npos
    // as the position.
    ASSERT_NE(at, std::string::npos);
    // Just the value changes, from 2003 to abc. The other settings stay valid, so whatever the
    // start does differently comes from this one.
    text.replace(at, std::string("SelectedRepair=2003").size(), "SelectedRepair=abc");
    WriteConfig(".report", text);
    const std::size_t first = VLog::Instance().GetRecordCount();
    ReportMainFrame& f = OpenFrame();
    // A value that isn't a number is treated as no selection, whose id reads "-1", and the frame
    // opens all the same. The log has to quote the bad text so that the setting can be found.
    EXPECT_EQ(f.GetRepairList()->GetSelectedRepairId(), L"-1");
    EXPECT_NE(LogSince(first).find(L"abc"), std::wstring::npos) << WStringToUtf8(LogSince(first));
}

TEST_F(ReportFrameRepairsTest, AddingASectionWritesTheFileAtOnceAndInsertOnARouteCreatesARoute)
{
    WriteRoute("Лето.xml", "<route name=\"Лето\"/>");
    VReportFrameSetup setup = FrameSetup();
    std::vector<std::wstring> titles;
    // Answers the section dialog with OK and changes no field, so the section is made from the
    // values that the dialog proposes.
    setup.showRouteSection = [&](VRouteSectionDialog& dialog) {
        return RunModalSteps(dialog, {[&] {
                                 titles.push_back(dialog.GetTitle().ToStdWstring());
                                 Press(dialog, wxID_OK);
                             }});
    };
    setup.showRouteName = [&](VRouteNameDialog& dialog) { return AnswerName(L"Осень", &titles)(dialog); };
    ReportMainFrame& f = OpenOnRoutesPage(setup);
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    VRouteTree& tree = *f.GetRouteTree();
    // Reads the file from the disk on each call and counts the section elements in it, resuming
    // one character after the last hit. Comparing this count with the tree shows that a change was
    // written while the frame is still open.
    const auto sections = [&] {
        const std::string written = ReadBytes(FromFsPath(Routes() / ToFsPath(L"Лето.xml")));
        std::size_t count = 0;
        for (std::size_t at = written.find("<section"); at != std::string::npos; at = written.find("<section", at + 1))
            ++count;
        return count;
    };

    // On a route the route menu's item adds a section: OK at once takes the first way whole.
    tree.SelectItem(tree.FindRouteItem(L"Лето"));
    Command(27);
    EXPECT_EQ(titles, std::vector<std::wstring>{L"Создание участка"});
    ASSERT_EQ(tree.GetRoutes().GetCount(), 1u);
    ASSERT_EQ(tree.GetRoutes().At(0).Count(), 1u);
    EXPECT_EQ(sections(), 1u);
    EXPECT_TRUE(tree.IsExpanded(tree.FindRouteItem(L"Лето")));

    // Insert on a section adds another.
    wxTreeItemIdValue cookie;
    // The item is looked up again after a section has been added, so no item id is carried over
    // from before the change.
    tree.SelectItem(tree.GetFirstChild(tree.FindRouteItem(L"Лето"), cookie));
    PressInRouteTree(tree, WXK_INSERT);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Создание участка", L"Создание участка"}));
    ASSERT_EQ(tree.GetRoutes().At(0).Count(), 2u);
    EXPECT_EQ(sections(), 2u);

    // Delete on the section asks, then removes it from the route and its file.
    tree.SelectItem(tree.GetFirstChild(tree.FindRouteItem(L"Лето"), cookie));
    // Set before the key press, since the question comes up while the key is being handled.
    boxes.SetAnswer(wxYES);
    PressInRouteTree(tree, WXK_DELETE);
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Удалить участок пути?");
    EXPECT_EQ(tree.GetRoutes().At(0).Count(), 1u);
    EXPECT_EQ(sections(), 1u);

    // Insert on a route creates a route, as with nothing selected.
    tree.SelectItem(tree.FindRouteItem(L"Лето"));
    // The same route was selected when item 27 added a section. Insert goes by the depth of the
    // selection: on a section it adds a section, on a route it creates a route.
    PressInRouteTree(tree, WXK_INSERT);
    EXPECT_EQ(titles.back(), L"Создание маршрута");
    EXPECT_EQ(RouteNames(tree), (std::vector<std::wstring>{L"Лето", L"Осень"}));
}

TEST_F(ReportFrameRepairsTest, F2OnASectionEditsItShowsItsNewLabelAndWritesTheFileAtOnce)
{
    WriteRoute("Весна.xml", "<route name=\"Весна\"><section direction=\"90001\" way=\"1\" start_km=\"10\" "
                            "start_m=\"0\" end_km=\"11\" end_m=\"0\"/></route>");
    VReportFrameSetup setup = FrameSetup();
    std::vector<std::wstring> titles;
    std::vector<std::wstring> shown;
    setup.showRouteSection = [&](VRouteSectionDialog& dialog) {
        return RunModalSteps(dialog, {[&] {
                                 titles.push_back(dialog.GetTitle().ToStdWstring());
                                 // Start km, start m, end km and end m in their order in the dialog.
                                 std::vector<wxTextCtrl*> fields;
                                 for (wxWindow* child : dialog.GetChildren())
                                     if (auto* field = wxDynamicCast(child, wxTextCtrl))
                                         fields.push_back(field);
                                 // Checked before the fields are used by index, since another text
                                 // field in the dialog would shift their meaning. The values are
                                 // noted before they are edited and must match the file: 10, 0, 11
                                 // and 0.
                                 ASSERT_EQ(fields.size(), 4u);
                                 for (wxTextCtrl* field : fields)
                                     shown.push_back(field->GetValue().ToStdWstring());
                                 // The way begins at 10 km 1 m.
                                 fields[1]->ChangeValue(L"1");
                                 // Moves the end from 11 km 0 m to 11 km 500 m. Together with the
                                 // new start metre this changes both halves of the label.
                                 fields[3]->ChangeValue(L"500");
                                 Press(dialog, wxID_OK);
                             }});
    };
    ReportMainFrame& f = OpenOnRoutesPage(setup);
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    VRouteTree& tree = *f.GetRouteTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId section = tree.GetFirstChild(tree.FindRouteItem(L"Весна"), cookie);
    ASSERT_TRUE(section.IsOk());
    tree.SelectItem(section);
    PressInRouteTree(tree, WXK_F2);
    EXPECT_EQ(titles, std::vector<std::wstring>{L"Редактирование участка"});
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"10", L"0", L"11", L"0"}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    // The item id was taken before the edit and still serves here: the item keeps its place and
    // its selection, and its text alone is replaced.
    EXPECT_EQ(tree.GetItemText(section), L"90001 - 1 - 10 км 1 м : 11 км 500 м");
    EXPECT_EQ(tree.GetSelection(), section);
    EXPECT_EQ(f.GetWaySectionsSql(), tree.GetWaySectionsSql());
    VXMLRouteList written;
    // The frame is still open, so the new values can't come from the writing at close.
    written.Load(FromFsPath(Routes() / ToFsPath(L"Весна.xml")));
    ASSERT_EQ(written.GetCount(), 1u);
    ASSERT_EQ(written.At(0).Count(), 1u);
    EXPECT_EQ(RouteSectionLabel(written.At(0).At(0)), L"90001 - 1 - 10 км 1 м : 11 км 500 м");
}

TEST_F(ReportFrameRoutesTest, ImportingALoadedRoutesNameAsksBeforeReplacingIt)
{
    WriteRoute("Весна.xml", "<route name=\"Весна\"><section direction=\"90001\" way=\"1\" start_km=\"10\" "
                            "start_m=\"0\" end_km=\"11\" end_m=\"0\"/></route>");
    // The file's own bytes are kept for the comparison after the answer No.
    const std::string own = ReadBytes(FromFsPath(Routes() / ToFsPath(L"Весна.xml")));
    ReportMainFrame& f = OpenOnRoutesPage(FrameSetup());
    VRouteTree& tree = *f.GetRouteTree();
    std::filesystem::create_directories(folder / "out");
    // Another file of the same route name: it would be the route's own file.
    const std::string imported = "<route name=\"Весна\"><section direction=\"90001\" way=\"2\" start_km=\"1\" "
                                 "start_m=\"0\" end_km=\"2\" end_m=\"0\"/></route>";
    WriteBytes(Path("out/Весна из архива.xml"), imported);
    VFileChooserRecorder chooser;
    // No has to come first. It must leave everything as it was, and the second round then starts
    // from the original route; after a Yes there would be no original left to compare with.
    for (const int answer : {wxNO, wxYES})
    {
        SCOPED_TRACE(answer);
        boxes.Clear();
        boxes.SetAnswer(answer);
        chooser.answers.push_back(VChosenFile{Path("out/Весна из архива.xml"), 0});
        Command(22);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Маршрут с таким именем уже существует. Заменить на импортируемый?");
        EXPECT_EQ(RouteNames(tree), std::vector<std::wstring>{L"Весна"});
        // The imported file is called "Весна из архива.xml", but the folder still holds one file
        // under the route's name. The target follows from the name inside the file, not from the
        // name of the file chosen.
        EXPECT_EQ(RouteFiles(Routes()), std::vector<std::wstring>{L"Весна.xml"});
        ASSERT_EQ(tree.GetRoutes().At(0).Count(), 1u);
        EXPECT_EQ(RouteSectionLabel(tree.GetRoutes().At(0).At(0)),
                  answer == wxYES ? L"90001 - 2 - 1 км 0 м : 2 км 0 м" : L"90001 - 1 - 10 км 0 м : 11 км 0 м");
        // Compared byte for byte: after Yes the route's file equals the imported text exactly, and
        // after No the original is untouched.
        EXPECT_EQ(ReadBytes(FromFsPath(Routes() / ToFsPath(L"Весна.xml"))), answer == wxYES ? imported : own);
    }
}
