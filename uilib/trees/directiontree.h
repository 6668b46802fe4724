#pragma once

// The tree of the directions of the main ways and of the station ways: their way sections of
// the current period and the distance sections inside each way section. It fills its levels
// from the database (directions on LoadDirections, the deeper levels on the first expansion or
// selection of an item) and turns the selected item into a way selection, two statements and a
// short text for the trip lists and the reports. GUI thread only.
//   Все пути
//     Главные пути / Станционные пути
//       "90001 - name"
//         "1 - 12 км 100 м : 15 км 0 м "
//           "ПЧ-7 (name) - 12 км 100 м : 13 км 950 м"

#include "uilib/trees/directionselection.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/wayselection.h"

#include <ctime>
#include <memory>
#include <string>

class VIBDatabase;
class VProgressBox;

class VDirectionTree : public VDualTree
{
public:
    // 0 main ways, 1 station ways.
    class VDirTypeItemData : public wxTreeItemData
    {
    public:
        explicit VDirTypeItemData(std::int32_t type) : type(type) {}
        std::int32_t GetType() const { return type; }

    private:
        std::int32_t type;
    };

    class VDirectionItemData : public wxTreeItemData
    {
    public:
        explicit VDirectionItemData(const VDirectionValues& values) : values(values) {}
        const VDirectionValues& GetValues() const { return values; }

    private:
        VDirectionValues values;
    };

    // A way section, or a distance section with the dates of its way section's period. The
    // period is kept as dates too, so that it goes into statements whatever the user's locale.
    class VWaySectionItemData : public wxTreeItemData
    {
    public:
        VWaySectionItemData(const VWaySectionValues& values, const std::tm& periodStart, const std::tm& periodEnd)
            : values(values), periodStart(periodStart), periodEnd(periodEnd)
        {
        }
        const VWaySectionValues& GetValues() const { return values; }
        const std::tm& GetPeriodStart() const { return periodStart; }
        const std::tm& GetPeriodEnd() const { return periodEnd; }

    private:
        VWaySectionValues values;
        std::tm periodStart;
        std::tm periodEnd;
    };

    VDirectionTree(wxWindow* parent, wxWindowID id);
    ~VDirectionTree() override;

    // Fills both groups with the directions of the road (ALL_ROADS for every road), or only with
    // those that have a trip on one of their ways. A database that is not connected changes
    // nothing. The progress box may be null.
    void LoadDirections(std::shared_ptr<VIBDatabase> database, bool allDirections, VProgressBox* progress,
                        const std::wstring& roadName);

    const VWaySelection& GetWaySelection() const { return selection; }
    std::wstring GetWaysQuery() const { return waysQuery; }
    std::wstring GetTripFilesQuery() const { return tripFilesQuery; }
    std::wstring GetSelectionText() const { return selectionText; }

    // Selects the item named by a GetTreeItemPath text, loading the levels on its way again; a
    // path that cannot be followed selects "Главные пути".
    // False when the path could not be followed.
    bool SelectPath(const std::wstring& path);

private:
    void OnItemExpanding(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);

    void LoadDirectionGroup(VIBTransaction& transaction, const wxTreeItemId& group, bool allDirections,
                            VProgressBox* progress);
    void LoadWaySections(const wxTreeItemId& item);
    void LoadDistanceSections(const wxTreeItemId& item);
    bool FiltersRoad() const { return roadName != ALL_ROADS; }
    // What the item stands for; nothing for a group item without data.
    VTreeSelection SelectionOf(const wxTreeItemId& item);
    const VDirectionValues* DirectionOf(const wxTreeItemId& item) const;
    const VWaySectionItemData* WaySectionOf(const wxTreeItemId& item) const;

    std::wstring roadName;
    std::wstring waysQuery;
    std::wstring tripFilesQuery;
    std::wstring selectionText;
    std::shared_ptr<VIBDatabase> database;
    VWaySelection selection;

    wxDECLARE_EVENT_TABLE();
};
