/*
 * Shows main and station directions as a lazily filled tree and turns the selected item into the
 * statements, text and way selection that callers read. LoadDirections stores the connection and
 * the road and fills the two groups; the levels below are read when an item is expanded, selected
 * or passed on a saved path. Each item carries its values as item data, and both loading and
 * selecting find their input by looking at the item's own data or that of its ancestors. The depth
 * of an item decides what it is: 1 a group, 2 a direction, 3 a way section, 4 a distance section.
 * LoadDirections has to run first, because the deeper loads use the stored connection and road.
 */
#include "uilib/trees/directiontree.h"

#include "baselib/progress/progressbox.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"
#include "uilib/trees/treequeries.h"

#include <boost/format.hpp>

#include <wx/wupdlock.h>

#include <locale>
#include <stdexcept>
#include <vector>

namespace {

// The period dates are written as the user reads them; an environment naming a locale that is
// not installed (common on servers) gives the program's own dates instead of failing the load.
std::locale UserDateLocale()
{
    try
    {
        return std::locale("");
    }
    catch (const std::runtime_error&)
    {
        return std::locale::classic();
    }
}

} // namespace

// Both handlers skip their event after doing their work, so handlers further along the chain still
// receive it.
wxBEGIN_EVENT_TABLE(VDirectionTree, VDualTree)
    EVT_TREE_ITEM_EXPANDING(wxID_ANY, VDirectionTree::OnItemExpanding)
    EVT_TREE_SEL_CHANGED(wxID_ANY, VDirectionTree::OnSelChanged)
wxEND_EVENT_TABLE()

VDirectionTree::VDirectionTree(wxWindow* parent, wxWindowID id)
    : VDualTree(parent, id, L"Все пути", L"Главные пути", L"Станционные пути", wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT)
{
}

VDirectionTree::~VDirectionTree()
{
    // The items are deleted in the destructor body, while the members that the event handlers use
    // still exist; members are destroyed only after the body ends.
    const wxWindowUpdateLocker frozen(this);
    DeleteAllItems();
}

void VDirectionTree::LoadDirections(std::shared_ptr<VIBDatabase> connection, bool allDirections,
                                    VProgressBox* progress, const std::wstring& road)
{
    // Returns before anything is stored, so the tree keeps its earlier connection, road and items.
    if (!connection || !connection->IsConnected())
        return;
    // Both members are set before the load starts, because LoadDirectionGroup reads them. They
    // stay set afterwards for the deeper levels, which are read through the same connection and
    // filtered by the same road.
    database = std::move(connection);
    roadName = road;
    RunTreeLoad(*this, GetRootItem(), *database, VTreeLoadEnd::CommitOrRollback, [&](VIBTransaction& transaction) {
        if (progress)
        {
            progress->SetMessage(0, L"Загрузка главных путей...");
            progress->SetPosition(0, 0);
        }
        for (const wxTreeItemId& group : {first, second})
        {
            // The selection moves to the group before its children go, so that no item about to be
            // deleted is the selected one.
            SelectItem(group);
            DeleteChildren(group);
            SetItemData(group, new VDirTypeItemData(group == first ? 0 : 1));
            LoadDirectionGroup(transaction, group, allDirections, progress);
        }
        // The loop ends with the second group selected. Selecting the first one now, when it has
        // its item data, lets SelectionOf find the group's type; on a first load the selection
        // inside the loop came before the data was set and gave an empty result.
        SelectItem(first);
        Expand(first);
    });
}

