/*
 * Runs the editing commands of the layout tree and checks after them that tree and layout still
 * agree. A command takes its target from the selected item, changes the layout through the pointer
 * the tree was given, and adjusts the items to match, so the index stored in an item must stay the
 * position of its entry. Commands are reached by direct calls, by key and menu events, and once by
 * a real right click. When a test changes the layout's areas itself, it has to call Fill before it
 * uses the tree again, or the items would describe the old list. The last test mixes the commands
 * at random to find orders the others do not cover.
 */
#include "uilib/charts/graphicstree.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/layout/chartlayout.h"
#include "uilib/messages/textentry.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Position and size are whole percents of the page height, counted from the top. They are given by
// hand because the commands compute the place of new areas from them.
VAreaLayout Area(const std::wstring& name, std::uint32_t relPos, std::uint32_t relSize,
                 std::initializer_list<const wchar_t*> graphs)
{
    VAreaLayout area(name);
    area.relPos = relPos;
    area.relSize = relSize;
    for (const wchar_t* graph : graphs)
        area.axes.graphs.emplace_back(graph);
    return area;
}

// The layout tree of a small frame over a layout of three areas ending at 40 % of the page; every
// box is answered by a recorder and every number entry by the text the test sets.
class GraphicsTreeCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        boxes = std::make_unique<VMessageBoxRecorder>(wxYES);
        // Each request is recorded, so a test can also prove that nothing was asked. typed is read
        // when the entry opens; std::nullopt stands for Cancel, which is not the same as an empty
        // text.
        previousEntry = SetTextEntryFunction([this](const VTextEntry& entry) {
            entries.push_back(entry);
            return typed;
        });
        // Lets TearDown put the old function back only if it was really exchanged, as SetUp may be
        // left before this line.
        entryReplaced = true;
        layout.name = L"Профиль";
        layout.areas = {Area(L"Уровень", 0, 10, {L"Уровень", L"Рихтовка"}), Area(L"Пустая", 10, 10, {}),
                        Area(L"ШК", 20, 20, {L"ШК"})};
        frame = new wxFrame(nullptr, wxID_ANY, L"Дерево", wxPoint(0, 0), wxSize(300, 400));
        tree = new VGraphicsTree(frame, &layout);
        tree->SetSize(frame->GetClientSize());
        tree->Fill();
        frame->Show();
        // The menu tests need item rectangles and screen pictures, so SetUp waits for the tree to
        // be drawn at its final size.
        WaitForPainted(*tree);
    }

    void TearDown() override
    {
        if (entryReplaced)
            SetTextEntryFunction(previousEntry);
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    std::vector<wxTreeItemId> Children(const wxTreeItemId& parent) const
    {
        std::vector<wxTreeItemId> items;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie))
            items.push_back(item);
        return items;
    }
    wxTreeItemId Root() const { return tree->GetRootItem(); }
    // Looks the item up afresh on each call, so it stays right after a command has added or
    // removed items. at() throws for a missing area instead of handing back an invalid item.
    wxTreeItemId AreaItem(std::size_t i) const { return Children(Root()).at(i); }
    std::wstring Text(const wxTreeItemId& item) const { return tree->GetItemText(item).ToStdWstring(); }
    // The index an item's data carries, -1 without data.
    int DataIndex(const wxTreeItemId& item) const
    {
        // Area and graph items carry different data types, so the casts are tried in turn. The
        // root ends up at -1.
        if (const auto* area = dynamic_cast<const VGraphicsTree::VAreaItemData*>(tree->GetItemData(item)))
            return area->GetIndex();
        if (const auto* graph = dynamic_cast<const VGraphicsTree::VGraphicsItemData*>(tree->GetItemData(item)))
            return graph->GetIndex();
        return -1;
    }

    // Every area item carries its place under the root and shows the name of the area of that
    // place; every graph item alike among its area's graphs.
    void ExpectTreeIsLayout() const
    {
        const auto areas = Children(Root());
        ASSERT_EQ(areas.size(), layout.areas.size());
        for (std::size_t i = 0; i < areas.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "area " << i);
            // Checks the number stored in the item and, on the next line, the one the tree
            // reports, so an error in either shows up. A failed ASSERT leaves only this method; a
            // caller that must stop has to ask HasFatalFailure.
            ASSERT_EQ(DataIndex(areas[i]), static_cast<int>(i));
            EXPECT_EQ(tree->GetItemIndex(areas[i]), static_cast<int>(i));
            EXPECT_EQ(Text(areas[i]), layout.areas[i].name);
            const auto graphs = Children(areas[i]);
            ASSERT_EQ(graphs.size(), layout.areas[i].axes.graphs.size());
            for (std::size_t j = 0; j < graphs.size(); ++j)
            {
                SCOPED_TRACE(testing::Message() << "graph " << j);
                ASSERT_EQ(DataIndex(graphs[j]), static_cast<int>(j));
                EXPECT_EQ(tree->GetItemIndex(graphs[j]), static_cast<int>(j));
                EXPECT_EQ(Text(graphs[j]), layout.areas[i].axes.graphs[j].name);
            }
        }
    }

    // The context menu as a right click in the middle of the item would set it.
    std::vector<int> EnabledAt(const wxPoint& point)
    {
        // Preparing the menu also moves the selection to the item under the point, so a test can
        // check the selection straight after this call.
        EXPECT_TRUE(tree->PrepareContextMenu(point));
        std::vector<int> enabled;
        // The ids come back in this fixed order, so the expected vectors have to list them the
        // same way.
        for (const int id : {ID_ADD_AREA, ID_ADD_EMPTY_AREAS, ID_DELETE_AREA, ID_DELETE_ALL_AREAS, ID_ADD_GRAPH,
                             ID_DELETE_GRAPH})
            if (tree->GetContextMenu()->IsEnabled(id))
                enabled.push_back(id);
        return enabled;
    }
    wxPoint Middle(const wxTreeItemId& item) const
    {
        wxRect rect;
        // The true limits the rectangle to the label, so the point surely lies on the item itself.
        // There is a rectangle only for an item that is in view; callers therefore expand the
        // branch first.
        EXPECT_TRUE(tree->GetBoundingRect(item, rect, true));
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }

    static void PressKey(wxWindow& window, int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        // wxKeyEvent has no setter for the key code, so the public member is written. ProcessEvent
        // returns after the handlers have run, so the result can be checked at once.
        key.m_keyCode = code;
        key.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(key);
    }

    std::unique_ptr<VMessageBoxRecorder> boxes;
    std::optional<std::wstring> typed;
    std::vector<VTextEntry> entries;
    VTextEntryFunction previousEntry;
    bool entryReplaced = false;
    VChartLayout layout;
    wxWeakRef<wxFrame> frame;
    VGraphicsTree* tree = nullptr;
};

