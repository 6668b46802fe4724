/*
 * Shows a chart layout as a tree and edits both together: the root stands for the layout, depth 1
 * for its areas and depth 2 for the entries of an area. Menu commands and the Insert and Delete
 * keys lead to the same add and delete methods, which act on the selected item. Items carry their
 * index in the layout as item data, and the methods find the layout element through it. After an
 * insertion in the middle or a single deletion the items are therefore renumbered, or later edits
 * would hit the wrong element.
 */
#include "uilib/charts/graphicstree.h"

#include "baselib/text/strlib.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/layout/layoutedits.h"
#include "uilib/messages/messagebox.h"
#include "uilib/messages/textentry.h"

#include <wx/menu.h>
#include <wx/wupdlock.h>

// The commands come from the context menu, which is popped up on this window and so sends its
// events here.
wxBEGIN_EVENT_TABLE(VGraphicsTree, wxTreeCtrl)
    EVT_MENU(ID_ADD_AREA, VGraphicsTree::OnCommand)
    EVT_MENU(ID_ADD_EMPTY_AREAS, VGraphicsTree::OnCommand)
    EVT_MENU(ID_DELETE_AREA, VGraphicsTree::OnCommand)
    EVT_MENU(ID_DELETE_ALL_AREAS, VGraphicsTree::OnCommand)
    EVT_MENU(ID_ADD_GRAPH, VGraphicsTree::OnCommand)
    EVT_MENU(ID_DELETE_GRAPH, VGraphicsTree::OnCommand)
    EVT_RIGHT_DOWN(VGraphicsTree::OnRightDown)
    EVT_KEY_DOWN(VGraphicsTree::OnKeyDown)
wxEND_EVENT_TABLE()

namespace {

const wchar_t* const ERROR_CAPTION = L"Ошибка";

} // namespace

// The layout must not be null and is not copied: the tree edits the caller's object, which has to
// outlive it. The root takes its label here, and Fill does not renew it.
VGraphicsTree::VGraphicsTree(wxWindow* parent, VChartLayout* layout, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT),
      contextMenu(std::make_unique<wxMenu>()),
      layout(layout)
{
    root = AddRoot(layout->name);
    contextMenu->Append(ID_ADD_AREA, L"Добавить область", wxEmptyString);
    contextMenu->Append(ID_ADD_EMPTY_AREAS, L"Добавить пустые области", wxEmptyString);
    contextMenu->Append(ID_DELETE_AREA, L"Удалить область", wxEmptyString);
    contextMenu->Append(ID_DELETE_ALL_AREAS, L"Удалить все области", wxEmptyString);
    contextMenu->AppendSeparator();
    contextMenu->Append(ID_ADD_GRAPH, L"Добавить график", wxEmptyString);
    contextMenu->Append(ID_DELETE_GRAPH, L"Удалить график", wxEmptyString);
}

// The menu is popped up and never attached to a menu bar, so the unique_ptr stays its owner.
VGraphicsTree::~VGraphicsTree() = default;

// Rebuilds the items below the root from the layout, with the vector positions as indices. It adds
// the graphs of an area, not entries of the other kind.
void VGraphicsTree::Fill()
{
    // Holds back repainting until the method returns, so the tree does not flicker while it is
    // refilled.
    const wxWindowUpdateLocker frozen(this);
    DeleteChildren(root);
    for (std::size_t i = 0; i < layout->areas.size(); ++i)
    {
        const VAreaLayout& area = layout->areas[i];
        const wxTreeItemId areaItem = AppendItem(root, area.name, -1, -1, new VAreaItemData(static_cast<int>(i)));
        for (std::size_t j = 0; j < area.axes.graphs.size(); ++j)
            AppendItem(areaItem, area.axes.graphs[j].name, -1, -1, new VGraphicsItemData(static_cast<int>(j), true));
    }
    Expand(root);
}

// Counts the ancestors: 0 for the root, 1 for an area, 2 for an entry of an area.
int VGraphicsTree::GetItemDepth(const wxTreeItemId& item) const
{
    int depth = 0;
    for (wxTreeItemId parent = GetItemParent(item); parent.IsOk(); parent = GetItemParent(parent))
        ++depth;
    return depth;
}