void VDirectionTree::LoadDirectionGroup(VIBTransaction& transaction, const wxTreeItemId& group, bool allDirections,
                                        VProgressBox* progress)
{
    const bool main = group == first;
    if (!main && progress)
    {
        progress->SetMessage(0, L"Загрузка станционных путей...");
        progress->SetPosition(0, 0);
    }
    // The statement is put together from a base text and optional conditions. Parameters are bound
    // by position, so one has to be pushed in the same order as its condition is appended.
    std::string sql = main ? MAIN_DIRECTIONS_SQL : STATION_DIRECTIONS_SQL;
    std::vector<VIBField> parameters;
    if (FiltersRoad())
    {
        sql += ROAD_NAME_CONDITION;
        parameters.push_back(VIBField::FromText(roadName));
    }
    if (!allDirections)
        sql += WITH_TRIPS_CONDITION;
    VIBDataHandlerParameter rows;
    database->ExecuteQueryWithParams(transaction, sql, parameters, rows);
    const std::size_t count = rows.GetRowCount();
    // The range is the row count and the position below is the zero-based row, so with 40 rows the
    // bar moves from 0 to 39 of 40.
    if (progress)
        progress->SetRange(0, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        const VDirectionValues direction{CellText(rows, i, 0), CellText(rows, i, 1), CellInt32(rows, i, 2)};
        if (progress)
        {
            // The record number shown counts from 1: row 0 of 40 gives " :: запись 1 из 40 :: ",
            // followed by the code for a main way or by the name and the code in brackets for a
            // station way.
            const std::wstring record = (boost::wformat(L" :: запись %1% из %2% :: ") % (i + 1) % count).str();
            progress->SetMessage(0, main ? L"Загрузка главных путей" + record + direction.code
                                         : L"Загрузка станционных путей" + record + direction.name + L" (" +
                                               direction.code + L")");
            progress->SetPosition(0, static_cast<int>(i));
        }
        const wxTreeItemId item =
            AppendItem(group, direction.code + L" - " + direction.name, -1, -1, new VDirectionItemData(direction));
        // No child exists yet. The mark gives the item its expand button, and without it the user
        // could not trigger the expansion that loads the way sections.
        SetItemHasChildren(item, true);
    }
}

void VDirectionTree::OnItemExpanding(wxTreeEvent& event)
{
    // Only direct children are counted, so a level that was loaded once is not read again on a
    // later expansion. Distance sections at depth 4 match neither branch and load nothing.
    const wxTreeItemId item = event.GetItem();
    if (database && GetChildrenCount(item, false) == 0)
    {
        const int depth = GetTreeItemDepth(*this, item);
        if (depth == 2)
            LoadWaySections(item);
        else if (depth == 3)
            LoadDistanceSections(item);
    }
    event.Skip();
}

void VDirectionTree::LoadWaySections(const wxTreeItemId& item)
{
    // The pointer leads into the data of the item itself. DeleteChildren removes only what lies
    // below the item, so the pointer holds through the whole load.
    const VDirectionValues* direction = DirectionOf(item);
    if (!database || !direction)
        return;
    RunTreeLoad(*this, item, *database, VTreeLoadEnd::CommitOrRollback, [&](VIBTransaction& transaction) {
        DeleteChildren(item);
        std::vector<VIBField> parameters = {VIBField::FromText(direction->code)};
        if (FiltersRoad())
            parameters.push_back(VIBField::FromText(roadName));
        VIBDataHandlerParameter rows;
        // The road variant is a statement of its own rather than an appended condition; it takes
        // the direction code first and the road second, as pushed above.
        database->ExecuteQueryWithParams(transaction, FiltersRoad() ? ROAD_WAY_SECTIONS_SQL : WAY_SECTIONS_SQL,
                                         parameters, rows);
        // A direction without way sections loses its expand button, so the user is not offered an
        // empty level.
        if (rows.GetRowCount() == 0)
            SetItemHasChildren(item, false);
        const std::locale dateLocale = UserDateLocale();
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            VWaySectionValues values;
            values.wayCode = CellText(rows, i, 0);
            // Columns 1 to 4 are start kilometre, start metre, end kilometre and end metre. Way
            // code 1 with 12, 100, 15 and 0 gives the label "1 - 12 км 100 м : 15 км 0 м ", whose
            // last space is part of the item's text.
            values.section.start = VWayCoord(CellInt32(rows, i, 1), static_cast<float>(CellInt32(rows, i, 2)));
            values.section.end = VWayCoord(CellInt32(rows, i, 3), static_cast<float>(CellInt32(rows, i, 4)));
            values.periodStart = rows.GetValue(i, 5).ToString(dateLocale);
            values.periodEnd = rows.GetValue(i, 6).ToString(dateLocale);
            const std::wstring text =
                (boost::wformat(L"%1% - %2% км %3% м : %4% км %5% м ") % values.wayCode % CellInt32(rows, i, 1) %
                 CellInt32(rows, i, 2) % CellInt32(rows, i, 3) % CellInt32(rows, i, 4))
                    .str();
            // The period is read a second time as dates, since LoadDistanceSections binds it as
            // timestamps; the texts above depend on the user's locale and serve for display.
            const std::tm start = rows.GetValue(i, 5).GetTimestamp();
            const std::tm end = rows.GetValue(i, 6).GetTimestamp();
            const wxTreeItemId child = AppendItem(item, text, 1, 1, new VWaySectionItemData(values, start, end));
            SetItemHasChildren(child, true);
        }
    });
}

