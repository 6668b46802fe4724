/*
 * Runs a real tree control inside a shown frame, over layout files put in a program folder and a
 * user folder, and compares what the tree lists with what those files say. A test prepares its
 * files first, then calls Open, whose new control has the layouts listed by the time Open returns.
 * Shown, Groups and Names read the items back into plain values, so one comparison covers text,
 * icon, nesting and order. Where the log matters, a VLogLines object is made before the listing it
 * observes. Selection is checked through free functions taking the tree, and the icons through a
 * grabbed picture.
 */
#include "uilib/charts/graphtreectrl.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/tests/charts/layoutfolders.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// An item of the tree as the test reads it: its text, image and the texts of its children.
struct VShownItem
{
    std::wstring text;
    // wxWidgets reports -1 for an item without an image, so the default stands for "no icon".
    int image = -1;
    std::vector<VShownItem> children;
    // The defaulted comparison goes down through children, so two items are equal when their whole
    // subtrees match, in the same order.
    bool operator==(const VShownItem&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it to print both trees when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const VShownItem& item);

// Holds the frame, the current tree and the folders of one test. The tree is a child window of the
// frame and is freed with it; the helpers that read items dereference it, so Open has to come
// first.
class GraphTreeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        boxes = std::make_unique<VMessageBoxRecorder>();
        frame = new wxFrame(nullptr, wxID_ANY, L"Графики", wxPoint(0, 0), wxSize(300, 320));
        frame->Show();
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp was left early, so the frame may still be null
        // here. Destroying a frame merely queues its deletion for the event loop, hence the flush
        // afterwards.
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    VGraphTreeCtrl& Open(const std::wstring& word) { return Open(word, folders.Get()); }
    // Replaces the current tree with one built for the given word and folders. A reference
    // returned by an earlier call is dangling afterwards.
    VGraphTreeCtrl& Open(const std::wstring& word, const VProgramFolders& from)
    {
        // Destroy deletes a child window at once, unlike a frame, so the old tree is gone before
        // its successor is created.
        if (tree)
            tree->Destroy();
        tree = new VGraphTreeCtrl(frame, word, from);
        // The frame is already on screen when the tree is added, so the tree is sized by hand; the
        // tests that click or grab pixels need rows with a real extent.
        tree->SetSize(frame->GetClientSize());
        return *tree;
    }

    // Copies the item and, by recursion, everything below it. Collapsed branches are read too, so
    // a test need not expand the tree first.
    VShownItem Shown(const wxTreeItemId& item) const
    {
        VShownItem shown{tree->GetItemText(item).ToStdWstring(), tree->GetItemImage(item), {}};
        // The cookie carries the position of one walk over siblings. Each recursion level has its
        // own, so reading grandchildren does not disturb the walk above.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            shown.children.push_back(Shown(child));
        return shown;
    }
    // The groups with their layouts.
    std::vector<VShownItem> Groups() const { return Shown(tree->GetRootItem()).children; }
    // The layout names in tree order, whatever their groups.
    std::vector<std::wstring> Names() const
    {
        // Duplicates stay in the list, which lets a test see two layouts of one name.
        std::vector<std::wstring> names;
        for (const VShownItem& group : Groups())
            for (const VShownItem& layout : group.children)
                names.push_back(layout.text);
        return names;
    }
    // Finds the group at a zero-based position by stepping from the first one: i = 1 takes a
    // single step. Past the last group the result is an item whose IsOk is false.
    wxTreeItemId GroupItem(std::size_t i) const
    {
        wxTreeItemIdValue cookie;
        wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
        for (; i > 0 && item.IsOk(); --i)
            item = tree->GetNextChild(tree->GetRootItem(), cookie);
        return item;
    }

    VLayoutFolders folders;
    std::unique_ptr<VMessageBoxRecorder> boxes;
    // The weak reference turns null by itself if the frame is deleted, which keeps the check in
    // TearDown valid.
    wxWeakRef<wxFrame> frame;
    // Not owned here: the frame deletes it. Null until the first Open.
    VGraphTreeCtrl* tree = nullptr;
};

// Writes an item as text and image followed by its children in the same form, so a group A with a
// layout B, both without icons, gives {A -1 {B -1}}. The text is converted because a narrow stream
// cannot take a wide string.
std::ostream& operator<<(std::ostream& out, const VShownItem& item)
{
    out << "{" << WStringToUtf8(item.text) << " " << item.image;
    for (const VShownItem& child : item.children)
        out << " " << child;
    return out << "}";
}