// Works out the index from the item's place among its siblings, not from the stored data. Graphs
// and other entries are counted apart: in an area with graph, object, graph, the last graph has
// index 1 and the object index 0. Items that are neither areas nor entries give -1.
int VGraphicsTree::GetItemIndex(const wxTreeItemId& item) const
{
    const int depth = GetItemDepth(item);
    if (depth != 1 && depth != 2)
        return -1;
    const auto* data = dynamic_cast<const VGraphicsItemData*>(GetItemData(item));
    const bool graph = data && data->IsGraph();
    int index = 0;
    for (wxTreeItemId sibling = GetPrevSibling(item); sibling.IsOk(); sibling = GetPrevSibling(sibling))
    {
        if (depth == 1)
            ++index;
        else if (const auto* other = dynamic_cast<const VGraphicsItemData*>(GetItemData(sibling));
                 other && other->IsGraph() == graph)
            ++index;
    }
    return index;
}

// False without a selection, and false for an item whose data is missing or marks another kind of
// entry.
bool VGraphicsTree::IsGraphSelected() const
{
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk())
        return false;
    const auto* data = dynamic_cast<const VGraphicsItemData*>(GetItemData(selected));
    return data && data->IsGraph();
}

// Changes the label in the tree alone; the name in the layout is left to the caller.
void VGraphicsTree::RelabelSelected(const std::wstring& text)
{
    const wxTreeItemId selected = GetSelection();
    if (selected.IsOk())
        SetItemText(selected, text);
}

// The stored index, or -1 for an item without area data. Callers test for -1 before converting to
// size_t, where it would become a huge index.
int VGraphicsTree::GetAreaIndex(const wxTreeItemId& areaItem) const
{
    const auto* data = dynamic_cast<const VAreaItemData*>(GetItemData(areaItem));
    return data ? data->GetIndex() : -1;
}

// Makes the stored indices equal the positions again. With areas 0, 1, 2 and the middle one
// deleted, the items hold 0 and 2; the second is at position 1, so its 2 is replaced by 1.
void VGraphicsTree::RenumberAreas()
{
    wxTreeItemIdValue cookie;
    int position = 0;
    for (wxTreeItemId item = GetFirstChild(root, cookie); item.IsOk(); item = GetNextChild(root, cookie), ++position)
        if (GetAreaIndex(item) != position)
            SetItemData(item, new VAreaItemData(position));
}

// Renumbers one kind of entry within an area. The position advances only on entries of that kind,
// the same separate count that GetItemIndex uses.
void VGraphicsTree::RenumberEntries(const wxTreeItemId& areaItem, bool graph)
{
    wxTreeItemIdValue cookie;
    int position = 0;
    for (wxTreeItemId item = GetFirstChild(areaItem, cookie); item.IsOk(); item = GetNextChild(areaItem, cookie))
    {
        const auto* data = dynamic_cast<const VGraphicsItemData*>(GetItemData(item));
        if (!data || data->IsGraph() != graph)
            continue;
        if (data->GetIndex() != position)
            SetItemData(item, new VGraphicsItemData(position, graph));
        ++position;
    }
}

// With an area selected the new one goes right after it, otherwise at the end.
void VGraphicsTree::AddArea()
{
    if (!IsExpanded(root))
        Expand(root);
    const wxTreeItemId selected = GetSelection();
    const bool areaSelected = selected.IsOk() && GetItemDepth(selected) == 1;
    if (!areaSelected)
    {
        const auto position = InsertNewArea(*layout);
        AppendItem(root, NEW_AREA_NAME, -1, -1, new VAreaItemData(static_cast<int>(*position)));
        return;
    }
    const int index = GetAreaIndex(selected);
    if (index < 0)
        return;
    if (!InsertNewArea(*layout, static_cast<std::size_t>(index)))
        return;
    // Done after the layout accepted the insertion, so a refusal leaves the tree unchanged. With
    // area 0 of two selected, the new item gets index 1, and renumbering then moves the former 1
    // to 2.
    InsertItem(root, selected, NEW_AREA_NAME, -1, -1, new VAreaItemData(index + 1));
    RenumberAreas();
}