void VDirectionTree::LoadDistanceSections(const wxTreeItemId& item)
{
    const VWaySectionItemData* waySection = WaySectionOf(item);
    // The way section comes from the item and the direction from its parent. Neither is touched
    // when the item's children are deleted, so both pointers stay good during the load.
    const VDirectionValues* direction = DirectionOf(GetItemParent(item));
    if (!database || !waySection || !direction)
        return;
    RunTreeLoad(*this, item, *database, VTreeLoadEnd::CommitOnSuccess, [&](VIBTransaction& transaction) {
        DeleteChildren(item);
        const VWaySectionValues& way = waySection->GetValues();
        const VIBField startKm = VIBField::FromLong(way.section.start.km);
        const VIBField endKm = VIBField::FromLong(way.section.end.km);
        // The order here is the order in which the statement takes its values. Each kilometre is
        // bound twice before its metre: a section from 12 km 100 m to 15 km 0 m ends the list with
        // 12, 12, 100, 15, 15, 0.
        std::vector<VIBField> parameters = {VIBField::FromTimestamp(waySection->GetPeriodStart()),
                                            VIBField::FromTimestamp(waySection->GetPeriodEnd()),
                                            VIBField::FromText(direction->code),
                                            VIBField::FromText(way.wayCode),
                                            startKm,
                                            startKm,
                                            VIBField::FromDouble(way.section.start.m),
                                            endKm,
                                            endKm,
                                            VIBField::FromDouble(way.section.end.m)};
        std::string sql = DISTANCE_SECTIONS_SQL;
        // The road is pushed last because its condition follows every placeholder of the base
        // statement. The ordering text comes after the condition, so that the statement ends with
        // it whether or not a road is filtered.
        if (FiltersRoad())
        {
            sql += ROAD_NAME_CONDITION;
            parameters.push_back(VIBField::FromText(roadName));
        }
        sql += DISTANCE_SECTIONS_ORDER;
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, sql, parameters, rows);
        if (rows.GetRowCount() == 0)
            SetItemHasChildren(item, false);
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        {
            // Starting from a copy of the way section keeps its way code and period texts; only
            // the range is replaced by that of the distance section.
            VWaySectionValues values = way;
            values.section.start = VWayCoord(CellInt32(rows, i, 2), static_cast<float>(CellInt32(rows, i, 3)));
            values.section.end = VWayCoord(CellInt32(rows, i, 4), static_cast<float>(CellInt32(rows, i, 5)));
            // Columns 6, 0 and 1 make the front of the label and 2 to 5 the range: "ПЧ", "7",
            // "name", 12, 100, 13, 950 give "ПЧ-7 (name) - 12 км 100 м : 13 км 950 м".
            const std::wstring text = (boost::wformat(L"%1%-%2% (%3%) - %4% км %5% м : %6% км %7% м") %
                                       CellText(rows, i, 6) % CellText(rows, i, 0) % CellText(rows, i, 1) %
                                       CellInt32(rows, i, 2) % CellInt32(rows, i, 3) % CellInt32(rows, i, 4) %
                                       CellInt32(rows, i, 5))
                                          .str();
            // These items get no children mark, as the tree ends at this level.
            AppendItem(item, text, 1, 1,
                       new VWaySectionItemData(values, waySection->GetPeriodStart(), waySection->GetPeriodEnd()));
        }
    });
}