TEST_F(GraphTreeCtrlTest, ALayoutIsListedInTheTreesOfTheWordsItsFilterHolds)
{
    const auto program = folders.ProgramFolder();
    VLayoutFolders::Write(program / "both.xml", L"Оба", L"", L"main; station");
    // Mixes a comma separator with blanks around a word, where the file before uses a semicolon.
    // It must be found under both "station" and "extra", so the blanks cannot count as part of the
    // word.
    VLayoutFolders::Write(program / "comma.xml", L"Запятая", L"", L" station ,extra");
    // An empty filter does not mean "everywhere": this layout is expected under the empty word and
    // under none of the others.
    VLayoutFolders::Write(program / "empty.xml", L"Пустой", L"", L"");
    VLayoutFolders::Write(program / "main.xml", L"Главный", L"", L"main");
    // Contains both "main" and "station" as substrings yet is expected in no case below, which
    // shows that whole words are compared.
    VLayoutFolders::Write(program / "word.xml", L"Слово", L"", L"mainstation");
    struct Case
    {
        const wchar_t* word;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"station", {L"Запятая", L"Оба"}},
        {L"main", {L"Главный", L"Оба"}},
        {L"extra", {L"Запятая"}},
        // Words are compared case for case.
        {L"Station", {}},
        {L"", {L"Пустой"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "word \"" << c.word << "\"");
        // The files stay the same through the loop; each pass builds a new tree with another word.
        Open(c.word);
        EXPECT_EQ(Names(), c.names);
    }
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(GraphTreeCtrlTest, GroupsGatherTheLayoutsOfBothFoldersWithTheirFoldersIcons)
{
    VLayoutFolders::Write(folders.ProgramFolder() / "a.xml", L"Профиль", L"Основные");
    // Neither a subfolder nor a leading dot in the file name may hide a layout.
    VLayoutFolders::Write(folders.ProgramFolder() / "sub" / ".hidden.xml", L"Скрытый", L"Основные");
    VLayoutFolders::Write(folders.UserFolder() / "b.xml", L"Мой профиль", L"Основные");
    VLayoutFolders::Write(folders.UserFolder() / "c.xml", L"Без группы");
    // Has no .xml extension, so it must leave no trace in the tree.
    VLayoutFolders::WriteBytes(folders.UserFolder() / "notes.txt", "не график");
    Open(L"main");
    // User and program layouts are mixed within a group and sorted by name, not by folder. A
    // layout written without a group lands in the group "Прочие".
    const std::vector<VShownItem> expected = {
        {L"Основные", GROUP_IMAGE, {{L"Мой профиль", USER_LAYOUT_IMAGE, {}}, {L"Профиль", PROGRAM_LAYOUT_IMAGE, {}},
                                    {L"Скрытый", PROGRAM_LAYOUT_IMAGE, {}}}},
        {L"Прочие", GROUP_IMAGE, {{L"Без группы", USER_LAYOUT_IMAGE, {}}}},
    };
    EXPECT_EQ(Groups(), expected);
    // The root's text is set although the root itself is hidden.
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), L"Графики");
    EXPECT_TRUE(tree->HasFlag(wxTR_HIDE_ROOT));
    // The selected state has an image of its own in wxWidgets; it must match the normal one so
    // that the icon does not change with selection.
    EXPECT_EQ(tree->GetItemImage(GroupItem(0), wxTreeItemIcon_Selected), GROUP_IMAGE);

    // Each layout item holds its loaded layout and its file.
    tree->SelectGraph(L"Основные", L"Мой профиль");
    // Stops the test here if nothing was selected, since the lines below dereference the drawing.
    ASSERT_TRUE(HasSelectedGraph(*tree));
    const auto drawing = GetSelectedGraph(*tree);
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->GetName(), L"Мой профиль");
    EXPECT_EQ(drawing->GetLayout().areas.size(), 1u);
    EXPECT_EQ(GetSelectedGraphPath(*tree), FromFsPath(folders.UserFolder() / "b.xml"));
}