// Returns false when the user cancels, the input is refused or the areas do not fit. Entering 0
// changes nothing and returns true.
bool VGraphicsTree::AddEmptyAreas()
{
    // Checked before the question, so the user is not asked for a number when no height is left.
    // Whether the number entered fits is a second check below.
    if (GetAreasEnd(*layout) >= TOTAL_AREA_HEIGHT)
    {
        ShowMessageBox(L"Недостаточно места для добавления областей", ERROR_CAPTION, wxOK | wxICON_ERROR, this);
        return false;
    }
    const auto text = AskText(L"Введите количество пустых областей", L"Стандартные области", L"0", this);
    if (!text)
        return false;
    int count = 0;
    if (!TryParseInt(*text, count) || count < 0)
    {
        ShowMessageBox(L"Необходимо ввести целое положительное число", ERROR_CAPTION, wxOK | wxICON_ERROR, this);
        return false;
    }
    if (count == 0)
        return true;
    if (!EmptyAreasFit(*layout, count))
    {
        ShowMessageBox(L"Недостаточно места для добавления областей", ERROR_CAPTION, wxOK | wxICON_ERROR, this);
        return false;
    }
    // The areas share the height below the last one, so they go after it whatever is selected.
    const auto first = AppendEmptyAreas(*layout, count);
    if (!first)
        return false;
    if (!IsExpanded(root))
        Expand(root);
    // first is the index of the first new area. With 3 areas before and 2 added it is 3, and the
    // loop appends items 3 and 4. No renumbering is needed because nothing follows them.
    for (std::size_t i = *first; i < layout->areas.size(); ++i)
        AppendItem(root, layout->areas[i].name, -1, -1, new VAreaItemData(static_cast<int>(i)));
    return true;
}

// Adds to the selected area, or to the area of the selected entry. With the root or nothing
// selected it does nothing.
void VGraphicsTree::AddGraph()
{
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk())
        return;
    const int depth = GetItemDepth(selected);
    if (depth == 0)
        return;
    const wxTreeItemId areaItem = depth == 1 ? selected : GetItemParent(selected);
    // An item deeper than an entry has a parent that is not an area, and is ignored.
    if (GetItemDepth(areaItem) != 1)
        return;
    const int areaIndex = GetAreaIndex(areaItem);
    if (areaIndex < 0)
        return;
    const auto position = AppendNewGraph(*layout, static_cast<std::size_t>(areaIndex));
    if (!position)
        return;
    AppendItem(areaItem, NEW_GRAPH_NAME, -1, -1, new VGraphicsItemData(static_cast<int>(*position), true));
    if (areaItem == selected && !IsExpanded(areaItem))
        Expand(areaItem);
}

bool VGraphicsTree::AskDelete(const std::wstring& question)
{
    return ShowMessageBox(question, L"Удаление", wxYES_NO, this) == wxYES;
}

// Asks even when there are no areas. The selection moves to the root because the item selected
// before may be gone.
void VGraphicsTree::DeleteAllAreas()
{
    if (!AskDelete(L"Удалить все области?"))
        return;
    DeleteChildren(root);
    layout->areas.clear();
    SelectItem(root);
}

void VGraphicsTree::DeleteArea()
{
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk() || GetItemDepth(selected) != 1)
        return;
    if (!AskDelete(L"Удалить область?"))
        return;
    // Neighbour and index are read before Delete, after which the selected item is no longer
    // valid.
    const wxTreeItemId previous = GetPrevSibling(selected);
    const int index = GetAreaIndex(selected);
    // The layout goes first; if it refuses, the item stays and both sides still agree.
    if (index < 0 || !RemoveArea(*layout, static_cast<std::size_t>(index)))
        return;
    Delete(selected);
    // Deleting the first area leaves no previous one, so the root is selected. A previous area
    // lies before the gap, so its index is already right when selection handlers run, ahead of the
    // renumbering.
    SelectItem(previous.IsOk() ? previous : root);
    RenumberAreas();
}