TEST_F(GraphicsTreeCommandsTest, EmptyAreasShareTheHeightLeftOrTheEntryIsRefused)
{
    const wchar_t* const notANumber = L"Необходимо ввести целое положительное число";
    struct Case
    {
        const char* name;
        std::optional<std::wstring> typed;
        bool result;
        std::vector<std::uint32_t> positions;
        std::uint32_t size;
        const wchar_t* message;
    };
    // The areas from SetUp end at 20 + 20 = 40, which leaves 60 percent. Three areas get 60 / 3 =
    // 20 each. Seven get 60 / 7 = 8 after cutting, so the last one starts at 40 + 6 * 8 = 88 and
    // ends at 96, and the remaining 4 percent stay free. Zero is accepted and adds nothing, while
    // 61 would give 60 / 61 = 0 percent each.
    const Case cases[] = {
        {"three", L"3", true, {40, 60, 80}, 20, nullptr},
        {"seven, cut to whole percents", L"7", true, {40, 48, 56, 64, 72, 80, 88}, 8, nullptr},
        {"with a plus sign", L"+2", true, {40, 70}, 30, nullptr},
        {"zero", L"0", true, {}, 0, nullptr},
        {"cancel", std::nullopt, false, {}, 0, nullptr},
        {"negative", L"-2", false, {}, 0, notANumber},
        {"a fraction", L"2.5", false, {}, 0, notANumber},
        {"empty", L"", false, {}, 0, notANumber},
        {"letters", L"abc", false, {}, 0, notANumber},
        {"beyond an int", L"99999999999", false, {}, 0, notANumber},
        {"with blanks", L" 3", false, {}, 0, notANumber},
        // More areas than whole percents left would be of no height (and a count in the billions
        // would exhaust the memory).
        {"more than the percents left", L"61", false, {}, 0, L"Недостаточно места для добавления областей"},
        {"in the billions", L"2000000000", false, {}, 0, L"Недостаточно места для добавления областей"},
    };
    // Each case starts from this copy. It is assigned back into the same layout object, because
    // the tree holds that object's address.
    const VChartLayout original = layout;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        layout = original;
        tree->Fill();
        tree->SelectItem(Root());
        boxes->Clear();
        entries.clear();
        typed = c.typed;
        EXPECT_EQ(tree->AddEmptyAreas(), c.result);

        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, L"Введите количество пустых областей");
        EXPECT_EQ(entries[0].caption, L"Стандартные области");
        EXPECT_EQ(entries[0].value, L"0");
        if (c.message)
        {
            ASSERT_EQ(boxes->GetBoxes().size(), 1u);
            EXPECT_EQ(boxes->GetBoxes()[0].text, c.message);
            EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
            EXPECT_EQ(boxes->GetBoxes()[0].style, wxOK | wxICON_ERROR);
        }
        else
            EXPECT_TRUE(boxes->GetBoxes().empty());

        // A refused or cancelled entry has no positions, so this also proves that the three areas
        // from SetUp are all there is.
        ASSERT_EQ(layout.areas.size(), 3 + c.positions.size());
        for (std::size_t i = 0; i < c.positions.size(); ++i)
        {
            SCOPED_TRACE(i);
            const VAreaLayout& area = layout.areas[3 + i];
            // Only the lowest of the new areas shows the horizontal scale and coordinate; the
            // others keep just the vertical scale.
            const bool last = i + 1 == c.positions.size();
            EXPECT_EQ(area.relPos, c.positions[i]);
            EXPECT_EQ(area.relSize, c.size);
            EXPECT_TRUE(area.axes.showYScale);
            EXPECT_EQ(area.axes.showXScale, last);
            EXPECT_EQ(area.axes.showXCoord, last);
        }
        ExpectTreeIsLayout();
    }
}

