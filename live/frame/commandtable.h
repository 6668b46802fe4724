#pragma once

// The commands of the live main frame in one table: the menu bar and the context menu of the
// overstep lists are built from it, and an item appears only when its row has a handler. Which
// commands may run is a function of the frame's state alone, so that the menus, the ride commands
// and the tests read it alike.

#include <functional>
#include <map>
#include <vector>

class VLiveMainFrame;
class wxCommandEvent;

using VLiveCommand = std::function<void(VLiveMainFrame& frame, wxCommandEvent& event)>;

// Where a row stands: a menu of the bar, or the context menu of the overstep lists.
enum class VLiveMenu
{
    RIDE,
    SETTINGS,
    HELP,
    LIST,
};

// One row in menu order. The text holds the accelerator after a tab; a separator goes before
// the row when it is not the first shown item of its menu.
struct VLiveCommandRow
{
    VLiveMenu menu;
    int id;
    const wchar_t* text;
    bool separatorBefore = false;
    VLiveCommand handler;
};

const std::vector<VLiveCommandRow>& LiveCommandRows();

// The titles of the bar's menus in bar order, with the menu each stands for.
struct VLiveMenuTitle
{
    VLiveMenu menu;
    const wchar_t* title;
};
const std::vector<VLiveMenuTitle>& LiveMenuTitles();

// The rows of the menu that are shown (those with a handler), in order; a separator of a row that
// is not shown moves on to the next shown row, and none comes first.
struct VLiveShownRow
{
    const VLiveCommandRow* row;
    bool separatorBefore;
};
std::vector<VLiveShownRow> ShownLiveRows(const std::vector<VLiveCommandRow>& rows, VLiveMenu menu);

// What the enabled state of the commands depends on.
struct VLiveFrameState
{
    // The ride thread exists.
    bool ride = false;
    // The ride replays an INM file.
    bool inmReplay = false;
    // The ride control reports an exit that is pending.
    bool exitActive = false;
};

// Whether each command of the bar may run now, by identifier; every bar command of the table is
// there, shown or not.
std::map<int, bool> LiveCommandStates(const VLiveFrameState& state);
