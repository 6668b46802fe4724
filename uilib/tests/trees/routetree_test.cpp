/*
 * Checks a route tree against real files: its items, the route list behind them and the XML files
 * in a scratch folder have to agree after a change. SetUp saves three routes, builds the tree in a
 * shown window and loads the files in a fixed order. A test then works through the tree's own
 * methods and compares labels, the selected path and the files read back. Message boxes go to a
 * recorder that starts with the answer No, so refusals and failed writes are checked by their
 * text. Items are looked up by label when needed, since a change may rebuild them.
 */
#include "uilib/trees/routetree.h"

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/trees/treewindow.h"

#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Metres go in unrounded. Rounding belongs to the label alone: 0.6f comes back from the file as
// 0.6f and reads "1 м" in the tree.
VWaySectionEntry Entry(const std::wstring& dir, const std::wstring& way, std::int32_t startKm, float startM,
                       std::int32_t endKm, float endM)
{
    VWaySectionEntry entry;
    entry.dirCode = dir;
    entry.wayCode = way;
    entry.section.start = VWayCoord(startKm, startM);
    entry.section.end = VWayCoord(endKm, endM);
    return entry;
}

// Copies the sections out by index, so that one EXPECT_EQ on vectors checks both the content of a
// route and the order of its sections.
std::vector<VWaySectionEntry> Entries(const VWaySelection& selection)
{
    std::vector<VWaySectionEntry> entries;
    for (std::uint64_t i = 0; i < selection.Count(); ++i)
        entries.push_back(selection.At(i));
    return entries;
}

// Labels of the sections that SetUp saves. A1 ends at 15 km 0.6 m, which the label rounds to 1 м.
const std::wstring A1 = L"T100 - 1 - 10 км 0 м : 15 км 1 м";
const std::wstring A2 = L"T100 - 2 - 30 км 0 м : 32 км 0 м";
const std::wstring B1 = L"T300 - 1 - 5 км 0 м : 6 км 0 м";
// The text of the box for a name that is taken, either by a route of that name or by another route
// whose file would be the same.
const std::wstring TAKEN = L"Маршрут с таким именем уже есть.";