// Handles both kinds of entry at depth 2; the kind decides the question and the list in the layout
// from which the index is removed.
void VGraphicsTree::DeleteGraph()
{
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk() || GetItemDepth(selected) != 2)
        return;
    const auto* data = dynamic_cast<const VGraphicsItemData*>(GetItemData(selected));
    if (!data)
        return;
    // Kind and index are copied out because deleting the item also deletes its data.
    const bool graph = data->IsGraph();
    const int index = data->GetIndex();
    if (!AskDelete(graph ? L"Удалить график?" : L"Удалить объект?"))
        return;
    const wxTreeItemId previous = GetPrevSibling(selected);
    const wxTreeItemId areaItem = GetItemParent(selected);
    const int areaIndex = GetAreaIndex(areaItem);
    if (areaIndex < 0 || index < 0 ||
        !RemoveAxesEntry(*layout, static_cast<std::size_t>(areaIndex), static_cast<std::size_t>(index), graph))
        return;
    Delete(selected);
    SelectItem(previous.IsOk() ? previous : areaItem);
    // Entries of the other kind keep their indices, as they are counted separately.
    RenumberEntries(areaItem, graph);
}

// Selects the item under the point, so that the commands act on what was clicked, and enables the
// entries that suit its depth. Returns false when no menu should appear.
bool VGraphicsTree::PrepareContextMenu(const wxPoint& point)
{
    int flags = 0;
    const wxTreeItemId hit = HitTest(point, flags);
    // True on an item's icon or label. A click on the expand button or on blank space counts as
    // depth 0 and leaves the selection alone.
    const bool onItem = hit.IsOk() && (flags & wxTREE_HITTEST_ONITEM) != 0;
    if (onItem)
        SelectItem(hit);
    const int depth = onItem ? GetItemDepth(hit) : 0;
    if (depth > 2)
        return false;
    const bool area = depth == 1;
    const bool graph = depth == 2;
    contextMenu->Enable(ID_ADD_AREA, !graph);
    contextMenu->Enable(ID_ADD_EMPTY_AREAS, !graph);
    contextMenu->Enable(ID_DELETE_AREA, area);
    // Available on an area, and at depth 0 if the root has direct children. On an entry it is off.
    contextMenu->Enable(ID_DELETE_ALL_AREAS, area || (!graph && GetChildrenCount(root, false) > 0));
    contextMenu->Enable(ID_ADD_GRAPH, area || graph);
    contextMenu->Enable(ID_DELETE_GRAPH, graph);
    return true;
}

void VGraphicsTree::OnRightDown(wxMouseEvent& event)
{
    event.Skip();
    if (PrepareContextMenu(event.GetPosition()))
        PopupMenu(contextMenu.get());
}

// Delete and Insert are consumed here, even with nothing selected; other keys are skipped so that
// the tree's own navigation keeps working.
void VGraphicsTree::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_DELETE && key != WXK_INSERT)
    {
        event.Skip();
        return;
    }
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk())
        return;
    const int depth = GetItemDepth(selected);
    if (key == WXK_DELETE)
    {
        if (depth == 0)
            DeleteAllAreas();
        else if (depth == 1)
            DeleteArea();
        else if (depth == 2)
            DeleteGraph();
    }
    else if (depth <= 1)
        AddArea();
    else
        AddGraph();
}

void VGraphicsTree::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_ADD_AREA:
        AddArea();
        break;
    case ID_ADD_EMPTY_AREAS:
        // The result is not needed here: a refusal has already been shown in a box.
        AddEmptyAreas();
        break;
    case ID_DELETE_AREA:
        DeleteArea();
        break;
    case ID_DELETE_ALL_AREAS:
        DeleteAllAreas();
        break;
    case ID_ADD_GRAPH:
        AddGraph();
        break;
    case ID_DELETE_GRAPH:
        DeleteGraph();
        break;
    default:
        event.Skip();
    }
}
