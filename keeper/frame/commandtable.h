#pragma once

// The commands of the database editor's main frame in one table: the menu bar is built from it,
// and an item appears only when its row has a handler. The update rule (updaterule.h) reads the
// page items of the same table.

#include <functional>
#include <string>
#include <vector>

class VKeeperMainFrame;
class wxCommandEvent;

using VKeeperCommand = std::function<void(VKeeperMainFrame& frame, wxCommandEvent& event)>;

// Where a row stands: a menu of the bar, or the submenu "Объекты главных путей" of "Вид".
enum class VKeeperMenu
{
    FILE,
    VIEW,
    PAGES,
    TOOLS,
    SETTINGS,
    HELP,
};

// One row in menu order. A separator goes before the row when it is not the first shown item of
// its menu. A row that opens a submenu names it; it has no handler of its own and is shown when
// the submenu shows an item. The row of the page items stands for the forty check items of the
// main-way object pages, which take their identifiers and captions from the page table of the
// editors (keeper/tables/tableeditors.h) and share the row's handler.
struct VKeeperCommandRow
{
    VKeeperMenu menu;
    int id;
    const wchar_t* text;
    bool separatorBefore = false;
    bool check = false;
    VKeeperCommand handler;
    const VKeeperMenu* submenu = nullptr;
    bool pageItems = false;
};

const std::vector<VKeeperCommandRow>& KeeperCommandRows();

// The titles of the bar's menus in bar order, with the menu each stands for.
struct VKeeperMenuTitle
{
    VKeeperMenu menu;
    const wchar_t* title;
};
const std::vector<VKeeperMenuTitle>& KeeperMenuTitles();

// The rows of the menu that are shown (those with a handler, and submenus that show an item), in
// order; a separator of a row that is not shown moves on to the next shown row, and none comes
// first or last.
struct VKeeperShownRow
{
    const VKeeperCommandRow* row;
    bool separatorBefore;
};
std::vector<VKeeperShownRow> ShownKeeperRows(const std::vector<VKeeperCommandRow>& rows, VKeeperMenu menu);
