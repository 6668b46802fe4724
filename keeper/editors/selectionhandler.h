#pragma once

// The master-detail chains of the editor grids. A selection handler is one row of a table: the
// parent grid whose cell selection it follows, the grids that must have a current row, where
// each key value is read, what an empty period start means, and the children it loads with
// their templates, choice queries and column widths. One function applies any row; the few
// handlers with rules of their own add them as the row's rule and after-step. The children get
// the key values bound to their '$KEY_#k' markers (VDBGrid::SetQueries), never pasted.

#include "keeper/editors/gridtemplates.h"

#include <functional>
#include <string>
#include <vector>

class VDBGrid;
class wxGridEvent;
class wxWindow;
struct VKeeperTableEditors;

// A grid of the editors: a pane by its caption (index 0), or the grid at the index among a
// page's grids (VKeeperObjectPage::grids) by the page's caption, as VGridTemplates names it.
struct VKeeperGridRef
{
    const wchar_t* owner = L"";
    int index = 0;
};

// The grid of the reference; VSimpleException "Нет таблицы:" with the caption when there is none.
VDBGrid* KeeperGrid(const VKeeperTableEditors& editors, const VKeeperGridRef& grid);

// The column of a key source that stands for the row's hidden id (the column "$ID").
constexpr int KEEPER_ID_COLUMN = -1;

enum class VKeeperKeyRow
{
    // The event's row of the parent grid.
    SELECTED,
    // The cursor row of the named grid (empty when the grid has none).
    CURRENT,
};

// Where one key value is read.
struct VKeeperKey
{
    VKeeperKeyRow row = VKeeperKeyRow::SELECTED;
    // The grid of a CURRENT key; unused for SELECTED.
    VKeeperGridRef grid;
    int column = 0;
};

// What a period whose start date is empty selects.
enum class VKeeperEmptyDate
{
    // The period itself, by its id.
    AS_IS,
    // The way's period that starts on 1970-01-01; the children are cleared when there is none,
    // so that nothing is written into another period.
    USE_1970,
    // Nothing: the children are cleared, as when the test fails.
    CLEAR,
};

struct VKeeperEmptyDateRule
{
    VKeeperEmptyDate mode = VKeeperEmptyDate::AS_IS;
    // The key holding the period's start date; with USE_1970 it becomes "1970-01-01".
    int dateKey = 0;
    // USE_1970: the key holding the selected period's id, replaced by the id of the row of the
    // period table (the program's own name) with the way of key wayKey and that start date.
    int periodKey = 0;
    int wayKey = 0;
    const wchar_t* periodTable = L"";
};

// A column's minimal width in pixels.
struct VKeeperColumnWidth
{
    int column = 0;
    int width = 0;
};

struct VKeeperChild
{
    VKeeperGridRef grid;
    // Set before the templates are handed over.
    std::vector<VKeeperColumnWidth> widths;
};

// What a handler read from one valid selection, for the rules of its own.
struct VKeeperSelection
{
    const VKeeperTableEditors& editors;
    VDBGrid& parent;
    // The event's row.
    int row = 0;
    // The key values in order, after the empty-date rule.
    std::vector<std::wstring> keys;
};

enum class VKeeperVerdict
{
    // The children are loaded.
    LOAD,
    // The children are emptied and cleared.
    CLEAR,
    // The children keep what they show.
    LEAVE,
};

struct VKeeperSelectionHandler
{
    VKeeperGridRef parent;
    // False where the parent's edit state is not tested: a row of the parent is then enough.
    bool testsState = true;
    // The grids that must have a current row (the parent itself where it is named).
    std::vector<VKeeperGridRef> needCurrent;
    std::vector<VKeeperKey> keys;
    VKeeperEmptyDateRule emptyDate;
    // Loaded in this order.
    std::vector<VKeeperChild> children;
    // A rule of the handler's own, asked after the test passed and the keys were read; none
    // loads.
    std::function<VKeeperVerdict(const VKeeperSelection&)> rule;
    // A step of the handler's own after its children were loaded.
    std::function<void(const VKeeperSelection&)> after;
};

// Where the handlers are bound: the window that receives the grids' cell-selection events after
// the grids have handled them (the frame, which owns the editors).
struct VKeeperSelectionContext
{
    wxWindow* frame = nullptr;
};

// Applies the handler to the parent grid's cell-selection event: the parent-selection test
// (0 <= row < the row count; unless testsState is false, the parent browsing, since a parent
// being added or edited selects nothing; every grid of needCurrent with a current row), the
// keys, the empty-date rule and the rule; then each child gets its widths, its templates with the
// keys and its choice queries, in order. Otherwise each child is given empty templates and
// cleared, and a shown child passes that on to its own children. Always lets the event go on.
void ApplySelectionHandler(const VKeeperSelectionHandler& handler, const std::vector<VGridTemplates>& templates,
                           const VKeeperTableEditors& editors, wxGridEvent& event);

// Binds every handler on the context's frame to the cell-selection events of its parent grid.
// Every grid named and the templates of every child are looked up first: VSimpleException
// "Нет таблицы:" or "Нет шаблонов таблицы:" with the caption, and nothing is bound. The handlers
// and templates are the families' static tables; the editors must live as long as the frame.
void BindSelectionHandlers(const std::vector<VKeeperSelectionHandler>& handlers,
                           const std::vector<VGridTemplates>& templates, const VKeeperTableEditors& editors,
                           const VKeeperSelectionContext& context);
