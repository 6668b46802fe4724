/*
 * Runs the master-detail chains: a cell selection in a parent grid is turned into key values, and
 * these either load the child grids or lead to their being cleared. BindSelectionHandlers checks
 * the whole table and then binds one callback per handler; the callback enters
 * ApplySelectionHandler, which catches failures around Apply. Apply tests the selection, reads the
 * keys, settles an empty start date, asks the handler's rule and then treats the children in
 * order. Clearing travels further down because ClearChild sends a shown child a selection event of
 * its own.
 */
#include "keeper/editors/selectionhandler.h"

#include "keeper/tables/tableeditors.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "uilib/dbgrid/dbgrid.h"

#include <wx/grid.h>

namespace
{

const wchar_t EMPTY_DATE_SUBSTITUTE[] = L"1970-01-01";

// The text of the row's column, the hidden id for KEEPER_ID_COLUMN; empty outside the grid.
std::wstring CellText(const VDBGrid& grid, int row, int column)
{
    const VDBGridModel& model = grid.GetModel();
    if (row < 0 || static_cast<std::size_t>(row) >= model.GetRowCount())
        return {};
    if (column == KEEPER_ID_COLUMN)
    {
        // The id is found by its label because its position differs between grids: it is column 7
        // in the grid of APR_SPEED but column 1 in that of REPAIR_TRAIN.
        const std::vector<VDBGridColumn>& columns = model.GetColumns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].label == L"$ID")
                return model.GetText(static_cast<std::size_t>(row), i);
        return {};
    }
    if (column < 0 || static_cast<std::size_t>(column) >= model.GetColumnCount())
        return {};
    return model.GetText(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
}

bool HasCurrentRow(const VDBGrid& grid)
{
    const int row = grid.GetWorkingRow();
    return row >= 0 && static_cast<std::size_t>(row) < grid.GetModel().GetRowCount();
}

bool PassesTest(const VKeeperSelectionHandler& handler, const VKeeperTableEditors& editors, const VDBGrid& parent,
                int row)
{
    // The event that ClearChild sends for row 0 of an emptied grid fails here, and that is what
    // carries the clearing down the chain.
    if (row < 0 || static_cast<std::size_t>(row) >= parent.GetModel().GetRowCount())
        return false;
    // With testsState false the grids of needCurrent are not looked at either.
    if (!handler.testsState)
        return true;
    // A row being added or edited is no selection: the children would follow texts that are
    // not in the database.
    if (parent.GetState() != DBGRID_BROWSE)
        return false;
    for (const VKeeperGridRef& grid : handler.needCurrent)
        if (!HasCurrentRow(*KeeperGrid(editors, grid)))
            return false;
    return true;
}

std::vector<std::wstring> ReadKeys(const VKeeperSelectionHandler& handler, const VKeeperTableEditors& editors,
                                   const VDBGrid& parent, int row)
{
    std::vector<std::wstring> keys;
    for (const VKeeperKey& key : handler.keys)
    {
        if (key.row == VKeeperKeyRow::SELECTED)
            keys.push_back(CellText(parent, row, key.column));
        else
        {
            // A grid without a working row gives an empty key, not an error, since CellText
            // answers a row outside the grid with an empty text.
            const VDBGrid& grid = *KeeperGrid(editors, key.grid);
            keys.push_back(CellText(grid, grid.GetWorkingRow(), key.column));
        }
    }
    return keys;
}

// The id of the way's period that starts on the substitute date, empty when there is none.
std::wstring SubstitutePeriod(const VKeeperEmptyDateRule& rule, const std::vector<std::wstring>& keys,
                              VDBGrid& parent)
{
    VIBDatabase& database = *parent.GetDatabase();
    VIBTransaction& transaction = *parent.GetTransaction();
    StartDBGridReading(database, transaction, parent.HasTransactionFactory());
    // A table name cannot be a bound parameter in SQL, so it is joined into the text, while the
    // way and the date are bound in the order of the question marks. If periods 12 and 15 of the
    // way both start on the substitute date, the lowest id, 12, is taken.
    const std::string sql = "select first 1 id from " + WStringToUtf8(rule.periodTable) +
                            " where adm_way_id=? and start_date=? order by id";
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, sql,
                                    {VIBField::FromText(keys.at(rule.wayKey)),
                                     VIBField::FromText(EMPTY_DATE_SUBSTITUTE)},
                                    rows);
    if (rows.GetRowCount() == 0)
        return {};
    // The classic locale has no digit grouping, so the id comes back as plain digits fit for use
    // as a key.
    return rows.GetValue(0, 0).ToString(std::locale::classic());
}

