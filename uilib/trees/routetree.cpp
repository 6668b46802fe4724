#include "uilib/trees/routetree.h"

#include <wx/wupdlock.h>

#include <cstdio>
#include <iterator>

wxBEGIN_EVENT_TABLE(VRouteTree, VTree)
    EVT_TREE_SEL_CHANGED(wxID_ANY, VRouteTree::OnSelChanged)
    EVT_RIGHT_DOWN(VRouteTree::OnRightDown)
    EVT_KEY_DOWN(VRouteTree::OnKeyDown)
wxEND_EVENT_TABLE()

std::wstring RouteSectionLabel(const VWaySectionEntry& entry)
{
    wchar_t range[128];
    std::swprintf(range, std::size(range), L" - %d км %0.0f м : %d км %0.0f м", entry.section.start.km,
                  static_cast<double>(entry.section.start.m), entry.section.end.km,
                  static_cast<double>(entry.section.end.m));
    return entry.dirCode + L" - " + entry.wayCode + range;
}

VRouteTree::VRouteTree(wxWindow* parent, wxWindowID id)
    : VTree(parent, id, L"Все", wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT)
{
}

VRouteTree::~VRouteTree()
{
    const wxWindowUpdateLocker frozen(this);
    DeleteAllItems();
}

void VRouteTree::SetRoutes(const std::vector<VWaySelection>& value)
{
    const wxWindowUpdateLocker frozen(this);
    Unselect();
    DeleteChildren(root);
    routes = value;
    for (std::size_t i = 0; i < routes.size(); ++i)
    {
        const wxTreeItemId route =
            AppendItem(root, routes[i].GetName(), -1, -1, new VRouteItemData(static_cast<std::int32_t>(i)));
        for (std::uint64_t j = 0; j < routes[i].Count(); ++j)
            AppendItem(route, RouteSectionLabel(routes[i].At(j)), -1, -1,
                       new VRouteSectionItemData(static_cast<std::int32_t>(j)));
    }
}

void VRouteTree::SelectRouteItem(const wxTreeItemId& item)
{
    VTreeSelection chosen = SelectAllRoutes();
    const int depth = GetTreeItemDepth(*this, item);
    const wxTreeItemId routeItem = depth == 2 ? GetItemParent(item) : item;
    const auto* route =
        depth == 1 || depth == 2 ? dynamic_cast<const VRouteItemData*>(GetItemData(routeItem)) : nullptr;
    if (route && static_cast<std::size_t>(route->GetPosition()) < routes.size())
    {
        const VWaySelection& entries = routes[route->GetPosition()];
        if (depth == 1)
            chosen = SelectRoute(entries);
        else if (const auto* section = dynamic_cast<const VRouteSectionItemData*>(GetItemData(item)))
            chosen = SelectRouteSection(entries, static_cast<std::uint64_t>(section->GetPosition()));
    }
    waysQuery = chosen.statements.ways;
    tripFilesQuery = chosen.statements.tripFiles;
    selectionText = chosen.text;
    selection = chosen.selection;
}

void VRouteTree::OnSelChanged(wxTreeEvent& event)
{
    SelectRouteItem(event.GetItem());
    event.Skip();
}

wxEvtHandler* VRouteTree::GrandparentHandler() const
{
    wxWindow* parent = GetParent();
    wxWindow* grandparent = parent ? parent->GetParent() : nullptr;
    return grandparent ? grandparent->GetEventHandler() : nullptr;
}

void VRouteTree::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    if (wxEvtHandler* handler = GrandparentHandler())
        handler->ProcessEvent(event);
}

void VRouteTree::OnKeyDown(wxKeyEvent& event)
{
    if (wxEvtHandler* handler = GrandparentHandler())
        handler->ProcessEvent(event);
}