TEST_F(GraphicsTreeCommandsTest, AFullPageOnlySaysSo)
{
    // 40 + 60 = 100, so no percent is left below this area.
    layout.areas.push_back(Area(L"Низ", 40, 60, {}));
    tree->Fill();
    tree->SelectItem(Root());
    typed = L"3";
    EXPECT_FALSE(tree->AddEmptyAreas());
    // The lack of room is found before the number is asked for, so the text in typed is never
    // used.
    EXPECT_TRUE(entries.empty());
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].text, L"Недостаточно места для добавления областей");
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(layout.areas.size(), 4u);
}

TEST_F(GraphicsTreeCommandsTest, EmptyAreasGoBelowTheLastAreaWhateverIsSelected)
{
    tree->SelectItem(AreaItem(0));
    typed = L"2";
    EXPECT_TRUE(tree->AddEmptyAreas());
    ASSERT_EQ(layout.areas.size(), 5u);
    EXPECT_EQ(layout.areas[1].name, L"Пустая");
    // 60 percent for two areas gives 30 each, starting at 40 and 70. They stand at the end of the
    // list although the first area is selected.
    EXPECT_EQ(layout.areas[3].relPos, 40u);
    EXPECT_EQ(layout.areas[4].relPos, 70u);
    ExpectTreeIsLayout();
}

