#include "uilib/trees/stationtree.h"

#include "baselib/progress/progressbox.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"
#include "uilib/trees/treequeries.h"

#include <wx/wupdlock.h>

#include <locale>
#include <vector>

wxBEGIN_EVENT_TABLE(VStationTree, VTree)
    EVT_TREE_ITEM_EXPANDING(wxID_ANY, VStationTree::OnItemExpanding)
    EVT_TREE_SEL_CHANGED(wxID_ANY, VStationTree::OnSelChanged)
wxEND_EVENT_TABLE()

VStationTree::VStationTree(wxWindow* parent, wxWindowID id)
    : VTree(parent, id, L"Все станции", wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT)
{
}

VStationTree::~VStationTree()
{
    const wxWindowUpdateLocker frozen(this);
    DeleteAllItems();
}

void VStationTree::LoadStations(std::shared_ptr<VIBDatabase> connection, bool allStations, VProgressBox* progress,
                                const std::wstring& road)
{
    if (!connection || !connection->IsConnected())
        return;
    database = std::move(connection);
    roadName = road;
    if (progress)
    {
        progress->SetMessage(0, L"Загрузка станций...");
        progress->SetRange(0, 100);
    }
    RunTreeLoad(*this, root, *database, VTreeLoadEnd::CommitOnSuccess, [&](VIBTransaction& transaction) {
        SelectItem(root);
        DeleteChildren(root);
        std::string sql = STATIONS_SQL;
        std::vector<VIBField> parameters;
        if (roadName != ALL_ROADS)
        {
            sql += allStations ? STATIONS_OF_ROAD : STATIONS_OF_ROAD_WITH_PARKS;
            parameters.push_back(VIBField::FromText(roadName));
        }
        else if (!allStations)
            sql += STATIONS_WITH_PARKS;
        sql += STATIONS_ORDER;
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, sql, parameters, rows);
        const std::size_t count = rows.GetRowCount();
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::wstring code = CellText(rows, i, 0);
            const std::wstring name = CellText(rows, i, 1);
            SetItemHasChildren(AppendItem(root, code + L" - " + name, -1, -1, new VStationItemData(code, name)), true);
            ShowLoadPercent(progress, L"Загрузка станций: Выполнено %1%%%", i, count);
        }
        Expand(root);
    });
}

void VStationTree::OnItemExpanding(wxTreeEvent& event)
{
    LoadChildren(event.GetItem(), GetTreeItemDepth(*this, event.GetItem()));
    event.Skip();
}

void VStationTree::LoadChildren(const wxTreeItemId& item, int depth)
{
    if (!item.IsOk() || GetChildrenCount(item, false) != 0)
        return;
    if (depth == 1)
        LoadParks(item);
    else if (depth == 2)
        LoadStationWays(item);
}

void VStationTree::LoadParks(const wxTreeItemId& item)
{
    const auto* station = dynamic_cast<const VStationItemData*>(GetItemData(item));
    if (!database || !station)
        return;
    RunTreeLoad(*this, item, *database, VTreeLoadEnd::CommitOnSuccess, [&](VIBTransaction& transaction) {
        DeleteChildren(item);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, PARKS_SQL, {VIBField::FromText(station->GetCode())}, rows);
        if (rows.GetRowCount() == 0)
            SetItemHasChildren(item, false);
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            const std::wstring name = CellText(rows, i, 0);
            SetItemHasChildren(AppendItem(item, name, 1, 1, new VParkItemData(name)), true);
        }
    });
}

void VStationTree::LoadStationWays(const wxTreeItemId& item)
{
    const auto* park = dynamic_cast<const VParkItemData*>(GetItemData(item));
    const auto* station = dynamic_cast<const VStationItemData*>(GetItemData(GetItemParent(item)));
    if (!database || !park || !station)
        return;
    RunTreeLoad(*this, item, *database, VTreeLoadEnd::CommitOnSuccess, [&](VIBTransaction& transaction) {
        DeleteChildren(item);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, STATION_WAYS_SQL,
                                         {VIBField::FromText(park->GetName()), VIBField::FromText(station->GetCode())},
                                         rows);
        if (rows.GetRowCount() == 0)
            SetItemHasChildren(item, false);
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            const std::wstring code = CellText(rows, i, 0);
            AppendItem(item, code, 1, 1, new VStationWayItemData(code));
        }
    });
}

void VStationTree::OnSelChanged(wxTreeEvent& event)
{
    selection.Clear();
    selection.Add(VWaySectionEntry());
    LoadChildren(event.GetItem(), GetTreeItemDepth(*this, event.GetItem()));
    event.Skip();
}

bool VStationTree::SelectPath(const std::wstring& path)
{
    const wxTreeItemId found = FollowTreePath(*this, path, [this](const wxTreeItemId& item, int depth) {
        if (depth == 1)
            LoadParks(item);
        else if (depth == 2)
            LoadStationWays(item);
    });
    SelectAndShow(*this, found.IsOk() ? found : root);
    return found.IsOk();
}