// Gives null for an invalid item, an item without data and an item of another kind, so callers
// need one test. The pointer belongs to the item data and must not outlive the item.
const VDirectionValues* VDirectionTree::DirectionOf(const wxTreeItemId& item) const
{
    const auto* data = item.IsOk() ? dynamic_cast<const VDirectionItemData*>(GetItemData(item)) : nullptr;
    return data ? &data->GetValues() : nullptr;
}

// Way sections and distance sections share this data class, so a result alone does not tell which
// one the item is; callers check the depth first.
const VDirectionTree::VWaySectionItemData* VDirectionTree::WaySectionOf(const wxTreeItemId& item) const
{
    return item.IsOk() ? dynamic_cast<const VWaySectionItemData*>(GetItemData(item)) : nullptr;
}

VTreeSelection VDirectionTree::SelectionOf(const wxTreeItemId& item)
{
    const int depth = GetTreeItemDepth(*this, item);
    if (depth == 1)
    {
        const auto* group = dynamic_cast<const VDirTypeItemData*>(GetItemData(item));
        return group ? SelectDirectionType(group->GetType()) : VTreeSelection();
    }
    if (depth == 2)
    {
        // The children are the source of the way sections collected below, so they are loaded
        // first if the item was never expanded. A direction that has none is queried again at each
        // selection.
        if (GetChildrenCount(item, false) == 0)
            LoadWaySections(item);
        const VDirectionValues* direction = DirectionOf(item);
        if (!direction)
            return VTreeSelection();
        std::vector<VWaySectionValues> waySections;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
            if (const VWaySectionItemData* waySection = WaySectionOf(child))
                waySections.push_back(waySection->GetValues());
        return SelectDirection(*direction, waySections);
    }
    if (depth == 3)
    {
        // The result uses only the item's own values and its direction; the load fills the level
        // below or takes away the expand button when there is nothing in it.
        if (GetChildrenCount(item, false) == 0)
            LoadDistanceSections(item);
        const VDirectionValues* direction = DirectionOf(GetItemParent(item));
        const VWaySectionItemData* waySection = WaySectionOf(item);
        return direction && waySection ? SelectWaySection(*direction, waySection->GetValues()) : VTreeSelection();
    }
    if (depth == 4)
    {
        const VDirectionValues* direction = DirectionOf(GetItemParent(GetItemParent(item)));
        const VWaySectionItemData* distanceSection = WaySectionOf(item);
        return direction && distanceSection ? SelectDistanceSection(*direction, distanceSection->GetValues())
                                            : VTreeSelection();
    }
    // Reached when the depth is none of 1 to 4, as for the root above the two groups.
    return SelectWholeDatabase();
}

void VDirectionTree::OnSelChanged(wxTreeEvent& event)
{
    // The four members are replaced together, so the getters describe one and the same item.
    // SelectionOf may run a database load before it returns.
    const VTreeSelection chosen = SelectionOf(event.GetItem());
    waysQuery = chosen.statements.ways;
    tripFilesQuery = chosen.statements.tripFiles;
    selectionText = chosen.text;
    selection = chosen.selection;
    event.Skip();
}

bool VDirectionTree::SelectPath(const std::wstring& path)
{
    // Each level on the way is read again even if it is already filled; the loaders delete the old
    // children first, so nothing appears twice.
    const wxTreeItemId found = FollowTreePath(*this, path, [this](const wxTreeItemId& item, int depth) {
        if (depth == 2)
            LoadWaySections(item);
        else if (depth == 3)
            LoadDistanceSections(item);
    });
    if (found.IsOk())
        SelectAndShow(*this, found);
    else
        SelectItem(first);
    return found.IsOk();
}
