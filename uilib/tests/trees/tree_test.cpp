#include "uilib/trees/tree.h"

#include "uilib/tests/trees/treewindow.h"

#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

class TreeBaseTest : public VTreeWindowTest
{
protected:
    void SetUp() override
    {
        VTreeWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tree inside a panel inside the frame, as the programs hold it in a pane.
        panel = new wxPanel(frame);
        tree = new VTree(panel, wxID_ANY, L"Корень", wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tree, 1, wxEXPAND);
        panel->SetSizer(sizer);
        a = tree->AppendItem(tree->GetRootItem(), L"A");
        b = tree->AppendItem(a, L"B");
        x = tree->AppendItem(b, L"X");
        tree->AppendItem(b, L"X");
        y = tree->AppendItem(a, L"Y;Z");
        frame->Show();
        WaitForPainted(*tree);
    }

    wxPanel* panel = nullptr;
    VTree* tree = nullptr;
    wxTreeItemId a, b, x, y;
};

TEST_F(TreeBaseTest, DepthCountsTheStepsToTheRoot)
{
    const std::vector<std::pair<wxTreeItemId, int>> cases = {
        {tree->GetRootItem(), 0}, {a, 1}, {b, 2}, {x, 3}, {y, 2}, {wxTreeItemId(), 0}};
    for (const auto& [item, depth] : cases)
        EXPECT_EQ(GetTreeItemDepth(*tree, item), depth) << (item.IsOk() ? tree->GetItemText(item) : L"invalid");
}

TEST_F(TreeBaseTest, PathNamesTheSelectedItemUpwardsWithoutTheRoot)
{
    const std::vector<std::pair<wxTreeItemId, std::wstring>> cases = {
        {x, L"X;B;A"}, {b, L"B;A"}, {a, L"A"}, {tree->GetRootItem(), L""}};
    for (const auto& [item, path] : cases)
    {
        tree->SelectItem(item);
        EXPECT_EQ(GetTreeItemPath(*tree), path);
    }
    tree->Unselect();
    EXPECT_EQ(GetTreeItemPath(*tree), L"");

    // Followed back from the top: the first child of each text, nothing when one is missing.
    std::vector<std::pair<wxTreeItemId, int>> reloaded;
    const auto reload = [&](const wxTreeItemId& item, int depth) { reloaded.emplace_back(item, depth); };
    EXPECT_EQ(FollowTreePath(*tree, L"X;B;A", reload), x);
    EXPECT_EQ(reloaded, (std::vector<std::pair<wxTreeItemId, int>>{{tree->GetRootItem(), 0}, {a, 1}, {b, 2}}));
    EXPECT_EQ(FollowTreePath(*tree, L"", reload), tree->GetRootItem());
    EXPECT_FALSE(FollowTreePath(*tree, L"X;C;A", reload).IsOk());
    EXPECT_FALSE(FollowTreePath(*tree, L"x;B;A", reload).IsOk());
    // A text holding the separator cannot be named by a path.
    EXPECT_FALSE(FollowTreePath(*tree, L"Y;Z;A", reload).IsOk());
}

// An item without text still takes its place in the path, so that the path tells where it lies.
TEST_F(TreeBaseTest, PathKeepsTheSeparatorsOfItemsWithoutText)
{
    const wxTreeItemId root = tree->GetRootItem();
    const wxTreeItemId p = tree->AppendItem(root, L"P");
    const wxTreeItemId emptyUnderP = tree->AppendItem(p, L"");
    const wxTreeItemId emptyTop = tree->AppendItem(root, L"");
    const wxTreeItemId pUnderEmpty = tree->AppendItem(emptyTop, L"P");
    const wxTreeItemId emptyUnderEmpty = tree->AppendItem(emptyTop, L"");
    const wxTreeItemId xUnderEmptyUnderP = tree->AppendItem(emptyUnderP, L"X");
    const std::vector<std::pair<wxTreeItemId, std::wstring>> cases = {
        {emptyUnderP, L";P"}, {pUnderEmpty, L"P;"}, {emptyUnderEmpty, L";"}, {xUnderEmptyUnderP, L"X;;P"},
        // The first level alone: nothing to separate, as for the root.
        {emptyTop, L""},
    };
    for (const auto& [item, path] : cases)
    {
        SCOPED_TRACE(testing::PrintToString(path));
        tree->SelectItem(item);
        ASSERT_EQ(tree->GetSelection(), item);
        EXPECT_EQ(GetTreeItemPath(*tree), path);
    }
}