TEST_F(GraphTreeCtrlTest, TwoLayoutsOfOneNameAreBothListedAndTheSecondIsLogged)
{
    VLayoutFolders::Write(folders.ProgramFolder() / "a.xml", L"Профиль");
    // Write returns the path of the file, which the expected log line quotes. It is b.xml that
    // gets reported, so a.xml counts as the first holder of the name.
    const std::wstring second = VLayoutFolders::Write(folders.ProgramFolder() / "b.xml", L"Профиль");
    VLayoutFolders::Write(folders.ProgramFolder() / "c.xml", L"Другой");
    // Has to exist before Open, because the duplicate is logged while the tree is being filled.
    const VLogLines log;
    Open(L"main");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Другой", L"Профиль", L"Профиль"}));
    EXPECT_EQ(log.Get(), (std::vector<std::wstring>{L"Дублируются названия графиков: Профиль (" + second + L")"}));
}

// The user's layout of a shipped layout's name is the one listed, in its own group; the shipped
// one is left out without an error.
TEST_F(GraphTreeCtrlTest, AUsersLayoutReplacesTheShippedOneOfItsName)
{
    VLayoutFolders::Write(folders.ProgramFolder() / "a.xml", L"Профиль", L"Основные");
    VLayoutFolders::Write(folders.ProgramFolder() / "b.xml", L"План", L"Основные");
    // Lies in a subfolder and names another group, so neither the relative path nor the group has
    // to agree for the replacement; the layout's name does.
    const std::wstring mine = VLayoutFolders::Write(folders.UserFolder() / "sub" / "a.xml", L"Профиль", L"Мои");
    const VLogLines log;
    Open(L"main");
    const std::vector<VShownItem> expected = {
        {L"Мои", GROUP_IMAGE, {{L"Профиль", USER_LAYOUT_IMAGE, {}}}},
        {L"Основные", GROUP_IMAGE, {{L"План", PROGRAM_LAYOUT_IMAGE, {}}}},
    };
    EXPECT_EQ(Groups(), expected);
    // The streamed part is evaluated just on failure, when the log has at least one line, so
    // front() is never called on an empty list.
    EXPECT_TRUE(log.Get().empty()) << WStringToUtf8(log.Get().front());
    tree->SelectGraph(L"Мои", L"Профиль");
    EXPECT_EQ(GetSelectedGraphPath(*tree), mine);
}

// In a fresh home the tree lists the layouts the programs ship, each under its group for the
// kinds of trip it is drawn for: the curve marking for main-way and station-way trips alike.
TEST_F(GraphTreeCtrlTest, TheShippedLayoutsAreListedForTheirKinds)
{
    // The user side points at a folder this test does not create, and the program side at the
    // source tree's own share folder, so the result depends on the layouts kept there.
    const VProgramFolders shipped(VFileName(FromFsPath(folders.Scratch() / "fresh")),
                                  VFileName(Utf8ToWString(SLEDIX_SOURCE_DIR) + L"/share/admin"));
    // Shared by both expectations below, since this layout has to look the same for either word.
    const VShownItem marking = {L"Обработка файла", GROUP_IMAGE, {{L"Разметка кривых", PROGRAM_LAYOUT_IMAGE, {}}}};
    const VLogLines log;
    Open(L"main", shipped);
    EXPECT_EQ(Groups(), (std::vector<VShownItem>{
                            {L"Геометрия", GROUP_IMAGE, {{L"Геометрия рельсовой колеи", PROGRAM_LAYOUT_IMAGE, {}}}},
                            marking,
                        }));
    // The log is still the one made before the first Open, so the final check covers both
    // listings.
    Open(L"station", shipped);
    EXPECT_EQ(Groups(), std::vector<VShownItem>{marking});
    EXPECT_TRUE(log.Get().empty()) << WStringToUtf8(log.Get().front());
}