TEST_F(GraphicsTreeCommandsTest, AnAreaGoesAfterTheSelectedOneAndTheLaterOnesAreRenumbered)
{
    // The item is kept to show that the same one is still selected afterwards and was not replaced
    // by a new item.
    const wxTreeItemId first = AreaItem(0);
    tree->SelectItem(first);
    tree->AddArea();
    EXPECT_EQ(tree->GetSelection(), first);
    ASSERT_EQ(layout.areas.size(), 4u);
    EXPECT_EQ(layout.areas[1].name, L"Область");
    EXPECT_EQ(layout.areas[1].axes.name, L"Область");
    EXPECT_EQ(layout.areas[1].relPos, 10u);
    // The new area starts where the selected one ends, 0 + 10 = 10, and takes the full height of
    // 100 without regard to the areas after it. Those keep their positions 10 and 20 and only move
    // up one place in the list.
    EXPECT_EQ(layout.areas[1].relSize, 100u);
    EXPECT_EQ(layout.areas[2].relPos, 10u);
    EXPECT_EQ(layout.areas[3].relPos, 20u);
    ExpectTreeIsLayout();

    // With the root selected the area goes to the end, below the last one, whole height.
    tree->SelectItem(Root());
    tree->AddArea();
    ASSERT_EQ(layout.areas.size(), 5u);
    // 40 is the end of the last area in the list, 20 + 20. The area added above reaches down to
    // 110 but stands second, so it does not count here.
    EXPECT_EQ(layout.areas[4].relPos, 40u);
    EXPECT_EQ(layout.areas[4].relSize, 100u);
    ExpectTreeIsLayout();
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(GraphicsTreeCommandsTest, AGraphGoesToTheEndOfItsArea)
{
    const wxTreeItemId empty = AreaItem(1);
    tree->Collapse(empty);
    tree->SelectItem(empty);
    tree->AddGraph();
    // A new graph opens its area so that it can be seen, but the selection stays on the area,
    // ready for the next graph.
    EXPECT_TRUE(tree->IsExpanded(empty));
    EXPECT_EQ(tree->GetSelection(), empty);
    const wxTreeItemId second = Children(AreaItem(0))[1];
    tree->SelectItem(second);
    // With a graph selected, the new one goes to the end of the area that holds it.
    tree->AddGraph();
    ASSERT_EQ(layout.areas[0].axes.graphs.size(), 3u);
    // Comparing with a whole VGraphLayout shows that the new graph differs from a freshly made one
    // in nothing.
    EXPECT_EQ(layout.areas[0].axes.graphs[2], VGraphLayout(L"График"));
    ASSERT_EQ(layout.areas[1].axes.graphs.size(), 1u);
    EXPECT_EQ(tree->GetSelection(), second);
    ExpectTreeIsLayout();

    tree->SelectItem(Root());
    tree->AddGraph();
    ExpectTreeIsLayout();
}

TEST_F(GraphicsTreeCommandsTest, DeletionsAskAndSelectTheItemBefore)
{
    struct Case
    {
        const char* name;
        // A function and not an item id, because each Fill makes the items anew and an id taken
        // before it would be stale.
        std::function<wxTreeItemId()> item;
        int answer;
        const wchar_t* question;
        std::vector<std::wstring> areas;
        std::vector<std::wstring> firstAreaGraphs;
        // The item selected afterwards, found again in the tree.
        std::function<wxTreeItemId()> selected;
    };
    // After Yes the selection goes to the item before the deleted one on the same level, or to the
    // parent if there is none: the first area leads to the root, the first graph to its area.
    // After No it stays where it was.
    const std::vector<Case> cases = {
        {"the first area", [this] { return AreaItem(0); }, wxYES, L"Удалить область?", {L"Пустая", L"ШК"},
         {}, [this] { return Root(); }},
        {"a later area", [this] { return AreaItem(2); }, wxYES, L"Удалить область?", {L"Уровень", L"Пустая"},
         {L"Уровень", L"Рихтовка"}, [this] { return AreaItem(1); }},
        {"an area, No", [this] { return AreaItem(0); }, wxNO, L"Удалить область?", {L"Уровень", L"Пустая", L"ШК"},
         {L"Уровень", L"Рихтовка"}, [this] { return AreaItem(0); }},
        {"the first graph", [this] { return Children(AreaItem(0))[0]; }, wxYES, L"Удалить график?",
         {L"Уровень", L"Пустая", L"ШК"}, {L"Рихтовка"}, [this] { return AreaItem(0); }},
        {"a later graph", [this] { return Children(AreaItem(0))[1]; }, wxYES, L"Удалить график?",
         {L"Уровень", L"Пустая", L"ШК"}, {L"Уровень"}, [this] { return Children(AreaItem(0))[0]; }},
        {"a graph, No", [this] { return Children(AreaItem(0))[1]; }, wxNO, L"Удалить график?",
         {L"Уровень", L"Пустая", L"ШК"}, {L"Уровень", L"Рихтовка"}, [this] { return Children(AreaItem(0))[1]; }},
        {"all areas", [this] { return Root(); }, wxYES, L"Удалить все области?", {}, {}, [this] { return Root(); }},
        {"all areas, No", [this] { return Root(); }, wxNO, L"Удалить все области?", {L"Уровень", L"Пустая", L"ШК"},
         {L"Уровень", L"Рихтовка"}, [this] { return Root(); }},
    };
    const VChartLayout original = layout;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        layout = original;
        tree->Fill();
        tree->ExpandAll();
        // Chosen after Fill and ExpandAll, when the items of this case exist.
        tree->SelectItem(c.item());
        boxes->Clear();
        boxes->SetAnswer(c.answer);
        // The Delete key runs the deletion of the selected item's level; the selection holds
        // after the tree's own idle work.
        PressKey(*tree, WXK_DELETE);
        FlushWindows();
        ASSERT_EQ(boxes->GetBoxes().size(), 1u);
        EXPECT_EQ(boxes->GetBoxes()[0].text, c.question);
        EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Удаление");
        // The mask leaves only the button flags: exactly Yes and No have to be set, with no
        // Cancel, whatever icon the box has.
        EXPECT_EQ(boxes->GetBoxes()[0].style & (wxYES_NO | wxCANCEL), wxYES_NO);
        std::vector<std::wstring> names;
        for (const VAreaLayout& area : layout.areas)
            names.push_back(area.name);
        EXPECT_EQ(names, c.areas);
        // With all areas deleted there is no first area to look into.
        if (!layout.areas.empty())
        {
            std::vector<std::wstring> graphs;
            for (const VGraphLayout& graph : layout.areas[0].axes.graphs)
                graphs.push_back(graph.name);
            EXPECT_EQ(graphs, c.firstAreaGraphs);
        }
        EXPECT_EQ(tree->GetSelection(), c.selected());
        ExpectTreeIsLayout();
    }
}

