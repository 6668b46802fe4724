#pragma once

// The tree of the stations, their parks and the parks' station ways. The stations come with
// LoadStations, a station's parks and a park's ways on the first expansion or selection of its
// item. Every selection gives the same way selection: one entry with empty codes, kind -1 (the
// station-ways lists read the selected item's depth and path instead). GUI thread only.
//   Все станции
//     "123 - Альфа"
//       "Парк А"
//         "1"

#include "uilib/trees/tree.h"
#include "uilib/tripfiles/wayselection.h"

#include <memory>
#include <string>

class VIBDatabase;
class VProgressBox;

class VStationTree : public VTree
{
public:
    class VStationItemData : public wxTreeItemData
    {
    public:
        VStationItemData(const std::wstring& code, const std::wstring& name) : code(code), name(name) {}
        const std::wstring& GetCode() const { return code; }
        const std::wstring& GetName() const { return name; }

    private:
        std::wstring code;
        std::wstring name;
    };

    class VParkItemData : public wxTreeItemData
    {
    public:
        explicit VParkItemData(const std::wstring& name) : name(name) {}
        const std::wstring& GetName() const { return name; }

    private:
        std::wstring name;
    };

    class VStationWayItemData : public wxTreeItemData
    {
    public:
        explicit VStationWayItemData(const std::wstring& code) : code(code) {}
        const std::wstring& GetCode() const { return code; }

    private:
        std::wstring code;
    };

    VStationTree(wxWindow* parent, wxWindowID id);
    ~VStationTree() override;

    // Fills the root with the stations of the road (ALL_ROADS for every road), or only with
    // those that have a park. A database that is not connected changes nothing. The progress box
    // may be null.
    void LoadStations(std::shared_ptr<VIBDatabase> database, bool allStations, VProgressBox* progress,
                      const std::wstring& roadName);

    // A copy.
    VWaySelection GetWaySelection() const { return selection; }

    // Selects the item named by a GetTreeItemPath text, loading the levels on its way again; a
    // path that cannot be followed selects the root.
    // False when the path could not be followed.
    bool SelectPath(const std::wstring& path);

private:
    void OnItemExpanding(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    // The children of a station or a park item, when it has none yet.
    void LoadChildren(const wxTreeItemId& item, int depth);
    void LoadParks(const wxTreeItemId& item);
    void LoadStationWays(const wxTreeItemId& item);

    std::wstring roadName;
    std::shared_ptr<VIBDatabase> database;
    VWaySelection selection;

    wxDECLARE_EVENT_TABLE();
};