// A route tree over a routes folder of its own, holding the files of "Маршрут А" (sections A1
// and A2), "Маршрут Б" (B1) and "Пустой" (none), loaded in that order.
class RouteTreeFilesTest : public VTreeWindowTest
{
protected:
    void SetUp() override
    {
        // The base class makes the frame used below, so it goes first. A skip or fatal failure
        // inside it returns from that call only, hence the check that follows: without it the code
        // would go on to use a window that may not exist.
        VTreeWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Makes one level, inside the scratch folder, and has to come before the first Save into
        // it.
        fs::create_directory(folder);
        VWaySelection first;
        first.SetName(L"Маршрут А");
        // Way 2 is added before way 1 on purpose: the tests expect A1 above A2, so they also show
        // that a route sorts its sections.
        first.Add(Entry(L"T100", L"2", 30, 0, 32, 0));
        first.Add(Entry(L"T100", L"1", 10, 0, 15, 0.6f));
        VWaySelection second;
        second.SetName(L"Маршрут Б");
        second.Add(Entry(L"T300", L"1", 5, 0, 6, 0));
        VWaySelection empty;
        empty.SetName(L"Пустой");
        // A failed save leaves SetUp with the tree still null; googletest then does not run the
        // test body, so no test uses it.
        for (const VWaySelection& route : {first, second, empty})
            ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L""));
        // The frame owns the panel and the panel owns the tree, as wxWidgets parents do with their
        // children, so the fixture deletes neither.
        panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
        tree = new VRouteTree(panel, wxID_ANY, Folder());
        sizer->Add(tree, 1, wxEXPAND);
        frame->Show();
        // The size event makes the sizers lay out the tree. Waiting for its painting afterwards
        // lets the tests work on a window that is really shown.
        frame->SendSizeEvent();
        WaitForPainted(*tree);
        // The files are named one by one because a directory listing has no defined order, while
        // the tests rely on positions: "Маршрут А" is route 0, "Маршрут Б" 1 and "Пустой" 2.
        for (const char* name : {"Маршрут А.xml", "Маршрут Б.xml", "Пустой.xml"})
            tree->LoadRouteFile(File(name));
    }

    std::wstring Folder() const { return Utf8ToWString(folder.string()); }
    std::wstring File(const std::string& name) const { return Utf8ToWString((folder / name).string()); }
    // Looks among the children of the root, where the routes are; sections lie one level deeper.
    // Call it again after a change instead of keeping the item, as rebuilding can make an old one
    // stale.
    wxTreeItemId Route(const std::wstring& name) const { return Child(*tree, tree->GetRootItem(), name); }
    wxTreeItemId Section(const std::wstring& route, const std::wstring& label) const
    {
        return Child(*tree, Route(route), label);
    }
    std::vector<std::wstring> RouteNames() const { return Texts(*tree, tree->GetRootItem()); }
    // Lists the names of whatever lies in the folder, directories included, and sorts them because
    // the iterator's order is unspecified. The order is by character code: Latin before Cyrillic,
    // capitals before small letters.
    std::vector<std::wstring> FolderFiles() const
    {
        std::vector<std::wstring> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(Utf8ToWString(entry.path().filename().string()));
        std::sort(names.begin(), names.end());
        return names;
    }
    // What the route's file holds now, read back.
    VWaySelection Stored(const std::string& name) const { return ReadRouteFile(File(name)); }
    // A folder with a file in it where the file goes: renaming over it and removing it fail, for
    // any user.
    void BlockFile(const std::string& name) const
    {
        // The file has to go first, since a directory cannot be created under a name that a file
        // holds. Removing a name that does not exist is no error, so this also blocks files not
        // written yet.
        fs::remove(folder / name);
        fs::create_directory(folder / name);
        WriteBytes(folder / name / "inside", "x");
    }
    // Reads the position stored in each route item, in tree order. After a deletion or a
    // replacement these have to be 0, 1, 2 and so on without gaps, because they tie an item to its
    // route in the list. Top-level items must carry VRouteItemData.
    std::vector<std::int32_t> RoutePositions() const
    {
        std::vector<std::int32_t> positions;
        for (const wxTreeItemId& item : Children(*tree, tree->GetRootItem()))
            positions.push_back(dynamic_cast<VRouteTree::VRouteItemData*>(tree->GetItemData(item))->GetPosition());
        return positions;
    }

    // Declared before folder, whose initialiser uses it; members are initialised in the order of
    // declaration.
    VScratchFolder scratch;
    fs::path folder = scratch / "routes";
    wxPanel* panel = nullptr;
    VRouteTree* tree = nullptr;
    // Questions are answered No until a test calls SetAnswer. The boxes add up, so tests clear
    // them before counting those of the next step.
    VMessageBoxRecorder boxes{wxNO};
};

