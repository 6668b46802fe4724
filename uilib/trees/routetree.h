#pragma once

// The tree of the user's routes, each a named way selection kept in its own file of the routes
// folder, with a route's sections below it. The selected item gives a way selection, two
// statements and a short text for the reports: a route its own copy, a section that section
// alone. The root is hidden. Every change of a route is written to its file at once, whole or not
// at all; a change that cannot be written is shown and leaves the route as its file is. GUI
// thread only.

#include "uilib/trees/roadselection.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/routelist.h"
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
        void SetPosition(std::int32_t value) { position = value; }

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

    // The routes folder is where the route files are read and written.
    VRouteTree(wxWindow* parent, wxWindowID id, const std::wstring& routesFolder);
    ~VRouteTree() override;

    // Replaces the routes, without writing them, and rebuilds the items.
    void SetRoutes(const std::vector<VWaySelection>& routes);
    const VXMLRouteList& GetRoutes() const { return routes; }
    const std::wstring& GetRoutesFolder() const { return routesFolder; }

    // Rebuilds every item from the route list, one per route in list order with its sections
    // below it, none expanded, and selects again what the selection path named before.
    void Update() override;
    // Appends the route of the file and rebuilds; a file that does not load throws as
    // VXMLRouteList::Load and changes nothing.
    void LoadRouteFile(const std::wstring& path);
    // Loads every "*.xml" file of the routes folder, made first when missing; a file that does not load is logged ("Не
    // удалось загрузить маршрут <path>") and the others still load. Of files whose routes share one
    // route file (the same name, or names differing only in the replaced characters) one loads, the
    // route's own file first, and each other is logged and left as it is.
    void LoadRoutesFolder();

    // Sets the statements, the text and the way selection for the item. The selection never
    // keeps the name of an earlier route: a route gives its own name, anything else none.
    void SelectRouteItem(const wxTreeItemId& item);
    // Selects the item a selection path names: a route by its name, a section by "label;route".
    // An unknown route selects the first route, an unknown section its route's first section (or
    // the route without sections); an empty path or a tree without routes selects nothing.
    void SelectPath(const std::wstring& path);

    // Each is false when it changed nothing: a refused name (shown as "Маршрут с таким именем уже
    // есть.") or a file that could not be written, moved or removed (shown).
    // A name is refused when a route has it or its file would be another route's file.
    bool CreateRoute(const std::wstring& name);
    bool RenameRoute(const wxTreeItemId& item, const std::wstring& name);
    bool DeleteRoute(const wxTreeItemId& item);
    // Adds the section in section order to the route at the position and expands the selected
    // item.
    bool AddSection(std::uint64_t route, const VWaySectionEntry& section);
    // Removes the selected section and rebuilds: its route's first remaining section is selected,
    // or the route.
    bool DeleteSelectedSection();
    // Overwrites the section item's entry in place (no new order until the next rebuild) and
    // shows its new label at once.
    bool ReplaceSection(const wxTreeItemId& item, const VWaySectionEntry& section);
    // Writes the item's whole route (the item's own or its parent's) into the folder under the
    // file name as it is.
    bool ExportRoute(const std::wstring& folder, const wxTreeItemId& item, const std::wstring& fileName);
    // Reads the file first and takes it only when it loads: a copy goes into the routes folder
    // under the route's own file name and its route is appended. When a route of that file is
    // loaded or the file is there already the user is asked "Маршрут с таким именем уже
    // существует. Заменить на импортируемый?"; a Yes replaces the file and that route. A file that
    // does not load is shown and leaves the folder and the tree as they were.
    bool ImportRoute(const std::wstring& path);
    // Writes every route into its own file of the folder; false (each failure logged) when any
    // could not be written.
    bool SaveAllRoutes(const std::wstring& folder);

    // The route of the selected route item or of the selected section's parent; null otherwise.
    const VWaySelection* GetSelectedRoute() const;
    // The position of that route, -1 without one.
    std::int64_t GetSelectedRouteIndex() const;
    // The selected section's entry; null when no section is selected.
    const VWaySectionEntry* GetSelectedSection() const;
    // The first route item of the name (letter case counts); invalid when none has it.
    wxTreeItemId FindRouteItem(const std::wstring& name) const;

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
    // The route position of a route item or of a section item's parent; -1 for any other item.
    std::int64_t RouteIndexOf(const wxTreeItemId& item) const;
    // Whether the name may be given to the route at the position (-1 for a new route); shows the
    // refusal.
    bool AcceptName(const std::wstring& name, std::int64_t route);
    // Writes the route into its own file of the routes folder; shows a failure.
    bool Write(const VWaySelection& route);
    std::wstring RoutePath(const std::wstring& name) const;

    VXMLRouteList routes;
    std::wstring waysQuery;
    std::wstring tripFilesQuery;
    std::wstring selectionText;
    VWaySelection selection;
    std::wstring routesFolder;
    // Update is also the window's own repaint request: one rebuild at a time.
    bool rebuilding = false;

    wxDECLARE_EVENT_TABLE();
};

// "90001 - 1 - 12 км 251 м : 15 км 0 м": the label of a route's section, whole metres.
std::wstring RouteSectionLabel(const VWaySectionEntry& entry);
