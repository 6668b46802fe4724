#pragma once

// The tree of the roads, their distances and the distances' sections in each way's latest
// period. The roads come with LoadRoads, a road's distances and a distance's sections on the
// first expansion (a distance's sections also on its selection). The selected item gives a way
// selection (kind -1: the items mix main and station ways), two statements and a short text for
// the reports. GUI thread only.
//   Все дороги
//     "17 - Тестовая железная дорога"
//       "7 - Первая"
//         "90001 - 1 - 10 км 1 м : 13 км 950 м"

#include "uilib/trees/roadselection.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/wayselection.h"

#include <memory>
#include <string>

class VIBDatabase;
class VProgressBox;

class VRoadTree : public VTree
{
public:
    class VRoadItemData : public wxTreeItemData
    {
    public:
        explicit VRoadItemData(const VRoadValues& values) : values(values) {}
        const VRoadValues& GetValues() const { return values; }

    private:
        VRoadValues values;
    };

    class VDistantionItemData : public wxTreeItemData
    {
    public:
        explicit VDistantionItemData(const VDistanceValues& values) : values(values) {}
        const VDistanceValues& GetValues() const { return values; }

    private:
        VDistanceValues values;
    };

    class VDistantionSectionItemData : public wxTreeItemData
    {
    public:
        explicit VDistantionSectionItemData(const VDistanceSectionValues& values) : values(values) {}
        const VDistanceSectionValues& GetValues() const { return values; }

    private:
        VDistanceSectionValues values;
    };

    VRoadTree(wxWindow* parent, wxWindowID id);
    ~VRoadTree() override;

    // Fills the root with every road. A database that is not connected changes nothing. The
    // progress box may be null.
    void LoadRoads(std::shared_ptr<VIBDatabase> database, VProgressBox* progress);

    const VWaySelection& GetWaySelection() const { return selection; }
    std::wstring GetWaySectionsSql() const { return waysQuery; }
    std::wstring GetTripFilesQuery() const { return tripFilesQuery; }
    std::wstring GetDescription() const { return selectionText; }

private:
    void OnItemExpanding(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void LoadDistantions(const wxTreeItemId& item);
    void LoadDistantionSections(const wxTreeItemId& item);
    const VRoadValues* RoadOf(const wxTreeItemId& item) const;
    const VDistanceValues* DistanceOf(const wxTreeItemId& item) const;
    const VDistanceSectionValues* SectionOf(const wxTreeItemId& item) const;
    // What the item stands for; nothing for an item without data.
    VTreeSelection SelectionOf(const wxTreeItemId& item);

    std::wstring waysQuery;
    std::wstring tripFilesQuery;
    std::wstring selectionText;
    std::shared_ptr<VIBDatabase> database;
    VWaySelection selection;

    wxDECLARE_EVENT_TABLE();
};
