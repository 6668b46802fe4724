#pragma once

#include <functional>
#include <string>
#include <vector>

class VAdminMainFrame;
class wxCommandEvent;

// A command of the main frame.
using VCommandHandler = void (VAdminMainFrame::*)(wxCommandEvent& event);

// Where a row of the command table stands.
enum class VMenuPlace
{
    BAR,
    FOLDER_POPUP,
    STATION_POPUP,
    TRIP_POPUP,
};

enum class VMenuRowKind
{
    ITEM,
    SEPARATOR,
    // Opens a sub-menu: the rows after it one level deeper are its items. On the bar, the rows
    // of depth 0 are the menus themselves.
    SUBMENU,
};

// One row of the command table, in menu order: the place, the depth below the place, the
// command identifier (0 for a bar menu and a separator), the item text and whether it is a check
// item or shown only in developer mode, and its handler (none while its command is not built).
struct VCommandRow
{
    VMenuPlace place;
    int depth;
    VMenuRowKind kind;
    int id;
    const wchar_t* text;
    bool check = false;
    bool developerOnly = false;
    VCommandHandler handler = nullptr;
};

// Every menu item of the main frame.
const std::vector<VCommandRow>& CommandRows();

// The handler of an item's identifier; null when no row of it has one.
VCommandHandler FindCommandHandler(int id);

// The identifiers of every item of the table, ascending, each once.
std::vector<int> CommandIds();

// A menu as it is shown: items, separators and sub-menus.
struct VMenuNode
{
    VMenuRowKind kind = VMenuRowKind::ITEM;
    int id = 0;
    std::wstring text;
    bool check = false;
    std::vector<VMenuNode> items;
};

// Whether a command identifier has a handler.
using VCommandAvailable = std::function<bool(int id)>;

// The menus of a place: on the bar the menus, in a popup its items. Only items with a handler
// appear; sub-menus left empty go, and so do separators first, last or next to another one; the
// developer-only rows come only in developer mode.
std::vector<VMenuNode> BuildMenuModel(VMenuPlace place, bool developerMode, const VCommandAvailable& available);