TEST_F(TreeBaseTest, WithoutARootTextTheTreeHasNoRoot)
{
    auto* bare = new VTree(panel, wxID_ANY, L"", wxTR_HAS_BUTTONS);
    EXPECT_FALSE(bare->GetRootItem().IsOk());
    EXPECT_EQ(GetTreeItemPath(*bare), L"");
    auto* dual = new VDualTree(panel, wxID_ANY, L"Все", L"Первый", L"Второй", wxTR_HAS_BUTTONS);
    EXPECT_EQ(dual->GetItemText(dual->GetRootItem()), L"Все");
    EXPECT_EQ(Texts(*dual, dual->GetRootItem()), (std::vector<std::wstring>{L"Первый", L"Второй"}));
}

// The command keys of the windows that hold a tree reach every one of them; other keys stay with
// the tree.
TEST_F(TreeBaseTest, CommandKeysReachEveryAncestorWindow)
{
    std::vector<std::wstring> reached;
    panel->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { reached.push_back(L"panel"); });
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { reached.push_back(L"frame"); });
    struct Case
    {
        const char* title;
        int key;
        int modifiers;
        bool command;
    };
    const Case cases[] = {
        {"Alt+S", 'S', wxMOD_ALT, true},  {"Alt+A", 'A', wxMOD_ALT, true},   {"Alt+D", 'D', wxMOD_ALT, true},
        {"Ctrl+R", 'R', wxMOD_CONTROL, true}, {"S", 'S', wxMOD_NONE, false}, {"Alt+R", 'R', wxMOD_ALT, false},
        {"Ctrl+S", 'S', wxMOD_CONTROL, false}, {"Alt+Down", WXK_DOWN, wxMOD_ALT, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        reached.clear();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.SetAltDown(c.modifiers & wxMOD_ALT);
        key.SetControlDown(c.modifiers & wxMOD_CONTROL);
        key.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(key);
        const std::vector<std::wstring> expected =
            c.command ? std::vector<std::wstring>{L"panel", L"frame"} : std::vector<std::wstring>{};
        EXPECT_EQ(reached, expected);
    }

    // Pressed on the keyboard with the tree focused.
    reached.clear();
    tree->SetFocus();
    WaitFor([this] { return tree->HasFocus(); }, "the tree to take the focus");
    wxUIActionSimulator keyboard;
    keyboard.Char('s', wxMOD_ALT);
    WaitFor([&] { return reached.size() >= 2; }, "Alt+S to reach the windows");
    EXPECT_EQ(reached, (std::vector<std::wstring>{L"panel", L"frame"}));
    reached.clear();
    keyboard.Char('s');
    // The keys come in the order pressed: once Alt+S pressed after it has arrived, S has been
    // handled, and it reached no window if only Alt+S did.
    keyboard.Char('s', wxMOD_ALT);
    WaitFor([&] { return reached.size() >= 2; }, "Alt+S after S to reach the windows");
    EXPECT_EQ(reached, (std::vector<std::wstring>{L"panel", L"frame"}));
}

TEST_F(TreeBaseTest, ResizingKeepsTheFocusedItemInView)
{
    std::vector<wxTreeItemId> items;
    for (int i = 0; i < 60; ++i)
        items.push_back(tree->AppendItem(tree->GetRootItem(), L"Пункт " + std::to_wstring(i)));
    tree->ExpandAll();
    tree->SetFocusedItem(items[50]);
    // The scroll range is set once the tree has laid out its items; only then can it scroll.
    FlushWindows();
    tree->ScrollTo(tree->GetRootItem());
    WaitFor([&] { return !tree->IsVisible(items[50]); }, "the tree to scroll to its top");
    ASSERT_FALSE(tree->IsVisible(items[50]));
    frame->SetSize(frame->GetSize() + wxSize(0, -40));
    WaitFor([&] { return tree->IsVisible(items[50]); }, "the focused item to come into view");
    EXPECT_TRUE(tree->IsVisible(items[50]));
}

} // namespace