TEST_F(RouteTreeFilesTest, TheLabelGivesWholeMetres)
{
    struct Case
    {
        VWaySectionEntry entry;
        std::wstring label;
    };
    // Metres round to the nearest whole number: 250.6 gives 251 and 0.4 gives 0. Rounding does not
    // carry into the kilometres, so 1 km 999.6 m reads "1 км 1000 м". An empty way code leaves its
    // two separators with nothing between them, and a negative kilometre keeps its sign.
    const Case cases[] = {
        {Entry(L"90001", L"1", 12, 250.6f, 15, 0), L"90001 - 1 - 12 км 251 м : 15 км 0 м"},
        {Entry(L"90001", L"12", 0, 0.4f, 1, 999.6f), L"90001 - 12 - 0 км 0 м : 1 км 1000 м"},
        {Entry(L"9'Q", L"", -1, 0, 0, 0), L"9'Q -  - -1 км 0 м : 0 км 0 м"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteSectionLabel(c.entry), c.label);
}

// A path names the innermost item first: a section's label, a semicolon, then the route's name. A
// route alone is just its name.
TEST_F(RouteTreeFilesTest, APathSelectsItsItemOrTheNearestOne)
{
    EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"Маршрут А", L"Маршрут Б", L"Пустой"}));
    EXPECT_EQ(Texts(*tree, Route(L"Маршрут А")), (std::vector<std::wstring>{A1, A2}));
    struct Case
    {
        const char* title;
        std::wstring path;
        std::wstring selected;
    };
    // What is not found falls back step by step: an unknown section to the first section of its
    // route, or to the route itself if it has none; an unknown route to the first route. B1 does
    // exist under "Маршрут Б", but the path names another route, so the section is not searched
    // for elsewhere. An empty path ends with no selected path.
    const Case cases[] = {
        {"a route", L"Маршрут Б", L"Маршрут Б"},
        {"a section", A2 + L";Маршрут А", A2 + L";Маршрут А"},
        {"an unknown section of a route", L"T100 - 9 - 1 км 0 м : 2 км 0 м;Маршрут А", A1 + L";Маршрут А"},
        {"an unknown section of a route without sections", L"x;Пустой", L"Пустой"},
        {"an unknown route", L"Маршрут В", L"Маршрут А"},
        {"a section of an unknown route", B1 + L";Маршрут В", L"Маршрут А"},
        {"empty", L"", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Puts the tree into the same state before each case, with a known section selected and
        // its route closed, so that a result cannot be left over from the case before.
        tree->SelectPath(A2 + L";Маршрут А");
        tree->Collapse(Route(L"Маршрут А"));
        tree->SelectPath(c.path);
        EXPECT_EQ(GetTreeItemPath(*tree), c.selected);
    }
    // The section's route is opened to show it.
    tree->Collapse(Route(L"Маршрут Б"));
    tree->SelectPath(B1 + L";Маршрут Б");
    EXPECT_TRUE(tree->IsExpanded(Route(L"Маршрут Б")));
    // With a section selected the description is still the route's name, while the way selection
    // below holds that one section and not the whole route.
    EXPECT_EQ(tree->GetDescription(), L"Маршрут Б");
    EXPECT_EQ(Entries(tree->GetWaySelection()), std::vector<VWaySectionEntry>{Entry(L"T300", L"1", 5, 0, 6, 0)});

    // With no routes left there is no first one to fall back to, so the selection stays empty.
    tree->SetRoutes({});
    tree->SelectPath(L"Маршрут А");
    EXPECT_FALSE(tree->GetSelection().IsOk());
    EXPECT_EQ(tree->GetDescription(), L"");
}

TEST_F(RouteTreeFilesTest, ACreatedRouteIsWrittenAtOnceAndANameOfAnotherFileIsRefused)
{
    // The slash cannot stand in a file name and becomes an underscore, giving A_B.xml. The name
    // inside the file keeps the slash, so the route can be loaded under its true name.
    ASSERT_TRUE(tree->CreateRoute(L"A/B"));
    EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"Маршрут А", L"Маршрут Б", L"Пустой", L"A/B"}));
    const VWaySelection stored = Stored("A_B.xml");
    EXPECT_EQ(stored.GetName(), L"A/B");
    EXPECT_EQ(stored.Count(), 0u);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    // A name differing in letter case is another name and another file.
    ASSERT_TRUE(tree->CreateRoute(L"маршрут а"));
    // Relies on a file system that tells letter case apart; otherwise this name and "Маршрут А"
    // would mean the same file.
    EXPECT_EQ(Stored("маршрут а.xml").GetName(), L"маршрут а");

    // Taken after both successful creations, so the refused ones below are compared with a folder
    // of five files.
    const std::vector<std::wstring> files = FolderFiles();
    // The first name belongs to a loaded route. The other two are free as names, but both lead to
    // A_B.xml, the file of "A/B", and creating them would write over it.
    for (const std::wstring name : {L"Маршрут А", L"A_B", L"A:B"})
    {
        boxes.Clear();
        EXPECT_FALSE(tree->CreateRoute(name)) << WStringToUtf8(name);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, TAKEN);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        // The mask leaves just the icon bits of the style, so the buttons do not matter here.
        EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_MASK, wxICON_INFORMATION);
    }
    EXPECT_EQ(RouteNames().size(), 5u);
    EXPECT_EQ(FolderFiles(), files);
    // Names and counts alone would not show an overwritten file; the name stored inside it does.
    EXPECT_EQ(Stored("A_B.xml").GetName(), L"A/B");
}