TEST_F(GraphicsTreeCommandsTest, ADeletedToolEntryLeavesTheGraphs)
{
    // The tools go into the layout without a Fill, and their items are put into the tree by hand
    // below. ExpectTreeIsLayout does not fit here, as it expects nothing but graphs under an area.
    layout.areas[0].axes.tools = {VToolLayout{L"Метки 1"}, VToolLayout{L"Метки 2"}};
    const wxTreeItemId area = AreaItem(0);
    // Tool items as a layout's axes may hold them, between and after the graphs.
    tree->InsertItem(area, 1, L"Метки 1", -1, -1, new VGraphicsTree::VGraphicsItemData(0, false));
    const wxTreeItemId last =
        tree->AppendItem(area, L"Метки 2", -1, -1, new VGraphicsTree::VGraphicsItemData(1, false));
    // The children are now graph 0, tool 0, graph 1 and tool 1, so position 1 is the first tool.
    tree->SelectItem(Children(area)[1]);
    boxes->SetAnswer(wxNO);
    tree->DeleteGraph();
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].text, L"Удалить объект?");
    EXPECT_EQ(layout.areas[0].axes.tools.size(), 2u);

    boxes->SetAnswer(wxYES);
    // Works on the same item as before, since the refused deletion has left it selected.
    tree->DeleteGraph();
    ASSERT_EQ(layout.areas[0].axes.tools.size(), 1u);
    EXPECT_EQ(layout.areas[0].axes.tools[0].name, L"Метки 2");
    EXPECT_EQ(layout.areas[0].axes.graphs.size(), 2u);
    // The remaining tool item is numbered among the tools, the graphs keep theirs.
    const auto items = Children(area);
    ASSERT_EQ(items.size(), 3u);
    // The item of "Метки 2" is still the same one; only the number in its data went from 1 to 0,
    // as its tool is now the first in the list.
    EXPECT_EQ(items[2], last);
    EXPECT_EQ(DataIndex(items[2]), 0);
    EXPECT_EQ(DataIndex(items[0]), 0);
    EXPECT_EQ(DataIndex(items[1]), 1);
    EXPECT_EQ(tree->GetSelection(), items[0]);
}

