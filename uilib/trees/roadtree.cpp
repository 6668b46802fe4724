/*
 * Shows roads, their distances and the sections of each distance, and turns the selected item into
 * statements, a text and a way selection. LoadRoads stores the connection and fills the first
 * level; OnItemExpanding reads the next level of an item that has no children yet, and SelectionOf
 * does so for a distance whose sections it needs. Item data holds the codes that the deeper
 * queries are bound with, so a load or a selection walks up from the item to its parents to find
 * them.
 */
#include "uilib/trees/roadtree.h"

#include "baselib/progress/progressbox.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"
#include "uilib/trees/treequeries.h"

#include <boost/format.hpp>

#include <wx/wupdlock.h>

#include <vector>

wxBEGIN_EVENT_TABLE(VRoadTree, VTree)
    EVT_TREE_ITEM_EXPANDING(wxID_ANY, VRoadTree::OnItemExpanding)
    EVT_TREE_SEL_CHANGED(wxID_ANY, VRoadTree::OnSelChanged)
wxEND_EVENT_TABLE()

VRoadTree::VRoadTree(wxWindow* parent, wxWindowID id)
    : VTree(parent, id, L"Все дороги", wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT)
{
}

VRoadTree::~VRoadTree()
{
    // Deleting here, before the members are destroyed, leaves the connection and the selection
    // members alive for a handler that the deletion may reach.
    const wxWindowUpdateLocker frozen(this);
    DeleteAllItems();
}

void VRoadTree::LoadRoads(std::shared_ptr<VIBDatabase> connection, VProgressBox* progress)
{
    // Without a usable connection the roads already shown and the connection they came from are
    // kept.
    if (!connection || !connection->IsConnected())
        return;
    // Kept for the later levels: distances and sections are read through this connection long
    // after LoadRoads has returned.
    database = std::move(connection);
    if (progress)
    {
        progress->SetMessage(0, L"Загрузка дорог...");
        progress->SetRange(0, 100);
    }
    RunTreeLoad(*this, root, *database, VTreeLoadEnd::CommitOnSuccess, [&](VIBTransaction& transaction) {
        DeleteChildren(root);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, ROADS_SQL, {}, rows);
        const std::size_t count = rows.GetRowCount();
        for (std::size_t i = 0; i < count; ++i)
        {
            const VRoadValues road{CellText(rows, i, 0), CellText(rows, i, 1)};
            // The new item is marked as having children at once, so that it can be expanded and
            // its distances read only then.
            SetItemHasChildren(AppendItem(root, road.code + L" - " + road.name, -1, -1, new VRoadItemData(road)), true);
            // In the boost format notation "%1%" is the number and "%%" a percent sign, so 40
            // reads "Выполнено 40%".
            ShowLoadPercent(progress, L"Загрузка дорог: Выполнено %1%%%", i, count);
        }
        // Expanding the root also reaches OnItemExpanding, which loads nothing for it, because
        // only depths 1 and 2 have a loader.
        Expand(root);
    });
}

void VRoadTree::OnItemExpanding(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    // A level is read only while it is empty, so collapsing and expanding an item again shows the
    // same children without a query. The connection is not tested here; each loader does that
    // itself.
    if (GetChildrenCount(item, false) == 0)
    {
        const int depth = GetTreeItemDepth(*this, item);
        if (depth == 1)
            LoadDistantions(item);
        else if (depth == 2)
            LoadDistantionSections(item);
    }
    event.Skip();
}

void VRoadTree::LoadDistantions(const wxTreeItemId& item)
{
    // Points into the data of the road item, which remains while its children are deleted and read
    // anew.
    const VRoadValues* road = RoadOf(item);
    if (!database || !road)
        return;
    RunTreeLoad(*this, item, *database, VTreeLoadEnd::CommitOnSuccess, [&](VIBTransaction& transaction) {
        DeleteChildren(item);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, DISTANTIONS_SQL, {VIBField::FromText(road->code)}, rows);
        if (rows.GetRowCount() == 0)
            SetItemHasChildren(item, false);
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            // The columns come as code, name and kind while the structure starts with the kind,
            // hence the order 2, 0, 1. The label "7 - Первая" uses the code and the name; the kind
            // is kept for the text of a selection.
            const VDistanceValues distance{CellText(rows, i, 2), CellText(rows, i, 0), CellText(rows, i, 1)};
            const wxTreeItemId child =
                AppendItem(item, distance.code + L" - " + distance.name, -1, -1, new VDistantionItemData(distance));
            SetItemHasChildren(child, true);
        }
    });
}