// False when the children are to be cleared.
bool ApplyEmptyDate(const VKeeperEmptyDateRule& rule, std::vector<std::wstring>& keys, VDBGrid& parent)
{
    // AS_IS returns before a key is touched, so such a handler needs no date key at all.
    if (rule.mode == VKeeperEmptyDate::AS_IS || !keys.at(rule.dateKey).empty())
        return true;
    if (rule.mode == VKeeperEmptyDate::CLEAR)
        return false;
    // The date is replaced before the lookup. If no period is found, the changed keys go unused,
    // because the false result makes Apply clear the children.
    keys.at(rule.dateKey) = EMPTY_DATE_SUBSTITUTE;
    const std::wstring period = SubstitutePeriod(rule, keys, parent);
    if (period.empty())
        return false;
    keys.at(rule.periodKey) = period;
    return true;
}

const VGridTemplates& ChildTemplates(const std::vector<VGridTemplates>& templates, const VKeeperGridRef& grid)
{
    const VGridTemplates* found = FindGridTemplates(templates, grid.owner, grid.index);
    if (found == nullptr)
        throw VSimpleException(L"Нет шаблонов таблицы:", grid.owner, V_SOURCE);
    return *found;
}

void LoadChild(const VKeeperChild& child, const std::vector<VGridTemplates>& templates,
               const VKeeperTableEditors& editors, const std::vector<std::wstring>& keys)
{
    VDBGrid* grid = KeeperGrid(editors, child.grid);
    const VGridTemplates& found = ChildTemplates(templates, child.grid);
    for (const VKeeperColumnWidth& width : child.widths)
        grid->SetColMinimalWidth(width.column, width.width);
    // Key k of the list feeds the marker '$KEY_#k', so the order of handler.keys must match what
    // the templates expect.
    grid->SetQueries(found.select, found.insert, found.update, found.remove, keys);
    for (const VGridChoice& choice : found.choices)
        grid->SetChoiceQuery(choice.column, choice.query);
}

void ClearChild(const VKeeperChild& child, const VKeeperTableEditors& editors)
{
    VDBGrid* grid = KeeperGrid(editors, child.grid);
    grid->SetQueries(L"", L"", L"", L"", {});
    grid->ClearAll();
    if (!grid->IsShown())
        return;
    // Its own handler then finds no row and clears the grids below it in turn.
    wxGridEvent event(grid->GetId(), wxEVT_GRID_SELECT_CELL, grid, 0, 0);
    // ProcessEvent works synchronously: the grids below this child are dealt with before the
    // caller moves on to the next child. The event carries the grid's own id, which is what the
    // bindings on the frame are matched by.
    grid->GetEventHandler()->ProcessEvent(event);
}

} // namespace

// Index 0 prefers a pane with the caption and falls back to the first grid of the page with that
// caption, also when the pane's pointer is null. Other indexes go straight to the page: with three
// grids, 2 is the last valid index and 3 throws.
VDBGrid* KeeperGrid(const VKeeperTableEditors& editors, const VKeeperGridRef& grid)
{
    if (grid.index == 0)
    {
        const auto pane = editors.paneGrids.find(grid.owner);
        if (pane != editors.paneGrids.end() && pane->second != nullptr)
            return pane->second;
    }
    const VKeeperObjectPage* page = editors.FindPage(grid.owner);
    if (page == nullptr || grid.index < 0 || static_cast<std::size_t>(grid.index) >= page->grids.size())
        throw VSimpleException(L"Нет таблицы:", grid.owner, V_SOURCE);
    return page->grids[static_cast<std::size_t>(grid.index)];
}