TEST_F(GraphicsTreeCommandsTest, TheContextMenuOffersTheCommandsOfTheItemClicked)
{
    tree->ExpandAll();
    FlushWindows();
    EXPECT_EQ(EnabledAt(Middle(AreaItem(1))),
              (std::vector<int>{ID_ADD_AREA, ID_ADD_EMPTY_AREAS, ID_DELETE_AREA, ID_DELETE_ALL_AREAS, ID_ADD_GRAPH}));
    EXPECT_EQ(tree->GetSelection(), AreaItem(1));
    const wxTreeItemId graph = Children(AreaItem(0))[1];
    // On a graph the area commands are disabled, so that the menu does not change areas from a
    // click on a graph.
    EXPECT_EQ(EnabledAt(Middle(graph)), (std::vector<int>{ID_ADD_GRAPH, ID_DELETE_GRAPH}));
    EXPECT_EQ(tree->GetSelection(), graph);
    EXPECT_EQ(EnabledAt(Middle(Root())), (std::vector<int>{ID_ADD_AREA, ID_ADD_EMPTY_AREAS, ID_DELETE_ALL_AREAS}));
    EXPECT_EQ(tree->GetSelection(), Root());
    // Empty space below the items keeps the selection.
    tree->SelectItem(graph);
    // Five pixels above the lower edge, beyond the last item of the expanded tree. The menu there
    // is the one of the root, even though a graph stays selected.
    const wxPoint below(10, tree->GetClientSize().GetHeight() - 5);
    EXPECT_EQ(EnabledAt(below), (std::vector<int>{ID_ADD_AREA, ID_ADD_EMPTY_AREAS, ID_DELETE_ALL_AREAS}));
    EXPECT_EQ(tree->GetSelection(), graph);

    // Without areas there is nothing to delete, so "delete all" disappears from both menus. The
    // tree has to be filled again because its items still stand for the removed areas.
    layout.areas.clear();
    tree->Fill();
    EXPECT_EQ(EnabledAt(Middle(Root())), (std::vector<int>{ID_ADD_AREA, ID_ADD_EMPTY_AREAS}));
    EXPECT_EQ(EnabledAt(below), (std::vector<int>{ID_ADD_AREA, ID_ADD_EMPTY_AREAS}));
}

