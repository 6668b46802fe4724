#include "uilib/charts/graphicstree.h"

#include "grlib/layout/chartlayout.h"

#include <wx/wupdlock.h>

VGraphicsTree::VGraphicsTree(wxWindow* parent, VChartLayout* layout, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT),
      layout(layout)
{
    root = AddRoot(layout->name);
}

void VGraphicsTree::Fill()
{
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

int VGraphicsTree::GetItemDepth(const wxTreeItemId& item) const
{
    int depth = 0;
    for (wxTreeItemId parent = GetItemParent(item); parent.IsOk(); parent = GetItemParent(parent))
        ++depth;
    return depth;
}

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

bool VGraphicsTree::IsGraphSelected() const
{
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk())
        return false;
    const auto* data = dynamic_cast<const VGraphicsItemData*>(GetItemData(selected));
    return data && data->IsGraph();
}

void VGraphicsTree::RelabelSelected(const std::wstring& text)
{
    const wxTreeItemId selected = GetSelection();
    if (selected.IsOk())
        SetItemText(selected, text);
}