TEST_F(GraphTreeCtrlTest, ItemsAreOrderedByCodeUnits)
{
    // Deliberately out of order, and the file numbers follow this order, so neither writing order
    // nor file name can produce the expected result.
    const wchar_t* const names[] = {L"График 2", L"b", L"Я", L"График 10", L"B", L"a", L"Ё", L"а"};
    int file = 0;
    for (const wchar_t* name : names)
        VLayoutFolders::Write(folders.UserFolder() / (std::to_string(++file) + ".xml"), name, L"Группа");
    // Differs from "Группа" in the case of its first letter alone, and has to form a separate
    // group.
    VLayoutFolders::Write(folders.UserFolder() / "z1.xml", L"z", L"группа");
    VLayoutFolders::Write(folders.UserFolder() / "z2.xml", L"z", L"Zeta");
    Open(L"main");
    // Latin capitals, Latin small letters, then Cyrillic: Ё (U+0401) before А..Я before а..я;
    // digits compared as characters, so 10 before 2.
    std::vector<std::wstring> groups;
    for (const VShownItem& group : Groups())
        groups.push_back(group.text);
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Zeta", L"Группа", L"группа"}));
    const std::vector<VShownItem> shown = Groups();
    // Guards the index below: shown[1] is "Группа", between "Zeta" and "группа".
    ASSERT_EQ(shown.size(), 3u);
    std::vector<std::wstring> layouts;
    for (const VShownItem& layout : shown[1].children)
        layouts.push_back(layout.text);
    EXPECT_EQ(layouts, (std::vector<std::wstring>{L"B", L"a", L"b", L"Ё", L"График 10", L"График 2", L"Я", L"а"}));
}

TEST_F(GraphTreeCtrlTest, OnlyLayoutsCanBeSelected)
{
    VLayoutFolders::Write(folders.UserFolder() / "a.xml", L"Профиль", L"Основные");
    VLayoutFolders::Write(folders.UserFolder() / "b.xml", L"Уровень", L"Основные");
    Open(L"main");
    // The group and its layouts must be unfolded and painted before item rectangles can be asked
    // for and clicked.
    tree->ExpandAll();
    WaitForPainted(*tree);
    EXPECT_FALSE(HasSelectedGraph(*tree));
    EXPECT_EQ(GetSelectedGraph(*tree), nullptr);

    // A click on the group, as a user makes it, leaves the selection.
    wxRect rect;
    // The last argument asks for the rectangle of the text alone, so its centre is on the label
    // and not on the icon or the fold button.
    ASSERT_TRUE(tree->GetBoundingRect(GroupItem(0), rect, true));
    wxUIActionSimulator mouse;
    // The rectangle is in client coordinates, while the simulated mouse works in screen
    // coordinates.
    const wxPoint group = tree->ClientToScreen(rect.GetLeftTop() + wxPoint(rect.width / 2, rect.height / 2));
    MovePointerTo(group);
    mouse.MouseClick();
    FlushWindows();
    // Read after the click has been handled, so the wait further down cannot start counting too
    // early.
    const wxLongLong clicked = wxGetLocalTimeMillis();
    // An invalid selection is accepted as well as one elsewhere; the point is that the group did
    // not take it.
    EXPECT_FALSE(tree->GetSelection().IsOk() && tree->GetSelection() == GroupItem(0));
    EXPECT_FALSE(HasSelectedGraph(*tree));
    // The refusal must also hold for a selection made from code, not just for the mouse.
    tree->SelectItem(GroupItem(0));
    EXPECT_FALSE(HasSelectedGraph(*tree));

    // Names and groups must match exactly.
    tree->SelectGraph(L"основные", L"Уровень");
    tree->SelectGraph(L"Основные", L"уровень");
    EXPECT_FALSE(HasSelectedGraph(*tree));
    tree->SelectGraph(L"Основные", L"Уровень");
    ASSERT_TRUE(HasSelectedGraph(*tree));
    EXPECT_EQ(GetSelectedGraph(*tree)->GetName(), L"Уровень");
    // SelectGraph must leave the chosen row where the user can see it.
    EXPECT_TRUE(tree->IsVisible(tree->GetSelection()));

    // Clicking the group again keeps the layout selected (late enough not to be a double click,
    // which folds the group): the toolkit's double-click time twice over since the first click.
    const int doubleClick = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 500);
    WaitFor([&] { return wxGetLocalTimeMillis() - clicked > 2 * doubleClick; }, "the double-click time to pass");
    MovePointerTo(group);
    mouse.MouseClick();
    FlushWindows();
    ASSERT_TRUE(HasSelectedGraph(*tree));
    EXPECT_EQ(GetSelectedGraph(*tree)->GetName(), L"Уровень");
}