namespace
{

void Apply(const VKeeperSelectionHandler& handler, const std::vector<VGridTemplates>& templates,
           const VKeeperTableEditors& editors, VDBGrid& parent, int row)
{
    // Starting from CLEAR means a failed test or date rule empties the children, so they do not go
    // on showing rows of a parent that is no longer selected.
    VKeeperVerdict verdict = VKeeperVerdict::CLEAR;
    std::vector<std::wstring> keys;
    if (PassesTest(handler, editors, parent, row))
    {
        keys = ReadKeys(handler, editors, parent, row);
        if (ApplyEmptyDate(handler.emptyDate, keys, parent))
            verdict = VKeeperVerdict::LOAD;
    }
    const VKeeperSelection selection{editors, parent, row, keys};
    // The rule is asked only while the verdict is LOAD. It can turn a valid selection into CLEAR
    // or LEAVE, but it cannot keep the children of a failed one.
    if (verdict == VKeeperVerdict::LOAD && handler.rule)
        verdict = handler.rule(selection);
    if (verdict == VKeeperVerdict::LEAVE)
        return;
    for (const VKeeperChild& child : handler.children)
    {
        if (verdict == VKeeperVerdict::LOAD)
            LoadChild(child, templates, editors, keys);
        else
            ClearChild(child, editors);
    }
    // Reached only when every child has loaded; an exception from LoadChild skips this step and is
    // shown by the parent grid.
    if (verdict == VKeeperVerdict::LOAD && handler.after)
        handler.after(selection);
}

} // namespace

void ApplySelectionHandler(const VKeeperSelectionHandler& handler, const std::vector<VGridTemplates>& templates,
                           const VKeeperTableEditors& editors, wxGridEvent& event)
{
    // Called before any work, so the event goes on to other handlers even when this one fails or
    // clears.
    event.Skip();
    VDBGrid& parent = *KeeperGrid(editors, handler.parent);
    // Nothing may leave an event handler: a failure is shown like the grid's own.
    try
    {
        Apply(handler, templates, editors, parent, event.GetRow());
    }
    catch (const VException& error)
    {
        parent.ReportError(error);
    }
    catch (const std::exception& error)
    {
        parent.ReportError(error);
    }
}

void BindSelectionHandlers(const std::vector<VKeeperSelectionHandler>& handlers,
                           const std::vector<VGridTemplates>& templates, const VKeeperTableEditors& editors,
                           const VKeeperSelectionContext& context)
{
    if (context.frame == nullptr)
        throw NULL_POINTER_ERROR;
    // Filled in step with handlers, so parents[i] is the parent of handlers[i] in the second loop.
    // The other lookups in this loop drop their result and serve only to throw before the first
    // Bind.
    std::vector<VDBGrid*> parents;
    for (const VKeeperSelectionHandler& handler : handlers)
    {
        parents.push_back(KeeperGrid(editors, handler.parent));
        for (const VKeeperGridRef& grid : handler.needCurrent)
            KeeperGrid(editors, grid);
        for (const VKeeperKey& key : handler.keys)
            if (key.row == VKeeperKeyRow::CURRENT)
                KeeperGrid(editors, key.grid);
        for (const VKeeperChild& child : handler.children)
        {
            KeeperGrid(editors, child.grid);
            ChildTemplates(templates, child.grid);
        }
    }
    for (std::size_t i = 0; i < handlers.size(); ++i)
    {
        // The callback captures addresses, not copies. The handlers, the templates and the editors
        // must therefore outlive the binding, and the handler vector must not be resized, which
        // could move its elements.
        const VKeeperSelectionHandler* handler = &handlers[i];
        const std::vector<VGridTemplates>* table = &templates;
        const VKeeperTableEditors* owned = &editors;
        context.frame->Bind(
            wxEVT_GRID_SELECT_CELL,
            [handler, table, owned](wxGridEvent& event) { ApplySelectionHandler(*handler, *table, *owned, event); },
            parents[i]->GetId());
    }
}
