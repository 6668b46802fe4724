#pragma once

// The tree of the user's routes, each a named way selection, with a route's sections below it.
// The selected item gives a way selection, two statements and a short text for the reports: a
// route its own copy, a section that section alone. The root is hidden. GUI thread only.

#include "uilib/trees/roadselection.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/wayselection.h"

#include <cstdint>
#include <string>
#include <vector>

class VRouteTree : public VTree
{
public:
    // The position of the item's route in the route list.
    class VRouteItemData : public wxTreeItemData
    {
    public:
        explicit VRouteItemData(std::int32_t position) : position(position) {}
        std::int32_t GetPosition() const { return position; }

    private:
        std::int32_t position;
    };

    // The position of the item's section among its route's entries.
    class VRouteSectionItemData : public wxTreeItemData
    {
    public:
        explicit VRouteSectionItemData(std::int32_t position) : position(position) {}
        std::int32_t GetPosition() const { return position; }

    private:
        std::int32_t position;
    };

    VRouteTree(wxWindow* parent, wxWindowID id);
    ~VRouteTree() override;

    // Replaces the routes and rebuilds the items: one per route in list order, its sections
    // below it in entry order.
    void SetRoutes(const std::vector<VWaySelection>& routes);
    const std::vector<VWaySelection>& GetRoutes() const { return routes; }

    // Sets the statements, the text and the way selection for the item. The selection never
    // keeps the name of an earlier route: a route gives its own name, anything else none.
    void SelectRouteItem(const wxTreeItemId& item);

    const VWaySelection& GetWaySelection() const { return selection; }
    std::wstring GetWaySectionsSql() const { return waysQuery; }
    std::wstring GetTripFilesQuery() const { return tripFilesQuery; }
    std::wstring GetDescription() const { return selectionText; }

private:
    void OnSelChanged(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // The event handler of the window that holds the tree's pane, when there is one.
    wxEvtHandler* GrandparentHandler() const;

    std::vector<VWaySelection> routes;
    std::wstring waysQuery;
    std::wstring tripFilesQuery;
    std::wstring selectionText;
    VWaySelection selection;

    wxDECLARE_EVENT_TABLE();
};

// "90001 - 1 - 12 км 251 м : 15 км 0 м": the label of a route's section, whole metres.
std::wstring RouteSectionLabel(const VWaySectionEntry& entry);
