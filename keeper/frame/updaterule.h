#pragma once

// The enabled and checked states of the database editor's menu items and tools, from what they
// depend on; the frame asks it on every update of an item.

#include <map>
#include <optional>
#include <set>
#include <string>

struct VKeeperFrameState
{
    // The frame's transaction is started (its handle is not 0) and holds changes.
    bool transactionStarted = false;
    bool changed = false;
    // 0 main ways, 1 station ways (-1 while the frame is built).
    int perspective = -1;
    // The names of the panes shown, and the menu items of the pages open in the notebook.
    std::set<std::wstring> shownPanes;
    std::set<int> openPages;
};

// The state of one item: a rule sets either the enabled state or the check mark.
struct VKeeperItemUpdate
{
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

// The state of every item the rule covers, by identifier: 6 and 7 (save and cancel, menu and
// toolbar) enabled only with a started transaction that holds changes; 8, 9 and 54 checked by
// the panes "Главные пути", "Станционные пути" and "Журнал"; 14 to 53 checked by their pages; 57
// and 82 enabled only in the main-ways layout.
std::map<int, VKeeperItemUpdate> ApplyKeeperUpdateRule(const VKeeperFrameState& state);