void VRoadTree::LoadDistantionSections(const wxTreeItemId& item)
{
    // A section query needs both codes, the distance from the item and the road from its parent.
    // They are bound in the order road, distance.
    const VDistanceValues* distance = DistanceOf(item);
    const VRoadValues* road = RoadOf(GetItemParent(item));
    if (!database || !distance || !road)
        return;
    RunTreeLoad(*this, item, *database, VTreeLoadEnd::CommitOnSuccess, [&](VIBTransaction& transaction) {
        DeleteChildren(item);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, DISTANTION_SECTIONS_SQL,
                                         {VIBField::FromText(road->code), VIBField::FromText(distance->code)}, rows);
        // Nothing found: the expand button goes, and the item stays without children.
        if (rows.GetRowCount() == 0)
            SetItemHasChildren(item, false);
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            VDistanceSectionValues section;
            section.dirCode = CellText(rows, i, 0);
            section.wayCode = CellText(rows, i, 1);
            section.section.start = VWayCoord(CellInt32(rows, i, 2), static_cast<float>(CellInt32(rows, i, 3)));
            section.section.end = VWayCoord(CellInt32(rows, i, 4), static_cast<float>(CellInt32(rows, i, 5)));
            // Direction 90001, way 1 and the numbers 10, 1, 13, 950 give "90001 - 1 - 10 км 1 м :
            // 13 км 950 м".
            const std::wstring text = (boost::wformat(L"%1% - %2% - %3% км %4% м : %5% км %6% м") % section.dirCode %
                                       section.wayCode % CellInt32(rows, i, 2) % CellInt32(rows, i, 3) %
                                       CellInt32(rows, i, 4) % CellInt32(rows, i, 5))
                                          .str();
            // Sections are the last level, so no children mark is set.
            AppendItem(item, text, -1, -1, new VDistantionSectionItemData(section));
        }
    });
}

// Null stands for an invalid item, missing data and data of another kind alike. The pointer is
// good only as long as the item exists.
const VRoadValues* VRoadTree::RoadOf(const wxTreeItemId& item) const
{
    const auto* data = item.IsOk() ? dynamic_cast<const VRoadItemData*>(GetItemData(item)) : nullptr;
    return data ? &data->GetValues() : nullptr;
}

const VDistanceValues* VRoadTree::DistanceOf(const wxTreeItemId& item) const
{
    const auto* data = item.IsOk() ? dynamic_cast<const VDistantionItemData*>(GetItemData(item)) : nullptr;
    return data ? &data->GetValues() : nullptr;
}

const VDistanceSectionValues* VRoadTree::SectionOf(const wxTreeItemId& item) const
{
    const auto* data = item.IsOk() ? dynamic_cast<const VDistantionSectionItemData*>(GetItemData(item)) : nullptr;
    return data ? &data->GetValues() : nullptr;
}

// The depth tells the kind of item, and the item data gives its values. Where a needed value is
// missing, the result is empty rather than the whole database.
VTreeSelection VRoadTree::SelectionOf(const wxTreeItemId& item)
{
    const int depth = GetTreeItemDepth(*this, item);
    if (depth == 1)
    {
        const VRoadValues* road = RoadOf(item);
        return road ? SelectRoad(*road) : VTreeSelection();
    }
    if (depth == 2)
    {
        const VRoadValues* road = RoadOf(GetItemParent(item));
        const VDistanceValues* distance = DistanceOf(item);
        if (!road || !distance)
            return VTreeSelection();
        // The selection of a distance lists its sections, so they have to be in the tree before
        // the children are walked. The load replaces only the children, so the road and distance
        // pointers taken above remain usable.
        if (GetChildrenCount(item, false) == 0)
            LoadDistantionSections(item);
        std::vector<VDistanceSectionValues> sections;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
            if (const VDistanceSectionValues* section = SectionOf(child))
                sections.push_back(*section);
        return SelectDistance(*road, *distance, sections);
    }
    if (depth == 3)
    {
        // Two steps up from a section: the parent is the distance and the parent of that the road.
        const wxTreeItemId distanceItem = GetItemParent(item);
        const VRoadValues* road = RoadOf(GetItemParent(distanceItem));
        const VDistanceValues* distance = DistanceOf(distanceItem);
        const VDistanceSectionValues* section = SectionOf(item);
        return road && distance && section ? SelectRoadDistanceSection(*road, *distance, *section) : VTreeSelection();
    }
    // Any other depth, such as that of the root, means no restriction to a road.
    return SelectWholeDatabase();
}

void VRoadTree::OnSelChanged(wxTreeEvent& event)
{
    // The result is complete before a member changes, and then all four members are set from it,
    // so the statements, text and selection belong to the same item.
    const VTreeSelection chosen = SelectionOf(event.GetItem());
    waysQuery = chosen.statements.ways;
    tripFilesQuery = chosen.statements.tripFiles;
    selectionText = chosen.text;
    selection = chosen.selection;
    event.Skip();
}