TEST_F(GraphicsTreeCommandsTest, ARightClickOnAGraphOffersOnlyTheGraphCommands)
{
    tree->ExpandAll();
    WaitForPainted(*tree);
    const wxTreeItemId graph = Children(AreaItem(0))[1];
    const wxPoint click = tree->ClientToScreen(Middle(graph));
    // The menu opens at the pointer, so the rectangle starts at the click and reaches right and
    // down from it.
    const wxRect menuRect(click.x, click.y, 200, 160);
    // Taken before the click, as the base against which the open menu is recognised: it counts as
    // shown once more than 1000 differences are found.
    const VTestPicture before = GrabScreen(menuRect);
    VTestPicture withMenu;
    WithMenuOpen(
        [&] {
            wxUIActionSimulator mouse;
            MovePointerTo(click);
            mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        },
        [&] { return ComparePictures(GrabScreen(menuRect), before, 0).differing > 1000; },
        [&] {
            // Grabbed before any key is sent, because Down would highlight an entry and Return
            // would close the menu.
            withMenu = GrabScreen(menuRect);
            // The keyboard passes over the greyed entries: the first one it reaches is
            // "Добавить график".
            wxUIActionSimulator keyboard;
            keyboard.Char(WXK_DOWN);
            keyboard.Char(WXK_RETURN);
        });
    EXPECT_EQ(tree->GetSelection(), graph);
    // The menu over the tree: four greyed area entries, then the two graph entries.
    EXPECT_TRUE(MatchesGolden(withMenu, UiGolden("graphicstreemenu.png"), TEXT_PICTURE));
    // The key press has run the command: the area had two graphs and now has a third at its end.
    ASSERT_EQ(layout.areas[0].axes.graphs.size(), 3u);
    EXPECT_EQ(layout.areas[0].axes.graphs[2].name, L"График");
    ExpectTreeIsLayout();
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(GraphicsTreeCommandsTest, TheMenuEntriesAndInsertRunTheirCommands)
{
    // A menu entry reaches the tree as its command event.
    tree->SelectItem(AreaItem(1));
    // The event goes straight to the tree's handler without a menu being open, which is how a
    // chosen entry arrives as well.
    wxCommandEvent addGraph(wxEVT_MENU, ID_ADD_GRAPH);
    tree->GetEventHandler()->ProcessEvent(addGraph);
    EXPECT_EQ(layout.areas[1].axes.graphs.size(), 1u);

    // Insert on a graph adds a graph to its area, on an area or the root an area.
    tree->SelectItem(Children(AreaItem(2))[0]);
    // The area had one graph. The number of areas stays at three, so Insert did not take the
    // graph's area as its target.
    PressKey(*tree, WXK_INSERT);
    EXPECT_EQ(layout.areas[2].axes.graphs.size(), 2u);
    EXPECT_EQ(layout.areas.size(), 3u);
    tree->SelectItem(AreaItem(0));
    PressKey(*tree, WXK_INSERT);
    ASSERT_EQ(layout.areas.size(), 4u);
    EXPECT_EQ(layout.areas[1].name, L"Область");
    tree->SelectItem(Root());
    PressKey(*tree, WXK_INSERT);
    EXPECT_EQ(layout.areas.size(), 5u);

    // The question is answered with the wxYES given in SetUp. ExpectTreeIsLayout then finds no
    // items under the root.
    wxCommandEvent deleteAll(wxEVT_MENU, ID_DELETE_ALL_AREAS);
    tree->GetEventHandler()->ProcessEvent(deleteAll);
    EXPECT_TRUE(layout.areas.empty());
    ExpectTreeIsLayout();
}

TEST_F(GraphicsTreeCommandsTest, AnySequenceOfCommandsKeepsTheTreeIndexesTheLayoutPositions)
{
    // A fixed seed makes a failing step come up again on the next run with the same standard
    // library.
    std::mt19937 random(20261228);
    int named = 0;
    // New entries get names of their own, so that the check sees which entry an item stands for.
    const auto nameNewEntries = [&] {
        // If the numbers of areas differ, AreaItem could throw. Returning here leaves it to
        // ExpectTreeIsLayout to report the difference.
        if (Children(Root()).size() != layout.areas.size())
            return;
        for (std::size_t i = 0; i < layout.areas.size(); ++i)
        {
            const wxTreeItemId areaItem = AreaItem(i);
            if (layout.areas[i].name == L"Область")
            {
                // The name is changed in the layout and in the item together, since they are
                // compared right afterwards. Areas and graphs share one counter, giving names such
                // as A1, G2, A3, so no two renamed entries are alike.
                layout.areas[i].name = L"A" + std::to_wstring(++named);
                tree->SetItemText(areaItem, layout.areas[i].name);
            }
            const auto graphItems = Children(areaItem);
            auto& graphs = layout.areas[i].axes.graphs;
            // The second bound stops at a missing item, so a tree with too few graphs is reported
            // by the check and does not read past the vector.
            for (std::size_t j = 0; j < graphs.size() && j < graphItems.size(); ++j)
                if (graphs[j].name == L"График")
                {
                    graphs[j].name = L"G" + std::to_wstring(++named);
                    tree->SetItemText(graphItems[j], graphs[j].name);
                }
        }
    };
    for (int step = 0; step < 400; ++step)
    {
        SCOPED_TRACE(step);
        // Select any item of the tree, the root included.
        std::vector<wxTreeItemId> items{Root()};
        for (const wxTreeItemId& area : Children(Root()))
        {
            items.push_back(area);
            for (const wxTreeItemId& graph : Children(area))
                items.push_back(graph);
        }
        // The selection is random too, so commands also meet items they are not meant for, such as
        // a graph deletion while the root is selected.
        tree->SelectItem(items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)]);
        boxes->SetAnswer(random() % 4 == 0 ? wxNO : wxYES);
        // Gives 0 to 3 empty areas. The answer set above is No in about one of four steps.
        typed = std::to_wstring(random() % 4);
        // Additions get more of the twelve numbers than deletions, seven against three, so the
        // tree grows large enough for renumbering to matter.
        switch (random() % 12)
        {
        case 0:
        case 1:
        case 2:
            tree->AddArea();
            break;
        case 3:
            // Shrink the areas now and then, so that empty areas find room.
            for (VAreaLayout& area : layout.areas)
                area.relSize = area.relPos = 0;
            // AddArea makes areas of 100 percent, so the page is soon full and this command would
            // nearly always be refused. With sizes and positions at zero, the last area ends at 0
            // and the whole page is free.
            tree->AddEmptyAreas();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            tree->AddGraph();
            break;
        case 8:
        case 9:
            tree->DeleteArea();
            break;
        case 10:
            tree->DeleteGraph();
            break;
        default:
            // One of twelve times one of five is one step in sixty. More often would keep the tree
            // too small.
            if (random() % 5 == 0)
                tree->DeleteAllAreas();
            break;
        }
        nameNewEntries();
        ExpectTreeIsLayout();
        // An ASSERT in the helper has ended only the helper. Without this the remaining steps
        // would run on a broken tree and bury the first failure under others.
        if (HasFatalFailure())
            return;
    }
    // Guards against a run that checks next to nothing, for instance if additions silently stopped
    // working and tree and layout agreed because both stayed the same.
    EXPECT_GT(named, 50);
}

} // namespace