TEST_F(RouteTreeFilesTest, ARenamedRouteMovesToTheFileOfItsNewName)
{
    ASSERT_TRUE(tree->CreateRoute(L"A/B"));
    // The first of these is the route's own present name, which is refused like a foreign one.
    // "A_B" is refused because its file is that of "A/B".
    for (const std::wstring name : {L"Маршрут А", L"Маршрут Б", L"A_B"})
    {
        boxes.Clear();
        EXPECT_FALSE(tree->RenameRoute(Route(L"Маршрут А"), name)) << WStringToUtf8(name);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, TAKEN);
    }
    EXPECT_EQ(Stored("A_B.xml").GetName(), L"A/B");
    EXPECT_EQ(Stored("Маршрут А.xml").GetName(), L"Маршрут А");

    boxes.Clear();
    ASSERT_TRUE(tree->RenameRoute(Route(L"Маршрут А"), L"маршрут а"));
    // A renamed route keeps its place in the tree; it is not moved to the end.
    EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"маршрут а", L"Маршрут Б", L"Пустой", L"A/B"}));
    // "Маршрут А.xml" is missing from the list: the old file is removed, so the route is not
    // loaded twice at the next start.
    EXPECT_EQ(FolderFiles(),
              (std::vector<std::wstring>{L"A_B.xml", L"Маршрут Б.xml", L"Пустой.xml", L"маршрут а.xml"}));
    // The name inside the file is the new one, so the next start finds it so.
    const VWaySelection stored = Stored("маршрут а.xml");
    EXPECT_EQ(stored.GetName(), L"маршрут а");
    EXPECT_EQ(Entries(stored), Entries(tree->GetRoutes().At(0)));
    // A route may take a name whose file is its own.
    EXPECT_TRUE(tree->RenameRoute(Route(L"A/B"), L"A:B"));
    // Both "A/B" and "A:B" lead to A_B.xml. The file stays where it is and just the name inside it
    // changes.
    EXPECT_EQ(Stored("A_B.xml").GetName(), L"A:B");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(RouteTreeFilesTest, DeletingTheSecondOfThreeRenumbersTheOthersAndRemovesItsFile)
{
    tree->SelectItem(Route(L"Маршрут Б"));
    ASSERT_TRUE(tree->DeleteRoute(Route(L"Маршрут Б")));
    EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"Маршрут А", L"Пустой"}));
    // "Пустой" had position 2 and moves up to 1. With the old number its item would point past the
    // end of the two remaining routes.
    EXPECT_EQ(RoutePositions(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(FolderFiles(), (std::vector<std::wstring>{L"Маршрут А.xml", L"Пустой.xml"}));
    // The route list follows: the second item is the list's second route.
    tree->SelectItem(Route(L"Пустой"));
    ASSERT_NE(tree->GetSelectedRoute(), nullptr);
    EXPECT_EQ(tree->GetSelectedRoute()->GetName(), L"Пустой");
    EXPECT_EQ(tree->GetSelectedRouteIndex(), 1);
}

TEST_F(RouteTreeFilesTest, SectionChangesReachTheFileAtOnce)
{
    tree->SelectItem(Route(L"Маршрут А"));
    // The first argument is the route's index in the list, here "Маршрут А".
    ASSERT_TRUE(tree->AddSection(0, Entry(L"T100", L"1", 5, 0, 6, 0)));
    const std::wstring added = L"T100 - 1 - 5 км 0 м : 6 км 0 м";
    // The new section starts at 5 km on way 1, before A1 at 10 km, so it sorts to the top.
    EXPECT_EQ(Texts(*tree, Route(L"Маршрут А")), (std::vector<std::wstring>{added, A1, A2}));
    EXPECT_TRUE(tree->IsExpanded(Route(L"Маршрут А")));
    // Adding opens the route but leaves the selection on it rather than moving it to the new
    // section.
    EXPECT_EQ(GetTreeItemPath(*tree), L"Маршрут А");
    EXPECT_EQ(Stored("Маршрут А.xml").Count(), 3u);

    // An edit keeps its place until the next rebuild, with its new label at once.
    tree->SelectItem(Section(L"Маршрут А", added));
    const VWaySectionEntry moved = Entry(L"T100", L"3", 50, 0, 51, 0);
    ASSERT_TRUE(tree->ReplaceSection(Section(L"Маршрут А", added), moved));
    const std::wstring movedLabel = L"T100 - 3 - 50 км 0 м : 51 км 0 м";
    // By way number the edited section belongs last, yet it stays first in the tree. The file read
    // back further down is already sorted and has it last.
    EXPECT_EQ(Texts(*tree, Route(L"Маршрут А")), (std::vector<std::wstring>{movedLabel, A1, A2}));
    EXPECT_EQ(Entries(tree->GetWaySelection()), std::vector<VWaySectionEntry>{moved});
    ASSERT_NE(tree->GetSelectedSection(), nullptr);
    // Before the edit this section was selected; the selection has to give the new values and not
    // a stale copy.
    EXPECT_EQ(*tree->GetSelectedSection(), moved);
    EXPECT_EQ(Entries(Stored("Маршрут А.xml")),
              (std::vector<VWaySectionEntry>{Entry(L"T100", L"1", 10, 0, 15, 0.6f), Entry(L"T100", L"2", 30, 0, 32, 0),
                                             moved}));

    // Deleting the selected section selects the route's first remaining one, then the route.
    tree->SelectItem(Section(L"Маршрут А", A2));
    ASSERT_TRUE(tree->DeleteSelectedSection());
    // "First" means first in the tree as it stands, where the edited section is still on top, not
    // first in the file, where A1 leads.
    EXPECT_EQ(GetTreeItemPath(*tree), movedLabel + L";Маршрут А");
    EXPECT_EQ(Entries(Stored("Маршрут А.xml")),
              (std::vector<VWaySectionEntry>{Entry(L"T100", L"1", 10, 0, 15, 0.6f), moved}));
    tree->SelectItem(Section(L"Маршрут Б", B1));
    ASSERT_TRUE(tree->DeleteSelectedSection());
    EXPECT_EQ(GetTreeItemPath(*tree), L"Маршрут Б");
    EXPECT_EQ(Stored("Маршрут Б.xml").Count(), 0u);
    // A route selected: nothing to delete.
    EXPECT_FALSE(tree->DeleteSelectedSection());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(RouteTreeFilesTest, AChangeThatCannotBeWrittenIsShownAndLeavesTheRouteAsItsFileIs)
{
    const std::vector<std::wstring> routeNames = RouteNames();
    const std::vector<std::wstring> sectionsA = Texts(*tree, Route(L"Маршрут А"));
    // From here on the file of "Маршрут А" is gone, replaced by a directory, so the route can be
    // compared only with the copy in memory.
    BlockFile("Маршрут А.xml");
    BlockFile("Новый.xml");
    BlockFile("Другой.xml");
    const std::wstring failed = L"Не удалось записать файл маршрута ";
    // The change is a function so that it runs inside the loop, after the boxes are cleared, and
    // finds its items in the tree as it is at that moment.
    struct Case
    {
        const char* title;
        std::function<bool()> change;
        std::wstring box;
    };
    const Case cases[] = {
        {"create", [&] { return tree->CreateRoute(L"Новый"); }, failed + File("Новый.xml")},
        {"rename", [&] { return tree->RenameRoute(Route(L"Маршрут Б"), L"Другой"); }, failed + File("Другой.xml")},
        {"add", [&] { return tree->AddSection(0, Entry(L"T100", L"1", 5, 0, 6, 0)); }, failed + File("Маршрут А.xml")},
        {"edit",
         [&] {
             tree->SelectItem(Section(L"Маршрут А", A1));
             return tree->ReplaceSection(Section(L"Маршрут А", A1), Entry(L"T100", L"3", 1, 0, 2, 0));
         },
         failed + File("Маршрут А.xml")},
        {"delete a section",
         [&] {
             // DeleteSelectedSection takes no item, so the case has to select one first.
             tree->SelectItem(Section(L"Маршрут А", A1));
             return tree->DeleteSelectedSection();
         },
         failed + File("Маршрут А.xml")},
        {"delete the route", [&] { return tree->DeleteRoute(Route(L"Маршрут А")); },
         L"Не удалось удалить файл маршрута " + File("Маршрут А.xml")},
    };
    // The cases share one tree and run in this order. Each has to leave it as it was, or the later
    // ones would start from a changed route.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        boxes.Clear();
        EXPECT_FALSE(c.change());
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.box);
        EXPECT_EQ(RouteNames(), routeNames);
        EXPECT_EQ(Texts(*tree, Route(L"Маршрут А")), sectionsA);
        // The tree could look right while the list behind it keeps the failed change, so both are
        // compared.
        EXPECT_EQ(Entries(tree->GetRoutes().At(0)),
                  (std::vector<VWaySectionEntry>{Entry(L"T100", L"1", 10, 0, 15, 0.6f), Entry(L"T100", L"2", 30, 0, 32, 0)}));
    }
    // The rename that failed must not have cost the route its old file.
    EXPECT_EQ(Stored("Маршрут Б.xml").GetName(), L"Маршрут Б");
}

