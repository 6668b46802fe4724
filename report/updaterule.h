#pragma once

// The enabled and checked states of the report frame's menu items, from what they depend on.

#include <map>
#include <optional>

struct VReportFrameState
{
    // The pane of the selection notebook (main ways) and the log pane.
    bool notebookShown = false;
    bool logShown = false;
    // Directions without trips shown in the direction tree.
    bool showNoTrails = false;
    // An item of the template tree selected, whatever its level; a template ticked.
    bool templateSelected = false;
    bool templateChecked = false;
};

// The state of one item: a rule sets either the enabled state or the check mark.
struct VReportItemUpdate
{
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

// The state of each item the rule covers (33, 34, 16, 17, 14, 15), by identifier.
std::map<int, VReportItemUpdate> ApplyReportUpdateRule(const VReportFrameState& state);
