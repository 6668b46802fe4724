/*
 * Checks that the tree built over a chart layout mirrors it: the layout at the root, its areas
 * below, and the graphs of each area below that. An item's depth tells which of these levels it
 * belongs to and its index tells the place in the layout's own list, so together they lead from an
 * item back to the layout entry. The fixture owns the layout and gives the tree its address. The
 * areas and graphs appear only with Fill, which a test therefore calls before it looks for them.
 */
#include "uilib/charts/graphicstree.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/layout/chartlayout.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds an area whose graphs carry nothing but a name, which is enough to compare with the item
// texts. An empty list gives an area without graphs.
VAreaLayout Area(const std::wstring& name, std::initializer_list<const wchar_t*> graphs)
{
    VAreaLayout area;
    area.name = name;
    for (const wchar_t* graphName : graphs)
    {
        VGraphLayout graph;
        graph.name = graphName;
        area.axes.graphs.push_back(graph);
    }
    return area;
}

class GraphicsTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        layout.name = L"Профиль";
        // The layout is completed before the tree is made, because the root shows its name even
        // without Fill. The middle area has no graphs, and two areas share their name with their
        // first graph, so text alone would not tell the levels apart.
        layout.areas = {Area(L"Уровень", {L"Уровень", L"Рихтовка", L"Перекос"}), Area(L"Пустая", {}),
                        Area(L"ШК", {L"ШК"})};
        frame = new wxFrame(nullptr, wxID_ANY, L"Дерево", wxPoint(0, 0), wxSize(300, 300));
        tree = new VGraphicsTree(frame, &layout);
        frame->Show();
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // Returns the direct children only, in display order, so a position in the vector can be
    // compared with an index in the layout.
    std::vector<wxTreeItemId> Children(const wxTreeItemId& parent) const
    {
        std::vector<wxTreeItemId> items;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie))
            items.push_back(item);
        return items;
    }

    std::wstring Text(const wxTreeItemId& item) const { return tree->GetItemText(item).ToStdWstring(); }

    VChartLayout layout;
    wxWeakRef<wxFrame> frame;
    VGraphicsTree* tree = nullptr;
};

TEST_F(GraphicsTreeTest, BeforeFillOnlyTheRootShowsTheLayoutName)
{
    EXPECT_EQ(Text(tree->GetRootItem()), L"Профиль");
    EXPECT_TRUE(Children(tree->GetRootItem()).empty());
    EXPECT_EQ(tree->GetItemDepth(tree->GetRootItem()), 0);
    // The root stands for the layout itself and not for an entry of a list, so it has no index and
    // gives -1.
    EXPECT_EQ(tree->GetItemIndex(tree->GetRootItem()), -1);
}

TEST_F(GraphicsTreeTest, FillShowsAreasAndGraphsInListOrderWithTheirDepthAndIndex)
{
    // A second fill replaces the items instead of adding to them.
    tree->Fill();
    tree->Fill();
    const auto areas = Children(tree->GetRootItem());
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    for (std::size_t i = 0; i < areas.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(areas[i]), layout.areas[i].name);
        EXPECT_EQ(tree->GetItemDepth(areas[i]), 1);
        EXPECT_EQ(tree->GetItemIndex(areas[i]), static_cast<int>(i));
        const auto graphs = Children(areas[i]);
        ASSERT_EQ(graphs.size(), layout.areas[i].axes.graphs.size());
        for (std::size_t j = 0; j < graphs.size(); ++j)
        {
            SCOPED_TRACE(j);
            EXPECT_EQ(Text(graphs[j]), layout.areas[i].axes.graphs[j].name);
            EXPECT_EQ(tree->GetItemDepth(graphs[j]), 2);
            EXPECT_EQ(tree->GetItemIndex(graphs[j]), static_cast<int>(j));
            tree->SelectItem(graphs[j]);
            // Asked after each selection, since the answer depends on the selected item and not on
            // one passed in.
            EXPECT_TRUE(tree->IsGraphSelected());
        }
    }
}

TEST_F(GraphicsTreeTest, ToolItemsAreCountedApartFromGraphs)
{
    tree->Fill();
    const wxTreeItemId area = Children(tree->GetRootItem())[0];
    // A tool entry between the graphs, as a layout's axes may hold one.
    const wxTreeItemId tool = tree->InsertItem(area, 1, L"Метки", -1, -1, new VGraphicsTree::VGraphicsItemData(0, false));
    const auto items = Children(area);
    ASSERT_EQ(items.size(), 4u);
    // In display order these are graph 0, tool 0, graph 1 and graph 2. The tool at position 1 does
    // not push the later graphs up: the third item still has index 1, not 2.
    const int expected[] = {0, 0, 1, 2};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(tree->GetItemIndex(items[i]), expected[i]) << i;
    tree->SelectItem(tool);
    EXPECT_FALSE(tree->IsGraphSelected());
    // An item below a graph is outside the layout's levels.
    const wxTreeItemId deeper = tree->AppendItem(items[0], L"Глубже");
    // Root 0, area 1, graph 2, so a child of a graph is at depth 3. No list of the layout matches
    // that level, hence the index -1 below.
    EXPECT_EQ(tree->GetItemDepth(deeper), 3);
    EXPECT_EQ(tree->GetItemIndex(deeper), -1);
}

TEST_F(GraphicsTreeTest, RelabellingChangesOnlyTheSelectedItem)
{
    tree->Fill();
    const auto areas = Children(tree->GetRootItem());
    EXPECT_EQ(Text(tree->GetRootItem()), L"Профиль");
    // The middle area is chosen so that a change spilling over to either neighbour would show.
    tree->SelectItem(areas[1]);
    tree->RelabelSelected(L"Новая");
    EXPECT_EQ(Text(areas[1]), L"Новая");
    EXPECT_EQ(Text(areas[0]), L"Уровень");
    EXPECT_EQ(Text(areas[2]), L"ШК");
    EXPECT_EQ(Text(tree->GetRootItem()), L"Профиль");
}

} // namespace