TEST_F(GraphTreeCtrlTest, ABrokenLayoutInEitherFolderIsLoggedAndTheOthersAreListed)
{
    VLayoutFolders::Write(folders.ProgramFolder() / "a.xml", L"Профиль");
    // The tag is never closed, so this file fails as XML; the next one is well formed but has a
    // margin that is not a number.
    VLayoutFolders::WriteBytes(folders.ProgramFolder() / "broken.xml", "<graphics name=\"Сломанный\"");
    VLayoutFolders::WriteBytes(folders.ProgramFolder() / "value.xml", "<graphics name=\"Поле\" left_margin=\"x\"/>");
    VLayoutFolders::Write(folders.ProgramFolder() / "z.xml", L"Уровень");
    // An empty file is a third kind of failure, and shares its file name with the broken one in
    // the program folder.
    VLayoutFolders::WriteBytes(folders.UserFolder() / "broken.xml", "");
    VLayoutFolders::Write(folders.UserFolder() / "mine.xml", L"Мой");
    const VLogLines log;
    Open(L"main");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Мой", L"Профиль", L"Уровень"}));
    // One line per bad file: a failure must neither end the listing nor be reported twice.
    EXPECT_EQ(log.Get().size(), 3u);
    const std::wstring text = log.Joined();
    // Full paths are searched for because both folders hold a broken.xml, and the bare name would
    // not tell them apart.
    EXPECT_NE(text.find(FromFsPath(folders.ProgramFolder() / "broken.xml")), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"left_margin"), std::wstring::npos) << text;
    EXPECT_NE(text.find(FromFsPath(folders.UserFolder() / "broken.xml")), std::wstring::npos) << text;
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(GraphTreeCtrlTest, UpdateShowsTheFoldersAsTheyAreNow)
{
    VLayoutFolders::Write(folders.UserFolder() / "a.xml", L"Профиль");
    Open(L"main");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль"}));
    std::filesystem::remove(folders.UserFolder() / "a.xml");
    VLayoutFolders::Write(folders.UserFolder() / "b.xml", L"Уровень");
    VLayoutFolders::Write(folders.UserFolder() / "c.xml", L"Уровень 2");
    // Created after Open, so it holds what Update logs and nothing from the first listing.
    const VLogLines log;
    tree->Update();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Уровень", L"Уровень 2"}));
    // The names shown start afresh: no duplicate with the listing before.
    EXPECT_TRUE(log.Get().empty());
}

TEST_F(GraphTreeCtrlTest, TheIconsShowTheFoldersColours)
{
    VLayoutFolders::Write(folders.ProgramFolder() / "a.xml", L"Профиль", L"Основные");
    VLayoutFolders::Write(folders.UserFolder() / "b.xml", L"Мой", L"Основные");
    Open(L"main");
    tree->ExpandAll();
    // One picture serves all the counts below; the tree must not change between the grab and the
    // rectangles read later.
    const VTestPicture shown = GrabPainted(*tree);
    // Rows of the items: the group, the user's layout, the program's layout.
    const auto countColour = [&](std::uint32_t colour, int row) {
        // Counts the pixels of one colour in the band of a row: 0 is the group, 1 its first child,
        // 2 its second. "Мой" sorts before "Профиль", which puts the user's layout in row 1.
        wxRect rect;
        const std::vector<VShownItem> groups = Groups();
        wxTreeItemIdValue cookie;
        wxTreeItemId item = GroupItem(0);
        if (row > 0)
        {
            item = tree->GetFirstChild(item, cookie);
            if (row > 1)
                item = tree->GetNextChild(GroupItem(0), cookie);
        }
        EXPECT_TRUE(tree->GetBoundingRect(item, rect));
        int count = 0;
        // The rectangle supplies the vertical range and the scan runs over the full width, so an
        // icon left of the text is included. The height check keeps At inside the picture.
        for (int y = rect.y; y < rect.GetBottom() && y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                count += shown.At(x, y) == colour;
        return count;
    };
    // The colours are written as 0xRRGGBB.
    const std::uint32_t orange = 0xFFC248;
    const std::uint32_t blue = 0x003CBA;
    // The group's icon carries both colours, while a layout's icon has its folder's colour and not
    // a single pixel of the other. Presence is tested by a lower bound, absence by exactly zero.
    EXPECT_GT(countColour(orange, 0), 10);
    EXPECT_GT(countColour(blue, 0), 10);
    EXPECT_EQ(countColour(orange, 1), 0);
    EXPECT_GT(countColour(blue, 1), 20);
    EXPECT_GT(countColour(orange, 2), 20);
    EXPECT_EQ(countColour(blue, 2), 0);
}

} // namespace