TEST_F(RouteTreeFilesTest, AnExportWritesTheWholeRouteOfTheItem)
{
    VScratchFolder other;
    // The item is a section, yet its whole route is written. The file name is the one given here,
    // while the name inside the file stays the route's.
    ASSERT_TRUE(tree->ExportRoute(Utf8ToWString(other.GetPath().string()), Section(L"Маршрут А", A2), A2 + L".xml"));
    const VWaySelection exported = ReadRouteFile(Utf8ToWString((other / (WStringToUtf8(A2) + ".xml")).string()));
    EXPECT_EQ(exported.GetName(), L"Маршрут А");
    EXPECT_EQ(Entries(exported),
              (std::vector<VWaySectionEntry>{Entry(L"T100", L"1", 10, 0, 15, 0.6f), Entry(L"T100", L"2", 30, 0, 32, 0)}));
}

TEST_F(RouteTreeFilesTest, AnImportTakesOnlyAFileThatLoads)
{
    VScratchFolder outside;
    VWaySelection imported;
    imported.SetName(L"Маршрут В");
    imported.Add(Entry(L"T200", L"1", 1, 0, 2, 0));
    // Saved under a file name unlike the route's name, to show that an import files a route by its
    // name.
    ASSERT_TRUE(VXMLRouteList::Save(Utf8ToWString(outside.GetPath().string()), imported, L"Импорт.xml"));
    const std::wstring source = Utf8ToWString((outside / "Импорт.xml").string());
    WriteBytes(outside / "Плохой.xml", "no route");
    // Well-formed XML whose start_km is not a number; the file before it is not XML at all. It
    // also shares both file name and route name with a loaded route, which a failed import must
    // not harm.
    WriteBytes(outside / "Пустой.xml", "<route name=\"Пустой\"><section start_km=\"1e\"/></route>");

    // A new name: copied into the route's own file and appended.
    ASSERT_TRUE(tree->ImportRoute(source));
    EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"Маршрут А", L"Маршрут Б", L"Пустой", L"Маршрут В"}));
    // Equal bytes show that the file itself is copied and not written anew from the loaded route.
    EXPECT_EQ(ReadBytes(folder / "Маршрут В.xml"), ReadBytes(outside / "Импорт.xml"));
    EXPECT_FALSE(fs::exists(folder / "Импорт.xml"));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    // A loaded route's name under another file name is that route's file: asked, and No keeps both.
    VWaySelection namesake;
    namesake.SetName(L"Маршрут А");
    namesake.Add(Entry(L"T200", L"2", 1, 0, 2, 0));
    ASSERT_TRUE(VXMLRouteList::Save(Utf8ToWString(outside.GetPath().string()), namesake, L"Копия.xml"));
    // Kept as bytes so that even a rewrite with the same sections would show up.
    const std::string ownA = ReadBytes(folder / "Маршрут А.xml");
    EXPECT_FALSE(tree->ImportRoute(Utf8ToWString((outside / "Копия.xml").string())));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Маршрут с таким именем уже существует. Заменить на импортируемый?");
    EXPECT_EQ(ReadBytes(folder / "Маршрут А.xml"), ownA);
    EXPECT_FALSE(fs::exists(folder / "Копия.xml"));
    EXPECT_EQ(RouteNames().size(), 4u);

    // Files that do not load leave the folder and the tree as they were, an existing route too.
    const std::vector<std::wstring> files = FolderFiles();
    const std::string empty = ReadBytes(folder / "Пустой.xml");
    for (const char* name : {"Плохой.xml", "Пустой.xml"})
    {
        SCOPED_TRACE(name);
        boxes.Clear();
        const std::wstring path = Utf8ToWString((outside / name).string());
        EXPECT_FALSE(tree->ImportRoute(path));
        // One box, and it is the error: a broken file is turned down before the question about
        // replacing "Пустой" is put.
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Неправильно составлен шаблон: " + path);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(FolderFiles(), files);
        EXPECT_EQ(RouteNames().size(), 4u);
    }
    EXPECT_EQ(ReadBytes(folder / "Пустой.xml"), empty);

    // An existing file: asked; No keeps everything, Yes replaces the route named after the file.
    VWaySelection replacement;
    replacement.SetName(L"Пустой");
    replacement.Add(Entry(L"T500", L"1", 0, 0, 1, 0));
    ASSERT_TRUE(VXMLRouteList::Save(Utf8ToWString(outside.GetPath().string()), replacement, L"Пустой.xml"));
    const std::wstring again = Utf8ToWString((outside / "Пустой.xml").string());
    boxes.Clear();
    EXPECT_FALSE(tree->ImportRoute(again));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Маршрут с таким именем уже существует. Заменить на импортируемый?");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Импорт маршрута");
    EXPECT_EQ(ReadBytes(folder / "Пустой.xml"), empty);
    boxes.SetAnswer(wxYES);
    ASSERT_TRUE(tree->ImportRoute(again));
    // The replaced route goes to the end: "Пустой" was third and now follows "Маршрут В". The
    // positions are numbered anew to match.
    EXPECT_EQ(RouteNames(), (std::vector<std::wstring>{L"Маршрут А", L"Маршрут Б", L"Маршрут В", L"Пустой"}));
    EXPECT_EQ(RoutePositions(), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Entries(Stored("Пустой.xml")), std::vector<VWaySectionEntry>{Entry(L"T500", L"1", 0, 0, 1, 0)});
    EXPECT_EQ(FolderFiles(), files);
}

TEST_F(RouteTreeFilesTest, TheFolderLoadsWithoutItsBrokenFilesAndEveryRouteIsWrittenAtClose)
{
    WriteBytes(folder / "Сломанный.xml", "<route");
    // Not an XML file. It is passed over without a log record, which is why just one record is
    // expected below.
    WriteBytes(folder / "Не маршрут.txt", "x");
    VRouteTree* other = new VRouteTree(panel, wxID_ANY, Folder());
    // The log is shared by the whole process, so the test remembers where it stood and reads the
    // records added after that.
    const std::size_t firstRecord = VLog::Instance().GetRecordCount();
    other->LoadRoutesFolder();
    EXPECT_EQ(Sorted(Texts(*other, other->GetRootItem())),
              (std::vector<std::wstring>{L"Маршрут А", L"Маршрут Б", L"Пустой"}));
    const std::vector<std::wstring> logged = LogTextsFrom(firstRecord);
    const std::wstring failed = L"Не удалось загрузить маршрут " + File("Сломанный.xml");
    ASSERT_EQ(logged.size(), 1u);
    // Only the beginning is compared; what follows the file's path in the record is left open.
    EXPECT_EQ(logged[0].substr(0, failed.size()), failed);

    VScratchFolder saved;
    // The target folder is an argument, so the routes can be written somewhere other than the
    // tree's own folder.
    EXPECT_TRUE(tree->SaveAllRoutes(Utf8ToWString(saved.GetPath().string())));
    std::vector<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(saved.GetPath()))
        names.push_back(Utf8ToWString(entry.path().filename().string()));
    EXPECT_EQ(Sorted(names), (std::vector<std::wstring>{L"Маршрут А.xml", L"Маршрут Б.xml", L"Пустой.xml"}));
    EXPECT_EQ(Entries(ReadRouteFile(Utf8ToWString((saved / "Маршрут А.xml").string()))),
              Entries(tree->GetRoutes().At(0)));
    other->Destroy();

    // A folder not made yet is made, so that the first route can be written.
    VRouteTree* fresh = new VRouteTree(panel, wxID_ANY, Utf8ToWString((scratch / "new" / "routes").string()));
    fresh->LoadRoutesFolder();
    EXPECT_TRUE(fs::is_directory(scratch / "new" / "routes"));
    EXPECT_TRUE(fresh->CreateRoute(L"Первый"));
    EXPECT_TRUE(fs::is_regular_file(scratch / "new" / "routes" / "Первый.xml"));
    fresh->Destroy();
}

TEST_F(RouteTreeFilesTest, OfTwoFilesOfOneRouteTheOwnFileLoadsAndNeitherIsWrittenOverTheOther)
{
    // "Маршрут А" a second time under another file, and "Маршрут_Б" under another file while
    // "Маршрут/Б" holds its file "Маршрут_Б.xml".
    VWaySelection copy;
    copy.SetName(L"Маршрут А");
    copy.Add(Entry(L"T900", L"9", 1, 0, 2, 0));
    // The leading digit puts this file before "Маршрут А.xml" by name. A loader that kept
    // whichever came first in name order would take the wrong sections.
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), copy, L"0 Копия.xml"));
    VWaySelection slash;
    slash.SetName(L"Маршрут/Б");
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), slash, L"Маршрут_Б.xml"));
    VWaySelection underscore;
    underscore.SetName(L"Маршрут_Б");
    // This route's own file would be "Маршрут_Б.xml", which "Маршрут/Б" holds. If both were
    // loaded, saving at close would write one over the other.
    underscore.Add(Entry(L"T800", L"8", 1, 0, 2, 0));
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), underscore, L"1 Другой.xml"));
    const std::vector<std::wstring> files = FolderFiles();
    const std::string copyBytes = ReadBytes(folder / "0 Копия.xml");
    const std::string otherBytes = ReadBytes(folder / "1 Другой.xml");

    // Three starts and closes over the folder: the same routes load and no file is lost or added.
    std::map<std::wstring, std::string> firstClose;
    for (int start = 0; start < 3; ++start)
    {
        SCOPED_TRACE(start);
        VRouteTree* other = new VRouteTree(panel, wxID_ANY, Folder());
        const std::size_t firstRecord = VLog::Instance().GetRecordCount();
        other->LoadRoutesFolder();
        EXPECT_EQ(Sorted(Texts(*other, other->GetRootItem())),
                  Sorted({L"Маршрут А", L"Маршрут Б", L"Пустой", L"Маршрут/Б"}));
        const std::int64_t a = other->GetRoutes().FindRoute(L"Маршрут А");
        // Checked before the cast below, which would turn a negative "not found" into a huge
        // index.
        ASSERT_GE(a, 0);
        EXPECT_EQ(Entries(other->GetRoutes().At(static_cast<std::uint64_t>(a))),
                  (std::vector<VWaySectionEntry>{Entry(L"T100", L"1", 10, 0, 15, 0.6f),
                                                 Entry(L"T100", L"2", 30, 0, 32, 0)}));
        std::vector<std::wstring> logged = LogTextsFrom(firstRecord);
        // The records follow the order in which the folder was read, which is not defined; sorting
        // puts "Маршрут А" before "Маршрут_Б", as a space sorts before an underscore.
        std::sort(logged.begin(), logged.end());
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_EQ(logged[0], L"Маршрут \"Маршрут А\" файла " + File("0 Копия.xml") +
                                 L" не загружен: маршрут с таким именем уже загружен");
        EXPECT_EQ(logged[1], L"Маршрут \"Маршрут_Б\" файла " + File("1 Другой.xml") +
                                 L" не загружен: маршрут с таким именем уже загружен");
        EXPECT_TRUE(other->SaveAllRoutes(Folder()));
        other->Destroy();
        EXPECT_EQ(FolderFiles(), files);
        // The routes of these two files were not loaded, so closing must leave the files byte for
        // byte as they were.
        EXPECT_EQ(ReadBytes(folder / "0 Копия.xml"), copyBytes);
        EXPECT_EQ(ReadBytes(folder / "1 Другой.xml"), otherBytes);
        for (const std::wstring& file : files)
        {
            const std::string bytes = ReadBytes(folder / WStringToUtf8(file));
            if (start == 0)
                firstClose[file] = bytes;
            EXPECT_EQ(bytes, firstClose[file]) << WStringToUtf8(file);
        }
    }
}

} // namespace
